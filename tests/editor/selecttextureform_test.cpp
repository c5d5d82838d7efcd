// The texture assignment dialog with its texture window and manual entry,
// driven through their handlers on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "dialogs/imagebox.h"
#include "dialogs/polygonform.h"
#include "dialogs/selecttextureform.h"
#include "dialogs/texmanbox.h"
#include "dialogs/textureform.h"
#include "dialogs/textureviewform.h"
#include "event_loop.h"
#include "list_clicks.h"
#include "modal_dialogs.h"
#include "scripted_prompts.h"
#include "texmapping.h"
#include "texture_support.h"

namespace {

// Texture coordinates of the whole texture on a quad, one pair per corner in corner order; "Entire
// Texture" stores these, and an untextured quad's working mapping starts from them.
const Mapping Entire = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};

// Each test starts with the polygons from AddPolygons and two textures. The tests show three
// polygons: 0 is a quad on vertices 0 to 3, 1 is a triangle, and 2 is a quad whose corners include
// vertices 6 and 7.
class AssignTest : public TextureEditorTest {
 protected:
  void SetUp() override {
    TextureEditorTest::SetUp();
    AddPolygons();
    // Texture 0 is 256x64 and texture 1 is 32x16. The texture combo lists them at rows 0 and 1,
    // then "Untextured" at 2 and "-> Load New Texture" at 3.
    AddTexture(Bitmap(QStringLiteral("road.bmp"), 256, 64));
    AddTexture(Bitmap(QStringLiteral("wall.bmp"), 32, 16));
  }

  TSelectTextureForm& form() { return *app->SelectTextureForm; }

  // "Assign Textures to Polygons" with the dialog's polygon chosen.
  void Open(int dialogPolygon = 0) {
    // The menu opens the dialog on polygon 0. Another polygon is set while the dialog is hidden,
    // so showing it again reads the new SelectedPolygon. processEvents lets the show take effect
    // before the test looks.
    main().AssignTexMenuClick();
    if (dialogPolygon != 0) {
      form().hide();
      project().SelectedPolygon = dialogPolygon;
      form().show();
    }
    QApplication::processEvents();
  }

  void SelectPolygons(std::initializer_list<int> rows) {
    // Choosing rows marks those polygons Selected and unmarks the rest. With rows 0 and 2 chosen,
    // SelectedPolygon becomes 2, the polygon whose corners the corner list names.
    SelectListRows(form().SelPolyListBox, rows);
  }

  void ChooseTexture(int row) {
    // The combo is moved first and the handler is then run with the same row, leaving both as a
    // user's choice would.
    form().TextureComboBox->setCurrentIndex(row);
    form().TextureComboBoxChange(row);
  }

  void ChooseStyle(int row) {
    form().StyleComboBox->setCurrentIndex(row);
    // The style handler takes no row and reads the combo's current index, so the index must be set
    // before it runs.
    form().StyleComboBoxChange();
  }

  // Texts of the corner list in order. Each is "Vertex N: U, V" with three decimals, where N is
  // the project vertex, or a placeholder such as "Not assigned" or "Multiple".
  QStringList CoordinateRows() {
    QStringList rows;
    for (int k = 0; k < form().CoordinateListBox->count(); ++k) rows << form().CoordinateListBox->item(k)->text();
    return rows;
  }

  ObjectData& poly(int i) { return project().Polygons[i]; }
};

TEST_F(AssignTest, OpeningOnAnUntexturedQuadOffersTheEntireTexture) {
  poly(1).Selected = 1;  // a mark from another window does not keep the list from filling
  Open();
  TSelectTextureForm& f = form();
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(project().SelectedPolygon, 0);
  EXPECT_EQ(ListRowCount(f.SelPolyListBox), 3);
  EXPECT_EQ(ListRowText(f.SelPolyListBox, 2), QStringLiteral("Polygon No. 2"));
  EXPECT_TRUE(NoListRowSelected(f.SelPolyListBox));
  EXPECT_EQ(CoordinateRows(), (QStringList{"Vertex 0: Not assigned", "Vertex 1: Not assigned",
                                           "Vertex 2: Not assigned", "Vertex 3: Not assigned"}));
  EXPECT_EQ(f.StyleComboBox->currentText(), QStringLiteral("Entire Texture"));
  EXPECT_FALSE(f.CoordinateListBox->isEnabled());
  EXPECT_FALSE(f.SpinEditX->isEnabled());
  // An untextured quad gets the Entire mapping as its working coordinates, matching the "Entire
  // Texture" style shown.
  EXPECT_EQ(Pairs(project().TexCoordWork), Entire);
  EXPECT_EQ(f.TextureComboBox->count(), 4);
  EXPECT_EQ(f.TextureComboBox->currentText(), QStringLiteral("Untextured"));
  EXPECT_EQ(f.TextureComboBox->itemText(3), QStringLiteral("-> Load New Texture"));
  EXPECT_EQ(f.TexturePanel->text(), QStringLiteral("No Texture Selected"));
  for (QPushButton* b : {f.RotateButton, f.FaceButton, f.MirrorHButton, f.MirrorVButton}) EXPECT_FALSE(b->isEnabled());

  SelectPolygons({0});
  EXPECT_EQ(poly(0).Selected, 1);
  EXPECT_EQ(poly(1).Selected, 0);
  // The mirror buttons follow the selection alone, before any texture is chosen.
  EXPECT_TRUE(f.MirrorHButton->isEnabled());
  ChooseTexture(0);
  // Choosing a texture applies it at once to the selected polygon with the current style's
  // mapping, and turns textures on in the main window.
  EXPECT_EQ(poly(0).TextureIdx, 0);
  EXPECT_EQ(poly(0).ObjectType, ObjectTypeTexturedPolygon);
  EXPECT_EQ(Pairs(poly(0).TexCoords), Entire);
  EXPECT_TRUE(main().ShowTexturesMenu->isChecked());
  EXPECT_EQ(f.TexFormatLabel->text(), QStringLiteral("Format: 256x64"));
  EXPECT_EQ(f.TexturePanel->text(), QString());
  EXPECT_EQ(f.Image1->size(), QSize(128, 32));  // a side above 128: half size
  EXPECT_TRUE(f.RotateButton->isEnabled());
  ChooseTexture(1);
  EXPECT_EQ(f.Image1->size(), QSize(32, 16));
  ChooseTexture(2);  // "Untextured"
  EXPECT_EQ(poly(0).TextureIdx, NoTexture);
  EXPECT_EQ(f.TexturePanel->text(), QStringLiteral("No Texture Selected"));
}

TEST_F(AssignTest, TrianglesAreAlwaysATextureArea) {
  Open(1);
  TSelectTextureForm& f = form();
  // A triangle opens as "Texture Area", and its working coordinates hold three corners, the first
  // three of the Entire mapping.
  EXPECT_EQ(f.StyleComboBox->currentText(), QStringLiteral("Texture Area"));
  EXPECT_TRUE(f.CoordinateListBox->isEnabled());
  EXPECT_EQ(Pairs(project().TexCoordWork), (Mapping{{0, 0}, {0, 1}, {1, 1}}));
  ScriptedPrompts prompts;
  // Entire and Repeat each need a quad. Each refusal shows the same message, and the combo goes
  // back to "Texture Area".
  ChooseStyle(TSelectTextureForm::StyleEntire);
  ChooseStyle(TSelectTextureForm::StyleRepeat);
  EXPECT_EQ(prompts.Texts(), (QStringList{"Only possible for rectangular Polygons !",
                                          "Only possible for rectangular Polygons !"}));
  EXPECT_EQ(f.StyleComboBox->currentText(), QStringLiteral("Texture Area"));
}

TEST_F(AssignTest, RepeatCountsRepeatTheTextureAndAreReadBack) {
  Open();
  TSelectTextureForm& f = form();
  SelectPolygons({0, 2});
  ChooseTexture(1);
  // In Repeat, the spin boxes scale the Entire mapping: X multiplies U and Y multiplies V, so 3
  // and 2 give corner 2 the pair (3, 2). Each spin change rewrites every selected polygon at once.
  ChooseStyle(TSelectTextureForm::StyleRepeat);
  EXPECT_TRUE(f.SpinEditX->isEnabled());
  f.SpinEditX->setValue(3);
  f.SpinEditY->setValue(2);
  const Mapping repeated = {{0, 0}, {0, 2}, {3, 2}, {3, 0}};
  EXPECT_EQ(Pairs(poly(0).TexCoords), repeated);
  EXPECT_EQ(Pairs(poly(2).TexCoords), repeated);
  // With polygons 0 and 2 selected, the list names polygon 2's corners, so its third row is vertex
  // 6.
  EXPECT_EQ(CoordinateRows().value(2), QStringLiteral("Vertex 6: 3.000, 2.000"));
  ScriptedPrompts prompts;
  // Coordinates cannot be picked for a repeating texture, so the double-click only prompts.
  f.CoordinateListBoxDblClick();
  EXPECT_EQ(prompts.Texts(), QStringList{"Repeating Texture, no Coordinates possible !"});
  f.OKButtonClick();

  Open();
  // Reopening reads the dialog polygon's repeated mapping and restores the style, the counts and
  // the texture from it.
  EXPECT_EQ(f.StyleComboBox->currentText(), QStringLiteral("Repeat Texture"));
  EXPECT_EQ(f.SpinEditX->value(), 3);
  EXPECT_EQ(f.SpinEditY->value(), 2);
  EXPECT_EQ(f.TextureComboBox->currentIndex(), 1);
  EXPECT_EQ(Pairs(poly(0).TexCoords), repeated);  // opening applies to no polygon

  // "Texture Area" afterwards starts from the whole texture.
  SelectPolygons({0});
  // Leaving Repeat resets both counts to 1, disables them and gives the selected polygon the
  // Entire mapping. Polygon 2 is no longer selected and keeps its repeats.
  ChooseStyle(TSelectTextureForm::StyleArea);
  EXPECT_EQ(f.SpinEditX->value(), 1);
  EXPECT_EQ(f.SpinEditY->value(), 1);
  EXPECT_FALSE(f.SpinEditX->isEnabled());
  EXPECT_EQ(Pairs(poly(0).TexCoords), Entire);
  EXPECT_EQ(Pairs(poly(2).TexCoords), repeated);
}

TEST_F(AssignTest, OpeningReadsAreasAndEntireMappingsBack) {
  poly(0).TextureIdx = 0;
  // Corners inside the texture make polygon 0 read back as "Texture Area", with its coordinates
  // shown as stored.
  poly(0).TexCoords = {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}};
  poly(2).TextureIdx = 1;
  // Polygon 2's mapping, reaching only U = 0.5, reads back as "Entire Texture". The working
  // coordinates still keep its 0.5 values, and the working texture becomes the polygon's own.
  poly(2).TexCoords = {{0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}};
  Open();
  EXPECT_EQ(form().StyleComboBox->currentText(), QStringLiteral("Texture Area"));
  EXPECT_EQ(CoordinateRows().value(1), QStringLiteral("Vertex 1: 0.250, 0.750"));
  form().OKButtonClick();
  Open(2);
  EXPECT_EQ(form().StyleComboBox->currentText(), QStringLiteral("Entire Texture"));
  EXPECT_EQ(Pairs(project().TexCoordWork), (Mapping{{0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}}));
  EXPECT_EQ(project().WorkTexture, 1);
}

TEST_F(AssignTest, PickAllAtOnceFillsTheCornersInOrder) {
  Open();
  TSelectTextureForm& f = form();
  SelectPolygons({0});
  ChooseTexture(0);
  ChooseStyle(TSelectTextureForm::StyleArea);
  // Clicks in the 512x256 image, one per corner. U is x/512 and V is 1 - y/256, so (0, 256) at the
  // bottom left gives (0, 0), (0, 0) gives (0, 1), and (256, 128) gives (0.5, 0.5).
  const QPoint clicks[] = {{0, 256}, {0, 0}, {256, 128}, {512, 256}};
  OnModal<TTextureViewForm> modal([&](TTextureViewForm& v) {
    v.resize(512, 256);
    ASSERT_EQ(v.Image1->size(), QSize(512, 256));
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Pick "));
    EXPECT_EQ(v.Image1->Picture().size(), QSize(256, 64));
    // Moving the pointer puts the corner number out of four, the pointed texel and its coordinates
    // into the title, without storing anything.
    v.Image1MouseMove(256, 128);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("Pick 1/4   [129,65] --> 0.502, 0.504"));
    for (const QPoint& c : clicks) {
      EXPECT_TRUE(v.isVisible());
      v.Image1MouseDown(Qt::LeftButton, c.x(), c.y());
    }
    EXPECT_FALSE(v.isVisible());  // closed after the fourth corner
    // After the fourth corner the window closes and the count starts again at 1.
    EXPECT_EQ(v.PickCounter, 1);
  });
  // The double-click opens the pick window modally. OnModal's code runs while that window is open,
  // and ran() tells whether it did.
  f.CoordinateListBoxDblClick();
  EXPECT_TRUE(modal.ran());
  const Mapping picked = {{0, 0}, {0, 1}, {0.5f, 0.5f}, {1, 0}};
  // The picks land both in the working coordinates and in the selected polygon, corner by corner
  // in click order.
  EXPECT_EQ(Pairs(project().TexCoordWork), picked);
  EXPECT_EQ(Pairs(poly(0).TexCoords), picked);
  EXPECT_EQ(CoordinateRows().value(2), QStringLiteral("Vertex 2: 0.500, 0.500"));
}

TEST_F(AssignTest, PickAllAtOnceForSeveralPolygonsShowsPlaceholdersFirst) {
  Open();
  TSelectTextureForm& f = form();
  SelectPolygons({0, 2});
  // With two polygons selected, the corner list and the texture panel show "Multiple", and
  // mirroring is off.
  EXPECT_EQ(CoordinateRows(), QStringList{"Multiple"});
  EXPECT_EQ(f.TexturePanel->text(), QStringLiteral("Multiple"));
  EXPECT_FALSE(f.MirrorHButton->isEnabled());
  EXPECT_EQ(project().SelectedPolygon, 2);
  ChooseTexture(1);
  ChooseStyle(TSelectTextureForm::StyleArea);
  OnModal<TTextureViewForm> modal([&](TTextureViewForm& v) {
    // While picking for several polygons, the corner rows become bare "Vertex" placeholders.
    EXPECT_EQ(CoordinateRows(), (QStringList{"Vertex", "Vertex", "Vertex", "Vertex"}));
    v.resize(512, 256);
    // Clicks at (128i, 64i). The second gives U = 128/512 = 0.25 and V = 1 - 64/256 = 0.75.
    for (int i = 0; i < 4; ++i) v.Image1MouseDown(Qt::LeftButton, 128 * i, 64 * i);
    EXPECT_FALSE(v.isVisible());
  });
  f.CoordinateListBoxDblClick();
  ASSERT_TRUE(modal.ran());
  const Mapping picked = {{0, 1}, {0.25f, 0.75f}, {0.5f, 0.5f}, {0.75f, 0.25f}};
  // Each selected polygon gets the same picked mapping, and the list shows polygon 2's vertices.
  EXPECT_EQ(Pairs(poly(0).TexCoords), picked);
  EXPECT_EQ(Pairs(poly(2).TexCoords), picked);
  EXPECT_EQ(CoordinateRows().value(3), QStringLiteral("Vertex 7: 0.750, 0.250"));
}

// A fast triple-click on a corner row: its double-click opens the texture
// window under the pointer and the third click lands there. That click began
// before the window was shown and stores nothing; the user's own next click
// into the texture picks corner 0.
TEST_F(AssignTest, ThePickWindowTakesNoClickBegunBeforeItWasShown) {
  Open();
  TSelectTextureForm& f = form();
  ClickListRow(f.SelPolyListBox, 0);
  ChooseTexture(0);
  ChooseStyle(TSelectTextureForm::StyleArea);
  // Picking all corners at once is the mode the style change leaves.
  ASSERT_EQ(f.CoordComboBox->currentIndex(), TSelectTextureForm::PickAllAtOnce);
  // Snapshots taken so the test can show that the stray click changed neither the working
  // coordinates nor the rows.
  const Mapping work = Pairs(project().TexCoordWork);
  const QStringList rows = CoordinateRows();
  QWindow* assign = f.windowHandle();
  ASSERT_TRUE(assign);
  QListWidget* corners = f.CoordinateListBox;
  // The centre of the first corner row, in the dialog's coordinates, where the double-click goes.
  const QPoint onRow = corners->viewport()->mapTo(&f, corners->visualItemRect(corners->item(0)).center());
  OnModal<TTextureViewForm> picking([&](TTextureViewForm& v) {
    v.resize(512, 256);
    RunUntilIdle();
    // The double-click's release goes where it began, below the modal pick
    // window, which blocks it; the third click follows at once.
    const QPoint onTexture = v.Image1->mapTo(&v, QPoint(128, 64));
    // The point (128, 64) in the image stands for (0.25, 0.75) once a click there is counted.
    QTest::mouseClick(v.windowHandle(), Qt::LeftButton, Qt::NoModifier, onTexture);
    RunUntilIdle();
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(v.PickCounter, 1);
    EXPECT_EQ(Pairs(project().TexCoordWork), work);
    EXPECT_EQ(CoordinateRows(), rows);
    // A click of the user's own, after the double-click's time has passed.
    QTest::mouseClick(v.windowHandle(), Qt::LeftButton, Qt::NoModifier, onTexture);
    // The second click counts: corner 0 gets (0.25, 0.75), and the counter moves on to 2.
    EXPECT_EQ(v.PickCounter, 2);
    EXPECT_EQ(Pairs(project().TexCoordWork).front(), std::make_pair(0.25f, 0.75f));
    // Cancelling after one corner keeps that corner, as the dialog's list shows afterwards.
    v.reject();
  });
  // Sent to the dialog's window, the double-click reaches the corner row and opens the pick
  // window.
  QTest::mouseDClick(assign, Qt::LeftButton, Qt::NoModifier, onRow);
  RunUntilIdle();
  EXPECT_TRUE(picking.ran());
  EXPECT_EQ(CoordinateRows().value(0), QStringLiteral("Vertex 0: 0.250, 0.750"));
}

TEST_F(AssignTest, PickSingleStoresTheSelectedCornerOnly) {
  Open();
  TSelectTextureForm& f = form();
  SelectPolygons({0});
  ChooseTexture(0);
  ChooseStyle(TSelectTextureForm::StyleArea);
  f.CoordComboBox->setCurrentIndex(TSelectTextureForm::PickSingle);
  f.CoordinateListBox->item(1)->setSelected(true);
  // Choosing a corner in the list marks its vertex in the project.
  EXPECT_EQ(project().Vertices[1].Selected, 1);  // the corner shows in the view
  OnModal<TTextureViewForm> modal([&](TTextureViewForm& v) {
    v.resize(512, 256);
    // (128, 192) gives U = 0.25 and V = 1 - 192/256 = 0.25. In this mode one click is enough to
    // close the window.
    v.Image1MouseDown(Qt::LeftButton, 128, 192);
    EXPECT_FALSE(v.isVisible());
  });
  f.CoordinateListBoxDblClick();
  ASSERT_TRUE(modal.ran());
  // Only corner 1 changes; the other corners keep the Entire mapping.
  EXPECT_EQ(Pairs(poly(0).TexCoords), (Mapping{{0, 0}, {0.25f, 0.25f}, {1, 1}, {1, 0}}));
}

TEST_F(AssignTest, ManualEntryReadsBothBoxesBeforeStoring) {
  Open();
  TSelectTextureForm& f = form();
  SelectPolygons({0});
  ChooseTexture(0);
  ChooseStyle(TSelectTextureForm::StyleArea);
  f.CoordComboBox->setCurrentIndex(TSelectTextureForm::PickManually);
  f.CoordinateListBox->item(2)->setSelected(true);
  ScriptedPrompts prompts;
  OnModal<TTexManBox> modal([&](TTexManBox& m) {
    // The boxes start with the chosen corner's current pair, which for corner 2 is (1, 1).
    EXPECT_EQ(m.Edit1->text(), QStringLiteral("1.000"));
    EXPECT_EQ(m.Edit2->text(), QStringLiteral("1.000"));
    EXPECT_FALSE(m.OKButton->isEnabled());  // texts set by the program do not enable it
    m.Edit1->setText(QStringLiteral("0.25"));
    m.Edit1Change();
    EXPECT_TRUE(m.OKButton->isEnabled());
    m.Edit2->setText(QStringLiteral("abc"));
    m.OKButtonClick();
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(poly(0).TexCoords[2].U, 1.0f);  // the faulty V stored nothing
    m.Edit2->setText(QStringLiteral("0.75"));
    m.OKButtonClick();
    EXPECT_FALSE(m.isVisible());
  });
  f.CoordinateListBoxDblClick();
  ASSERT_TRUE(modal.ran());
  // The only prompt is the one for the faulty V; the valid entry closes the box without one.
  EXPECT_EQ(prompts.Texts().size(), 1);
  // Both values are stored together on corner 2 only once both boxes read.
  EXPECT_EQ(Pairs(poly(0).TexCoords), (Mapping{{0, 0}, {0, 1}, {0.25f, 0.75f}, {1, 0}}));
  EXPECT_EQ(CoordinateRows().value(2), QStringLiteral("Vertex 2: 0.250, 0.750"));
}

TEST_F(AssignTest, CoordinateDoubleClickRefusals) {
  Open(1);
  TSelectTextureForm& f = form();
  ScriptedPrompts prompts;
  // With "Untextured" chosen, the double-click only asks for a texture.
  f.CoordinateListBoxDblClick();  // "Untextured" chosen
  SelectPolygons({1});
  ChooseTexture(0);
  // Loading from file is refused, and the pick mode goes back to PickAllAtOnce. The texture just
  // chosen stays on polygon 1.
  f.CoordComboBox->setCurrentIndex(TSelectTextureForm::PickLoadFromFile);
  f.CoordinateListBoxDblClick();
  EXPECT_EQ(prompts.Texts(), (QStringList{"Choose a Texture !", "Load from file not available yet !"}));
  EXPECT_EQ(f.CoordComboBox->currentIndex(), TSelectTextureForm::PickAllAtOnce);
  EXPECT_EQ(poly(1).TextureIdx, 0);
}

TEST_F(AssignTest, ModifyButtonsChangeTheSelectedTexturedPolygons) {
  Open();
  TSelectTextureForm& f = form();
  SelectPolygons({0});
  ChooseTexture(0);
  // Rotate gives each corner the coordinates of the corner after it, so corner 0 takes corner 1's
  // (0, 1).
  f.RotateButton->click();
  EXPECT_EQ(Pairs(poly(0).TexCoords), (Mapping{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
  EXPECT_EQ(CoordinateRows().value(0), QStringLiteral("Vertex 0: 0.000, 1.000"));
  // MirrorH replaces each U by 1 - U; MirrorV then replaces each V by 1 - V.
  f.MirrorHButton->click();
  EXPECT_EQ(Pairs(poly(0).TexCoords), (Mapping{{1, 1}, {0, 1}, {0, 0}, {1, 0}}));
  f.MirrorVButton->click();
  EXPECT_EQ(Pairs(poly(0).TexCoords), (Mapping{{1, 0}, {0, 0}, {0, 1}, {1, 1}}));
  // Face reverses the vertex order, and the index list stays closed by repeating its first entry.
  // The coordinates stay by position, so row 0 now names vertex 3 with corner 0's (1, 0).
  f.FaceButton->click();
  EXPECT_EQ(poly(0).VertexIdx, (std::vector<int32_t>{3, 2, 1, 0, 3}));
  EXPECT_EQ(CoordinateRows().value(0), QStringLiteral("Vertex 3: 1.000, 0.000"));
  // The polygon dialog's row shows the corners in their new order.
  EXPECT_EQ(app->Polygonform->RowText(0), QStringLiteral("0  :  0     3, 2, 1, 0"));
  // An untextured polygon in the selection is left alone.
  SelectPolygons({0, 1});
  // The textured polygon rotates back to Entire, while the untextured triangle still has no
  // coordinates.
  f.RotateButton->click();
  EXPECT_EQ(Pairs(poly(0).TexCoords), (Mapping{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  EXPECT_TRUE(poly(1).TexCoords.empty());
}

TEST_F(AssignTest, LoadNewTextureGivesTheSelectedPolygonsTheLibrarysLastTexture) {
  Open();
  TSelectTextureForm& f = form();
  SelectPolygons({0, 1});
  const QString sky = Bitmap(QStringLiteral("sky.bmp"), 64, 64);
  ScriptedPrompts prompts;
  // The library's load will be given the sky bitmap as its chosen file.
  prompts.ThenFile(sky);
  OnModal<TTextureform> modal([&](TTextureform& library) {
    EXPECT_FALSE(f.isVisible());
    library.LoadTexButtonClick();
    library.CancelTexButtonClick();
  });
  // Row 3 is "-> Load New Texture" while the library holds two textures. The assign dialog is
  // hidden while the library is open.
  ChooseTexture(3);
  ASSERT_TRUE(modal.ran());
  EXPECT_EQ(project().TextureCount(), 3);
  // The loaded texture, index 2, goes to each selected polygon, and the polygon selection ends on
  // return.
  EXPECT_EQ(poly(0).TextureIdx, 2);
  EXPECT_EQ(poly(1).TextureIdx, 2);
  EXPECT_TRUE(f.isVisible());
  EXPECT_TRUE(NoListRowSelected(f.SelPolyListBox));
  EXPECT_EQ(f.TextureComboBox->count(), 5);

  // Closing the library without a load chooses its last texture all the same,
  // also when the main window had it open already.
  SelectPolygons({2});
  main().LoadRemTexfileMenuClick();
  ASSERT_TRUE(app->Textureform->isVisible());
  bool libraryWasModal = false;
  // Runs once events are handled again, inside the library's modal loop that ChooseTexture starts.
  QTimer::singleShot(0, [&] {
    libraryWasModal = QApplication::activeModalWidget() == app->Textureform;
    app->Textureform->CancelTexButtonClick();
  });
  // With three textures, row 4 is "-> Load New Texture".
  ChooseTexture(4);
  EXPECT_TRUE(libraryWasModal);
  // Cancelling still gives the polygon the library's last texture, index 2.
  EXPECT_EQ(poly(2).TextureIdx, 2);
}

TEST_F(AssignTest, LoadNewTextureWithAnEmptyLibraryLeavesThePolygonsUntextured) {
  // The library is emptied, so the combo holds only "Untextured" at row 0 and "-> Load New
  // Texture" at row 1.
  project().Textures.clear();
  project().Changed();
  poly(0).TextureIdx = NoTexture;
  Open();
  SelectPolygons({0});
  OnModal<TTextureform> modal([](TTextureform& library) { library.CancelTexButtonClick(); });
  ChooseTexture(1);  // "-> Load New Texture" of an empty library
  ASSERT_TRUE(modal.ran());
  // With no texture to take, the working texture stays NoSelection.
  EXPECT_EQ(project().WorkTexture, NoSelection);
  EXPECT_EQ(poly(0).TextureIdx, NoTexture);
}

TEST_F(AssignTest, CloseEndsTheSelectionAndEmptiesTheLists) {
  Open();
  TSelectTextureForm& f = form();
  SelectPolygons({0});
  f.CoordinateListBox->item(0)->setSelected(true);
  f.OKButtonClick();
  EXPECT_FALSE(f.isVisible());
  // OK ends the dialog polygon, unmarks every polygon and vertex, empties the three lists and
  // leaves textures shown.
  EXPECT_EQ(project().SelectedPolygon, NoSelection);
  for (const ObjectData& p : project().Polygons) EXPECT_EQ(p.Selected, 0);
  for (const VertexData& v : project().Vertices) EXPECT_EQ(v.Selected, 0);
  EXPECT_EQ(ListRowCount(f.SelPolyListBox), 0);
  EXPECT_EQ(f.CoordinateListBox->count(), 0);
  EXPECT_EQ(f.TextureComboBox->count(), 0);
  EXPECT_TRUE(main().ShowTexturesMenu->isChecked());
}

TEST_F(AssignTest, PolygonsRemovedBehindTheDialogLoseTheirRows) {
  Open(2);
  SelectPolygons({2});
  // The dialog's own polygon is removed from the project behind it. SyncWithModel then drops its
  // row and leaves no dialog polygon.
  project().Polygons.pop_back();
  project().SelectedPolygon = NoSelection;
  ObjectsCut(project(), ObjectKind::Polygon, project().PolygonCount());
  form().SyncWithModel();
  EXPECT_EQ(ListRowCount(form().SelPolyListBox), 2);
  EXPECT_EQ(form().DialogPolygon(), nullptr);
  EXPECT_EQ(form().CoordinateListBox->count(), 0);
  // Nothing refers to the polygon that went, and each action says so.
  const Project before = project();
  ScriptedPrompts prompts;
  ChooseTexture(0);
  ChooseStyle(TSelectTextureForm::StyleRepeat);
  const QString gone = QStringLiteral("Selected polygons no longer exist: nothing changed !");
  // The texture and style choices each give this message. The double-click that follows is checked
  // only for leaving the polygons unchanged.
  EXPECT_EQ(prompts.Texts(), (QStringList{gone, gone}));
  form().CoordinateListBoxDblClick();
  EXPECT_EQ(project().PolygonCount(), 2);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(poly(i).TextureIdx, before.Polygons[i].TextureIdx);
    EXPECT_EQ(poly(i).TexCoords, before.Polygons[i].TexCoords);
  }
}

}  // namespace
