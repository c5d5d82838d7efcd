/*
 * Exercises the polygon dialog of a full editor on the project set up by ObjectDialogFixture. It
 * covers flat polygons made by typing vertex numbers or by mouse picks, removal together with the
 * collision volumes, the edit panel's retexturing and recolouring, corner re-picks, hints and the
 * cleanup on close. Questions, messages and colour dialogs are answered from ScriptedPrompts in
 * the order the dialog asks. Modal dialogs opened by a click are driven by an OnModal callback set
 * up before that click. A polygon stores its closed loop, with the first vertex repeated at the
 * end, so a typed triangle holds four indices.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "collisionform.h"
#include "event_loop.h"
#include "manvform.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "object_dialog_fixture.h"
#include "optionsform.h"
#include "polygoncolorform.h"
#include "polygonform.h"
#include "scripted_prompts.h"

namespace {

class PolygonFormTest : public ObjectDialogFixture {
 protected:
  void SetUp() override {
    ObjectDialogFixture::SetUp();
    // With the box unchecked, new polygons get random colours, as the first typed test checks;
    // tests that need the colour dialog check the box.
    SetManualColors(false);
  }

  TPolygonform& form() { return *app->Polygonform; }
  void SetManualColors(bool manual) { app->OptionsForm->RandomCheckBox->setChecked(manual); }

  // Polygon i on the vertices i, i + 1, i + 2.
  void SetPolygons(int n) {
    SetObjects(project().Polygons, n, [](int i) { return Polygon({i, i + 1, i + 2, i}); });
  }
  std::vector<float> Tags() { return TagsOf(project().Polygons); }
  void Show() { ShowThrough(main().PolyMenu); }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ClickListRow(form().PolyListBox, row, modifiers);
  }

  // The box is filled and Add pressed; the dialog checks the number only on Add or Enter.
  static void Type(TManVForm& d, const QString& number) {
    d.VertexComboBox->setEditText(number);
    d.AddButton->click();
  }

  // "Flat Shading", answered No (queued by the caller): the manual entry, driven by act.
  void TypePolygon(std::function<void(TManVForm&)> act) {
    // The callback has to be armed before the click, because the entry dialog runs inside
    // FlatButton's click, and ran() is checked only after that click returns.
    OnModal<TManVForm> entry(std::move(act));
    form().FlatButton->click();
    EXPECT_TRUE(entry.ran());
  }
};

TEST_F(PolygonFormTest, MenuNeedsThreeVerticesAndShowsTheListInItsStartState) {
  ScriptedPrompts prompts;
  project().Vertices.resize(2);
  Show();
  // With two vertices the menu refuses with a message and the form stays hidden.
  EXPECT_FALSE(form().isVisible());
  EXPECT_EQ(prompts.Texts(), QStringList{"Not enough Vertices defined"});

  project().Vertices.resize(3);
  // AppIdle recomputes what is enabled, so the tool button opens the form once three vertices
  // exist.
  main().AppIdle();
  main().PolyToolButton->click();
  ASSERT_TRUE(form().isVisible());
  EXPECT_EQ(form().width(), TPolygonform::FormWidth);
  EXPECT_FALSE(form().EditPanel->isVisible());
  for (QPushButton* b : {form().FlatButton, form().GouraudButton, form().SpecButton})
    EXPECT_TRUE(b->isEnabled());
  EXPECT_FALSE(form().EditButton->isEnabled());
  EXPECT_FALSE(form().RemovePolygonButton->isEnabled());
  EXPECT_FALSE(form().RemoveAllPolyButton->isEnabled());  // no polygons
  EXPECT_FALSE(form().UndoButton->isEnabled());

  form().GouraudButton->click();
  form().SpecButton->click();
  // mid(1) skips the earlier refusal about vertices.
  EXPECT_EQ(prompts.Texts().mid(1), (QStringList{"Not Available yet !", "Not Available yet !"}));
}

TEST_F(PolygonFormTest, TypedTriangleIsTheFirstPolygon) {
  ScriptedPrompts prompts;
  prompts.Then(Answer::No);
  Show();
  TypePolygon([&](TManVForm& d) {
    EXPECT_TRUE(d.CloseButton->isEnabled());
    // One entry per vertex of the fixture project, ten in all.
    EXPECT_EQ(d.VertexComboBox->count(), 10);
    EXPECT_FALSE(form().isVisible());  // hidden while typing
    for (const char* n : {"0", "1", "2"}) Type(d, n);
    // After three numbers the label asks for the fourth; Close then ends the loop back at vertex
    // 0.
    EXPECT_EQ(d.Label1->text(), "Vertex No. 4 = ");
    d.CloseButton->click();
  });
  Project& p = project();
  ASSERT_EQ(p.PolygonCount(), 1);
  const ObjectData& poly = p.Polygons[0];
  EXPECT_EQ(poly.VertexIdx, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(poly.ObjectType, ObjectTypeFlatPolygon);
  EXPECT_EQ(poly.TextureIdx, NoTexture);
  // Random colours: each in [0, 1), drawn afresh.
  for (float c : {poly.R, poly.G, poly.B}) {
    EXPECT_GE(c, 0.f);
    EXPECT_LT(c, 1.f);
  }
  EXPECT_FALSE(poly.R == 0.5f && poly.G == 0.5f && poly.B == 0.5f);
  EXPECT_EQ(LogTail(1), QStringList{"Polygon No. 1 created, using vertices 0, 1, 2, 0"});
  EXPECT_TRUE(form().isVisible());
  // A row shows the index, the texture or None, and the corners without the repeated closing
  // vertex.
  EXPECT_EQ(form().RowText(0), "0  :  None  0, 1, 2");
  EXPECT_TRUE(p.PickList.empty());
  EXPECT_EQ(prompts.Texts(), QStringList{});
  EXPECT_EQ(prompts.requests.front().caption, "Vertex selection method");
  EXPECT_EQ(prompts.requests.front().text, "Pick vertices with the mouse?");

  // Undo takes it away again.
  ASSERT_TRUE(form().UndoButton->isEnabled());
  form().UndoButton->click();
  EXPECT_EQ(p.PolygonCount(), 0);
}

TEST_F(PolygonFormTest, TypedEntryRefusesAndClosesAtFourCorners) {
  ScriptedPrompts prompts;
  SetManualColors(true);
  prompts.Then(Answer::No).ThenColor(QColor(0, 0, 255));
  Show();
  TypePolygon([&](TManVForm& d) {
    Type(d, "10");  // equal to the vertex count
    Type(d, "-1");
    // An out-of-range number is cleared from the box, while an unparsable one (below) is kept.
    EXPECT_TRUE(d.VertexComboBox->currentText().isEmpty());
    Type(d, "seven");
    EXPECT_EQ(d.VertexComboBox->currentText(), "seven");  // kept for mending
    Type(d, "3");
    Type(d, "4");
    d.CloseButton->click();  // two numbers only
    EXPECT_TRUE(d.isVisible());
    // Enter adds.
    d.VertexComboBox->setEditText("5");
    QTest::keyClick(d.VertexComboBox, Qt::Key_Return);
    EXPECT_EQ(d.Label1->text(), "Vertex No. 4 = ");
    Type(d, "4");  // a repeat is taken
    Type(d, "6");  // the fifth: closes the four
  });
  const QStringList texts = prompts.Texts();
  ASSERT_EQ(texts.size(), 5);
  EXPECT_EQ(texts[0], "Not a valid Vertex number !");
  EXPECT_EQ(texts[1], "Not a valid Vertex number !");
  EXPECT_EQ(texts[2], "'seven' is not a valid integer value");
  EXPECT_EQ(texts[3], "Add Vertices first !");
  EXPECT_EQ(texts[4], "Only triangular or rectangular polygons are supported. Closing Polygon...");
  ASSERT_EQ(project().PolygonCount(), 1);
  // Corners 3, 4, 5 and 4 are taken; the fifth number is refused with the closing message and 3 is
  // appended, giving five stored indices.
  EXPECT_EQ(project().Polygons[0].VertexIdx, (std::vector<int32_t>{3, 4, 5, 4, 3}));
  EXPECT_EQ(project().Polygons[0].B, 1.0f);  // the picked colour
  EXPECT_TRUE(LogTail(2).contains("Pick color for Polygon!"));
  EXPECT_EQ(prompts.unexpected, 0);

  // Cancel keeps nothing.
  prompts.Then(Answer::No);
  TypePolygon([&](TManVForm& d) {
    Type(d, "1");
    // Cancel drops the one typed number: no polygon is added and the pick list is empty.
    d.CancelButton->click();
  });
  EXPECT_EQ(project().PolygonCount(), 1);
  EXPECT_TRUE(project().PickList.empty());
}

TEST_F(PolygonFormTest, MousePolygonsGoOnThroughThePrompt) {
  ScriptedPrompts prompts;
  Show();
  Project& p = project();
  prompts.Then(Answer::Yes);
  form().FlatButton->click();
  // Pick mode -1 means mouse picking is under way and 0 that it has ended, as the checks after the
  // colour form show.
  EXPECT_EQ(p.PolygonPickMode, -1);
  EXPECT_FALSE(form().isVisible());
  EXPECT_EQ(LogTail(2), (QStringList{"Creating a Flat Shading Polygon:", "Pick first vertex !"}));

  // What the view does when the loop closes.
  p.PickList = {0, 1, 2, 0};
  app->FinishPickedPolygon();
  ASSERT_EQ(p.PolygonCount(), 1);
  EXPECT_EQ(p.PolygonPickMode, 0);
  const float firstRed = p.Polygons[0].R;
  {
    // With random colours the colour form offers Yes and No only. Yes resumes picking, setting
    // pick mode back to -1, and the next polygon gets a fresh colour.
    OnModal<TPolygonColorForm> yes([](TPolygonColorForm& d) {
      EXPECT_EQ(d.SameButton->text(), "Yes");
      EXPECT_FALSE(d.NewButton->isVisible());
      EXPECT_EQ(d.focusWidget(), d.SameButton);
      d.SameButton->click();
    });
    app->ShowPolygonColorForm();
    EXPECT_TRUE(yes.ran());
  }
  EXPECT_EQ(p.PolygonPickMode, -1);
  EXPECT_NE(p.PolygonColorR, firstRed);  // every polygon its own random colour
  p.PickList = {3, 4, 5, 6, 3};
  app->FinishPickedPolygon();
  {
    // No ends the series and brings the dialog back, listing both polygons.
    OnModal<TPolygonColorForm> stop([](TPolygonColorForm& d) { d.NoButton->click(); });
    app->ShowPolygonColorForm();
  }
  EXPECT_EQ(p.PolygonPickMode, 0);
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(form().RowCount(), 2);
  EXPECT_EQ(form().RowText(1), "1  :  None  3, 4, 5, 6");
  form().UndoButton->click();  // the whole series
  EXPECT_EQ(p.PolygonCount(), 0);

  // With manual colours: "Same Color" keeps it, "New Color" asks.
  SetManualColors(true);
  p.PolygonColorR = 0.25f;
  {
    OnModal<TPolygonColorForm> same([](TPolygonColorForm& d) {
      EXPECT_EQ(d.SameButton->text(), "Same Color");
      EXPECT_TRUE(d.NewButton->isVisible());
      d.SameButton->click();
    });
    app->ShowPolygonColorForm();
  }
  // Same Color leaves the colour as set.
  EXPECT_EQ(p.PolygonColorR, 0.25f);
  prompts.ThenColor(QColor(255, 255, 255));
  {
    OnModal<TPolygonColorForm> fresh([](TPolygonColorForm& d) { d.NewButton->click(); });
    app->ShowPolygonColorForm();
  }
  // New Color asks the colour dialog; the queued white gives red 1.
  EXPECT_EQ(p.PolygonColorR, 1.0f);
  EXPECT_EQ(LogTail(3), (QStringList{"Creating a Flat Shading Polygon:", "Pick color for Polygon!",
                                     "Pick first vertex !"}));
  {
    // Rejecting the colour form also ends the series and shows the dialog again.
    OnModal<TPolygonColorForm> escape([](TPolygonColorForm& d) { d.reject(); });
    app->ShowPolygonColorForm();
  }
  EXPECT_TRUE(form().isVisible());
}

TEST_F(PolygonFormTest, RemovingKeepsTheVolumesAndUndoBringsBothBack) {
  ScriptedPrompts prompts;
  SetPolygons(3);
  // One volume holding polygons 0, 1 and 2 with characteristics 4, 5 and 6, paired by position.
  project().CollisionVolumes = {{{0, 1, 2}, {4, 5, 6}}};
  Show();
  ClickRow(0);
  ClickRow(2, Qt::ControlModifier);
  EXPECT_TRUE(form().RemovePolygonButton->isEnabled());
  // Removing rows 0 and 2 leaves only the middle polygon, now at index 0. The volume keeps just
  // that entry, renumbered to 0, with its characteristic 5.
  form().RemovePolygonButton->click();
  EXPECT_EQ(Tags(), std::vector<float>{1});
  ASSERT_EQ(project().CollisionVolumeCount(), 1);
  EXPECT_EQ(project().CollisionVolumes[0].PolygonIdx, std::vector<int32_t>{0});
  EXPECT_EQ(project().CollisionVolumes[0].Characteristic, std::vector<int32_t>{5});
  form().UndoButton->click();
  // Undo restores the polygons and both lists of the volume.
  EXPECT_EQ(Tags(), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(project().CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{0, 1, 2}));

  prompts.Then(Answer::Yes);
  // Remove-all asks first; Yes clears the polygons and the volumes together.
  form().RemoveAllPolyButton->click();
  EXPECT_EQ(project().PolygonCount(), 0);
  EXPECT_EQ(project().CollisionVolumeCount(), 0);
  EXPECT_EQ(LogTail(1), QStringList{"All Polygons Cleared !"});
  EXPECT_EQ(prompts.requests.back().caption, "Remove all Polygons");
  // A texture loaded meanwhile: the copy no longer fits.
  project().Textures.resize(1);
  // Changing the texture count makes the saved copy unfit, so SyncWithModel disables Undo and a
  // direct call changes nothing.
  project().Changed();
  form().SyncWithModel();
  EXPECT_FALSE(form().UndoButton->isEnabled());
  form().UndoButtonClick();
  EXPECT_EQ(project().PolygonCount(), 0);
}

TEST_F(PolygonFormTest, EditPanelRetexturesOnlyTexturedPolygons) {
  ScriptedPrompts prompts;
  SetPolygons(3);
  Project& p = project();
  p.Textures.resize(3);
  p.Polygons[0].TextureIdx = 1;
  p.Polygons[0].ObjectType = ObjectTypeTexturedPolygon;
  p.Polygons[2].R = 0, p.Polygons[2].G = 1, p.Polygons[2].B = 0.5f;
  ObjectsReplaced(p);
  Show();
  EXPECT_EQ(form().RowText(0), "0  :  1     0, 1, 2");

  ClickRow(2);
  form().EditButton->click();
  EXPECT_EQ(form().width(), TPolygonform::EditFormWidth);
  EXPECT_FALSE(form().PolyListBox->isEnabled());
  EXPECT_FALSE(form().FlatButton->isEnabled());
  EXPECT_TRUE(form().VertButton->isEnabled());
  // Three texture entries plus a fourth, Multiple.
  EXPECT_EQ(form().TexIndexComboBox->count(), 4);
  EXPECT_FALSE(form().TexIndexComboBox->isEnabled());  // untextured
  EXPECT_FALSE(form().TexLabel->isEnabled());
  EXPECT_TRUE(form().ColorPanel->text().isEmpty());
  // Polygon 2's colour of 0, 1 and 0.5 shows as 0, 255 and 128.
  EXPECT_EQ(form().ColorPanel->palette().color(QPalette::Window), QColor(0, 255, 128));
  form().BackButton->click();

  ClickRow(0);
  form().EditButton->click();
  EXPECT_TRUE(form().TexIndexComboBox->isEnabled());
  EXPECT_EQ(form().TexIndexComboBox->currentText(), "1");
  form().BackButton->click();

  ClickRow(1, Qt::ControlModifier);
  form().EditButton->click();
  // Rows 0 and 1 differ in texture and colour, so both the box and the panel show Multiple, and
  // the corner re-pick is disabled.
  EXPECT_EQ(form().TexIndexComboBox->currentText(), "Multiple");
  EXPECT_EQ(form().ColorPanel->text(), "Multiple");
  EXPECT_FALSE(form().VertButton->isEnabled());
  // Choosing index 2 retextures polygon 0 only; untextured polygon 1 is refused with a message,
  // and the form returns to list width.
  emit form().TexIndexComboBox->activated(2);
  EXPECT_EQ(form().width(), TPolygonform::FormWidth);
  EXPECT_EQ(p.Polygons[0].TextureIdx, 2);
  EXPECT_EQ(p.Polygons[1].TextureIdx, NoTexture);
  EXPECT_EQ(prompts.Texts(), QStringList{"Not possible to texturize polygon No. 1 with this function !"});
  EXPECT_EQ(form().RowText(0), "0  :  2     0, 1, 2");

  form().EditButton->click();
  emit form().TexIndexComboBox->activated(3);  // "Multiple"
  EXPECT_EQ(prompts.Texts().back(), "Not possible to texturize polygon with this function !");

  // Re-define Color with the dialog cancelled: the current colour.
  form().EditButton->click();
  prompts.Then(Answer::Cancel);
  form().ColorButton->click();
  // With the colour question cancelled, the selected rows 0 and 1 take the current polygon colour,
  // while unselected row 2 keeps green 1.
  EXPECT_EQ(p.Polygons[0].R, p.PolygonColorR);
  EXPECT_EQ(p.Polygons[1].G, p.PolygonColorG);
  EXPECT_EQ(p.Polygons[2].G, 1);
  // Undo brings back polygon 1's earlier red.
  form().UndoButton->click();
  EXPECT_EQ(p.Polygons[1].R, 0.1f);
}

TEST_F(PolygonFormTest, RepickByTypingRewritesTheCorners) {
  ScriptedPrompts prompts;
  SetPolygons(2);
  Show();
  ClickRow(1);
  form().EditButton->click();
  prompts.Then(Answer::No);
  OnModal<TManVForm> typed([](TManVForm& d) {
    d.CloseButton->click();  // nothing to close in a re-pick
    for (const char* n : {"5", "6"}) Type(d, n);
    // A re-pick takes three corners; the third closes it as 5, 6, 7, 5 with no Close click.
    EXPECT_EQ(d.Label1->text(), "Vertex No. 3 = ");
    Type(d, "7");
  });
  form().VertButton->click();
  EXPECT_TRUE(typed.ran());
  EXPECT_EQ(prompts.Texts(), QStringList{"Add Vertices first !"});
  EXPECT_EQ(project().Polygons[1].VertexIdx, (std::vector<int32_t>{5, 6, 7, 5}));
  EXPECT_EQ(project().PolygonRepickMode, 0);
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(form().RowText(1), "1  :  None  5, 6, 7");

  ClickRow(0);
  form().EditButton->click();
  // Yes switches to a mouse re-pick of polygon 0 and hides the dialog.
  prompts.Then(Answer::Yes);
  form().VertButton->click();
  EXPECT_EQ(project().PolygonRepickMode, -1);
  EXPECT_EQ(project().SelectedPolygon, 0);
  EXPECT_FALSE(form().isVisible());
}

TEST_F(PolygonFormTest, HintIsTheRowUnderTheMouseOrNothing) {
  SetPolygons(2);
  Show();
  QListView* list = form().PolyListBox;
  const QRect last = list->visualRect(list->model()->index(1, 0));
  // The handler is called directly, first with a point inside row 1 and then with one three rows
  // lower, where there is no row.
  form().PolyListBoxMouseMove(last.center());
  EXPECT_EQ(list->toolTip(), "1  :  None  1, 2, 3");
  form().PolyListBoxMouseMove(last.center() + QPoint(0, 3 * last.height()));
  EXPECT_TRUE(list->toolTip().isEmpty());
  // A mouse move sent through QTest gives the same result for row 0.
  QTest::mouseMove(list->viewport(), list->visualRect(list->model()->index(0, 0)).center());
  EXPECT_EQ(list->toolTip(), "0  :  None  0, 1, 2");
}

TEST_F(PolygonFormTest, ClosingClearsTheMarks) {
  SetPolygons(2);
  Show();
  ClickRow(1);
  EXPECT_EQ(project().Polygons[1].Selected, 1);
  project().PickList = {1};
  // Closing clears both row 1's selected mark and the pick list.
  form().ExitPolygonButton->click();
  EXPECT_FALSE(form().isVisible());
  EXPECT_EQ(project().Polygons[1].Selected, 0);
  EXPECT_TRUE(project().PickList.empty());
}

// The edit panel's commands act on the rows selected in the dialog, also
// after the collision dialog marked the polygons of a volume for the view.
TEST_F(PolygonFormTest, EditCommandsActOnTheDialogsOwnRowsNotOnMarksOfAnotherWindow) {
  struct Case {
    const char* name;
    std::function<void(ScriptedPrompts&)> command;
    std::function<void(const Project&)> expect;
  };
  const Case cases[] = {
      {"Re-define Color",
       [this](ScriptedPrompts& prompts) {
         prompts.ThenColor(QColor(0, 0, 255));
         form().ColorButton->click();
       },
       [](const Project& p) {
         EXPECT_EQ(p.Polygons[3].B, 1);
         EXPECT_EQ(p.Polygons[3].G, 0);
         for (int i : {0, 1}) EXPECT_NE(p.Polygons[i].B, 1) << i;
       }},
      {"texture box",
       [this](ScriptedPrompts&) {
         QComboBox* box = form().TexIndexComboBox;
         box->setCurrentIndex(1);
         emit box->activated(1);
       },
       [](const Project& p) {
         EXPECT_EQ(p.Polygons[3].TextureIdx, 1);
         for (int i : {0, 1}) EXPECT_EQ(p.Polygons[i].TextureIdx, 0) << i;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts prompts;
    SetPolygons(5);
    Project& p = project();
    p.Textures.resize(2);
    for (ObjectData& poly : p.Polygons) {
      poly.TextureIdx = 0;
      poly.ObjectType = ObjectTypeTexturedPolygon;
      poly.TexCoords.assign(3, TexCoordData{});
    }
    // The volume holds polygons 0 and 1, so selecting it in the collision dialog marks exactly
    // those two.
    p.CollisionVolumes = {CollVol{{0, 1}, {1, 1}}};
    ObjectsReplaced(p);
    Show();
    app->CollisionForm->show();
    RunUntilIdle();
    // Row 3 is selected in the polygon dialog before the volume marks the others; the command must
    // act on that row.
    ClickRow(3);
    form().EditButton->click();
    ClickListRow(app->CollisionForm->VolumesListBox, 0);
    RunUntilIdle();
    ASSERT_EQ(p.Polygons[0].Selected + p.Polygons[1].Selected, 2) << "the volume's polygons are marked";
    ASSERT_EQ(p.Polygons[3].Selected, 0);
    c.command(prompts);
    RunUntilIdle();
    c.expect(p);
    EXPECT_EQ(prompts.unexpected, 0);
    // Both dialogs are closed, so the next case starts from the same state.
    app->CollisionForm->close();
    form().ExitPolygonButton->click();
  }
}

}  // namespace
