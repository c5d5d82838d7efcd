// Several windows of one editor open side by side on a real X display, used
// as a user uses them: one window holds something it is about to act on or
// that the user chose in it (the library's chosen texture, a re-pick, a
// typed corner, a pick in progress, the vertex dialog's rows and boxes,
// Assign Texture's polygon, style and pick mode, the volume being rebound,
// the rows under an open edit panel), another window changes the project
// meanwhile, then the first window finishes its action. The project saved
// afterwards is compared with the one expected, and where a row says so, the
// boxes shown with the ones expected. Clicks in the 3D view are real clicks
// on the vertices' pixels; the event loop runs between steps and while each
// box is up, as it does for a user.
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
#include <optional>
#include <string>
#include <vector>

#include "collisionform.h"
#include "control_input.h"
#include "mirrorbox.h"
#include "event_loop.h"
#include "imagebox.h"
#include "linecolorform.h"
#include "lines.h"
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
#include "polygons.h"
#include "polymoveform.h"
#include "projectfile.h"
#include "qt_files.h"
#include "rotatebox.h"
#include "scalebox.h"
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
    const std::vector<int> rows = assign().SelectedCoordinateRows();
    ASSERT_FALSE(rows.empty()) << "no corner selected to double-click";
    emit corners->itemDoubleClicked(corners->item(rows.front()));
    RunUntilIdle();
  }
  // Assign Texture on `polygon`, the texture of box row `texture` chosen,
  // "Texture Area", the pick mode and corner k.
  void AssignCornerOf(int polygon, int texture, int k, int pickMode) {
    AssignRow(polygon);
    Choose(assign().TextureComboBox, texture);
    Choose(assign().StyleComboBox, TSelectTextureForm::StyleArea);
    assign().CoordComboBox->setCurrentIndex(pickMode);
    assign().CoordinateListBox->item(k)->setSelected(true);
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
  // Far from the others, so that no click in the view meets it.
  void AddVertexInTheVertexDialog() {
    Show(&TMainForm::CreatManVertMenu);
    TypeInto(vertices().VertexEdit_X, "100");
    TypeInto(vertices().VertexEdit_Y, "100");
    TypeInto(vertices().VertexEdit_Z, "0");
    Press(vertices().AddModVertexButton);
  }
  void AddLine6To7() {
    StartLinePick();
    ClickVertex(6);
    EndLine(7);
  }
  void RemoveLine0() {
    Show(&TMainForm::LineMenu);
    ClickRow(lines().LineListBox, 0);
    Press(lines().RemoveLineButton);
  }
  void RemovePolygon(int row) {
    Show(&TMainForm::PolyMenu);
    ClickRow(polygons().PolyListBox, row);
    Press(polygons().RemovePolygonButton);
  }
  // Polygon 3 made volume 0, "Concrete", then "Edit Rebound" with "Grass"
  // chosen and not yet applied.
  void ReboundVolume0ToGrass() {
    Show(&TMainForm::CollMenu);
    TCollisionForm& c = *app->CollisionForm;
    Press(c.AddVolumeButton);
    ClickRow(c.PolyListBox, 3);
    c.ReboundComboBox->setCurrentIndex(ConcreteType);
    Press(c.AddButton);
    ClickRow(c.VolumesListBox, 0);
    Press(c.EditReboundButton);
    c.ReboundComboBox->setCurrentIndex(GrassType);
    RunUntilIdle();
  }
  void ScaleAllBy2() {
    OnModal<TScaleBox> box([](TScaleBox& b) {
      TypeInto(b.Edit1, "2");
      b.OKButton->click();
    });
    main().ScaleMenuClick();
    RunUntilIdle();
    EXPECT_TRUE(box.ran());
  }
  void MirrorAllX() {
    OnModal<TMirrorBox> box([](TMirrorBox& b) {
      b.XRadio->click();
      b.OKButton->click();
    });
    main().MirrorMenuClick();
    RunUntilIdle();
    EXPECT_TRUE(box.ran());
  }
  // The sample again, with every polygon another colour, opened from the
  // recent list.
  void OpenAnotherProject() {
    Project other;
    Fill(other);
    for (ObjectData& poly : other.Polygons) poly.R = 0.75f;
    const QString file = Path(QStringLiteral("other.3dp"));
    std::string text, refusal;
    ASSERT_TRUE(BuildProjectFileText(other, ProjectOptions{}, text, refusal)) << refusal;
    WriteAll(file, QByteArray::fromStdString(text));
    // Only the close asks: the read follows the project's reset at once.
    prompts.Then(Answer::No);
    main().MRUFileListMRUItemClick(file);
    RunUntilIdle();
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

  static constexpr int ConcreteType = 2, GrassType = 4;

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
  // The texts of the boxes the first window showed on the way, where the
  // row looks at them.
  std::optional<QStringList> said = std::nullopt;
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
const auto otherProject = [](T&, Project& e) {
  for (ObjectData& poly : e.Polygons) poly.R = 0.75f;
};
const QString PolygonsGone = QStringLiteral("Selected polygons no longer exist: nothing changed !");
const QString VolumesGone = QStringLiteral("Selected collision volumes no longer exist: nothing changed !");

// What the other windows do.
const auto vertexAdded = [](Project& e) { AddVertex(e, 100, 100, 0); };
const auto vertex0Removed = [](Project& e) { RemoveSelectedVertices(e, {0}); };
const auto line6To7Added = [](Project& e) {
  ObjectData made = Line(6, 7);
  made.G = 1;
  e.Lines.push_back(made);
};
const auto line0Removed = [](Project& e) { DeleteLines(e, {0}); };
const auto polygon0Removed = [](Project& e) { DeletePolygons(e, {0}); };

// Polygon 2, the untextured triangle, given c.bmp and "Texture Area" in
// Assign Texture, opened on polygon 0; corner 0 typed afterwards.
const auto areaChosenFor2 = [](Project& e) {
  e.TexCoordWork = WorkMappingOf(e.Polygons[0]);
  ApplyTexture(e, {2}, 2);
};
const auto typedInto2 = [](Project& e) {
  areaChosenFor2(e);
  e.TexCoordWork[0] = typed;
  ApplyTexture(e, {2}, 2);
};
const auto cornerOf2ToType = [](T& t) { t.AssignCornerOf(2, 2, 0, TSelectTextureForm::PickManually); };
const auto pickedInto3 = [](T& t, Project& e) {
  areaChosenFor3(e);
  e.TexCoordWork[3] = t.picked;
  ApplyTexture(e, {3}, 1);
};
const auto cornerOf3ToPick = [](T& t) { t.AssignCorner(3, TSelectTextureForm::PickSingle); };
// Assign Texture with polygon 2 chosen; c.bmp chosen in its box afterwards.
const auto assignOn2 = [](T& t) { t.AssignRow(2); };
const auto chooseCInTheBox = [](T& t) { t.Choose(t.assign().TextureComboBox, 2); };
const auto cGivenTo2 = [](Project& e) {
  e.TexCoordWork = WorkMappingOf(e.Polygons[0]);
  ApplyTexture(e, {2}, 2);
};
const auto applyEdit = [](T& t) { t.Press(t.app->CollisionForm->AddButton); };
const auto volumeOn3 = [](Project& e, int surface) {
  e.CollisionVolumes = {CollVol{{3}, {surface}}};
};
// The vertex dialog with vertex 2's row chosen and Z = 99 typed, not applied.
const auto z99TypedFor2 = [](T& t) {
  t.SelectVertexRow(2);
  TypeInto(t.vertices().VertexEdit_Z, "99");
  RunUntilIdle();
};
const auto modify = [](T& t) {
  EXPECT_EQ(t.vertices().AddModVertexButton->text(), QStringLiteral("Modify"));
  // What was typed, whether its box lost the focus (and wrote it with three
  // decimals) or not.
  const QString z = t.vertices().VertexEdit_Z->text();
  EXPECT_TRUE(z.startsWith(QStringLiteral("99"))) << z.toStdString();
  t.Press(t.vertices().AddModVertexButton);
};
// The Polygons dialog and the Lines dialog with a row chosen and the edit
// panel open.
const auto editPolygon2 = [](T& t) {
  t.Show(&TMainForm::PolyMenu);
  t.ClickRow(t.polygons().PolyListBox, 2);
  t.Press(t.polygons().EditButton);
};
const auto editLine1 = [](T& t) {
  t.Show(&TMainForm::LineMenu);
  t.ClickRow(t.lines().LineListBox, 1);
  t.Press(t.lines().EditButton);
};
const auto recolourPolygonRed = [](T& t) {
  t.prompts.ThenColor(Red);
  t.Press(t.polygons().ColorButton);
};
const auto recolourLineRed = [](T& t) {
  t.prompts.ThenColor(Red);
  t.Press(t.lines().ColorButton);
};
const auto red = [](ObjectData& o) { o.R = 1, o.G = o.B = 0; };
// Re-picked with the mouse on the vertices 6 and 7 as they are numbered then.
const auto repickLineOn6And7 = [](T& t) {
  t.prompts.Then(Answer::Yes);
  t.Press(t.lines().VertButton);
  t.ClickVertex(6);
  t.ClickVertex(7);
};
const auto repickPolygonOn0And6And7 = [](T& t) {
  t.prompts.Then(Answer::Yes);
  t.Press(t.polygons().VertButton);
  for (int v : {0, 6, 7}) t.ClickVertex(v);
};
// Rotate with "Only selected vertices", vertices 8 and 9 chosen in the
// vertex dialog; a right angle about Z afterwards.
const auto rotate8And9 = [](T& t) {
  t.SelectVertexRow(8);
  ClickListRow(t.vertices().VertexListBox, 9, Qt::ControlModifier);
  RunUntilIdle();
  t.main().RotateMenuClick();
  RunUntilIdle();
  EXPECT_TRUE(t.rotate().SelectedRadio->isChecked());
};
const auto turnAndClose = [](T& t) {
  t.TurnRightAngle();
  t.Press(t.rotate().OKButton);
};
const auto turned = [](Project& e, std::vector<int> rows) {
  RotateVertices(e, Axis::Z, *FixedAngleStep(3), std::nullopt, &rows);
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
       [](T& t) { t.AssignRow(3); }, [](T& t) { t.OpenAnotherProject(); },
       [](T& t) { t.Choose(t.assign().TextureComboBox, 2); }, otherProject, QStringList{PolygonsGone}},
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

      // Assign Texture keeps its polygon, not its number.
      {"a corner of polygon 2 to be typed, polygon 0 removed in the Polygons dialog, then the typed corner",
       cornerOf2ToType, [](T& t) { t.RemovePolygon(0); }, typeCorner,
       [](T&, Project& e) {
         typedInto2(e);
         polygon0Removed(e);
       }},
      {"polygon 3's last corner to be picked, polygon 0 removed in the Polygons dialog, then the texture "
       "window's pick",
       cornerOf3ToPick, [](T& t) { t.RemovePolygon(0); }, [](T& t) { t.PickCorner(); },
       [](T& t, Project& e) {
         pickedInto3(t, e);
         polygon0Removed(e);
       }},
      {"a corner of polygon 2 to be typed, polygon 2 removed in the Polygons dialog: it shows no polygon and "
       "writes nowhere",
       cornerOf2ToType, [](T& t) { t.RemovePolygon(2); },
       [](T& t) {
         EXPECT_EQ(t.assign().DialogPolygon(), nullptr);
         EXPECT_EQ(t.assign().CoordinateListBox->count(), 0);
         t.Choose(t.assign().StyleComboBox, TSelectTextureForm::StyleArea);
       },
       [](T&, Project& e) {
         areaChosenFor2(e);
         DeletePolygons(e, {2});
       },
       QStringList{PolygonsGone}},
      {"a corner of polygon 2 to be typed, another project opened: it shows no polygon and writes nowhere",
       cornerOf2ToType, [](T& t) { t.OpenAnotherProject(); },
       [](T& t) {
         EXPECT_EQ(t.assign().DialogPolygon(), nullptr);
         EXPECT_EQ(t.assign().CoordinateListBox->count(), 0);
         t.Choose(t.assign().StyleComboBox, TSelectTextureForm::StyleArea);
       },
       otherProject, QStringList{PolygonsGone}},

      // A change of other objects leaves a window's choice as it was.
      {"polygon 3's last corner to be picked in \"Pick Single\", a vertex added, then the texture window's pick",
       cornerOf3ToPick, [](T& t) { t.AddVertexInTheVertexDialog(); }, [](T& t) { t.PickCorner(); },
       [](T& t, Project& e) {
         pickedInto3(t, e);
         vertexAdded(e);
       }},
      {"polygon 3's last corner to be picked in \"Pick Single\", an unused vertex removed, then the texture "
       "window's pick",
       cornerOf3ToPick, [](T& t) { t.RemoveVertex(0); },
       [](T& t) {
         // Its corners' rows show the vertices' new numbers.
         EXPECT_EQ(t.assign().CoordinateListBox->item(0)->text().left(10), QStringLiteral("Vertex 7: "));
         t.PickCorner();
       },
       [](T& t, Project& e) {
         pickedInto3(t, e);
         vertex0Removed(e);
       }},
      {"polygon 2 chosen in Assign Texture, a line added, then c.bmp chosen in its box", assignOn2,
       [](T& t) { t.AddLine6To7(); }, chooseCInTheBox,
       [](T&, Project& e) {
         line6To7Added(e);
         cGivenTo2(e);
       }},
      {"polygon 2 chosen in Assign Texture, a line removed, then c.bmp chosen in its box", assignOn2,
       [](T& t) { t.RemoveLine0(); }, chooseCInTheBox,
       [](T&, Project& e) {
         line0Removed(e);
         cGivenTo2(e);
       }},
      {"volume 0 rebound to Grass, a vertex added, then Edit", [](T& t) { t.ReboundVolume0ToGrass(); },
       [](T& t) { t.AddVertexInTheVertexDialog(); }, applyEdit,
       [](T&, Project& e) {
         volumeOn3(e, T::GrassType);
         vertexAdded(e);
       }},
      {"volume 0 rebound to Grass, a line added, then Edit", [](T& t) { t.ReboundVolume0ToGrass(); },
       [](T& t) { t.AddLine6To7(); }, applyEdit,
       [](T&, Project& e) {
         volumeOn3(e, T::GrassType);
         line6To7Added(e);
       }},
      {"volume 0 rebound to Grass, an earlier polygon removed, then Edit", [](T& t) { t.ReboundVolume0ToGrass(); },
       [](T& t) { t.RemovePolygon(0); }, applyEdit,
       [](T&, Project& e) {
         volumeOn3(e, T::GrassType);
         polygon0Removed(e);
       }},
      {"volume 0 rebound to Grass, its polygon removed: Edit writes nothing", [](T& t) { t.ReboundVolume0ToGrass(); },
       [](T& t) { t.RemovePolygon(3); }, applyEdit,
       [](T&, Project& e) { DeletePolygons(e, {3}); }, QStringList{VolumesGone}},
      {"vertex 2 chosen and Z = 99 typed in the vertex dialog, a line added, then Modify", z99TypedFor2,
       [](T& t) { t.AddLine6To7(); }, modify,
       [](T&, Project& e) {
         line6To7Added(e);
         e.Vertices[2].Z = 99;
       }},
      {"vertex 2 chosen and Z = 99 typed in the vertex dialog, a line removed, then Modify", z99TypedFor2,
       [](T& t) { t.RemoveLine0(); }, modify,
       [](T&, Project& e) {
         line0Removed(e);
         e.Vertices[2].Z = 99;
       }},
      {"polygon 2 chosen under the Polygons dialog's edit panel, a vertex added, then Re-define Color", editPolygon2,
       [](T& t) { t.AddVertexInTheVertexDialog(); }, recolourPolygonRed,
       [](T&, Project& e) {
         vertexAdded(e);
         red(e.Polygons[2]);
       }},
      {"polygon 2 chosen under the Polygons dialog's edit panel, an unused vertex removed, then Re-Pick Vertices",
       editPolygon2, [](T& t) { t.RemoveVertex(0); }, repickPolygonOn0And6And7,
       [](T&, Project& e) {
         vertex0Removed(e);
         e.Polygons[2].VertexIdx = {0, 6, 7, 0};
       }},
      {"polygon 3 chosen under the Polygons dialog's edit panel, an earlier polygon removed, then Re-define Color",
       [](T& t) {
         t.Show(&TMainForm::PolyMenu);
         t.ClickRow(t.polygons().PolyListBox, 3);
         t.Press(t.polygons().EditButton);
       },
       [](T& t) {
         // The vertex dialog takes polygon 0 with its vertex 1.
         t.RemoveVertex(1);
       },
       recolourPolygonRed,
       [](T&, Project& e) {
         RemoveSelectedVertices(e, {1});
         red(e.Polygons[2]);
       }},
      {"line 1 chosen under the Lines dialog's edit panel, a vertex added, then Re-Pick Vertices", editLine1,
       [](T& t) { t.AddVertexInTheVertexDialog(); }, repickLineOn6And7,
       [](T&, Project& e) {
         vertexAdded(e);
         e.Lines[1].VertexIdx = {6, 7};
       }},
      {"line 1 chosen under the Lines dialog's edit panel, an unused vertex removed, then Re-define Color",
       editLine1, [](T& t) { t.RemoveVertex(0); }, recolourLineRed,
       [](T&, Project& e) {
         vertex0Removed(e);
         red(e.Lines[1]);
       }},
      {"vertices 8 and 9 chosen to rotate, a line added, then a turn", rotate8And9, [](T& t) { t.AddLine6To7(); },
       turnAndClose,
       [](T&, Project& e) {
         line6To7Added(e);
         turned(e, {8, 9});
       }},
      {"vertices 8 and 9 chosen to rotate, a line removed, then a turn", rotate8And9, [](T& t) { t.RemoveLine0(); },
       turnAndClose,
       [](T&, Project& e) {
         line0Removed(e);
         turned(e, {8, 9});
       }},

      // The library marks the texture it highlights; Scale and Mirror keep
      // the vertex dialog's choice.
      {"library row a.bmp, nothing elsewhere, then Remove Selected: b.bmp's polygons are marked",
       [](T& t) { t.LibraryRow(1); }, [](T&) {},
       [](T& t) {
         t.Press(t.library().RemoveTexButton);
         std::vector<int> marked;
         for (int i = 0; i < t.project().PolygonCount(); ++i)
           if (t.project().Polygons[i].Selected) marked.push_back(i);
         EXPECT_EQ(marked, (std::vector<int>{1, 3}));
       },
       [](T&, Project& e) { RemoveTexture(e, 0); }},
      {"vertex 2 chosen and Z = 99 typed in the vertex dialog, every vertex scaled by 2, then Modify", z99TypedFor2,
       [](T& t) { t.ScaleAllBy2(); }, modify,
       [](T&, Project& e) {
         ScaleVertices(e, ScaleAxes::All, 2, Applies::All);
         e.Vertices[2].Z = 99;
       }},
      {"vertex 2 chosen and Z = 99 typed in the vertex dialog, every vertex mirrored on X, then Modify", z99TypedFor2,
       [](T& t) { t.MirrorAllX(); }, modify,
       [](T&, Project& e) {
         MirrorVertices(e, Axis::X, false, Applies::All);
         e.Vertices[2].Z = 99;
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
  if (r.said) {
    EXPECT_EQ(prompts.Texts(), *r.said);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, SideBySideRow, testing::Range(size_t{0}, Rows().size()), RowTestName);

}  // namespace
