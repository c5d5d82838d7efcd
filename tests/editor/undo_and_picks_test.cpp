// The dialogs with an undo against work done in other windows: no undo
// copy takes back what changed since its own operation (collision volumes
// included), an operation that changes nothing keeps the undo, a pick given
// up keeps it too, and the view's picks the dialogs start end with them or
// give way to typed corners.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "centerbox.h"
#include "collisionform.h"
#include "control_input.h"
#include "event_loop.h"
#include "linecolorform.h"
#include "lineform.h"
#include "manvform.h"
#include "mirrorbox.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "movebox.h"
#include "object_dialog_fixture.h"
#include "picking.h"
#include "polycopyform.h"
#include "polygonform.h"
#include "polymoveform.h"
#include "projectfile.h"
#include "rotatebox.h"
#include "scalebox.h"
#include "scripted_prompts.h"
#include "selecttextureform.h"
#include "textures.h"
#include "vertexform.h"

namespace {

using Volumes = std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>>;

// Flattens each collision volume into its polygon index list and its characteristic list, so two
// snapshots compare with vector equality, element by element and in order.
Volumes VolumesOf(const Project& p) {
  Volumes v;
  for (const CollVol& cv : p.CollisionVolumes) v.emplace_back(cv.PolygonIdx, cv.Characteristic);
  return v;
}

// The using-declarations make these members public, so the table lambdas that take a WorkKeptTest&
// can reach them from inside a TEST_F body.
class WorkKeptTest : public ObjectDialogFixture {
 public:
  // Table rows act on the fixture.
  using EditorFixture::main;
  using EditorFixture::project;
  using EditorFixture::app;
  using ObjectDialogFixture::ShowThrough;

  // Each accessor dereferences a form pointer held by the application, so the form must already
  // exist when it is called.
  TLineform& lines() { return *app->Lineform; }
  TPolygonform& polygons() { return *app->Polygonform; }
  TVertexform& vertices() { return *app->Vertexform; }
  TCollisionForm& collision() { return *app->CollisionForm; }

  // Polygon i on the vertices i, i + 1, i + 2; line i from vertex i to i + 1.
  void SetPolygons(int n) {
    // The vertex list closes the loop by repeating the first index, so polygon 1 is {1, 2, 3, 1};
    // the tests that read VertexIdx expect this closing repeat.
    SetObjects(project().Polygons, n, [](int i) { return Polygon({i, i + 1, i + 2, i}); });
  }
  void SetLines(int n) { SetObjects(project().Lines, n, [](int i) { return Line(i, i + 1); }); }

  // Rows as a click would select them, in a list of either kind of view.
  static void SelectRows(QAbstractItemView* list, std::initializer_list<int> rows) {
    // Clearing first stops rows selected by an earlier step from piling up; each row is then added
    // in column 0 with the Select flag.
    list->clearSelection();
    for (int r : rows) list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
  }

  // Collision work through the collision dialog's own buttons.
  void ShowCollision() {
    collision().show();
    // Processing events lets the show take effect before any of the dialog's buttons are clicked.
    QApplication::processEvents();
  }
  // Order matters: AddVolumeButton starts a new volume, then the polygon rows and the rebound type
  // (an index into ReboundComboBox) are set, and AddButton commits them.
  void AddVolume(std::initializer_list<int> polygonRows, int type) {
    ShowCollision();
    collision().AddVolumeButton->click();
    SelectRows(collision().PolyListBox, polygonRows);
    collision().ReboundComboBox->setCurrentIndex(type);
    collision().AddButton->click();
  }
  // AddButton also commits an edit: the volume row is selected, EditReboundButton loads it, the
  // combo is changed, and AddButton writes it back.
  void RetypeVolume(int volume, int type) {
    ShowCollision();
    SelectRows(collision().VolumesListBox, {volume});
    collision().EditReboundButton->click();
    collision().ReboundComboBox->setCurrentIndex(type);
    collision().AddButton->click();
  }
  void RemoveVolume(int volume) {
    ShowCollision();
    SelectRows(collision().VolumesListBox, {volume});
    collision().RemoveButton->click();
  }
  void RemoveAllVolumes() {
    ShowCollision();
    collision().RemoveAllButton->click();
  }

  // Each number goes into the combo's edit text and is added by its own click, so {"5", "6", "7"}
  // enters three corners one after another.
  static void TypeNumbers(TManVForm& d, std::initializer_list<const char*> numbers) {
    for (const char* n : numbers) {
      d.VertexComboBox->setEditText(QString::fromLatin1(n));
      d.AddButton->click();
    }
  }

  TPolyCopyForm& copy() { return *app->PolyCopyForm; }
  TPolymoveForm& move() { return *app->PolyMoveForm; }
  TSelectTextureForm& mapping() { return *app->SelectTextureForm; }
  TRotateBox& rotate() { return *app->RotateBox; }

  // Vertex i at (i, 0, i % 2); polygon i on the vertices i, i + 1, i + 2,
  // polygon 2 on texture 0 of two; line i from vertex i to i + 1.
  void SideBySide() {
    Project& p = project();
    for (int i = 0; i < p.VertexCount(); ++i) p.Vertices[i] = {float(i), 0, float(i % 2)};
    SetPolygons(3);
    SetLines(2);
    // Each texture is written as a real 32 by 32 grey BMP file before being recorded, and the
    // ASSERT returns from this void helper on a failed save.
    for (const char* name : {"road.bmp", "wall.bmp"}) {
      QImage image(32, 32, QImage::Format_RGB32);
      image.fill(Qt::gray);
      const QString path = Path(QString::fromLatin1(name));
      ASSERT_TRUE(image.save(path, "BMP"));
      p.Textures.push_back(NewTextureRecord(path.toStdString()));
    }
    // Polygon 2 is made textured directly in the project, with one texture coordinate per distinct
    // corner (three for a triangle).
    ObjectData& textured = p.Polygons[2];
    textured.ObjectType = ObjectTypeTexturedPolygon;
    textured.TextureIdx = 0;
    textured.TexCoords = {{0, 0}, {1, 0}, {1, 1}};
    // The project was changed directly rather than through the dialogs, so ObjectsReplaced and
    // UpdateBounds are called on it before any window is used.
    ObjectsReplaced(p);
    UpdateBounds(p);
  }

  // What a save would store of the project.
  std::string Saved() {
    // Default options are used. A refusal fails the expectation and prints the reason, but the
    // text built so far is still returned, so a later comparison still runs.
    std::string text, refusal;
    EXPECT_TRUE(BuildProjectFileText(project(), ProjectOptions{}, text, refusal)) << refusal;
    return text;
  }

  // Whether the window offers its undo once the editor has been idle.
  static bool Offered(QWidget* window, QPushButton* undo) {
    // The window must be visible, and idle processing runs before the undo button is read, so the
    // value read is the one left after the editor's idle work.
    EXPECT_TRUE(window->isVisible());
    RunUntilIdle();
    return undo->isEnabled();
  }
  // The same for a dialog the main window shows modally, shown again.
  template <typename Box>
  bool OfferedOnShow(Box* EditorApp::*dialog) {
    // The pointer to member picks which dialog of the application to show; it is rejected
    // afterwards so it does not stay open for the next step.
    Box& box = *((*app).*dialog);
    box.show();
    const bool offered = Offered(&box, box.UndoButton);
    box.reject();
    return offered;
  }
  // Its Undo clicked when shown again, offered or not.
  template <typename Box>
  void UndoOnShow(Box* EditorApp::*dialog) {
    // The handler is called directly, so it runs even when the button is greyed out; reject is
    // called only if the undo left the dialog open.
    Box& box = *((*app).*dialog);
    box.show();
    box.UndoButtonClick();
    if (box.isVisible()) box.reject();
  }
  // A dialog shown modally by a command of the main window, acted on inside.
  template <typename Box>
  void InModal(void (TMainForm::*command)(), std::function<void(Box&)> act) {
    // The handler for the modal dialog is installed before the command runs, because the command
    // does not return until the dialog closes.
    OnModal<Box> modal(std::move(act));
    (main().*command)();
    EXPECT_TRUE(modal.ran());
  }

  // Edits through the windows, as a user makes them.
  void ModifyVertex(int row, QLineEdit* TVertexform::*box, const char* value) {
    vertices().show();
    QApplication::processEvents();
    SelectRows(vertices().VertexListBox, {row});
    (vertices().*box)->setText(QString::fromLatin1(value));
    vertices().AddModVertexButton->click();
  }
  void RemoveVertex(int row) {
    vertices().show();
    QApplication::processEvents();
    SelectRows(vertices().VertexListBox, {row});
    vertices().RemoveVertexButton->click();
  }
  void EditPolygon(int row) {
    ShowThrough(main().PolyMenu);
    SelectRows(polygons().PolyListBox, {row});
    polygons().EditButton->click();
  }
  void RecolourPolygon(ScriptedPrompts& prompts, int row, QColor colour) {
    EditPolygon(row);
    prompts.ThenColor(colour);
    polygons().ColorButton->click();
  }
  // setCurrentIndex does not emit activated in Qt, so the signal is emitted by hand to reach the
  // handler a user's pick would reach.
  void RetexturePolygon(int row, int texture) {
    EditPolygon(row);
    polygons().TexIndexComboBox->setCurrentIndex(texture);
    emit polygons().TexIndexComboBox->activated(texture);
  }
  // Answering No to the prompt raised by VertButton leads to the typed-entry dialog rather than a
  // mouse pick, as StartMouseRepick's Yes shows.
  void TypeCornersAgain(ScriptedPrompts& prompts, int row, std::initializer_list<const char*> numbers) {
    EditPolygon(row);
    prompts.Then(Answer::No);
    OnModal<TManVForm> entry([numbers](TManVForm& d) { TypeNumbers(d, numbers); });
    polygons().VertButton->click();
    EXPECT_TRUE(entry.ran());
  }
  void RemovePolygon(int row) {
    ShowThrough(main().PolyMenu);
    SelectRows(polygons().PolyListBox, {row});
    polygons().RemovePolygonButton->click();
  }
  void RecolourLine(ScriptedPrompts& prompts, int row, QColor colour) {
    ShowThrough(main().LineMenu);
    SelectRows(lines().LineListBox, {row});
    lines().EditButton->click();
    prompts.ThenColor(colour);
    lines().ColorButton->click();
  }
  void RemoveLine(int row) {
    ShowThrough(main().LineMenu);
    SelectRows(lines().LineListBox, {row});
    lines().RemoveLineButton->click();
  }
  // "Add Line ($815)", the view's picks of each line's ends, "Same Color"
  // between them (after `between`) and "Stop" after the last.
  void AddLines(ScriptedPrompts& prompts, std::initializer_list<std::pair<int, int>> ends,
                const std::function<void()>& between = nullptr) {
    // The colour is queued before AddLineButton asks for it. Each pair is then given as the two
    // ends the view would pick, and AppendLine adds the line.
    ShowThrough(main().LineMenu);
    prompts.ThenColor(QColor(0, 128, 0));
    lines().AddLineButton->click();
    size_t made = 0;
    for (const auto& [a, b] : ends) {
      // `between` runs before every pair except the first, so it falls between consecutive lines
      // of one series.
      if (made > 0 && between) between();
      project().LineFirstVertex = a;
      project().LineSecondVertex = b;
      app->AppendLine();
      // made counts the pairs handled so far; with two pairs, the first line answers the colour
      // dialog with Same and the second with No, which ends the series.
      const bool last = ++made == ends.size();
      OnModal<TLineColorForm> next([last](TLineColorForm& d) { (last ? d.NoButton : d.SameButton)->click(); });
      app->ShowLineColorForm();
    }
  }
  // XEdit holds the offset of the copy along X; the copy is made by CopyButton.
  void CopyPolygon(int row, const char* x) {
    copy().show();
    QApplication::processEvents();
    SelectRows(copy().PolyCopyListBox, {row});
    copy().XEdit->setText(QString::fromLatin1(x));
    copy().CopyButton->click();
  }
  void MovePolygon(int row, const char* x, const char* y) {
    move().show();
    QApplication::processEvents();
    SelectRows(move().PolyMoveListBox, {row});
    move().XEdit->setText(QString::fromLatin1(x));
    move().YEdit->setText(QString::fromLatin1(y));
    move().MoveButton->click();
  }
  void OpenMapping(int row) {
    // The mapping dialog is opened from the main window's menu handler, and events are processed
    // before the polygon row is selected in it.
    main().AssignTexMenuClick();
    QApplication::processEvents();
    SelectRows(mapping().SelPolyListBox, {row});
  }
  // activated is emitted by hand as in RetexturePolygon, and OK commits the texture.
  void AssignTexture(int row, int texture) {
    OpenMapping(row);
    mapping().TextureComboBox->setCurrentIndex(texture);
    emit mapping().TextureComboBox->activated(texture);
    mapping().OKButton->click();
  }
  void RotateMapping(int row) {
    OpenMapping(row);
    mapping().RotateButton->click();
    mapping().OKButton->click();
  }
};

// Each case takes a dialog's undo copy, then changes collision volumes through the collision
// dialog. The undo must then be withdrawn, and called anyway it must leave volumes, polygons and
// vertices as they are.
TEST_F(WorkKeptTest, AnUndoNeverTakesBackCollisionWork) {
  struct Case {
    const char* name;
    std::function<void(WorkKeptTest&, ScriptedPrompts&)> change;  // takes the dialog's undo copy
    std::function<void(WorkKeptTest&)> collisionWork;
    std::function<bool(WorkKeptTest&)> undoOffered;
    std::function<void(WorkKeptTest&)> undo;
  };
  auto polygonUndoOffered = [](WorkKeptTest& t) {
    // SyncWithModel runs before the button is read, so its enabled state reflects the project as
    // it is now.
    t.polygons().SyncWithModel();
    return t.polygons().UndoButton->isEnabled();
  };
  auto polygonUndo = [](WorkKeptTest& t) { t.polygons().UndoButtonClick(); };
  auto vertexUndoOffered = [](WorkKeptTest& t) {
    t.vertices().SyncWithModel();
    return t.vertices().UndoButton->isEnabled();
  };
  auto vertexUndo = [](WorkKeptTest& t) { t.vertices().UndoButtonClick(); };
  auto showPolygons = [](WorkKeptTest& t) { t.ShowThrough(t.main().PolyMenu); };
  auto showVertices = [](WorkKeptTest& t) {
    t.vertices().show();
    QApplication::processEvents();
  };
  // The polygons are 0:{0,1,2}, 1:{1,2,3} and 2:{2,3,4}, with one volume on polygons 0 and 1.
  const Case cases[] = {
      {"polygon recoloured, a volume added",
       [&](WorkKeptTest& t, ScriptedPrompts& prompts) {
         showPolygons(t);
         ClickListRow(t.polygons().PolyListBox, 0);
         t.polygons().EditButton->click();
         prompts.ThenColor(QColor(0, 0, 255));
         t.polygons().ColorButton->click();
       },
       [](WorkKeptTest& t) { t.AddVolume({2}, 3); }, polygonUndoOffered, polygonUndo},
      {"polygon removed, a volume re-typed",
       [&](WorkKeptTest& t, ScriptedPrompts&) {
         showPolygons(t);
         ClickListRow(t.polygons().PolyListBox, 2);
         t.polygons().RemovePolygonButton->click();
       },
       [](WorkKeptTest& t) { t.RetypeVolume(0, 9); }, polygonUndoOffered, polygonUndo},
      {"polygon typed, a volume on it",
       [&](WorkKeptTest& t, ScriptedPrompts& prompts) {
         showPolygons(t);
         prompts.Then(Answer::No);
         OnModal<TManVForm> entry([](TManVForm& d) {
           TypeNumbers(d, {"7", "8", "9"});
           d.CloseButton->click();
         });
         // Typing 7, 8, 9 and closing adds a fourth polygon, which the collision work then uses as
         // row 3.
         t.polygons().FlatButton->click();
         ASSERT_EQ(t.project().PolygonCount(), 4);
       },
       [](WorkKeptTest& t) { t.AddVolume({3}, 1); }, polygonUndoOffered, polygonUndo},
      {"vertex modified, a volume removed",
       [&](WorkKeptTest& t, ScriptedPrompts&) {
         showVertices(t);
         ClickListRow(t.vertices().VertexListBox, 0);
         t.vertices().VertexEdit_X->setText(QStringLiteral("4"));
         t.vertices().AddModVertexButton->click();
       },
       [](WorkKeptTest& t) { t.RemoveVolume(0); }, vertexUndoOffered, vertexUndo},
      {"vertex removed with its polygon, every volume removed",
       [&](WorkKeptTest& t, ScriptedPrompts&) {
         showVertices(t);
         ClickListRow(t.vertices().VertexListBox, 4);
         // Vertex 4 is used only by polygon 2, so removing it takes that polygon too and leaves
         // two.
         t.vertices().RemoveVertexButton->click();
         ASSERT_EQ(t.project().PolygonCount(), 2);
       },
       [](WorkKeptTest& t) { t.RemoveAllVolumes(); }, vertexUndoOffered, vertexUndo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case runs on a fresh fixture, so no dialog or undo state carries over from the case
    // before.
    TearDown();
    SetUp();
    ScriptedPrompts prompts;
    Project& p = project();
    SetPolygons(3);
    p.CollisionVolumes = {CollVol{{0, 1}, {5, 5}}};
    c.change(*this, prompts);
    // The undo must be offered before the collision work, so its absence afterwards can only come
    // from that work.
    ASSERT_TRUE(c.undoOffered(*this));
    c.collisionWork(*this);
    const Volumes afterWork = VolumesOf(p);
    // This guards against collision work that silently changed nothing, which would make the later
    // checks pass without proving anything.
    ASSERT_NE(afterWork, (Volumes{{{0, 1}, {5, 5}}}));
    // The polygons and vertices are snapshotted after the collision work, so the undo must also
    // leave alone what the work itself did.
    const auto polygonsBefore = Refs(p.Polygons);
    const Coords verticesBefore = CoordsOf(p);

    EXPECT_FALSE(c.undoOffered(*this));
    c.undo(*this);
    EXPECT_EQ(VolumesOf(p), afterWork);
    EXPECT_EQ(Refs(p.Polygons), polygonsBefore);
    EXPECT_EQ(CoordsOf(p), verticesBefore);
    EXPECT_EQ(prompts.unexpected, 0);
  }
}

// The line and polygon dialogs, seen through what they share.
struct ObjectDialog {
  const char* name;
  QAction* TMainForm::*menu;
  // The two forms name their widgets differently, so each widget is reached through its own
  // function. TObjectListForm is the type both forms are reached through for VertButton.
  TObjectListForm* (*form)(EditorApp&);
  QListView* (*list)(EditorApp&);
  QPushButton* (*removeButton)(EditorApp&);
  QPushButton* (*removeAllButton)(EditorApp&);
  QPushButton* (*undoButton)(EditorApp&);
  QPushButton* (*editButton)(EditorApp&);
  std::vector<ObjectData> Project::*objects;
  PickMode newObjectPick;
  QPushButton* (*startNewObjectPick)(EditorApp&);  // answered Yes where it asks
  PickMode repick;
  void (EditorApp::*finishRepick)();  // what the view calls once every vertex is picked
  // For a polygon the object stores the first of these vertices again at the end, as the re-pick
  // test checks.
  std::vector<int32_t> picked;        // the vertices it picked for object 1
};

const ObjectDialog LineDialog = {
    "line dialog",
    &TMainForm::LineMenu,
    [](EditorApp& a) -> TObjectListForm* { return a.Lineform; },
    [](EditorApp& a) { return a.Lineform->LineListBox; },
    [](EditorApp& a) { return a.Lineform->RemoveLineButton; },
    [](EditorApp& a) { return a.Lineform->RemoveAllButton; },
    [](EditorApp& a) { return a.Lineform->UndoButton; },
    [](EditorApp& a) { return a.Lineform->EditButton; },
    &Project::Lines,
    PickMode::Line,
    [](EditorApp& a) { return a.Lineform->AddLineButton; },
    PickMode::LineRepick,
    &EditorApp::FinishRepickedLine,
    {5, 6},
};

const ObjectDialog PolygonDialog = {
    "polygon dialog",
    &TMainForm::PolyMenu,
    [](EditorApp& a) -> TObjectListForm* { return a.Polygonform; },
    [](EditorApp& a) { return a.Polygonform->PolyListBox; },
    [](EditorApp& a) { return a.Polygonform->RemovePolygonButton; },
    [](EditorApp& a) { return a.Polygonform->RemoveAllPolyButton; },
    [](EditorApp& a) { return a.Polygonform->UndoButton; },
    [](EditorApp& a) { return a.Polygonform->EditButton; },
    &Project::Polygons,
    PickMode::Polygon,
    [](EditorApp& a) { return a.Polygonform->FlatButton; },
    PickMode::PolygonRepick,
    &EditorApp::FinishRepickedPolygon,
    {5, 6, 7},
};

// Shows the dialog and starts a mouse re-pick of the row: the dialog hides
// and the pick waits for the view.
void StartMouseRepick(EditorApp& app, const ObjectDialog& d, int row, ScriptedPrompts& prompts) {
  // The main form's VisualElementsClick runs before the menu is triggered. Then the row is edited,
  // and Yes is queued before VertButton so the re-pick goes to the mouse.
  app.MainForm->VisualElementsClick();
  (app.MainForm->*d.menu)->trigger();
  QApplication::processEvents();
  ClickListRow(d.list(app), row);
  d.editButton(app)->click();
  prompts.Then(Answer::Yes);
  d.form(app)->VertButton->click();
}

// Each dialog is run with both Remove Selected and Remove All; a second remove that finds nothing
// to remove must leave the first removal's undo in place.
TEST_F(WorkKeptTest, ASecondRemoveWithNothingLeftKeepsTheUndoOfTheFirst) {
  for (const ObjectDialog* d : {&LineDialog, &PolygonDialog}) {
    for (const bool all : {false, true}) {
      SCOPED_TRACE(std::string(d->name) + (all ? ", Remove All" : ", Remove Selected"));
      ScriptedPrompts prompts;
      SetLines(3);
      SetPolygons(3);
      ShowThrough(main().*d->menu);
      QPushButton* remove = all ? d->removeAllButton(*app) : d->removeButton(*app);
      // Remove All asks twice, and both prompts are answered Yes before the click.
      if (all)
        prompts.Then(Answer::Yes).Then(Answer::Yes);
      else
        ClickListRow(d->list(*app), 1);
      remove->click();
      // Removing row 1 leaves 2 of the 3 objects, and Remove All leaves 0.
      const size_t left = (project().*d->objects).size();
      ASSERT_EQ(left, all ? 0u : 2u);
      // The button stays enabled, so the second click reaches the handler rather than being
      // ignored.
      ASSERT_TRUE(remove->isEnabled());
      remove->click();  // nothing selected, or nothing left
      EXPECT_EQ((project().*d->objects).size(), left);
      ASSERT_TRUE(d->undoButton(*app)->isEnabled());
      d->undoButton(*app)->click();
      // The one undo brings back all three objects in their first order.
      EXPECT_EQ(TagsOf(project().*d->objects), (std::vector<float>{0, 1, 2}));
      EXPECT_EQ(prompts.unexpected, 0);
      d->form(*app)->close();
    }
  }
}

// For each dialog a mouse re-pick of object 1 is left waiting with one vertex taken. Typing
// corners in the polygon dialog must then make a new polygon, end the re-pick, and leave every
// existing object alone.
TEST_F(WorkKeptTest, TypedCornersMakeANewPolygonAndEndAPendingRepick) {
  for (const ObjectDialog* d : {&LineDialog, &PolygonDialog}) {
    SCOPED_TRACE(d->name);
    ScriptedPrompts prompts;
    Project& p = project();
    SetLines(2);
    SetPolygons(2);
    StartMouseRepick(*app, *d, 1, prompts);
    ASSERT_EQ(ActivePickMode(p), d->repick);
    // A vertex in PickList checks that the typed entry does not carry a pick already made by the
    // view.
    p.PickList = {4};  // one vertex picked already
    const auto linesBefore = Refs(p.Lines), polygonsBefore = Refs(p.Polygons);

    ShowThrough(main().PolyMenu);
    prompts.Then(Answer::No);
    QString firstPrompt;
    OnModal<TManVForm> entry([&](TManVForm& m) {
      firstPrompt = m.Label1->text();
      EXPECT_TRUE(m.CloseButton->isEnabled());  // a polygon is made here, not a line
      TypeNumbers(m, {"5", "6", "7"});
      m.CloseButton->click();
    });
    polygons().FlatButton->click();
    ASSERT_TRUE(entry.ran());
    // The prompt begins at corner 1, so the pending pick of vertex 4 was not counted as a corner.
    EXPECT_EQ(firstPrompt, "Vertex No. 1 = ");
    EXPECT_EQ(p.LineRepickMode, 0);
    EXPECT_EQ(p.PolygonRepickMode, 0);
    EXPECT_EQ(Refs(p.Lines), linesBefore);
    ASSERT_EQ(p.PolygonCount(), 3);
    EXPECT_EQ(p.Polygons[2].VertexIdx, (std::vector<int32_t>{5, 6, 7, 5}));
    // The new polygon is removed before comparing, so the check covers only the polygons that
    // existed before.
    p.Polygons.pop_back();
    EXPECT_EQ(Refs(p.Polygons), polygonsBefore);
    polygons().close();
  }
}

TEST_F(WorkKeptTest, TypedLineEndsNeverGoToAPolygonWaitingForItsRepick) {
  ScriptedPrompts prompts;
  Project& p = project();
  SetLines(2);
  SetPolygons(2);
  StartMouseRepick(*app, PolygonDialog, 1, prompts);
  // A PolygonRepickMode of -1 is what StartMouseRepick leaves here; the next check requires it to
  // be cleared.
  ASSERT_EQ(p.PolygonRepickMode, -1);
  const auto polygonsBefore = Refs(p.Polygons);

  ShowThrough(main().LineMenu);
  ClickListRow(lines().LineListBox, 0);
  lines().EditButton->click();
  prompts.Then(Answer::No);
  OnModal<TManVForm> entry([](TManVForm& m) {
    EXPECT_FALSE(m.CloseButton->isEnabled());  // two ends, no polygon to close
    TypeNumbers(m, {"8", "9"});
    // Two ends can already finish the entry, so Cancel is clicked only if the dialog is still
    // open.
    if (m.isVisible()) m.CancelButton->click();  // the two ends went elsewhere
  });
  lines().VertButton->click();
  ASSERT_TRUE(entry.ran());
  EXPECT_EQ(p.Lines[0].VertexIdx, (std::vector<int32_t>{8, 9}));
  EXPECT_EQ(Refs(p.Polygons), polygonsBefore);
  EXPECT_FALSE(p.AnyPickModeActive());
}

// The picks the dialogs start with the mouse: a new object, or object 0's
// vertices again.
struct PickCase {
  const ObjectDialog* dialog;
  bool repick;
  std::string Name() const { return std::string(dialog->name) + (repick ? ", re-pick" : ", new object"); }
};
// There are four cases, one for each pair of dialog and kind of pick.
const PickCase PickCases[] = {{&LineDialog, false}, {&LineDialog, true}, {&PolygonDialog, false}, {&PolygonDialog, true}};

// Shows the dialog and starts the pick: the dialog hides and the pick waits for the view.
void StartPick(EditorApp& app, const PickCase& c, ScriptedPrompts& prompts) {
  const ObjectDialog& d = *c.dialog;
  if (c.repick) {
    StartMouseRepick(app, d, 0, prompts);
    return;
  }
  app.MainForm->VisualElementsClick();
  (app.MainForm->*d.menu)->trigger();
  QApplication::processEvents();
  // For a new object, Yes and a colour are queued for the prompts the start button raises.
  prompts.Then(Answer::Yes).ThenColor(QColor(1, 2, 3));
  d.startNewObjectPick(app)->click();
}

// Reopening and closing the dialog must clear every sign of the pick it started: the mode, the
// line pick count, the pick list and marked vertices. It must also make no object.
TEST_F(WorkKeptTest, ClosingTheDialogEndsThePickItStarted) {
  for (const PickCase& c : PickCases) {
    const ObjectDialog& d = *c.dialog;
    SCOPED_TRACE(c.Name());
    ScriptedPrompts prompts;
    Project& p = project();
    SetLines(2);
    SetPolygons(2);
    StartPick(*app, c, prompts);
    ASSERT_EQ(ActivePickMode(p), c.repick ? d.repick : d.newObjectPick);
    ASSERT_FALSE(d.form(*app)->isVisible());
    // The view took one vertex.
    if (d.newObjectPick == PickMode::Line && !c.repick) {
      p.LinePickCount = 1;
      p.LineFirstVertex = 3;
    } else {
      p.PickList = {3};
    }
    // The vertex is marked as the view marks a picked one, so the check through Marked shows that
    // closing the dialog clears the mark.
    p.Vertices[3].Selected = 1;

    // Shown again from its menu and closed.
    ShowThrough(main().*d.menu);
    d.form(*app)->reject();
    EXPECT_FALSE(d.form(*app)->isVisible());
    EXPECT_EQ(ActivePickMode(p), PickMode::None);
    EXPECT_FALSE(p.AnyPickModeActive());
    EXPECT_EQ(p.LinePickCount, 0);
    EXPECT_TRUE(p.PickList.empty());
    EXPECT_TRUE(Marked(p).empty());
    // Two lines and two polygons were made by the set-up, so 4 means the given-up pick added
    // nothing.
    EXPECT_EQ(p.LineCount() + p.PolygonCount(), 4);  // nothing made
  }
}

using Step = std::function<void(WorkKeptTest&, ScriptedPrompts&)>;

// An operation with undo in one window, then an edit in another.
struct UndoPair {
  const char* name;
  Step operation;  // takes the window's undo copy
  Step edit;       // in another window
  std::function<bool(WorkKeptTest&)> undoOffered;  // null: the window has no Undo button
  std::function<void(WorkKeptTest&)> undo;         // the handler, called directly
  const char* refusal = nullptr;                   // what the undo says when it keeps the work
};

// A transform of every vertex in a dialog the main window shows modally,
// whose Undo is seen when it is shown again.
template <typename Box>
UndoPair ModalTransform(const char* name, Box* EditorApp::*dialog, void (TMainForm::*command)(),
                        std::function<void(Box&)> transform, Step edit) {
  // The operation opens the dialog through the main window's command, applies the transform, and
  // rejects only if it is still open. Undo is checked and clicked by showing the dialog again, and
  // refusal stays null.
  return {name,
          [command, transform](WorkKeptTest& t, ScriptedPrompts&) {
            t.InModal<Box>(command, [transform](Box& b) {
              transform(b);
              if (b.isVisible()) b.reject();
            });
          },
          std::move(edit), [dialog](WorkKeptTest& t) { return t.OfferedOnShow(dialog); },
          [dialog](WorkKeptTest& t) { t.UndoOnShow(dialog); }};
}

// The first window's Undo greys out once the editor has been idle, and
// clicked all the same it changes nothing.
TEST_F(WorkKeptTest, AnUndoNeverTakesBackWorkDoneSinceInAnotherWindow) {
  using T = WorkKeptTest;
  using Pair = UndoPair;
  const QColor blue(0, 0, 255), red(255, 0, 0), green(0, 255, 0);
  // Each check requires its window to be visible when it is read.
  auto vertexUndo = [](T& t) { return Offered(&t.vertices(), t.vertices().UndoButton); };
  auto polygonUndo = [](T& t) { return Offered(&t.polygons(), t.polygons().UndoButton); };
  auto lineUndo = [](T& t) { return Offered(&t.lines(), t.lines().UndoButton); };
  auto copyUndo = [](T& t) { return Offered(&t.copy(), t.copy().UndoButton); };
  auto moveUndo = [](T& t) { return Offered(&t.move(), t.move().UndoButton); };
  // Several pairs share this edit: vertex 8's Y becomes 77.
  auto modifyVertex8 = [](T& t, ScriptedPrompts&) { t.ModifyVertex(8, &TVertexform::VertexEdit_Y, "77"); };
  auto movePolygon1 = [](T& t, ScriptedPrompts&) { t.MovePolygon(1, "0.0", "2"); };
  const Pair pairs[] = {
      {"vertex 9 modified, then polygon 1 recoloured",
       [](T& t, ScriptedPrompts&) { t.ModifyVertex(9, &TVertexform::VertexEdit_X, "42"); },
       [&](T& t, ScriptedPrompts& prompts) { t.RecolourPolygon(prompts, 1, blue); }, vertexUndo,
       [](T& t) { t.vertices().UndoButtonClick(); }},
      {"vertex 9 removed, then polygon 0 given a texture",
       [](T& t, ScriptedPrompts&) { t.RemoveVertex(9); },
       [](T& t, ScriptedPrompts&) { t.AssignTexture(0, 1); }, vertexUndo,
       [](T& t) { t.vertices().UndoButtonClick(); }},
      {"polygon 0 recoloured, then polygon 1 given a texture",
       [&](T& t, ScriptedPrompts& prompts) { t.RecolourPolygon(prompts, 0, red); },
       [](T& t, ScriptedPrompts&) { t.AssignTexture(1, 1); }, polygonUndo,
       [](T& t) { t.polygons().UndoButtonClick(); }},
      {"polygon 2 re-textured, then its mapping turned",
       [](T& t, ScriptedPrompts&) { t.RetexturePolygon(2, 1); },
       [](T& t, ScriptedPrompts&) { t.RotateMapping(2); }, polygonUndo,
       [](T& t) { t.polygons().UndoButtonClick(); }},
      {"polygon 0 removed, then a vertex modified", [](T& t, ScriptedPrompts&) { t.RemovePolygon(0); },
       modifyVertex8, polygonUndo, [](T& t) { t.polygons().UndoButtonClick(); }},
      {"line 0 recoloured, then a vertex modified",
       [&](T& t, ScriptedPrompts& prompts) { t.RecolourLine(prompts, 0, green); }, modifyVertex8, lineUndo,
       [](T& t) { t.lines().UndoButtonClick(); }},
      {"line 1 removed, then polygon 0 given other corners", [](T& t, ScriptedPrompts&) { t.RemoveLine(1); },
       [](T& t, ScriptedPrompts& prompts) { t.TypeCornersAgain(prompts, 0, {"5", "6", "7"}); }, lineUndo,
       [](T& t) { t.lines().UndoButtonClick(); }},
      {"two lines picked in one series, then polygon 1 recoloured",
       [](T& t, ScriptedPrompts& prompts) { t.AddLines(prompts, {{5, 6}, {6, 7}}); },
       [&](T& t, ScriptedPrompts& prompts) { t.RecolourPolygon(prompts, 1, blue); }, lineUndo,
       [](T& t) { t.lines().UndoButtonClick(); }},
      {"polygon 0 copied, then its copy recoloured", [](T& t, ScriptedPrompts&) { t.CopyPolygon(0, "5"); },
       [&](T& t, ScriptedPrompts& prompts) { t.RecolourPolygon(prompts, 3, green); }, copyUndo,
       [](T& t) { t.copy().UndoButtonClick(); }},
      {"polygon 0 moved, then vertex 8 modified", [](T& t, ScriptedPrompts&) { t.MovePolygon(0, "1", "0.0"); },
       modifyVertex8, moveUndo, [](T& t) { t.move().UndoButtonClick(); }},
      {"polygon 0 moved, then polygon 1 given a texture",
       [](T& t, ScriptedPrompts&) { t.MovePolygon(0, "1", "0.0"); },
       [](T& t, ScriptedPrompts&) { t.AssignTexture(1, 0); }, moveUndo,
       [](T& t) { t.move().UndoButtonClick(); }},
      ModalTransform<TMoveBox>(
          "all vertices moved, then polygon 1 moved", &EditorApp::MoveBox, &TMainForm::MoveMenuClick,
          [](TMoveBox& b) {
            TypeInto(b.Edit1, "3");
            b.OKButton->click();
          },
          movePolygon1),
      ModalTransform<TMirrorBox>(
          "all vertices mirrored, then a vertex modified", &EditorApp::MirrorBox, &TMainForm::MirrorMenuClick,
          [](TMirrorBox& b) {
            b.XRadio->click();
            b.OKButton->click();
          },
          modifyVertex8),
      ModalTransform<TScaleBox>(
          "all vertices scaled, then polygon 1 moved", &EditorApp::ScaleBox, &TMainForm::ScaleMenuClick,
          [](TScaleBox& b) {
            TypeInto(b.Edit1, "2");
            b.OKButton->click();
          },
          movePolygon1),
      // The centre dialog stays open after "Ok"; "Close" closes it.
      ModalTransform<TCenterBox>("all vertices centred, then a vertex modified", &EditorApp::CenterBox,
                                 &TMainForm::CenterMenuClick, [](TCenterBox& b) { b.OKButton->click(); },
                                 modifyVertex8),
      {"vertices turned, then a vertex modified, then the turns cancelled",
       [](T& t, ScriptedPrompts&) {
         t.main().RotateMenuClick();
         QComboBox* angles = t.rotate().FixedComboBox;
         // The degree sign needs a UTF-8 string to match the combo's entry text.
         const int rightAngle = angles->findText(QString::fromUtf8("90°"));
         angles->setCurrentIndex(rightAngle);
         emit angles->activated(rightAngle);
       },
       modifyVertex8, nullptr, [](T& t) { t.rotate().CancelButton->click(); },
       "The project was changed meanwhile, the rotations stay !"},
  };
  for (const Pair& c : pairs) {
    SCOPED_TRACE(c.name);
    // Each pair runs on a fresh fixture with the SideBySide project, so undo copies cannot leak
    // between pairs.
    TearDown();
    SetUp();
    SideBySide();
    ScriptedPrompts prompts;
    const std::string before = Saved();
    c.operation(*this, prompts);
    // The operation must change what a save would store, or the later equality check would pass
    // trivially.
    ASSERT_NE(Saved(), before);
    if (c.undoOffered) {
      ASSERT_TRUE(c.undoOffered(*this));
    }
    c.edit(*this, prompts);
    // The saved text after the edit in the other window is what the undo must leave exactly as it
    // is.
    const std::string edited = Saved();
    if (c.undoOffered) {
      EXPECT_FALSE(c.undoOffered(*this));
    }
    c.undo(*this);
    EXPECT_EQ(Saved(), edited);
    // The prompts must show exactly the refusal when one is given, and nothing at all otherwise.
    EXPECT_EQ(prompts.Texts(), c.refusal ? QStringList{QString::fromLatin1(c.refusal)} : QStringList{});
  }
}

// Starting a pick changes nothing, so giving it up (the dialog shown again
// and closed) leaves the undo of the removal before it.
TEST_F(WorkKeptTest, GivingUpAPickKeepsTheUndoOfAnEarlierRemoval) {
  for (const PickCase& c : PickCases) {
    const ObjectDialog& d = *c.dialog;
    SCOPED_TRACE(c.Name());
    ScriptedPrompts prompts;
    SetLines(3);
    SetPolygons(3);
    ShowThrough(main().*d.menu);
    // Removing row 1 leaves the objects tagged 0 and 2, and this removal's undo is what must
    // survive the pick.
    SelectRows(d.list(*app), {1});
    d.removeButton(*app)->click();
    ASSERT_EQ(TagsOf(project().*d.objects), (std::vector<float>{0, 2}));

    StartPick(*app, c, prompts);
    ASSERT_FALSE(d.form(*app)->isVisible());
    ShowThrough(main().*d.menu);
    // Rejecting the dialog shown again is how the pick is given up.
    d.form(*app)->reject();
    ASSERT_FALSE(project().AnyPickModeActive());

    ShowThrough(main().*d.menu);
    // The dialog is shown a third time, and its undo must still be offered there after the idle
    // work.
    ASSERT_TRUE(Offered(d.form(*app), d.undoButton(*app)));
    d.undoButton(*app)->click();
    EXPECT_EQ(TagsOf(project().*d.objects), (std::vector<float>{0, 1, 2}));
    d.form(*app)->close();
  }
}

// The copy of a re-pick with the mouse is taken when the view hands over the
// picked vertices, so Undo takes back the re-pick and nothing before it.
TEST_F(WorkKeptTest, TheViewsRepickIsUndoneByTheDialogThatStartedIt) {
  for (const ObjectDialog* d : {&LineDialog, &PolygonDialog}) {
    SCOPED_TRACE(d->name);
    ScriptedPrompts prompts;
    Project& p = project();
    SetLines(2);
    SetPolygons(2);
    const auto before = Refs(p.*d->objects);
    StartMouseRepick(*app, *d, 1, prompts);
    // The vertices are handed over as the view would hand them, and finishRepick is then called,
    // which takes the undo copy at that point.
    p.PickList = d->picked;
    ((*app).*d->finishRepick)();
    ShowThrough(main().*d->menu);
    EXPECT_FALSE(p.AnyPickModeActive());
    std::vector<int32_t> repicked = d->picked;
    // A re-picked polygon stores its first vertex again, giving {5, 6, 7, 5}; a line keeps {5, 6}.
    if (d->newObjectPick == PickMode::Polygon) repicked.push_back(d->picked.front());
    EXPECT_EQ((p.*d->objects)[1].VertexIdx, repicked);

    ASSERT_TRUE(Offered(d->form(*app), d->undoButton(*app)));
    d->undoButton(*app)->click();
    // One undo restores the objects as they were before the re-pick started.
    EXPECT_EQ(Refs(p.*d->objects), before);
    d->form(*app)->close();
  }
}

// One undo covers a series of picked lines only while nothing else changed
// the project: a line picked after an edit elsewhere starts a copy of its own.
TEST_F(WorkKeptTest, ASeriesOfLinesInterruptedElsewhereUndoesOnlyTheLinesSince) {
  ScriptedPrompts prompts;
  Project& p = project();
  SetLines(1);
  AddLines(prompts, {{5, 6}, {6, 7}}, [&] {
    ASSERT_FALSE(lines().isVisible());
    ModifyVertex(8, &TVertexform::VertexEdit_Y, "77");
  });
  ASSERT_EQ(p.LineCount(), 3);
  ASSERT_TRUE(Offered(&lines(), lines().UndoButton));
  lines().UndoButton->click();
  // The undo takes back only {6, 7}, picked after the vertex edit, and keeps {5, 6} and the edited
  // vertex.
  EXPECT_EQ(Refs(p.Lines), (std::vector<std::vector<int32_t>>{{0, 1}, {5, 6}}));
  EXPECT_EQ(p.Vertices[8].Y, 77);
}

}  // namespace
