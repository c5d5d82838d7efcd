// The polygon copy and move dialogs and the main window's commands for them.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>

#include "collisionform.h"
#include "editor_fixture.h"
#include "list_clicks.h"
#include "model_builders.h"
#include "polycopyform.h"
#include "polymoveform.h"
#include "scripted_prompts.h"
#include "vertexform.h"

namespace {

class PolygonToolsTest : public EditorFixture {
 protected:
  TPolyCopyForm& copy() { return *app->PolyCopyForm; }
  TPolymoveForm& move() { return *app->PolyMoveForm; }

  // Two squares side by side sharing the edge 1-2; the first textured.
  void TwoSquares() {
    Project& p = project();
    // Vertices 0 to 3 make the first square and 1, 4, 5, 2 the second, so vertices 1 and 2 are
    // shared.
    p.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {2, 0, 0}, {2, 1, 0}};
    ObjectData a = Polygon({0, 1, 2, 3, 0});
    a.TextureIdx = 0;
    a.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    p.Polygons = {a, Polygon({1, 4, 5, 2, 1})};
    p.Textures.resize(1);
    p.HasGeometry = p.GeometryShown = true;
    ObjectsReplaced(p);
  }

  static void Select(QListView* list, std::initializer_list<int> rows) { SelectListRows(list, rows); }

  static void SetOffset(TPolygonToolForm& f, const QString& x, const QString& y, const QString& z) {
    f.XEdit->setText(x);
    f.YEdit->setText(y);
    f.ZEdit->setText(z);
  }

  static QStringList Rows(QListView* list) { return ListRows(list); }

  // What runs when the event queue has become empty.
  void Idle() {
    copy().SyncWithModel();
    move().SyncWithModel();
  }
};

TEST_F(PolygonToolsTest, CommandsRefuseWithoutPolygonsAndShowTheDialogsOtherwise) {
  ScriptedPrompts prompts;
  // Without polygons both menu commands refuse with a message and neither dialog opens.
  main().CopyPolyMenu->trigger();
  main().MovePolyMenu->trigger();
  EXPECT_EQ(prompts.Texts(), (QStringList{"Draw Polygons first !", "Draw Polygons first !"}));
  EXPECT_FALSE(copy().isVisible());
  EXPECT_FALSE(move().isVisible());

  // The Modify menu opened with no polygons leaves its items disabled; the
  // tool buttons, enabled once polygons exist, still reach the commands.
  main().ModifyClick();
  ASSERT_FALSE(main().CopyPolyMenu->isEnabled());
  TwoSquares();
  // AppIdle refreshes the tool buttons' enabled state once the squares exist.
  main().AppIdle();
  ASSERT_TRUE(main().CopyPolyToolButton->isEnabled());
  main().CopyPolyToolButton->click();
  main().MovePolyToolButton->click();
  EXPECT_TRUE(copy().isVisible());
  EXPECT_TRUE(move().isVisible());
  // No new messages: the two are still the earlier refusals.
  EXPECT_EQ(prompts.Texts().size(), 2);

  main().CollMenu->trigger();
  EXPECT_TRUE(app->CollisionForm->isVisible());
}

TEST_F(PolygonToolsTest, CopyDialogShowsEveryPolygonAndFollowsTheSelection) {
  TwoSquares();
  // Showing the dialog with nothing selected selects polygon 0.
  project().SelectedPolygon = NoSelection;
  copy().show();
  EXPECT_EQ(copy().windowTitle(), "Copy Polygon");
  EXPECT_EQ(project().SelectedPolygon, 0);
  // The copy list puts three spaces before the colon, while the move list puts two.
  EXPECT_EQ(Rows(copy().PolyCopyListBox), (QStringList{"0   :  0     0, 1, 2, 3", "1   :  None  1, 4, 5, 2"}));
  EXPECT_EQ(copy().VisComboBox->currentText(), "Opposite Side");
  EXPECT_EQ(copy().TexComboBox->currentText(), "Same Orientation");
  EXPECT_FALSE(copy().UndoButton->isEnabled());
  for (QLineEdit* e : {copy().XEdit, copy().YEdit, copy().ZEdit}) EXPECT_EQ(e->text(), "0.0");

  int repaints = 0;
  app->repaintHook = [&] { ++repaints; };
  Select(copy().PolyCopyListBox, {0, 1});
  EXPECT_EQ(project().Polygons[0].Selected, 1);
  EXPECT_EQ(project().Polygons[1].Selected, 1);
  EXPECT_GT(repaints, 0);
  // Polygon 1 has no texture, so with both rows selected the texture choice is forced to No
  // texture and disabled.
  EXPECT_EQ(copy().TexComboBox->currentText(), "No texture");
  EXPECT_FALSE(copy().TexComboBox->isEnabled());
  EXPECT_FALSE(copy().TexLabel->isEnabled());

  copy().TexComboBox->setCurrentIndex(1);
  // Whatever index was set, selecting only the textured polygon brings back Same Orientation and
  // enables the box.
  Select(copy().PolyCopyListBox, {0});
  EXPECT_EQ(project().Polygons[1].Selected, 0);
  EXPECT_EQ(copy().TexComboBox->currentText(), "Same Orientation");
  EXPECT_TRUE(copy().TexComboBox->isEnabled());
}

TEST_F(PolygonToolsTest, CopyRefusesUntouchedOrBadOffsetsBeforeChangingAnything) {
  TwoSquares();
  copy().show();
  Select(copy().PolyCopyListBox, {0});
  // The saved revision shows below that neither refusal touched the model.
  const auto revision = project().KindRevisions;
  struct Case {
    QString x, y, z, message;
  } cases[] = {
      {"0.0", "0.0", "0.0", "Check Offset values !"},
      {"1", "abc", "0.0", ""},  // a conversion error, in an error box
  };
  for (const Case& c : cases) {
    ScriptedPrompts prompts;
    SetOffset(copy(), c.x, c.y, c.z);
    copy().CopyButton->click();
    // Each refusal shows exactly one message.
    ASSERT_EQ(prompts.Texts().size(), 1) << c.y.toStdString();
    if (!c.message.isEmpty()) {
      EXPECT_EQ(prompts.Texts()[0], c.message);
    }
    EXPECT_EQ(project().PolygonCount(), 2);
    EXPECT_EQ(project().VertexCount(), 6);
    EXPECT_EQ(project().KindRevisions, revision);
    EXPECT_FALSE(copy().UndoButton->isEnabled());
  }
}

TEST_F(PolygonToolsTest, CopyAppendsTheCopiesAndUndoTakesThemAway) {
  TwoSquares();
  app->Vertexform->show();
  copy().show();
  Select(copy().PolyCopyListBox, {0});
  // Square 0 is copied 10 along x: its four vertices are appended as 6 to 9, so vertex 7 is vertex
  // 1 moved to x 11.
  SetOffset(copy(), "10", "0", "0.0");
  copy().CopyButton->click();

  const Project& p = project();
  ASSERT_EQ(p.PolygonCount(), 3);
  // The copy lists its corners in the reverse order of the original: 6, 9, 8, 7 for 0, 1, 2, 3.
  EXPECT_EQ(p.Polygons[2].VertexIdx, (std::vector<int32_t>{6, 9, 8, 7, 6}));
  EXPECT_EQ(p.Vertices[7].X, 11);
  EXPECT_EQ(p.Polygons[2].Selected, 1);
  EXPECT_EQ(p.Polygons[0].Selected, 0);
  EXPECT_EQ(Rows(copy().PolyCopyListBox).size(), 3);
  // After a copy the new polygon is marked, the list selection is cleared and the offsets are
  // reset.
  EXPECT_TRUE(NoListRowSelected(copy().PolyCopyListBox));
  for (QLineEdit* e : {copy().XEdit, copy().YEdit, copy().ZEdit}) EXPECT_EQ(e->text(), "0.0");
  // The vertex dialog, open during the copy, already lists 6 + 4 = 10 vertices.
  EXPECT_EQ(app->Vertexform->RowCount(), 10);
  ASSERT_TRUE(copy().UndoButton->isEnabled());

  copy().UndoButton->click();
  EXPECT_EQ(p.PolygonCount(), 2);
  EXPECT_EQ(p.VertexCount(), 6);
  EXPECT_EQ(Rows(copy().PolyCopyListBox).size(), 2);
  EXPECT_FALSE(copy().UndoButton->isEnabled());
}

TEST_F(PolygonToolsTest, CopyUndoIsRefusedOnceTheModelMovedOn) {
  TwoSquares();
  copy().show();
  Select(copy().PolyCopyListBox, {1});
  SetOffset(copy(), "0", "0", "3");
  copy().CopyButton->click();
  ASSERT_TRUE(copy().UndoButton->isEnabled());

  // Another window appends a polygon: cutting the last one off would take it.
  Project& p = project();
  p.Polygons.push_back(Polygon({0, 1, 4, 0}));
  ObjectsAdded(p, ObjectKind::Polygon);
  Idle();
  EXPECT_FALSE(copy().UndoButton->isEnabled());
  EXPECT_EQ(Rows(copy().PolyCopyListBox).size(), 4) << "the list follows the model";
  copy().UndoButtonClick();
  EXPECT_EQ(p.PolygonCount(), 4);
}

TEST_F(PolygonToolsTest, ClosingClearsTheHighlightAndTheSelectedPolygon) {
  TwoSquares();
  // Both tool forms derive from TPolygonToolForm, so the same steps run on each.
  for (TPolygonToolForm* f : std::initializer_list<TPolygonToolForm*>{&copy(), &move()}) {
    f->show();
    Select(f->ListBox, {0, 1});
    ASSERT_EQ(project().Polygons[1].Selected, 1);
    f->CloseButton->click();
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(project().Polygons[0].Selected, 0);
    EXPECT_EQ(project().Polygons[1].Selected, 0);
    EXPECT_EQ(project().SelectedPolygon, NoSelection);
  }
}

TEST_F(PolygonToolsTest, MoveMovesSharedVerticesOnceAndUndoPutsThemBack) {
  TwoSquares();
  // A vertex mark set before the move; the undo below clears it.
  project().Vertices[3].Selected = 1;
  move().show();
  EXPECT_EQ(move().windowTitle(), "Move Polygon");
  EXPECT_EQ(Rows(move().PolyMoveListBox), (QStringList{"0  :  0     0, 1, 2, 3", "1  :  None  1, 4, 5, 2"}));
  const Coords before = CoordsOf(project());
  {
    ScriptedPrompts prompts;
    SetOffset(move(), "0", "5", "0");
    // With no row selected the move is refused, and with rows selected but zero offsets it is
    // refused as well.
    move().MoveButton->click();
    Select(move().PolyMoveListBox, {0, 1});
    SetOffset(move(), "0.0", "0.0", "0.0");
    move().MoveButton->click();
    EXPECT_EQ(prompts.Texts(),
              (QStringList{"Select one or more Polygons from the list !", "Check Offset values !"}));
    EXPECT_EQ(CoordsOf(project()), before);
  }
  SetOffset(move(), "0", "5", "0");
  move().MoveButton->click();
  // Vertices 1 and 2 belong to both squares but move only once: every y goes up by exactly 5.
  EXPECT_EQ(CoordsOf(project()), (Coords{{0, 5, 0}, {1, 5, 0}, {1, 6, 0}, {0, 6, 0}, {2, 5, 0}, {2, 6, 0}}));
  EXPECT_EQ(move().YEdit->text(), "0.0");
  ASSERT_TRUE(move().UndoButton->isEnabled());

  move().UndoButton->click();
  EXPECT_EQ(CoordsOf(project()), before);
  EXPECT_EQ(project().Vertices[3].Selected, 0);
  EXPECT_FALSE(move().UndoButton->isEnabled());
}

TEST_F(PolygonToolsTest, MoveUndoIsRefusedOnceVerticesCameOrWent) {
  TwoSquares();
  move().show();
  Select(move().PolyMoveListBox, {1});
  SetOffset(move(), "1", "0", "0");
  // Square 1 moves by 1 along x, so vertex 4 goes from x 2 to 3.
  move().MoveButton->click();
  Project& p = project();
  p.Vertices.push_back({9, 9, 9});
  // An added vertex disables the move's undo; a direct call then leaves x at 3 and the seven
  // vertices in place.
  ObjectsAdded(p, ObjectKind::Vertex);
  Idle();
  EXPECT_FALSE(move().UndoButton->isEnabled());
  move().UndoButtonClick();
  EXPECT_EQ(p.VertexCount(), 7);
  EXPECT_EQ(p.Vertices[4].X, 3);
}

}  // namespace
