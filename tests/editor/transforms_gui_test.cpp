/*
 * GUI tests that drive the editor's rotate, move, mirror, scale and centre dialogs and check what
 * each one does to the project. Each test fills the project with vertices, opens a dialog from a
 * menu entry, a tool button or show(), clicks or types into its controls, then compares
 * coordinates, marks, bounds, log lines and prompt texts. OnModal callbacks act on modal dialogs
 * while they are open, and ScriptedPrompts collects the message texts raised inside its scope.
 * Geometry has to be set before a dialog is shown, because showing resets several controls from
 * the project state.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <cmath>

#include "centerbox.h"
#include "control_input.h"
#include "editor_fixture.h"
#include "mirrorbox.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "movebox.h"
#include "picking.h"
#include "rotatebox.h"
#include "scalebox.h"
#include "scripted_prompts.h"
#include "vertexform.h"
#include "viewform.h"

namespace {

// Fixture helpers shared by every test: building geometry, marking vertices, reading the log and
// steering the non-modal rotate dialog.
class TransformsTest : public EditorFixture {
 protected:
  // Replaces the whole vertex list, then raises HasGeometry and GeometryShown only when the list
  // is non-empty. ObjectsReplaced and UpdateBounds run afterwards so the bounds fields hold from
  // the start; for example {{1,0,0},{0,0,2}} gives MaxX 1.
  void SetVertices(const Coords& coords) {
    Project& p = project();
    p.Vertices.clear();
    for (const auto& c : coords) p.Vertices.push_back({c[0], c[1], c[2]});
    p.HasGeometry = p.GeometryShown = !p.Vertices.empty();
    ObjectsReplaced(p);
    UpdateBounds(p);
  }
  // Only adds marks and never clears existing ones. Every index must be within Vertices.
  void Mark(std::initializer_list<int> indices) {
    for (int i : indices) project().Vertices[i].Selected = 1;
  }

  // An empty memo gives an empty list, not the single empty string that QString::split would
  // return, so tests can compare against an empty list.
  QStringList Log() {
    const QString text = main().LogMemo->toPlainText();
    return text.isEmpty() ? QStringList{} : text.split(QLatin1Char('\n'));
  }

  // Rows selected in the vertex dialog's list, as the rotate dialog reads them.
  void SelectListRows(std::initializer_list<int> rows) {
    // The dialog is shown and events are processed before selecting, so the list view is ready.
    // The Select flag adds rows to any selection already made.
    TVertexform& v = *app->Vertexform;
    v.show();
    QApplication::processEvents();
    for (int r : rows)
      v.VertexListBox->selectionModel()->select(v.VertexListBox->model()->index(r, 0), QItemSelectionModel::Select);
  }

  // The view form's origin radio reports whether the rotate dialog currently has the view marking
  // the origin.
  bool ViewShowsOrigin() { return app->ViewForm->ReadChecks().OriginRadio; }

  TRotateBox& rotate() { return *app->RotateBox; }
  // The rotate dialog is not modal, so processEvents lets the show finish before the test checks
  // anything.
  void ShowRotate() {
    main().RotateMenuClick();
    QApplication::processEvents();
  }
  // The entry is found by its visible text. A failed ASSERT here only leaves this helper, and the
  // calling test carries on.
  void Choose(const char* item) {
    QComboBox* list = rotate().FixedComboBox;
    const int index = list->findText(QString::fromUtf8(item));
    ASSERT_GE(index, 0) << item;
    ChooseEntry(list, index);
  }
  // Steps by one at a time, so the dialog sees every value in between. Three steps up and one down
  // leave a net angle of 2.
  void StepFree(int steps) {
    QSpinBox* box = rotate().FreeSpinEdit;
    for (int i = 0; i < std::abs(steps); ++i) box->stepBy(steps > 0 ? 1 : -1);
  }
};

// ---- Rotate ----

TEST_F(TransformsTest, RotateControlsAndTheirStateOnShowing) {
  TRotateBox& r = rotate();
  EXPECT_EQ(r.windowTitle(), QStringLiteral("Rotate"));
  EXPECT_FALSE(r.isModal());
  EXPECT_TRUE(r.windowFlags() & Qt::WindowStaysOnTopHint);
  // Caption and tooltip pairs, checked against every button in the loop below.
  const struct {
    QAbstractButton* control;
    const char* caption;
    const char* hint;
  } buttons[] = {
      {r.XRadio, "X", "Rotate Vertices Around X Axis"},
      {r.YRadio, "Y", "Rotate Vertices Around Y Axis"},
      {r.ZRadio, "Z", "Rotate Vertices Around Z Axis"},
      {r.AllRadio, "All vertices", "Rotate All Vertices"},
      {r.SelectedRadio, "Only selected vertices", "Rotate Only Selected Vertices"},
      {r.OriginRadio, "Origin (0,0,0)", "Rotate Around The Point Of Origin (0,0,0)"},
      {r.VertexRadio, "Specific Vertex", "Rotate Around A Vertex Which Is Not On The Point Of Origin"},
      {r.FixedRadio, "Fixed:", "Rotate With Fixed Values"},
      {r.FreeRadio, "Free:", "Rotate With User-Defined Values"},
      {r.OKButton, "OK", "Save & Close This Window"},
      {r.CancelButton, "Cancel", "Close This Window"},
  };
  for (const auto& b : buttons) {
    EXPECT_EQ(b.control->text(), QString::fromUtf8(b.caption));
    EXPECT_EQ(b.control->toolTip(), QString::fromUtf8(b.hint));
  }
  QStringList items;
  for (int i = 0; i < r.FixedComboBox->count(); ++i) items << r.FixedComboBox->itemText(i);
  // Six fixed angles, then the placeholder "Select Angle!" as the last entry.
  EXPECT_EQ(items, (QStringList{QStringLiteral("30°"), QStringLiteral("45°"), QStringLiteral("60°"),
                                QStringLiteral("90°"), QStringLiteral("180°"), QStringLiteral("270°"),
                                QStringLiteral("Select Angle!")}));
  EXPECT_EQ(r.FreeSpinEdit->minimum(), -180);
  EXPECT_EQ(r.FreeSpinEdit->maximum(), 180);
  // The spin box's editor is read-only, so the free angle only changes by stepping.
  EXPECT_TRUE(r.FreeSpinEdit->findChild<QLineEdit*>()->isReadOnly());
  EXPECT_FALSE(ViewShowsOrigin());  // before the dialog was ever shown

  // Every control starts away from its default here: free value 5, pivot 1, X axis, Free. The
  // checks after showing prove that each one gets reset.
  r.FreeSpinEdit->setValue(5);
  SetVertices({{1, 0, 0}, {0, 1, 0}});
  project().PivotVertex = 1;
  r.XRadio->setChecked(true);
  r.FreeRadio->setChecked(true);
  ShowRotate();
  ASSERT_TRUE(r.isVisible());
  // Showing resets the dialog to Z axis, all vertices, origin and fixed angle, with the
  // placeholder chosen and the free box at 0 and disabled. It also makes the view show the origin.
  EXPECT_EQ(project().PivotVertex, NoSelection);
  EXPECT_TRUE(r.ZRadio->isChecked());
  EXPECT_TRUE(r.AllRadio->isChecked());
  EXPECT_TRUE(r.OriginRadio->isChecked());
  EXPECT_TRUE(r.FixedRadio->isChecked());
  EXPECT_EQ(r.FixedComboBox->currentText(), QStringLiteral("Select Angle!"));
  EXPECT_TRUE(r.FixedComboBox->isEnabled());
  EXPECT_EQ(r.FreeSpinEdit->value(), 0);
  EXPECT_FALSE(r.FreeSpinEdit->isEnabled());
  EXPECT_EQ(r.LastFreeAngle, 0);
  EXPECT_TRUE(ViewShowsOrigin());
  // Resetting the free box turned nothing.
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 0, 0}, {0, 1, 0}}));

  // The Fixed and Free radios switch which of the combo box and the spin box is enabled.
  r.FreeRadio->click();
  EXPECT_FALSE(r.FixedComboBox->isEnabled());
  EXPECT_TRUE(r.FreeSpinEdit->isEnabled());
  r.FixedRadio->click();
  EXPECT_TRUE(r.FixedComboBox->isEnabled());
  EXPECT_FALSE(r.FreeSpinEdit->isEnabled());

  // Shown again while open: nothing is reset.
  r.XRadio->setChecked(true);
  // The dialog is already visible, so this show leaves the X choice alone.
  ShowRotate();
  EXPECT_TRUE(r.XRadio->isChecked());
  r.OKButton->click();

  // With rows selected in the vertex list the selected ones are preset.
  SelectListRows({1});
  // Because a list row is selected, this showing presets "Only selected vertices".
  ShowRotate();
  EXPECT_TRUE(r.SelectedRadio->isChecked());
  r.OKButton->click();
}

TEST_F(TransformsTest, RotateFixedAnglesAndTheListsReturn) {
  // The placeholder turns nothing. A 90° turn about Z takes (1,0,0) to (0,1,0), and the combo box
  // drops back to the placeholder afterwards. That reset is why choosing the same entry twice
  // gives two turns.
  SetVertices({{1, 0, 0}, {0, 0, 2}});
  ShowRotate();
  Choose("Select Angle!");
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 0, 0}, {0, 0, 2}}));
  Choose("90°");
  ExpectNear(CoordsOf(project()), {{0, 1, 0}, {0, 0, 2}});
  EXPECT_EQ(rotate().FixedComboBox->currentText(), QStringLiteral("Select Angle!"));
  // The same angle again.
  rotate().YRadio->click();
  Choose("45°");
  Choose("45°");
  // Two 45° turns about Y add up to 90°, taking (0,0,2) to (-2,0,0). The point (0,1,0) lies on the
  // axis and stays put.
  ExpectNear(CoordsOf(project()), {{0, 1, 0}, {-2, 0, 0}});
  // Nothing logged, the bounding box left as it was.
  EXPECT_TRUE(Log().filter(QStringLiteral("rotat"), Qt::CaseInsensitive).isEmpty());
  // MaxX stays at 1 even though no vertex has x = 1 any more, so turning does not recompute the
  // bounds.
  EXPECT_EQ(project().MaxX, 1);

  rotate().OKButton->click();
  EXPECT_FALSE(rotate().isVisible());
  // OK closes the dialog, unchecks the origin radio and stops the view from showing the origin.
  EXPECT_FALSE(rotate().OriginRadio->isChecked());
  EXPECT_FALSE(ViewShowsOrigin());
  ExpectNear(CoordsOf(project()), {{0, 1, 0}, {-2, 0, 0}});  // OK keeps the turns
}

TEST_F(TransformsTest, RotateFreeStepsAndCancelTakesEverythingBack) {
  SetVertices({{10, 0, 0}, {0, 5, 5}});
  // Vertex 1 is marked but All is preset, so both vertices turn. The mark is cleared further down
  // so Cancel has to bring it back.
  Mark({1});
  ShowRotate();
  rotate().FreeRadio->click();
  StepFree(3);
  StepFree(-1);
  EXPECT_EQ(rotate().LastFreeAngle, 2);
  // Net 2° about Z: (10,0,0) goes to (10·cos a, 10·sin a, 0), and (0,5,5) keeps z = 5 while x and
  // y turn.
  const double a = 2 * M_PI / 180;
  ExpectNear(CoordsOf(project()), {{static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a)), 0},
                                   {static_cast<float>(-5 * std::sin(a)), static_cast<float>(5 * std::cos(a)), 5}});
  project().Vertices[1].Selected = 0;

  rotate().CancelButton->click();
  EXPECT_FALSE(rotate().isVisible());
  EXPECT_EQ(CoordsOf(project()), (Coords{{10, 0, 0}, {0, 5, 5}}));
  EXPECT_EQ(Marked(project()), std::vector<int>{1});  // as when the dialog was shown
  // After Cancel the dialog keeps no undo copy.
  EXPECT_TRUE(rotate().RotateUndo().Vertices.empty());
  EXPECT_FALSE(ViewShowsOrigin());

  // Escape is Cancel.
  ShowRotate();
  Choose("180°");
  QTest::keyClick(&rotate(), Qt::Key_Escape);
  EXPECT_FALSE(rotate().isVisible());
  EXPECT_EQ(CoordsOf(project()), (Coords{{10, 0, 0}, {0, 5, 5}}));
}

// Once the vertex count has changed, Cancel cannot bring back the earlier coordinates. It leaves
// the turns in place and says so.
TEST_F(TransformsTest, RotateCancelKeepsTheTurnsOnceVerticesCameOrWent) {
  SetVertices({{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  ShowRotate();
  Choose("90°");
  // Vertex 0 removed in the vertex dialog meanwhile.
  RemoveSelectedVertices(project(), {0});
  const Coords now = CoordsOf(project());
  {
    ScriptedPrompts prompts;
    rotate().CancelButton->click();
    // Not taken back, and not silently.
    EXPECT_EQ(prompts.Texts(),
              QStringList{QStringLiteral("The project was changed meanwhile, the rotations stay !")});
  }
  EXPECT_EQ(CoordsOf(project()), now);
  EXPECT_FALSE(rotate().isVisible());

  // Without a turn there is nothing to keep and nothing to say.
  ShowRotate();
  // A vertex is added but nothing has been turned yet, so Cancel closes silently.
  project().Vertices.push_back({9, 9, 9});
  ObjectsAdded(project(), ObjectKind::Vertex);
  ScriptedPrompts prompts;
  rotate().CancelButton->click();
  EXPECT_TRUE(prompts.Texts().isEmpty());
  EXPECT_FALSE(rotate().isVisible());
}

TEST_F(TransformsTest, RotateCancelKeepsAChangeMadeBeforeTheFirstTurn) {
  SetVertices({{1, 0, 0}, {2, 0, 0}});
  ShowRotate();
  // Vertex 1 moved elsewhere while the dialog waited.
  MoveVertices(project(), {0, 0, 4}, Applies::All);
  // The move of +4 in z happened before the first turn. Cancel takes back only the 90° turn, which
  // shows the copy is taken at the first turn and not when the dialog is shown.
  Choose("90°");
  ScriptedPrompts prompts;
  rotate().CancelButton->click();
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 0, 4}, {2, 0, 4}}));
  EXPECT_TRUE(prompts.Texts().isEmpty());
}

TEST_F(TransformsTest, RotateAboutAPickedPivot) {
  SetVertices({{2, 1, 0}, {1, 1, 0}, {0, 0, 0}});
  ShowRotate();
  ScriptedPrompts prompts;
  // Choosing a specific vertex prompts, enters pick mode -1, gives the view a pointing-hand cursor
  // and stops marking the origin.
  rotate().VertexRadio->click();
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Pick vertex as pivot point !")});
  EXPECT_EQ(project().PivotPickMode, -1);
  EXPECT_EQ(app->ViewForm->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_FALSE(ViewShowsOrigin());
  // Still shown while the view waits for the click.
  EXPECT_TRUE(rotate().isVisible());
  // No vertex picked yet: about the origin.
  Choose("180°");
  // With no pivot picked yet, 180° about Z negates x and y: (2,1,0) goes to (-2,-1,0).
  ExpectNear(CoordsOf(project()), {{-2, -1, 0}, {-1, -1, 0}, {0, 0, 0}});

  // The view picks vertex 1 and hands back; the dialog is as it was.
  project().PivotVertex = 1;
  project().PivotPickMode = 0;
  rotate().PivotPicked();
  QApplication::processEvents();
  EXPECT_TRUE(rotate().isVisible());
  EXPECT_TRUE(rotate().VertexRadio->isChecked());
  EXPECT_EQ(project().PivotVertex, 1);
  Choose("90°");
  // About (-1, -1): the pivot stays, (-2, -1) goes to (-1, -2), the origin to (-2, 0).
  ExpectNear(CoordsOf(project()), {{-1, -2, 0}, {-1, -1, 0}, {-2, 0, 0}});

  // Back to the origin.
  rotate().OriginRadio->click();
  // Going back to the origin drops the pivot and makes the view show the origin again.
  EXPECT_EQ(project().PivotVertex, NoSelection);
  EXPECT_TRUE(ViewShowsOrigin());

  // Opened from the menu during a pick, the dialog comes back with the pick
  // still waiting; closed, it ends the pick.
  rotate().VertexRadio->click();
  ShowRotate();
  EXPECT_TRUE(rotate().isVisible());
  EXPECT_TRUE(rotate().VertexRadio->isChecked());
  EXPECT_EQ(project().PivotPickMode, -1);
  // OK ends the pending pick: mode back to 0, pivot cleared, normal cursor.
  rotate().OKButton->click();
  EXPECT_EQ(project().PivotPickMode, 0);
  EXPECT_EQ(project().PivotVertex, NoSelection);
  EXPECT_NE(app->ViewForm->cursor().shape(), Qt::PointingHandCursor);

  // A pick left pending from an earlier showing is ended by the next one.
  ShowRotate();
  rotate().VertexRadio->click();
  rotate().PivotPicked();  // abandoned by the view: nothing picked
  EXPECT_TRUE(rotate().isVisible());
  EXPECT_EQ(project().PivotVertex, NoSelection);
  // Pick mode is forced back to -1 around the OK click to leave a pick pending. The next showing
  // must end it and preset the origin.
  project().PivotPickMode = -1;
  rotate().OKButton->click();
  project().PivotPickMode = -1;
  ShowRotate();
  EXPECT_EQ(project().PivotPickMode, 0);
  EXPECT_TRUE(rotate().OriginRadio->isChecked());
  rotate().OKButton->click();
}

// A pivot whose vertex went is given up with a message before it turns
// anything; the next turn is about the origin.
TEST_F(TransformsTest, RotatePivotThatNoLongerExistsIsGivenUpFirst) {
  SetVertices({{1, 0, 0}, {5, 5, 0}});
  ShowRotate();
  rotate().VertexRadio->setChecked(true);
  // Only two vertices exist, so index 7 cannot be a pivot.
  project().PivotVertex = 7;  // removed since it was picked
  Choose("90°");
  // The first 90° choice turns nothing. It logs the abandoned pick and falls back to the origin.
  ExpectNear(CoordsOf(project()), {{1, 0, 0}, {5, 5, 0}});
  EXPECT_EQ(project().PivotVertex, NoSelection);
  EXPECT_TRUE(rotate().OriginRadio->isChecked());
  EXPECT_EQ(LogTail(1), QStringList{QString::fromLatin1(PickAbandonedLog)});
  Choose("90°");
  // The second 90° choice turns about the origin: (5,5,0) goes to (-5,5,0).
  ExpectNear(CoordsOf(project()), {{0, 1, 0}, {-5, 5, 0}});
}

TEST_F(TransformsTest, RotateOnlyTheListsSelectedRows) {
  SetVertices({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  ShowRotate();
  {
    // Nothing selected in the list.
    ScriptedPrompts prompts;
    // With no list rows selected, "Only selected vertices" is refused and All is checked again.
    rotate().SelectedRadio->click();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("No vertices selected !")});
    EXPECT_TRUE(rotate().AllRadio->isChecked());
  }
  SelectListRows({0, 2});
  // The marks are not the rotate dialog's source.
  project().Vertices[1].Selected = 1;
  ScriptedPrompts prompts;
  rotate().SelectedRadio->click();
  EXPECT_TRUE(prompts.Texts().isEmpty());
  Choose("90°");
  // Rows 0 and 2 turn to (0,1,0). Vertex 1 is marked but not in the list selection, so it stays at
  // (1,0,0).
  ExpectNear(CoordsOf(project()), {{0, 1, 0}, {1, 0, 0}, {0, 1, 0}});
  rotate().OKButton->click();
}

// ---- Move ----

TEST_F(TransformsTest, MoveButtonsFollowTypingAndTheMarks) {
  // Before the first showing the field reads "0". Showing rewrites it as "0.0".
  TMoveBox& m = *app->MoveBox;
  EXPECT_EQ(m.windowTitle(), QStringLiteral("Move"));
  EXPECT_EQ(m.Edit1->text(), QStringLiteral("0"));
  EXPECT_EQ(m.Edit2->toolTip(), QStringLiteral("Value To Move Vertices On Y Axis"));
  EXPECT_EQ(m.OKButton->text(), QStringLiteral("Move All"));
  EXPECT_EQ(m.SelButton->text(), QStringLiteral("Move Selected"));
  EXPECT_EQ(m.UndoButton->toolTip(), QStringLiteral("Undo Last Move"));
  SetVertices({{1, 1, 1}, {2, 2, 2}});
  m.show();
  EXPECT_EQ(m.Edit1->text(), QStringLiteral("0.0"));
  EXPECT_FALSE(m.OKButton->isEnabled());
  EXPECT_FALSE(m.SelButton->isEnabled());
  EXPECT_FALSE(m.UndoButton->isEnabled());
  // A text set from code is no typed change.
  m.Edit2->setText(QStringLiteral("3"));
  EXPECT_FALSE(m.OKButton->isEnabled());
  TypeInto(m.Edit1, QStringLiteral("1"));
  EXPECT_TRUE(m.OKButton->isEnabled());
  EXPECT_FALSE(m.SelButton->isEnabled());
  // A new mark alone changes nothing. The next typed change enables "Move Selected" because a
  // vertex is now marked.
  Mark({1});
  TypeInto(m.Edit3, QStringLiteral("2"));
  EXPECT_TRUE(m.SelButton->isEnabled());
  // The buttons keep their state to the next showing; Cancel disables them.
  m.hide();
  m.show();
  EXPECT_TRUE(m.OKButton->isEnabled());
  m.CancelButton->click();
  EXPECT_FALSE(m.isVisible());
  m.show();
  EXPECT_FALSE(m.OKButton->isEnabled());
  EXPECT_FALSE(m.SelButton->isEnabled());
  m.hide();
}

TEST_F(TransformsTest, MoveLogsEachAxisAndUndoClearsTheMarks) {
  SetVertices({{1, 1, 1}, {2, 2, 2}});
  Mark({0});
  main().LogMemo->clear();
  // The callback runs while the modal move dialog is open. X and Y are set from code, and only Z
  // is typed.
  OnModal<TMoveBox> move([&](TMoveBox& m) {
    m.Edit1->setText(QStringLiteral("0"));
    m.Edit2->setText(QStringLiteral("0.0"));
    TypeInto(m.Edit3, QStringLiteral("2.5"));
    m.OKButton->click();
  });
  main().MoveToolButton->click();
  ASSERT_TRUE(move.ran());
  // The move is (0,0,2.5), so z goes from 1 to 3.5 and from 2 to 4.5. A log line appears for the X
  // field's "0" but none for the Y field's "0.0".
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 1, 3.5f}, {2, 2, 4.5f}}));
  EXPECT_EQ(Log(), (QStringList{QStringLiteral("Objects moved 0 units along X-Axis"),
                                QStringLiteral("Objects moved 2.5 units along Z-Axis")}));
  EXPECT_EQ(project().MaxZ, 4.5f);  // the box follows

  main().LogMemo->clear();
  OnModal<TMoveBox> selected([&](TMoveBox& m) {
    EXPECT_TRUE(m.UndoButton->isEnabled());
    // Only the marked vertex 0 moves, by -1 in X, going from 1 to 0. MinX follows the change.
    TypeInto(m.Edit1, QStringLiteral("-1"));
    m.SelButton->click();
  });
  main().MoveMenuClick();
  EXPECT_EQ(CoordsOf(project()), (Coords{{0, 1, 3.5f}, {2, 2, 4.5f}}));
  EXPECT_EQ(Log(), QStringList{QStringLiteral("Selected Vertice(s) moved -1 units along X-Axis")});
  EXPECT_EQ(project().MinX, 0);

  // Undo goes back one step, clears the marks and stays open.
  OnModal<TMoveBox> undo([&](TMoveBox& m) {
    m.UndoButton->click();
    EXPECT_TRUE(m.isVisible());
    EXPECT_FALSE(m.UndoButton->isEnabled());
    m.CancelButton->click();
  });
  main().MoveMenuClick();
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 1, 3.5f}, {2, 2, 4.5f}}));
  EXPECT_TRUE(Marked(project()).empty());
  EXPECT_EQ(project().MinX, 1);
}

TEST_F(TransformsTest, MoveReadsEveryBoxBeforeMovingAnything) {
  SetVertices({{1, 1, 1}});
  TMoveBox& m = *app->MoveBox;
  m.show();
  TypeInto(m.Edit1, QStringLiteral("5"));
  // X holds a valid value, but the invalid Y value stops the whole move. The dialog stays open,
  // nothing moves and no undo copy is taken.
  TypeInto(m.Edit2, QStringLiteral("abc"));
  ScriptedPrompts prompts;
  m.OKButton->click();
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("'abc' is not a valid floating point value")});
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 1, 1}}));
  EXPECT_TRUE(m.isVisible());
  EXPECT_FALSE(m.UndoButton->isEnabled());
  EXPECT_TRUE(m.Undo().Vertices.empty());

  // Beyond what a float coordinate holds: refused too.
  TypeInto(m.Edit2, QStringLiteral("1e300"));
  m.OKButton->click();
  EXPECT_EQ(prompts.Texts().size(), 2);
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 1, 1}}));
  m.CancelButton->click();
}

TEST_F(TransformsTest, TransformUndoIsRefusedAfterAStructureChange) {
  SetVertices({{1, 1, 1}, {2, 2, 2}});
  TMoveBox& m = *app->MoveBox;
  m.show();
  TypeInto(m.Edit1, QStringLiteral("1"));
  m.OKButton->click();
  m.show();
  EXPECT_TRUE(m.UndoButton->isEnabled());
  m.hide();
  // A vertex added in the vertex dialog.
  project().Vertices.push_back({9, 9, 9});
  ObjectsAdded(project(), ObjectKind::Vertex);
  m.show();
  EXPECT_FALSE(m.UndoButton->isEnabled());
  m.UndoButton->click();  // even if it were clicked
  EXPECT_EQ(CoordsOf(project()), (Coords{{2, 1, 1}, {3, 2, 2}, {9, 9, 9}}));
  m.hide();
}

// ---- Mirror ----

TEST_F(TransformsTest, MirrorKeepingOriginalsAppendsCopiesThatUndoTakesAway) {
  TMirrorBox& m = *app->MirrorBox;
  EXPECT_EQ(m.XRadio->text(), QStringLiteral("X Values"));
  EXPECT_EQ(m.ZRadio->toolTip(), QStringLiteral("Mirrors All Z Values"));
  EXPECT_EQ(m.KeepCheckBox->text(), QStringLiteral("Keep Original"));
  EXPECT_EQ(m.MirSelButton->text(), QStringLiteral("Mirror Selected"));
  SetVertices({{1, 2, 3}, {0, 5, 5}, {-2, 1, 1}, {4, 0, 0}});
  // Showing the vertex dialog clears the marks, so the mark is set only afterwards.
  app->Vertexform->show();  // clears the marks
  Mark({0});
  main().LogMemo->clear();
  // The axis and "Keep Original" are preset before showing. Showing clears the axis choice but
  // keeps the checkbox.
  m.XRadio->setChecked(true);
  m.KeepCheckBox->setChecked(true);
  m.show();
  // Shown: nothing chosen yet; "Keep Original" stays as it was.
  EXPECT_FALSE(m.XRadio->isChecked() || m.YRadio->isChecked() || m.ZRadio->isChecked());
  EXPECT_FALSE(m.OKButton->isEnabled());
  EXPECT_FALSE(m.MirSelButton->isEnabled());
  EXPECT_TRUE(m.KeepCheckBox->isChecked());
  EXPECT_FALSE(m.UndoButton->isEnabled());
  m.XRadio->click();
  EXPECT_TRUE(m.OKButton->isEnabled());
  EXPECT_TRUE(m.MirSelButton->isEnabled());

  // With "Keep Original" on, mirrored copies are appended in order with x negated. The vertex
  // lying at x = 0 gets no copy, so four vertices become seven.
  m.OKButton->click();
  EXPECT_FALSE(m.isVisible());
  EXPECT_EQ(CoordsOf(project()),
            (Coords{{1, 2, 3}, {0, 5, 5}, {-2, 1, 1}, {4, 0, 0}, {-1, 2, 3}, {2, 1, 1}, {-4, 0, 0}}));
  EXPECT_EQ(Log(), QStringList{QStringLiteral("Vertices added, mirrored along X-Axis")});
  EXPECT_EQ(app->Vertexform->RowCount(), 7);  // the list was rebuilt
  EXPECT_EQ(project().MaxX, 4);                // the box stays until the next recompute

  // The mark is cleared here so the Undo check can show the marks come back from the copy.
  project().Vertices[0].Selected = 0;
  m.show();
  EXPECT_TRUE(m.UndoButton->isEnabled());
  // Undo removes the appended copies, restores the marks, rebuilds the list to four rows and
  // closes the dialog.
  m.UndoButton->click();
  EXPECT_FALSE(m.isVisible());
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 2, 3}, {0, 5, 5}, {-2, 1, 1}, {4, 0, 0}}));
  EXPECT_EQ(Marked(project()), std::vector<int>{0});  // as when the copy was taken
  EXPECT_EQ(app->Vertexform->RowCount(), 4);
}

TEST_F(TransformsTest, MirrorSelectedOfManyWritesOneLine) {
  Coords many;
  // With 500 vertices and two marked, mirroring the selected ones still writes a single log line.
  for (int i = 0; i < 500; ++i) many.push_back({static_cast<float>(i), 1, 2});
  SetVertices(many);
  Mark({3, 400});
  main().LogMemo->clear();
  TMirrorBox& m = *app->MirrorBox;
  m.KeepCheckBox->setChecked(false);
  m.show();
  m.YRadio->click();
  m.MirSelButton->click();
  EXPECT_EQ(Log(), QStringList{QStringLiteral("Objects mirrored along Y-Axis")});
  // Only marked vertices 3 and 400 flip y from 1 to -1. Unmarked vertex 4 keeps y = 1.
  EXPECT_EQ(project().Vertices[3].Y, -1);
  EXPECT_EQ(project().Vertices[400].Y, -1);
  EXPECT_EQ(project().Vertices[4].Y, 1);
  // With no marks "Mirror Selected" stays off.
  ClearVertexSelection(project());
  m.show();
  m.ZRadio->click();
  // With no marks, choosing an axis enables OK but not "Mirror Selected". Cancel then turns OK off
  // again.
  EXPECT_FALSE(m.MirSelButton->isEnabled());
  m.CancelButton->click();
  EXPECT_FALSE(m.OKButton->isEnabled());
}

// ---- Scale ----

TEST_F(TransformsTest, ScaleStatesLogAndUndo) {
  TScaleBox& s = *app->ScaleBox;
  EXPECT_EQ(s.AllScaleRadio->text(), QStringLiteral("All Directions"));
  EXPECT_EQ(s.AllScaleRadio->toolTip(), QStringLiteral("Scale In All Directions"));
  EXPECT_EQ(s.Edit1->toolTip(), QStringLiteral("Scale Value"));
  EXPECT_EQ(s.ScSelButton->text(), QStringLiteral("Scale Selected"));
  SetVertices({{1, 2, 3}, {-2, 1, 1}});
  main().LogMemo->clear();
  // The preset X axis and value 7 are overwritten on showing: the value becomes "1.0" and All is
  // checked.
  s.XScaleRadio->setChecked(true);
  s.Edit1->setText(QStringLiteral("7"));
  s.show();
  EXPECT_EQ(s.Edit1->text(), QStringLiteral("1.0"));
  EXPECT_TRUE(s.AllScaleRadio->isChecked());
  EXPECT_FALSE(s.OKButton->isEnabled());
  EXPECT_FALSE(s.ScSelButton->isEnabled());  // no marks
  // Scaling by 1 still takes a copy, logs and closes.
  s.AllScaleRadio->click();
  EXPECT_TRUE(s.OKButton->isEnabled());
  s.OKButton->click();
  EXPECT_FALSE(s.isVisible());
  EXPECT_EQ(Log(), QStringList{QStringLiteral("All Vertices scaled by 1.0")});
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 2, 3}, {-2, 1, 1}}));

  // The mark enables "Scale Selected", and the earlier scale by 1 left an undo copy.
  Mark({1});
  main().LogMemo->clear();
  s.show();
  EXPECT_TRUE(s.ScSelButton->isEnabled());
  EXPECT_TRUE(s.UndoButton->isEnabled());
  s.XScaleRadio->click();
  TypeInto(s.Edit1, QStringLiteral("2"));
  s.ScSelButton->click();
  // Scaling only X by 2 for marked vertex 1 takes -2 to -4. MinX follows.
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 2, 3}, {-4, 1, 1}}));
  EXPECT_EQ(Log(), QStringList{QStringLiteral("Selected Vertices scaled by 2")});
  EXPECT_EQ(project().MinX, -4);

  // Undo brings back the coordinates and the marks of its copy.
  project().Vertices[1].Selected = 0;
  s.show();
  s.UndoButton->click();
  EXPECT_FALSE(s.isVisible());
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 2, 3}, {-2, 1, 1}}));
  EXPECT_EQ(Marked(project()), std::vector<int>{1});
  EXPECT_EQ(project().MinX, -2);
  s.show();
  EXPECT_FALSE(s.UndoButton->isEnabled());
  s.CancelButton->click();
}

// ---- Centre ----

TEST_F(TransformsTest, CenterMovesTheBoxToTheOriginAndShowsTheAxis) {
  SetVertices({{2, 2, 2}, {4, 6, 8}});
  Mark({0});
  // The axis display is off before showing. The centre dialog turns it on while open and restores
  // it on closing.
  main().ShowAxisMenu->setChecked(false);
  main().LogMemo->clear();
  OnModal<TCenterBox> center([&](TCenterBox& c) {
    EXPECT_EQ(c.windowTitle(), QStringLiteral("Center All Vertices"));
    EXPECT_EQ(c.OKButton->text(), QStringLiteral("Ok"));
    EXPECT_TRUE(c.OKButton->isDefault());
    EXPECT_EQ(c.CancelButton->text(), QStringLiteral("Close"));
    EXPECT_FALSE(c.UndoButton->isEnabled());
    EXPECT_TRUE(main().ShowAxisMenu->isChecked());
    c.OKButton->click();
    EXPECT_TRUE(c.isVisible());
    EXPECT_TRUE(c.UndoButton->isEnabled());
    // The bounding box runs from (2,2,2) to (4,6,8), so its centre is (3,4,5). Subtracting it
    // gives (-1,-2,-3) and (1,2,3), and the centre becomes 0.
    EXPECT_EQ(CoordsOf(project()), (Coords{{-1, -2, -3}, {1, 2, 3}}));
    EXPECT_EQ(project().CenterX, 0);
    EXPECT_EQ(project().CenterY, 0);
    EXPECT_EQ(project().CenterZ, 0);
    EXPECT_EQ(project().MinZ, -3);
    // Unlike scale and mirror, this Undo leaves no vertex marked.
    c.UndoButton->click();
    EXPECT_EQ(CoordsOf(project()), (Coords{{2, 2, 2}, {4, 6, 8}}));
    EXPECT_TRUE(Marked(project()).empty());
    EXPECT_EQ(project().CenterY, 4);
    EXPECT_FALSE(c.UndoButton->isEnabled());
    c.OKButton->click();
    c.CancelButton->click();
  });
  main().CenterToolButton->click();
  ASSERT_TRUE(center.ran());
  // Centring writes nothing to the log.
  EXPECT_TRUE(Log().isEmpty());
  EXPECT_FALSE(main().ShowAxisMenu->isChecked());  // as it was before

  // The copy outlives closing: Undo is offered on the next showing.
  project().Vertices[0].X += 1;
  OnModal<TCenterBox> again([&](TCenterBox& c) {
    EXPECT_TRUE(c.UndoButton->isEnabled());
    QTest::keyClick(&c, Qt::Key_Escape);
  });
  // The axis display is already on, so closing leaves it on.
  main().ShowAxisMenu->setChecked(true);
  main().CenterMenuClick();
  ASSERT_TRUE(again.ran());
  EXPECT_TRUE(main().ShowAxisMenu->isChecked());
}

// ---- Main window ----

TEST_F(TransformsTest, CommandsRefuseWithoutVerticesAndToolButtonsFollowGeometry) {
  ScriptedPrompts prompts;
  // With no vertices, each of these four commands refuses with the same prompt and no dialog
  // opens.
  main().RotateMenuClick();
  main().MoveMenuClick();
  main().MirrorMenuClick();
  main().ScaleMenuClick();
  EXPECT_EQ(prompts.Texts(), QStringList(4, QStringLiteral("No Vertices defined")));
  EXPECT_FALSE(rotate().isVisible());

  // AppIdle sets the tool buttons' enabled state from whether geometry exists.
  main().AppIdle();
  for (QToolButton* b : {main().MoveToolButton, main().MirrorToolButton, main().ScaleToolButton,
                         main().CenterToolButton})
    EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
  // The Modify menu opened while there was nothing to modify.
  main().ModifyClick();
  SetVertices({{1, 1, 1}});
  main().AppIdle();
  for (QToolButton* b : {main().MoveToolButton, main().MirrorToolButton, main().ScaleToolButton,
                         main().CenterToolButton})
    EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
  // The buttons still reach their dialogs while the menu items wait for the
  // menu's next opening.
  EXPECT_FALSE(main().MirrorMenu->isEnabled());
  OnModal<TMirrorBox> mirror([](TMirrorBox& m) { m.CancelButton->click(); });
  main().MirrorToolButton->click();
  EXPECT_TRUE(mirror.ran());
  // Opening the menu again re-enables every entry now that a vertex exists.
  main().ModifyClick();
  for (QAction* a : {main().RotateMenu, main().MoveMenu, main().MirrorMenu, main().ScaleMenu, main().CenterMenu})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  OnModal<TScaleBox> scale([](TScaleBox& s) { s.CancelButton->click(); });
  main().ScaleMenu->trigger();
  EXPECT_TRUE(scale.ran());
  // The rotate dialog is not modal, so it stays visible after the action and has to be cancelled
  // by hand.
  main().RotateMenu->trigger();
  EXPECT_TRUE(rotate().isVisible());
  rotate().CancelButton->click();
}

}  // namespace
