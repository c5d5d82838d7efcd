// Several windows of one editor open side by side on a real X display, used
// as a user uses them: one window holds something it is about to act on (the
// library's chosen texture, a re-pick, a typed corner, a pick in progress,
// the vertex dialog's boxes, Assign Texture's polygon), another window changes
// the project meanwhile, then the first window finishes its action. The
// project saved afterwards is compared with the one expected. Clicks in the
// 3D view are real clicks on the vertices' pixels; the event loop runs
// between steps and while each box is up, as it does for a user.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "collisionform.h"
#include "control_input.h"
#include "event_loop.h"
#include "imagebox.h"
#include "linecolorform.h"
#include "lineform.h"
#include "list_clicks.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "movebox.h"
#include "optionsform.h"
#include "picking.h"
#include "polycopyform.h"
#include "polygoncolorform.h"
#include "polygonform.h"
#include "polymoveform.h"
#include "projectfile.h"
#include "qt_files.h"
#include "rotatebox.h"
#include "scripted_prompts.h"
#include "selecttextureform.h"
#include "texmanbox.h"
#include "texmapping.h"
#include "textureform.h"
#include "textures.h"
#include "textureviewform.h"
#include "transforms.h"
#include "vertexform.h"
#include "vertices.h"
#include "view_clicks.h"

namespace {

constexpr int SampleVertices = 12;
const QColor Blue(0, 0, 255), Green(0, 255, 0), Red(255, 0, 0);

class SideBySideTest : public ViewClickFixture {
 public:
  // Table rows act on the fixture.
  using EditorFixture::app;
  using EditorFixture::LogLines;
  using EditorFixture::main;
  using EditorFixture::Path;
  using EditorFixture::project;

  void SetUp() override {
    ViewClickFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::gray);
      ASSERT_TRUE(image.save(Path(QString::fromLatin1(name)), "BMP"));
    }
    Fill(project());
    ObjectsReplaced(project());
    UpdateBounds(project());
    // Colours of new objects are picked by hand, so the rows know them.
    app->OptionsForm->RandomCheckBox->setChecked(true);
    prompts.idleWhileAsked = true;
    app->RepaintView();
    RunUntilIdle();
  }

  std::string Bitmap(const char* name) { return Path(QString::fromLatin1(name)).toStdString(); }

  // Vertex i at ((i - 6) * 5, (i % 2) * 5): vertices 0, 6 and 7 carry
  // nothing. Polygon 0 the triangle 1-2-3 on a.bmp, polygon 1 the triangle
  // 2-3-4 on b.bmp, polygon 2 the untextured triangle 3-4-5, polygon 3 the
  // quad 8-9-10-11 on b.bmp over a part of it; lines 4-5 and 10-11;
  // textures a.bmp, b.bmp, c.bmp.
  void Fill(Project& p) {
    p.Vertices.clear();
    for (int i = 0; i < SampleVertices; ++i) p.Vertices.push_back({(i - 6) * 5.f, (i % 2) * 5.f, 0});
    p.Polygons = {PolygonOnTexture({1, 2, 3}, 0, {{0, 0}, {1, 0}, {1, 1}}),
                  PolygonOnTexture({2, 3, 4}, 1, {{0, 0}, {0, 1}, {1, 1}}), Polygon({3, 4, 5, 3}),
                  PolygonOnTexture({8, 9, 10, 11}, 1,
                                   {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}})};
    for (int i = 0; i < 4; ++i) p.Polygons[i].R = p.Polygons[i].G = p.Polygons[i].B = i / 10.f;
    p.Lines = {Line(4, 5), Line(10, 11)};
    p.Textures = {NewTextureRecord(Bitmap("a.bmp")), NewTextureRecord(Bitmap("b.bmp")),
                  NewTextureRecord(Bitmap("c.bmp"))};
    p.GLTextureNames.resize(p.Textures.size());
    p.HasGeometry = p.GeometryShown = true;
  }

  // What a save stores of the data; the camera and the view's colours are
  // no part of what the rows compare.
  static std::string Saved(Project p) {
    p.Zoom = 70;
    p.RotX = p.RotY = p.RotZ = p.PanX = p.PanY = 0;
    ResetDisplaySettings(p);
    std::string text, refusal;
    EXPECT_TRUE(BuildProjectFileText(p, ProjectOptions{}, text, refusal)) << refusal;
    return text;
  }

  TTextureform& library() { return *app->Textureform; }
  TSelectTextureForm& assign() { return *app->SelectTextureForm; }
  TPolygonform& polygons() { return *app->Polygonform; }
  TLineform& lines() { return *app->Lineform; }
  TVertexform& vertices() { return *app->Vertexform; }
  TRotateBox& rotate() { return *app->RotateBox; }

  // ---- Steps as a user takes them ----

  void ClickVertex(int i) {
    const VertexData& v = project().Vertices[i];
    Click(v.X, v.Y);
    RunUntilIdle();
  }
  // A command of the main window, after its menu's opening rule.
  void Show(QAction* TMainForm::*item) {
    main().VisualElementsClick();
    main().ModifyClick();
    main().MiscMainMenuClick();
    ASSERT_TRUE((main().*item)->isEnabled());
    (main().*item)->trigger();
    RunUntilIdle();
  }
  void ClickGridRow(int gridRow) {
    QTableWidget* grid = library().StringGrid1;
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(gridRow - 1, 1)).center());
    RunUntilIdle();
  }
  void LibraryRow(int gridRow) {
    Show(&TMainForm::LoadRemTexfileMenu);
    ClickGridRow(gridRow);
  }
  void Press(QPushButton* button) {
    ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
    RunUntilIdle();
  }
  void ClickRow(QListView* list, int row) {
    ClickListRow(list, row);
    RunUntilIdle();
  }
  static void Choose(QComboBox* box, int row) {
    ChooseEntry(box, row);
    RunUntilIdle();
  }

  void AssignRow(int polygon) {
    Show(&TMainForm::AssignTexMenu);
    ClickRow(assign().SelPolyListBox, polygon);
  }
  // Assign Texture on polygon 3, "Texture Area", the pick mode and corner k.
  void AssignCorner(int k, int pickMode) {
    AssignRow(3);
    Choose(assign().StyleComboBox, TSelectTextureForm::StyleArea);
    assign().CoordComboBox->setCurrentIndex(pickMode);
    assign().CoordinateListBox->item(k)->setSelected(true);
    RunUntilIdle();
  }
  // The typed corner of the selected coordinate row.
  void TypeCorner(const char* u, const char* v) {
    OnModal<TTexManBox> box([u, v](TTexManBox& b) {
      TypeInto(b.Edit1, u);
      TypeInto(b.Edit2, v);
      b.OKButton->click();
    });
    DoubleClickCorner();
    EXPECT_TRUE(box.ran());
  }
  // The list's double-click on the selected corner, without a press: a
  // press just before it would be taken for part of the double-click by the
  // texture window it opens.
  void DoubleClickCorner() {
    QListWidget* corners = assign().CoordinateListBox;
    emit corners->itemDoubleClicked(corners->item(assign().SelectedCoordinateRows().front()));
    RunUntilIdle();
  }
  // A click into the texture window at a quarter of its width and height.
  void PickCorner() {
    OnModal<TTextureViewForm> window([this](TTextureViewForm& w) {
      w.resize(512, 256);
      RunUntilIdle();
      const QPoint at(w.Image1->width() / 4, w.Image1->height() / 4);
      picked = PickedTexCoord(PickPixelAt(at.x(), at.y(), w.Image1->width(), w.Image1->height()));
      // A press that goes on with earlier clicks is no pick; the next one is.
      for (int i = 0; i < 3 && w.isVisible(); ++i)
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, Qt::NoModifier, w.Image1->mapTo(&w, at));
      if (w.isVisible()) w.reject();
    });
    DoubleClickCorner();
    EXPECT_TRUE(window.ran());
  }

  void StartRepickOfPolygon3() {
    Show(&TMainForm::PolyMenu);
    ClickRow(polygons().PolyListBox, 3);
    Press(polygons().EditButton);
    prompts.Then(Answer::Yes);
    Press(polygons().VertButton);
  }
  void StartPolygonPick() {
    Show(&TMainForm::PolyMenu);
    prompts.Then(Answer::Yes).ThenColor(Blue);
    Press(polygons().FlatButton);
  }
  // Clicks the loop closed and stops in "Create New Polygon ?".
  void ClosePolygon(int first) {
    OnModal<TPolygonColorForm> next([](TPolygonColorForm& d) { d.NoButton->click(); });
    ClickVertex(first);
    EXPECT_TRUE(next.ran());
  }
  void StartLinePick() {
    Show(&TMainForm::LineMenu);
    prompts.ThenColor(Green);
    Press(lines().AddLineButton);
  }
  void EndLine(int second) {
    OnModal<TLineColorForm> next([](TLineColorForm& d) { d.NoButton->click(); });
    ClickVertex(second);
    EXPECT_TRUE(next.ran());
  }
  void RemoveVertex(int row) {
    Show(&TMainForm::CreatManVertMenu);
    ClickRow(vertices().VertexListBox, row);
    Press(vertices().RemoveVertexButton);
  }
  void SelectVertexRow(int row) {
    Show(&TMainForm::CreatManVertMenu);
    ClickRow(vertices().VertexListBox, row);
  }
  void ModifyZ(const char* z) {
    TypeInto(vertices().VertexEdit_Z, z);
    Press(vertices().AddModVertexButton);
  }
  void ModifyVertex3X() {
    SelectVertexRow(3);
    TypeInto(vertices().VertexEdit_X, "42");
    Press(vertices().AddModVertexButton);
  }
  void RemoveEveryVertex() {
    Show(&TMainForm::CreatManVertMenu);
    QListView* list = vertices().VertexListBox;
    ClickListRow(list, 0);
    ClickListRow(list, SampleVertices - 1, Qt::ShiftModifier);
    RunUntilIdle();
    Press(vertices().RemoveVertexButton);
  }
  void MoveAllVertices(const char* x) {
    OnModal<TMoveBox> box([x](TMoveBox& b) {
      TypeInto(b.Edit1, x);
      b.OKButton->click();
    });
    main().MoveMenuClick();
    RunUntilIdle();
    EXPECT_TRUE(box.ran());
  }
  void MovePolygon1Up(const char* y) {
    Show(&TMainForm::MovePolyMenu);
    TPolymoveForm& m = *app->PolyMoveForm;
    ClickRow(m.PolyMoveListBox, 1);
    m.YEdit->setText(QString::fromLatin1(y));
    Press(m.MoveButton);
  }
  void TurnRightAngle() {
    QComboBox* angles = rotate().FixedComboBox;
    Choose(angles, angles->findText(QString::fromUtf8("90°")));
  }
  // "Open existing project" on a file whose bitmaps are missing, the
  // re-selection given up.
  void OpenGivingUpABitmap() {
    prompts.ThenFile(QStringLiteral(KESTRANO_FIXTURES "/project/windows.3dp")).Then(Answer::Cancel);
    main().OpenProjectMenuClick();
    RunUntilIdle();
  }

  ScriptedPrompts prompts;
  TexCoordData picked;  // the texture window's last pick
};

using Step = std::function<void(SideBySideTest&)>;

struct Row {
  const char* name;
  Step pending;    // a window takes hold of something it is about to act on
  Step elsewhere;  // another window changes the project meanwhile
  Step finish;     // the first window acts
  std::function<void(SideBySideTest&, Project&)> expected;  // on the sample
};

using T = SideBySideTest;

const TexCoordData typed{0.125f, 0.625f};
// Polygon 3 as Assign Texture leaves it after "Texture Area" was chosen
// for it: the work mapping read from polygon 0, the dialog's polygon at
// opening, padded, on texture b.bmp. A typed or picked corner goes into
// the work mapping, which the apply after it gives polygon 3.
const auto areaChosenFor3 = [](Project& e) {
  e.TexCoordWork = WorkMappingOf(e.Polygons[0]);
  ApplyTexture(e, {3}, 1);
};
const auto repicked3 = [](T&, Project& e) { e.Polygons[3].VertexIdx = {0, 6, 7, 9, 0}; };
const auto repickPolygon3 = [](T& t) {
  for (int v : {0, 6, 7, 9}) t.ClickVertex(v);
};
const auto pick6And7 = [](T& t) {
  t.StartPolygonPick();
  t.ClickVertex(6);
  t.ClickVertex(7);
};
const auto cornerToType = [](T& t) { t.AssignCorner(0, TSelectTextureForm::PickManually); };
const auto typeCorner = [](T& t) { t.TypeCorner("0.125", "0.625"); };
const auto typedInto3 = [](T&, Project& e) {
  areaChosenFor3(e);
  e.TexCoordWork[0] = typed;
  ApplyTexture(e, {3}, 1);
};

const std::vector<Row>& Rows() {
  static const std::vector<Row> rows = {
      {"library row a.bmp, a polygon on b.bmp clicked in Assign Texture, then Remove Selected",
       [](T& t) { t.LibraryRow(1); }, [](T& t) { t.AssignRow(1); },
       [](T& t) { t.Press(t.library().RemoveTexButton); }, [](T&, Project& e) { RemoveTexture(e, 0); }},
      {"Assign Texture on a.bmp, library row c.bmp clicked, then Assign Texture applies",
       [](T& t) {
         t.AssignRow(2);
         t.Choose(t.assign().TextureComboBox, 0);
       },
       [](T& t) { t.LibraryRow(3); },
       [](T& t) { t.Choose(t.assign().StyleComboBox, TSelectTextureForm::StyleArea); },
       [](T&, Project& e) {
         e.TexCoordWork = WorkMappingOf(e.Polygons[0]);
         ApplyTexture(e, {2}, 0);
       }},
      {"Assign Texture on c.bmp, a.bmp removed in the library, then Assign Texture applies",
       [](T& t) {
         t.AssignRow(2);
         t.Choose(t.assign().TextureComboBox, 2);
       },
       [](T& t) {
         t.LibraryRow(1);
         t.Press(t.library().RemoveTexButton);
       },
       [](T& t) {
         EXPECT_EQ(t.assign().TextureComboBox->currentText(), QStringLiteral("c.bmp"));
         t.Choose(t.assign().StyleComboBox, TSelectTextureForm::StyleArea);
       },
       [](T&, Project& e) {
         e.TexCoordWork = WorkMappingOf(e.Polygons[0]);
         ApplyTexture(e, {2}, 2);
         RemoveTexture(e, 0);
       }},
      {"polygon 3 re-picked, Copy Polygon opened, then the picks", [](T& t) { t.StartRepickOfPolygon3(); },
       [](T& t) { t.Show(&TMainForm::CopyPolyMenu); }, repickPolygon3, repicked3},
      {"polygon 3 re-picked, the collision dialog opened and closed, then the picks",
       [](T& t) { t.StartRepickOfPolygon3(); },
       [](T& t) {
         t.Show(&TMainForm::CollMenu);
         t.Press(t.app->CollisionForm->CloseButton);
       },
       repickPolygon3, repicked3},
      {"polygon 3 re-picked, polygon 1 clicked in Assign Texture, then the picks",
       [](T& t) { t.StartRepickOfPolygon3(); }, [](T& t) { t.AssignRow(1); }, repickPolygon3, repicked3},
      {"a corner of polygon 3 to be typed, Copy Polygon opened, then the typed corner", cornerToType,
       [](T& t) { t.Show(&TMainForm::CopyPolyMenu); }, typeCorner, typedInto3},
      {"a corner of polygon 3 to be typed, Assign Textures to Polygons chosen again, then the typed corner",
       cornerToType, [](T& t) { t.Show(&TMainForm::AssignTexMenu); }, typeCorner, typedInto3},
      {"polygon 3's last corner to be picked, Move Polygon opened, then the texture window's pick",
       [](T& t) { t.AssignCorner(3, TSelectTextureForm::PickSingle); },
       [](T& t) { t.Show(&TMainForm::MovePolyMenu); }, [](T& t) { t.PickCorner(); },
       [](T& t, Project& e) {
         areaChosenFor3(e);
         e.TexCoordWork[3] = t.picked;
         ApplyTexture(e, {3}, 1);
       }},
      {"vertices 6 and 7 picked for a polygon, vertex 0 removed, then the pick goes on", pick6And7,
       [](T& t) { t.RemoveVertex(0); },
       [](T& t) {
         t.ClickVertex(7);  // once vertex 8
         t.ClosePolygon(5);
       },
       [](T&, Project& e) {
         RemoveSelectedVertices(e, {0});
         ObjectData made = Polygon({5, 6, 7, 5});
         made.B = 1;
         e.Polygons.push_back(made);
       }},
      {"vertex 6 picked for a line, vertex 0 removed, then its second end",
       [](T& t) {
         t.StartLinePick();
         t.ClickVertex(6);
       },
       [](T& t) { t.RemoveVertex(0); }, [](T& t) { t.EndLine(7); },
       [](T&, Project& e) {
         RemoveSelectedVertices(e, {0});
         ObjectData made = Line(5, 7);
         made.G = 1;
         e.Lines.push_back(made);
       }},
      {"vertex 6 picked as the pivot, vertex 0 removed, then a turn",
       [](T& t) {
         t.main().RotateMenuClick();
         RunUntilIdle();
         t.rotate().VertexRadio->click();
         t.ClickVertex(6);
       },
       [](T& t) { t.RemoveVertex(0); },
       [](T& t) {
         t.TurnRightAngle();
         t.Press(t.rotate().OKButton);
       },
       [](T&, Project& e) {
         const VertexData pivot = e.Vertices[6];
         RemoveSelectedVertices(e, {0});
         RotateVertices(e, Axis::Z, *FixedAngleStep(3), PivotPoint{pivot.X, pivot.Y, pivot.Z});
       }},
      {"vertices 6 and 7 picked for a polygon, vertex 6 removed: the pick is given up", pick6And7,
       [](T& t) { t.RemoveVertex(6); },
       [](T& t) {
         EXPECT_TRUE(t.LogLines().contains(QString::fromLatin1(PickAbandonedLog)));
         EXPECT_TRUE(t.polygons().isVisible());
         // Should the pick have gone on, its polygon is stopped there.
         OnModal<TPolygonColorForm> stop([](TPolygonColorForm& d) { d.NoButton->click(); });
         for (int v : {7, 8, 6}) t.ClickVertex(v);
       },
       [](T&, Project& e) { RemoveSelectedVertices(e, {6}); }},
      {"vertex 2 in the vertex dialog's boxes, every vertex moved, then a typed Z and Modify",
       [](T& t) { t.SelectVertexRow(2); }, [](T& t) { t.MoveAllVertices("10"); }, [](T& t) { t.ModifyZ("99"); },
       [](T&, Project& e) {
         MoveVertices(e, {10, 0, 0}, Applies::All);
         e.Vertices[2].Z = 99;
       }},
      {"vertex 2 in the vertex dialog's boxes, polygon 1 moved, then a typed Z and Modify",
       [](T& t) { t.SelectVertexRow(2); }, [](T& t) { t.MovePolygon1Up("5"); }, [](T& t) { t.ModifyZ("99"); },
       [](T&, Project& e) {
         MovePolygons(e, {1}, {0, 5, 0});
         e.Vertices[2].Z = 99;
       }},
      {"polygon 3 selected in Assign Texture, another project opened from the recent list, then Assign Texture "
       "applies",
       [](T& t) { t.AssignRow(3); },
       [](T& t) {
         Project other;
         t.Fill(other);
         for (ObjectData& poly : other.Polygons) poly.R = 0.75f;
         const QString file = t.Path(QStringLiteral("other.3dp"));
         std::string text, refusal;
         ASSERT_TRUE(BuildProjectFileText(other, ProjectOptions{}, text, refusal)) << refusal;
         WriteAll(file, QByteArray::fromStdString(text));
         // Only the close asks: the read follows the project's reset at once.
         t.prompts.Then(Answer::No);
         t.main().MRUFileListMRUItemClick(file);
         RunUntilIdle();
       },
       [](T& t) { t.Choose(t.assign().TextureComboBox, 2); },
       [](T&, Project& e) {
         for (ObjectData& poly : e.Polygons) poly.R = 0.75f;
       }},
      {"polygon 2 selected in the Polygons dialog, a texture applied in Assign Texture, then Re-define Color",
       [](T& t) {
         t.Show(&TMainForm::PolyMenu);
         t.ClickRow(t.polygons().PolyListBox, 2);
       },
       [](T& t) {
         t.AssignRow(0);
         t.Choose(t.assign().TextureComboBox, 2);
       },
       [](T& t) {
         t.Press(t.polygons().EditButton);
         t.prompts.ThenColor(Red);
         t.Press(t.polygons().ColorButton);
       },
       [](T&, Project& e) {
         e.TexCoordWork = WorkMappingOf(e.Polygons[0]);
         ApplyTexture(e, {0}, 2);
         ObjectData& recoloured = e.Polygons[2];
         recoloured.R = 1, recoloured.G = recoloured.B = 0;
       }},
      {"a vertex modified, the rotate dialog shown and cancelled unturned, then the vertex dialog's Undo",
       [](T& t) { t.ModifyVertex3X(); },
       [](T& t) {
         t.main().RotateMenuClick();
         RunUntilIdle();
         t.Press(t.rotate().CancelButton);
       },
       [](T& t) { t.Press(t.vertices().UndoButton); }, [](T&, Project&) {}},
      {"every vertex removed, a project read given up at a missing bitmap, then the vertex dialog's Undo",
       [](T& t) { t.RemoveEveryVertex(); }, [](T& t) { t.OpenGivingUpABitmap(); },
       [](T& t) { t.Press(t.vertices().UndoButton); }, [](T&, Project&) {}},
      {"library row b.bmp of a project without vertices, a project read given up, then Remove Selected",
       [](T& t) {
         t.Show(&TMainForm::LoadRemTexfileMenu);
         t.RemoveEveryVertex();
         t.ClickGridRow(2);
       },
       [](T& t) { t.OpenGivingUpABitmap(); }, [](T& t) { t.Press(t.library().RemoveTexButton); },
       [](T&, Project& e) {
         e.Vertices.clear();
         e.Polygons.clear();
         e.Lines.clear();
         e.Textures.erase(e.Textures.begin() + 1);
       }},
  };
  return rows;
}

// A row's name as a test's: letters, digits and underscores.
std::string RowTestName(const testing::TestParamInfo<size_t>& info) {
  std::string name;
  for (const char* c = Rows()[info.param].name; *c; ++c) {
    const bool word = std::isalnum(static_cast<unsigned char>(*c));
    if (word)
      name += *c;
    else if (!name.empty() && name.back() != '_')
      name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name;
}

// Each row in an editor of its own, its folder, settings and scripted
// replies its own too.
class SideBySideRow : public SideBySideTest, public testing::WithParamInterface<size_t> {};

TEST_P(SideBySideRow, EveryWindowActsOnWhatItShows) {
  const Row& r = Rows()[GetParam()];
  r.pending(*this);
  r.elsewhere(*this);
  r.finish(*this);
  RunUntilIdle();
  Project expected;
  Fill(expected);
  r.expected(*this, expected);
  EXPECT_EQ(Saved(project()), Saved(expected));
  EXPECT_EQ(prompts.unexpected, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, SideBySideRow, testing::Range(size_t{0}, Rows().size()), RowTestName);

}  // namespace
