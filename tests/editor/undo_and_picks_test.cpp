// The line, polygon and vertex dialogs against work done in other windows:
// their undo copies never take back collision volumes, an operation that
// changes nothing keeps the undo, and the view's picks they start end with
// them or give way to typed corners.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>

#include "collisionform.h"
#include "lineform.h"
#include "manvform.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "object_dialog_fixture.h"
#include "picking.h"
#include "polygonform.h"
#include "scripted_prompts.h"
#include "vertexform.h"

namespace {

using Volumes = std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>>;

Volumes VolumesOf(const Project& p) {
  Volumes v;
  for (const CollVol& cv : p.CollisionVolumes) v.emplace_back(cv.PolygonIdx, cv.Characteristic);
  return v;
}

class WorkKeptTest : public ObjectDialogFixture {
 public:
  // Table rows act on the fixture.
  using EditorFixture::main;
  using EditorFixture::project;
  using ObjectDialogFixture::ShowThrough;

  TLineform& lines() { return *app->Lineform; }
  TPolygonform& polygons() { return *app->Polygonform; }
  TVertexform& vertices() { return *app->Vertexform; }
  TCollisionForm& collision() { return *app->CollisionForm; }

  // Polygon i on the vertices i, i + 1, i + 2; line i from vertex i to i + 1.
  void SetPolygons(int n) {
    SetObjects(project().Polygons, n, [](int i) { return Polygon({i, i + 1, i + 2, i}); });
  }
  void SetLines(int n) { SetObjects(project().Lines, n, [](int i) { return Line(i, i + 1); }); }

  // Rows as a click would select them, in a list of either kind of view.
  static void SelectRows(QAbstractItemView* list, std::initializer_list<int> rows) {
    list->clearSelection();
    for (int r : rows) list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
  }

  // Collision work through the collision dialog's own buttons.
  void ShowCollision() {
    collision().show();
    QApplication::processEvents();
  }
  void AddVolume(std::initializer_list<int> polygonRows, int type) {
    ShowCollision();
    collision().AddVolumeButton->click();
    SelectRows(collision().PolyListBox, polygonRows);
    collision().ReboundComboBox->setCurrentIndex(type);
    collision().AddButton->click();
  }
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

  static void TypeNumbers(TManVForm& d, std::initializer_list<const char*> numbers) {
    for (const char* n : numbers) {
      d.VertexComboBox->setEditText(QString::fromLatin1(n));
      d.AddButton->click();
    }
  }
};

TEST_F(WorkKeptTest, AnUndoNeverTakesBackCollisionWork) {
  struct Case {
    const char* name;
    std::function<void(WorkKeptTest&, ScriptedPrompts&)> change;  // takes the dialog's undo copy
    std::function<void(WorkKeptTest&)> collisionWork;
    std::function<bool(WorkKeptTest&)> undoOffered;
    std::function<void(WorkKeptTest&)> undo;
  };
  auto polygonUndoOffered = [](WorkKeptTest& t) {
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
         t.vertices().RemoveVertexButton->click();
         ASSERT_EQ(t.project().PolygonCount(), 2);
       },
       [](WorkKeptTest& t) { t.RemoveAllVolumes(); }, vertexUndoOffered, vertexUndo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    ScriptedPrompts prompts;
    Project& p = project();
    SetPolygons(3);
    p.CollisionVolumes = {CollVol{{0, 1}, {5, 5}}};
    c.change(*this, prompts);
    ASSERT_TRUE(c.undoOffered(*this));
    c.collisionWork(*this);
    const Volumes afterWork = VolumesOf(p);
    ASSERT_NE(afterWork, (Volumes{{{0, 1}, {5, 5}}}));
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
};

// Shows the dialog and starts a mouse re-pick of the row: the dialog hides
// and the pick waits for the view.
void StartMouseRepick(EditorApp& app, const ObjectDialog& d, int row, ScriptedPrompts& prompts) {
  app.MainForm->VisualElementsClick();
  (app.MainForm->*d.menu)->trigger();
  QApplication::processEvents();
  ClickListRow(d.list(app), row);
  d.editButton(app)->click();
  prompts.Then(Answer::Yes);
  d.form(app)->VertButton->click();
}

TEST_F(WorkKeptTest, ASecondRemoveWithNothingLeftKeepsTheUndoOfTheFirst) {
  for (const ObjectDialog* d : {&LineDialog, &PolygonDialog}) {
    for (const bool all : {false, true}) {
      SCOPED_TRACE(std::string(d->name) + (all ? ", Remove All" : ", Remove Selected"));
      ScriptedPrompts prompts;
      SetLines(3);
      SetPolygons(3);
      ShowThrough(main().*d->menu);
      QPushButton* remove = all ? d->removeAllButton(*app) : d->removeButton(*app);
      if (all)
        prompts.Then(Answer::Yes).Then(Answer::Yes);
      else
        ClickListRow(d->list(*app), 1);
      remove->click();
      const size_t left = (project().*d->objects).size();
      ASSERT_EQ(left, all ? 0u : 2u);
      ASSERT_TRUE(remove->isEnabled());
      remove->click();  // nothing selected, or nothing left
      EXPECT_EQ((project().*d->objects).size(), left);
      ASSERT_TRUE(d->undoButton(*app)->isEnabled());
      d->undoButton(*app)->click();
      EXPECT_EQ(TagsOf(project().*d->objects), (std::vector<float>{0, 1, 2}));
      EXPECT_EQ(prompts.unexpected, 0);
      d->form(*app)->close();
    }
  }
}

TEST_F(WorkKeptTest, TypedCornersMakeANewPolygonAndEndAPendingRepick) {
  for (const ObjectDialog* d : {&LineDialog, &PolygonDialog}) {
    SCOPED_TRACE(d->name);
    ScriptedPrompts prompts;
    Project& p = project();
    SetLines(2);
    SetPolygons(2);
    StartMouseRepick(*app, *d, 1, prompts);
    ASSERT_EQ(ActivePickMode(p), d->repick);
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
    EXPECT_EQ(firstPrompt, "Vertex No. 1 = ");
    EXPECT_EQ(p.LineRepickMode, 0);
    EXPECT_EQ(p.PolygonRepickMode, 0);
    EXPECT_EQ(Refs(p.Lines), linesBefore);
    ASSERT_EQ(p.PolygonCount(), 3);
    EXPECT_EQ(p.Polygons[2].VertexIdx, (std::vector<int32_t>{5, 6, 7, 5}));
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
  ASSERT_EQ(p.PolygonRepickMode, -1);
  const auto polygonsBefore = Refs(p.Polygons);

  ShowThrough(main().LineMenu);
  ClickListRow(lines().LineListBox, 0);
  lines().EditButton->click();
  prompts.Then(Answer::No);
  OnModal<TManVForm> entry([](TManVForm& m) {
    EXPECT_FALSE(m.CloseButton->isEnabled());  // two ends, no polygon to close
    TypeNumbers(m, {"8", "9"});
    if (m.isVisible()) m.CancelButton->click();  // the two ends went elsewhere
  });
  lines().VertButton->click();
  ASSERT_TRUE(entry.ran());
  EXPECT_EQ(p.Lines[0].VertexIdx, (std::vector<int32_t>{8, 9}));
  EXPECT_EQ(Refs(p.Polygons), polygonsBefore);
  EXPECT_FALSE(p.AnyPickModeActive());
}

TEST_F(WorkKeptTest, ClosingTheDialogEndsThePickItStarted) {
  struct Case {
    const ObjectDialog* dialog;
    bool repick;
  };
  const Case cases[] = {{&LineDialog, false}, {&LineDialog, true}, {&PolygonDialog, false}, {&PolygonDialog, true}};
  for (const Case& c : cases) {
    const ObjectDialog& d = *c.dialog;
    SCOPED_TRACE(std::string(d.name) + (c.repick ? ", re-pick" : ", new object"));
    ScriptedPrompts prompts;
    Project& p = project();
    SetLines(2);
    SetPolygons(2);
    if (c.repick) {
      StartMouseRepick(*app, d, 0, prompts);
    } else {
      ShowThrough(main().*d.menu);
      prompts.Then(Answer::Yes).ThenColor(QColor(1, 2, 3));
      d.startNewObjectPick(*app)->click();
    }
    ASSERT_EQ(ActivePickMode(p), c.repick ? d.repick : d.newObjectPick);
    ASSERT_FALSE(d.form(*app)->isVisible());
    // The view took one vertex.
    if (d.newObjectPick == PickMode::Line && !c.repick) {
      p.LinePickCount = 1;
      p.LineFirstVertex = 3;
    } else {
      p.PickList = {3};
    }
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
    EXPECT_EQ(p.LineCount() + p.PolygonCount(), 4);  // nothing made
  }
}

}  // namespace
