/*
 * Tests the dialog for entering vertices by hand, in two layers. The first layer covers two pure
 * helpers: one finds the coordinate texts that all selected vertices share, and one parses the
 * three boxes all or nothing. The second layer drives the shown dialog through the fixture's
 * project, list clicks, typed boxes and scripted prompt answers. Each dialog test seeds vertices,
 * shows the form and then acts on it. It then checks the boxes, the Add/Modify mode, the enabled
 * buttons, the project's coordinates and marks, the log lines and the undo snapshot.
 */
#include "vertexform.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <functional>

#include "editor_fixture.h"
#include "event_loop.h"
#include "list_clicks.h"
#include "model_builders.h"
#include "project_openings.h"
#include "qt_files.h"
#include "scripted_prompts.h"

namespace {

// Fixture that gives each test the dialog, plus helpers that feed it vertices and input the way a
// user would.
class VertexFormTest : public EditorFixture {
 protected:
  // Every helper and test reaches the dialog only through this reference to the app's form.
  TVertexform& form() { return *app->Vertexform; }

  // Replaces the whole vertex array and reports the replacement through ObjectsReplaced, so the
  // dialog sees the new array.
  void SetVertices(Coords coords) {
    Project& p = project();
    p.Vertices.clear();
    for (const auto& c : coords) p.Vertices.push_back({c[0], c[1], c[2]});
    // An empty coordinate list leaves both HasGeometry and GeometryShown false.
    p.HasGeometry = p.GeometryShown = !p.Vertices.empty();
    ObjectsReplaced(p);
  }

  // Processing events after show lets the work queued by showing finish before a test inspects the
  // form.
  void Show() {
    form().show();
    QApplication::processEvents();
  }

  // Modifiers let a test extend the selection, for example Ctrl for a second row, instead of
  // replacing it.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ClickListRow(form().VertexListBox, row, modifiers);
  }
  void DoubleClickRow(int row) { DoubleClickListRow(form().VertexListBox, row); }

  // setText alone does not emit editingFinished, so the signal is emitted by hand. Tests that call
  // setText directly skip the write-back to fixed notation and keep the raw texts.
  void Type(QLineEdit* box, const QString& text) {
    box->setText(text);
    emit box->editingFinished();
  }

  // Box texts in X, Y, Z order, for comparison against a three-entry list.
  QStringList Boxes() {
    return {form().VertexEdit_X->text(), form().VertexEdit_Y->text(), form().VertexEdit_Z->text()};
  }

  // The dialog as it opens: Add mode, empty boxes, no row selected.
  void ExpectAddModeWithEmptyBoxes() {
    EXPECT_FALSE(form().ModifyMode);
    EXPECT_EQ(form().AddModVertexButton->text(), QStringLiteral("Add Vertex"));
    EXPECT_EQ(Boxes(), (QStringList{"", "", ""}));
    EXPECT_TRUE(form().SelectedRows().empty());
  }

  // Typed and confirmed, as a user enters a vertex.
  void TypeAndAdd(const QString& x, const QString& y, const QString& z) {
    Type(form().VertexEdit_X, x);
    Type(form().VertexEdit_Y, y);
    Type(form().VertexEdit_Z, z);
    form().AddModVertexButton->click();
  }
};

// Each case names rows of vs and the X, Y, Z texts they share. For example, rows 0 and 1 have X
// values 1 and 1.0002f, which both format as "1.000", so X is shared. Their Y values 2 and 5
// differ, so the Y box is empty.
TEST(VertexFormLogicTest, SharedCoordinateTexts) {
  const std::vector<VertexData> vs = {
      {1, 2, 3}, {1.0002f, 5, 3}, {-0.0f, 2, 7}, {0, 2.0004f, 3}, {1, 9, 8}, {NAN, 2, 3},
  };
  struct Case {
    std::vector<int> rows;
    CoordinateTexts texts;
  };
  const Case cases[] = {
      {{}, {"", "", ""}},
      {{0}, {"1.000", "2.000", "3.000"}},
      {{0, 1}, {"1.000", "", "3.000"}},       // agreeing to 3 decimals counts as shared
      {{2, 3}, {"0.000", "2.000", ""}},       // -0 and 0 share
      {{0, 1, 4}, {"1.000", "", ""}},
      {{0, 2, 4}, {"", "", ""}},              // a difference empties a box for good
      {{0, 99}, {"1.000", "2.000", "3.000"}}, // a row past the array is ignored
      {{5}, {"NAN", "2.000", "3.000"}},
      {{0, 5}, {"", "2.000", "3.000"}},       // no number shares a text with NaN
  };
  // The row list is printed with a failure so the case that broke can be identified.
  for (const Case& c : cases) EXPECT_EQ(SharedCoordinateTexts(vs, c.rows), c.texts) << ::testing::PrintToString(c.rows);
}

// The boxes show a coordinate when every selected vertex's text of it is the
// same: checked against the texts themselves on values that straddle the
// points where the rounding or the notation changes.
TEST(VertexFormLogicTest, SharedCoordinateTextsAgreeWithEveryVertexText) {
  // Each edge sits where a coordinate's text changes, either in its rounded digits or in its
  // notation. The loop below checks values on both sides of each edge.
  const float edges[] = {0.0f,    0.0005f,  -0.0005f,   0.0015f,    1.2345f,   999.9995f,    9999.9995f,
                         -9999.9995f, 12345.675f, 99999.995f, 999999.95f, 9999999.5f, -9999999.5f, 1e7f};
  for (const float edge : edges) {
    std::vector<VertexData> vs;
    float v = edge;
    // Steps four representable floats below the edge, so the run that follows starts there.
    for (int k = 0; k < 4; ++k) v = std::nextafter(v, -INFINITY);
    // Collects nine consecutive floats: four below the edge, the edge itself and four above.
    for (int k = 0; k < 9; ++k, v = std::nextafter(v, INFINITY)) vs.push_back({v, 0, 0});
    // Checks every contiguous run of rows a..b; nine rows give 45 runs.
    for (int a = 0; a < static_cast<int>(vs.size()); ++a)
      for (int b = a; b < static_cast<int>(vs.size()); ++b) {
        std::vector<int> rows;
        for (int r = a; r <= b; ++r) rows.push_back(r);
        bool same = true;
        // The expected answer comes from CoordinateText itself: the run is shared only if each
        // row's text equals the first row's text.
        for (int r : rows) same = same && CoordinateText(vs[r].X) == CoordinateText(vs[a].X);
        // Only X is checked; Y and Z are 0 in every row and are shared trivially.
        EXPECT_EQ(SharedCoordinateTexts(vs, rows)[0], same ? CoordinateText(vs[a].X) : "")
            << edge << " rows " << a << ".." << b;
      }
  }
}

// A bad box leaves every value as it was, and an empty box parses to nullopt, so that coordinate
// stays unassigned.
TEST(VertexFormLogicTest, ParseCoordinateBoxesParsesAllOrNothing) {
  CoordinateValues values{1.0f, 2.0f, 3.0f};
  std::string error;
  EXPECT_FALSE(ParseCoordinateBoxes({"4", "abc", "6"}, values, error));
  EXPECT_EQ(error, "'abc' is not a valid floating point value");
  EXPECT_EQ(values, (CoordinateValues{1.0f, 2.0f, 3.0f}));
  EXPECT_TRUE(ParseCoordinateBoxes({"4", "", "-6.5"}, values, error));
  EXPECT_EQ(values, (CoordinateValues{4.0f, std::nullopt, -6.5f}));
}

// Each coordinate field is nine characters wide. Small values get three decimals, as in "
// 1.000". Wider values drop decimals to fit, as in "123456.50" and "-12345.68".
TEST_F(VertexFormTest, RowsFollowTheVertexArrayInAFixedPitchFont) {
  SetVertices({{1, -2.5f, 1000}, {123456.5f, 0, -12345.678f}});
  Show();
  ASSERT_EQ(form().RowCount(), 2);
  EXPECT_EQ(form().RowText(0), QStringLiteral("0   :    1.000   -2.500 1000.000"));
  EXPECT_EQ(form().RowText(1), QStringLiteral("1   :123456.50    0.000-12345.68"));
  EXPECT_EQ(form().Label4->text(), QStringLiteral("No. of Vertices: 2"));
  EXPECT_EQ(form().Label5->text(), QStringLiteral("Index           X-Value        Y-Value         Z-Value"));
  EXPECT_TRUE(QFontInfo(form().VertexListBox->font()).fixedPitch());
  EXPECT_EQ(form().VertexListBox->selectionMode(), QAbstractItemView::ExtendedSelection);
  EXPECT_EQ(form().windowTitle(), QStringLiteral("Create/Add vertices manually"));

  // A row shows the coordinates as they are now, without a rebuild.
  project().Vertices[0].X = 7;
  // RowText reads the project at call time, so the change to X shows up without the list being
  // rebuilt.
  EXPECT_EQ(form().RowText(0), QStringLiteral("0   :    7.000   -2.500 1000.000"));

  // The requested 600 by 100 is overridden: the width is pinned to FormWidth and the height is
  // kept at MinFormHeight or more.
  form().resize(600, 100);
  EXPECT_EQ(form().width(), TVertexform::FormWidth);
  EXPECT_GE(form().height(), TVertexform::MinFormHeight);
}

TEST_F(VertexFormTest, ListNeverNamesAVertexThatIsGone) {
  // Vertices 0 and 2 are identical, so the merge below has exactly one pair to fold.
  SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 0, 0}});
  Show();
  ClickRow(2);
  ClickRow(3, Qt::ControlModifier);
  EXPECT_EQ(form().SelectedRows(), (std::vector<int>{2, 3}));
  // Another window merges the doubles and does not rebuild the list: the
  // merged vertex 2 went, vertex 3 is vertex 2 now.
  ASSERT_EQ(MergeDuplicateVertices(project()), 1);
  // The selection follows the renumbering: the old row 3 is now row 2, and the old row 2 is gone.
  EXPECT_EQ(form().SelectedRows(), (std::vector<int>{2}));
  EXPECT_EQ(form().RowCount(), 3);
  EXPECT_EQ(form().Label4->text(), QStringLiteral("No. of Vertices: 3"));
  // What was chosen is not all there: the removal says so and removes nothing.
  ScriptedPrompts prompts;
  // Called directly rather than through the button, because the button's enabled state is not what
  // is being tested here.
  form().RemoveVertexButtonClick();
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Selected vertices no longer exist: nothing changed !")});
  EXPECT_EQ(project().VertexCount(), 3);
}

TEST_F(VertexFormTest, ClickEntersModifyModeAndDoubleClickLeavesIt) {
  SetVertices({{1, 2, 3}, {4.5f, -5, 6}, {7, 8, 9}});
  Show();
  EXPECT_FALSE(form().ModifyMode);
  EXPECT_EQ(form().AddModVertexButton->text(), QStringLiteral("Add Vertex"));

  // A single click switches to Modify, fills the boxes with the row's coordinates in fixed
  // notation and marks the vertex in the project.
  ClickRow(1);
  EXPECT_TRUE(form().ModifyMode);
  EXPECT_EQ(form().AddModVertexButton->text(), QStringLiteral("Modify"));
  EXPECT_TRUE(form().RemoveVertexButton->isEnabled());
  EXPECT_EQ(Boxes(), (QStringList{"4.500", "-5.000", "6.000"}));
  EXPECT_EQ(Marked(project()), (std::vector<int>{1}));

  ClickRow(2);
  // The double-click leaves Modify, empties the boxes and clears the list selection, but leaves
  // the project marks in place.
  DoubleClickRow(2);
  EXPECT_FALSE(form().ModifyMode);
  EXPECT_EQ(form().AddModVertexButton->text(), QStringLiteral("Add Vertex"));
  EXPECT_EQ(Boxes(), (QStringList{"", "", ""}));
  EXPECT_TRUE(form().SelectedRows().empty());
  EXPECT_EQ(Marked(project()), (std::vector<int>{2}));  // marks stay until the next clearing
}

TEST_F(VertexFormTest, SelectAllByKeyboardMarksEveryVertexAndShowsWhatTheyShare) {
  SetVertices({{1, 2, 3}, {1, -5, 3}, {1.0004f, 8, 3}});
  Show();
  form().VertexListBox->setFocus();
  // Ctrl+A is sent to the focused list, so the selection is made by the list's own key handling,
  // not by the test.
  QTest::keyClick(form().VertexListBox, Qt::Key_A, Qt::ControlModifier);
  EXPECT_TRUE(form().ModifyMode);
  EXPECT_EQ(form().SelectedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Marked(project()), (std::vector<int>{0, 1, 2}));
  // 1.0004f rounds to "1.000" and matches X, and Z is 3 in every row; Y differs, so its box is
  // empty.
  EXPECT_EQ(Boxes(), (QStringList{"1.000", "", "3.000"}));
}

TEST_F(VertexFormTest, ReopensInAddModeWithEmptyBoxesHoweverItWasClosed) {
  // Three ways to close the dialog; after each one the dialog must reopen in the same fresh state.
  const struct {
    const char* name;
    std::function<void(TVertexform&)> close;
  } closings[] = {
      {"Close", [](TVertexform& f) { f.CloseVertexButton->click(); }},
      {"Escape", [](TVertexform& f) { QTest::keyClick(&f, Qt::Key_Escape); }},
      {"hidden by the window system", [](TVertexform& f) { f.hide(); }},
  };
  for (const auto& c : closings) {
    SCOPED_TRACE(c.name);
    // Vertices are reseeded on every pass, so each closing starts from two vertices.
    SetVertices({{1, 2, 3}, {4, 5, 6}});
    Show();
    ClickRow(1);
    // Y is changed without being confirmed. The reopened dialog must not carry this text, nor the
    // Modify mode.
    form().VertexEdit_Y->setText(QStringLiteral("9"));
    ASSERT_TRUE(form().ModifyMode);
    c.close(form());
    ASSERT_FALSE(form().isVisible());
    Show();
    ExpectAddModeWithEmptyBoxes();
    // Typed and confirmed, the coordinates make a vertex.
    TypeAndAdd("7", "8", "9");
    // The added vertex is appended after the reseeded pair; it does not overwrite the row that was
    // being modified.
    EXPECT_EQ(CoordsOf(project()), (Coords{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    form().close();
  }
}

// Left open in Modify mode, the dialog comes through the opening of another
// project in Add mode with empty boxes: the rows it was to modify are gone.
TEST_F(VertexFormTest, OpeningAnotherProjectPutsTheOpenDialogBackInAddMode) {
  for (const ProjectOpening& o : ProjectOpenings) {
    SCOPED_TRACE(o.name);
    // The fixture is torn down and set up again with start arguments for this way of opening a
    // project, so every way starts from a fresh app.
    TearDown();
    const QString file = Path(QStringLiteral("other.3dp"));
    args = StartArguments(o, file);
    SetUp();
    // This is the file that gets opened. Its three vertices are the first three entries of the
    // expected coordinates below.
    WriteAll(file, "Vertices\r\n3\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n1\r\n0\r\n");
    SetVertices({{1, 2, 3}, {4, 5, 6}});
    Show();
    ClickRow(1);
    form().VertexEdit_Y->setText(QStringLiteral("42"));
    // Queued work from the click and the typing settles before the other project is opened.
    RunUntilIdle();
    ASSERT_TRUE(form().ModifyMode);
    ScriptedPrompts prompts;
    OpenProject(o, main(), prompts, file, {Answer::No});  // "Save project data ?"
    // Only the scripted save question may be asked; any other prompt counts as unexpected.
    EXPECT_EQ(prompts.unexpected, 0);
    RunUntilIdle();
    ASSERT_TRUE(form().isVisible());
    ASSERT_EQ(project().VertexCount(), 3);
    EXPECT_EQ(form().RowCount(), 3);
    ExpectAddModeWithEmptyBoxes();
    // What is typed next makes a vertex of the project just opened.
    TypeAndAdd("7", "8", "9");
    EXPECT_EQ(CoordsOf(project()), (Coords{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {7, 8, 9}}));
    // The project opened only through the scripted answer, and the add itself raises no prompt.
    EXPECT_EQ(prompts.Texts(), QStringList{});
    form().close();
  }
}

TEST_F(VertexFormTest, ModifyWithNothingSelectedSaysSo) {
  ScriptedPrompts prompts;
  SetVertices({{1, 2, 3}, {4, 5, 6}});
  Show();
  ClickRow(0);
  // A Ctrl-click on the only selected row deselects it. Modify mode stays on, with no rows
  // selected.
  ClickRow(0, Qt::ControlModifier);  // the one row unselected again
  ASSERT_TRUE(form().ModifyMode);
  ASSERT_TRUE(form().SelectedRows().empty());
  Type(form().VertexEdit_X, "8");
  form().AddModVertexButton->click();
  EXPECT_EQ(prompts.Texts(), QStringList{"No vertices selected !"});
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 2, 3}, {4, 5, 6}}));
  // A refused Modify takes no undo snapshot.
  EXPECT_FALSE(form().ModelUndo().Stamp.Held);
}

TEST_F(VertexFormTest, EnabledStatesOnShow) {
  // With no vertices, every action button starts disabled.
  Show();
  EXPECT_FALSE(form().RemoveVertexButton->isEnabled());
  EXPECT_FALSE(form().RemoveAllButton->isEnabled());
  EXPECT_FALSE(form().UndoButton->isEnabled());
  EXPECT_FALSE(form().AddModVertexButton->isEnabled());
  form().close();

  SetVertices({{1, 2, 3}});
  // A mark set in the project before showing. Showing clears it, and no row starts selected, so
  // Remove stays off.
  project().Vertices[0].Selected = 1;
  Show();
  EXPECT_FALSE(form().RemoveVertexButton->isEnabled());
  EXPECT_TRUE(form().RemoveAllButton->isEnabled());
  EXPECT_FALSE(form().UndoButton->isEnabled());
  EXPECT_TRUE(Marked(project()).empty());
}

// The button reflects whether any box holds text, wherever that text came from: setText, a
// selection, or typing.
TEST_F(VertexFormTest, AddModifyIsDisabledOnlyWhileAllBoxesAreEmpty) {
  SetVertices({{1, 1, 1}, {2, 2, 2}, {1, 3, 4}});
  Show();
  struct Case {
    QStringList texts;
    bool enabled;
  };
  const Case cases[] = {
      {{"", "", ""}, false},
      {{" ", "", "  "}, false},
      {{"1", "", ""}, true},
      {{"", "", "2"}, true},
      {{"1.000", "1.000", "1.000"}, true},  // equal texts are still something to write
  };
  for (const Case& c : cases) {
    form().VertexEdit_X->setText(c.texts[0]);
    form().VertexEdit_Y->setText(c.texts[1]);
    form().VertexEdit_Z->setText(c.texts[2]);
    EXPECT_EQ(form().AddModVertexButton->isEnabled(), c.enabled) << c.texts.join('|').toStdString();
  }

  // Rows 0 and 1 share nothing: nothing to write.
  ClickRow(0);
  // X values 1 and 2, Y values 1 and 2, Z values 1 and 2: none shared, so all boxes are empty and
  // the button is off.
  ClickRow(1, Qt::ControlModifier);
  EXPECT_EQ(Boxes(), (QStringList{"", "", ""}));
  EXPECT_FALSE(form().AddModVertexButton->isEnabled());
  // Rows 0 and 2 share X.
  ClickRow(0);
  // Rows 0 and 2 have X values 1 and 1, so X is filled; Y values 1 and 3 differ, and Z values 1
  // and 4 differ.
  ClickRow(2, Qt::ControlModifier);
  EXPECT_EQ(Boxes(), (QStringList{"1.000", "", ""}));
  EXPECT_TRUE(form().AddModVertexButton->isEnabled());
  // Typing into a box of an empty selection enables the button again.
  ClickRow(0);
  ClickRow(1, Qt::ControlModifier);
  form().VertexEdit_Y->setText(QStringLiteral("5"));
  EXPECT_TRUE(form().AddModVertexButton->isEnabled());
}

TEST_F(VertexFormTest, DoubleClickEnablesRemoveOnlyWithoutLinesAndPolygons) {
  struct Case {
    const char* name;
    int lines, polygons;
    bool removeEnabled;
  };
  const Case cases[] = {
      {"vertices only", 0, 0, true},
      {"a line", 1, 0, false},
      {"a polygon", 0, 1, false},
  };
  // After a double-click, whether Remove is enabled depends only on whether the project has lines
  // or polygons. Remove All stays enabled in every case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    // Each line and polygon refers only to vertices 0 to 2, so every case is valid for three
    // vertices.
    project().Lines.assign(c.lines, Line(0, 1));
    project().Polygons.assign(c.polygons, Polygon({0, 1, 2, 0}));
    Show();
    ClickRow(0);
    DoubleClickRow(0);
    EXPECT_EQ(form().RemoveVertexButton->isEnabled(), c.removeEnabled);
    EXPECT_TRUE(form().RemoveAllButton->isEnabled());
    form().close();
  }
}

TEST_F(VertexFormTest, CoordinateBoxesAreWrittenBackInFixedNotation) {
  Show();
  struct Case {
    QString typed, shown;
  };
  const Case cases[] = {
      {"2", "2.000"}, {" -1.23456 ", "-1.235"}, {"1e3", "1000.000"}, {"", ""}, {"abc", "abc"},
  };
  for (const Case& c : cases) {
    Type(form().VertexEdit_Y, c.typed);
    EXPECT_EQ(form().VertexEdit_Y->text(), c.shown) << c.typed.toStdString();
  }
}

TEST_F(VertexFormTest, AddNeedsThreeNumbersAndChangesNothingOtherwise) {
  ScriptedPrompts prompts;
  SetVertices({{5, 5, 5}});
  // MinX is set to 5 by hand so that the bounding-box recomputation on close is visible: it
  // becomes 1 once the added vertex counts.
  project().MinX = project().MaxX = 5;
  Show();
  // Log size and undo revision are recorded first, to show that adding writes neither.
  const int logLines = LogLines().size();
  const uint64_t undoRevision = form().ModelUndo().Stamp.Revision;

  struct Case {
    QStringList texts;
    QString message;
  };
  const Case refusals[] = {
      {{"1", "", "3"}, "Every coordinate needs to be assigned !"},
      {{"1", "abc", "3"}, "'abc' is not a valid floating point value"},
      {{"1", "2", "1e39"}, "'1e39' is out of range for a floating point value"},
  };
  // The boxes are set without editingFinished, so they keep the raw texts. Every refusal leaves
  // both the texts and the vertex count unchanged.
  for (const Case& c : refusals) {
    form().VertexEdit_X->setText(c.texts[0]);
    form().VertexEdit_Y->setText(c.texts[1]);
    form().VertexEdit_Z->setText(c.texts[2]);
    form().AddModVertexButton->click();
    EXPECT_EQ(prompts.Texts().last(), c.message);
    EXPECT_EQ(project().VertexCount(), 1);
    EXPECT_EQ(Boxes(), c.texts);
  }

  Type(form().VertexEdit_X, "1");
  Type(form().VertexEdit_Y, "2.5");
  Type(form().VertexEdit_Z, "-3");
  form().AddModVertexButton->click();
  EXPECT_EQ(CoordsOf(project()), (Coords{{5, 5, 5}, {1, 2.5f, -3}}));
  // After a successful add, nothing is marked and the boxes are cleared for the next vertex.
  EXPECT_TRUE(Marked(project()).empty());
  EXPECT_EQ(Boxes(), (QStringList{"", "", ""}));
  EXPECT_EQ(form().RowCount(), 2);
  EXPECT_EQ(form().Label4->text(), QStringLiteral("No. of Vertices: 2"));
  EXPECT_TRUE(project().HasGeometry);
  // No log line, no snapshot, and the box is recomputed only on closing.
  EXPECT_EQ(LogLines().size(), logLines);
  EXPECT_EQ(form().ModelUndo().Stamp.Revision, undoRevision);
  EXPECT_FALSE(form().UndoButton->isEnabled());
  EXPECT_EQ(project().MinX, 5);
  form().close();
  EXPECT_EQ(project().MinX, 1);
}

TEST_F(VertexFormTest, AddAfterTheLastVertexWentInModifyModeAddsAgainNextTime) {
  ScriptedPrompts prompts;
  // The Yes answer is for the Remove All confirmation.
  prompts.Then(Answer::Yes);
  SetVertices({{1, 1, 1}});
  Show();
  ClickRow(0);
  form().RemoveAllButtonClick();
  // Remove All emptied the project but left Modify mode on, with no row left to modify.
  ASSERT_TRUE(form().ModifyMode);
  // The first add falls back to adding and returns the dialog to Add mode, so the second pass adds
  // as well, giving two vertices.
  for (int i = 0; i < 2; ++i) {
    Type(form().VertexEdit_X, "1");
    Type(form().VertexEdit_Y, "2");
    Type(form().VertexEdit_Z, QString::number(i));
    form().AddModVertexButton->click();
  }
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 2, 0}, {1, 2, 1}}));
  EXPECT_FALSE(form().ModifyMode);
}

TEST_F(VertexFormTest, ModifyWritesTheSharedAndTypedCoordinatesIntoEverySelectedVertex) {
  // X values 5 and 5.0002f both show as "5.000", so selecting rows 1 and 3 fills only the X box.
  SetVertices({{0, 0, 0}, {5, 1, 2}, {9, 9, 9}, {5.0002f, 7, 8}});
  Show();
  const int logLines = LogLines().size();
  ClickRow(1);
  ClickRow(3, Qt::ControlModifier);
  EXPECT_EQ(Boxes(), (QStringList{"5.000", "", ""}));
  EXPECT_EQ(Marked(project()), (std::vector<int>{1, 3}));

  Type(form().VertexEdit_Z, "4");
  // Z is typed as 4; X is written from its box, where the rounded text parses to exactly 5.
  form().AddModVertexButton->click();
  // The shown, rounded X goes into both; Y is left as it was.
  EXPECT_EQ(CoordsOf(project()), (Coords{{0, 0, 0}, {5, 1, 4}, {9, 9, 9}, {5, 7, 4}}));
  EXPECT_FALSE(form().ModifyMode);
  EXPECT_EQ(form().AddModVertexButton->text(), QStringLiteral("Add Vertex"));
  EXPECT_EQ(Boxes(), (QStringList{"", "", ""}));
  // After Modify, the list selection is left on the last row that was selected.
  EXPECT_EQ(form().SelectedRows(), (std::vector<int>{3}));
  EXPECT_EQ(form().RowText(3), QStringLiteral("3   :    5.000    7.000    4.000"));
  EXPECT_EQ(LogLines().size(), logLines);
  EXPECT_TRUE(form().UndoButton->isEnabled());

  form().UndoButton->click();
  // Undo brings back the exact 5.0002f, so the snapshot holds the stored values and not the shown
  // texts.
  EXPECT_EQ(CoordsOf(project()), (Coords{{0, 0, 0}, {5, 1, 2}, {9, 9, 9}, {5.0002f, 7, 8}}));
  EXPECT_FALSE(form().UndoButton->isEnabled());
}

TEST_F(VertexFormTest, ModifyWithABadNumberChangesNothing) {
  ScriptedPrompts prompts;
  SetVertices({{1, 2, 3}, {4, 5, 6}});
  Show();
  ClickRow(0);
  ClickRow(1, Qt::ControlModifier);
  form().VertexEdit_X->setText(QStringLiteral("7"));
  // "1,5" uses a comma as the decimal mark and is refused. Parsing is all or nothing, so X=7 is
  // not written either.
  form().VertexEdit_Y->setText(QStringLiteral("1,5"));
  form().AddModVertexButton->click();
  EXPECT_EQ(prompts.Texts(), QStringList{"'1,5' is not a valid floating point value"});
  EXPECT_EQ(CoordsOf(project()), (Coords{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_TRUE(form().ModifyMode);
  EXPECT_FALSE(form().ModelUndo().Stamp.Held);
  EXPECT_FALSE(form().UndoButton->isEnabled());
}

TEST_F(VertexFormTest, AnOperationThatChangesNothingKeepsTheSnapshot) {
  // This is needed because one of the steps below raises a prompt.
  ScriptedPrompts prompts;  // Modify with nothing selected says so
  SetVertices({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}});
  Show();
  ClickRow(2);
  // The removal takes the snapshot that the steps below must leave untouched.
  form().RemoveVertexButton->click();
  ASSERT_EQ(project().VertexCount(), 2);
  ASSERT_TRUE(form().UndoButton->isEnabled());

  // Modify of a vertex with its own coordinates, Modify and Remove with nothing selected.
  ClickRow(0);
  // Modify of row 0 with its own unchanged box texts: the coordinates stay the same.
  form().AddModVertexButton->click();
  ClickRow(1);
  ClickRow(1, Qt::ControlModifier);
  ASSERT_TRUE(form().SelectedRows().empty());
  Type(form().VertexEdit_X, "8");
  form().AddModVertexButton->click();
  form().VertexListBox->clearSelection();
  form().RemoveVertexButton->click();
  EXPECT_EQ(CoordsOf(project()), (Coords{{0, 0, 0}, {1, 1, 1}}));

  ASSERT_TRUE(form().UndoButton->isEnabled());
  form().UndoButton->click();
  EXPECT_EQ(CoordsOf(project()), (Coords{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}));
}

TEST_F(VertexFormTest, RemoveSelectedTakesLinesPolygonsAndVolumePlanesAlongAndUndoBringsThemBack) {
  ScriptedPrompts prompts;
  Project& p = project();
  SetVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 0}});
  // Line (1,2) and polygon {0,1,2,0} use vertex 1, which is about to be removed; the other line
  // and polygon do not use 1 or 3.
  p.Lines = {Line(2, 4), Line(1, 2)};
  p.Polygons = {Polygon({0, 1, 2, 0}), Polygon({0, 2, 4, 0})};
  // Its polygon indices are {0,1} and its characteristics are {3,5}, paired by position.
  p.CollisionVolumes = {CollVol{{0, 1}, {3, 5}}};
  p.LineColorR = p.LineColorG = p.LineColorB = 0.9f;
  p.VisLines.clear();
  for (int i = 0; i < 5; ++i) {
    // A closed chain through all five vertices, coloured differently from LineColor.
    ObjectData v = Line(i, (i + 1) % 5);
    v.R = 0.2f, v.G = 0.4f, v.B = 0.6f;
    p.VisLines.push_back(v);
  }
  Show();
  const int logLines = LogLines().size();
  // Rows 1 and 3 are selected for removal.
  ClickRow(1);
  ClickRow(3, Qt::ControlModifier);
  form().RemoveVertexButton->click();

  // The old vertices 0, 2 and 4 remain and become 0, 1 and 2. Line (2,4) therefore becomes (1,2),
  // and polygon {0,2,4,0} becomes {0,1,2,0}.
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {2, 0, 0}, {4, 1, 0}}));
  EXPECT_EQ(Refs(p.Lines), (std::vector<std::vector<int32_t>>{{1, 2}}));
  EXPECT_EQ(Refs(p.Polygons), (std::vector<std::vector<int32_t>>{{0, 1, 2, 0}}));
  ASSERT_EQ(p.CollisionVolumeCount(), 1);
  // Polygon 0 was dropped and polygon 1 became 0, so the volume keeps only the second pair: index
  // 0 with characteristic 5.
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{0}));
  EXPECT_EQ(p.CollisionVolumes[0].Characteristic, (std::vector<int32_t>{5}));
  // The visualization lines run over the new order in their own colour.
  EXPECT_EQ(Refs(p.VisLines), (std::vector<std::vector<int32_t>>{{0, 1}, {1, 2}, {2, 0}}));
  EXPECT_EQ(p.VisLines[0].R, 0.2f);
  // LineColorR takes the visualization lines' own colour, 0.2, in place of the 0.9 set earlier.
  EXPECT_EQ(p.LineColorR, 0.2f);
  EXPECT_EQ(LogLines().mid(logLines), (QStringList{"Subsequent Lines removed", "Creating subsequent lines:",
                                                   "Pick color !", "3 subsequent Lines created"}));
  EXPECT_TRUE(Marked(p).empty());
  EXPECT_EQ(form().RowCount(), 3);
  EXPECT_TRUE(form().SelectedRows().empty());
  EXPECT_TRUE(form().UndoButton->isEnabled());

  form().UndoButton->click();
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 1, 0}}));
  EXPECT_EQ(Refs(p.Lines), (std::vector<std::vector<int32_t>>{{2, 4}, {1, 2}}));
  EXPECT_EQ(Refs(p.Polygons), (std::vector<std::vector<int32_t>>{{0, 1, 2, 0}, {0, 2, 4, 0}}));
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(p.VisLineCount(), 5);
  EXPECT_EQ(form().RowCount(), 5);
  EXPECT_FALSE(form().UndoButton->isEnabled());
  // Undo restores everything without asking anything.
  EXPECT_EQ(prompts.requests.size(), 0u);
}

TEST_F(VertexFormTest, UndoIsRefusedOnceTheModelMovedOn) {
  struct Case {
    const char* name;
    std::function<void()> moveOn;
  };
  // Three ways the model can change after the removal; each must make the removal's undo stale.
  const Case cases[] = {
      {"Clear All", [this] { main().ClearAllMenuClick(); }},
      {"a vertex added in the dialog",
       [this] {
         // The double-click puts the dialog back in Add mode, so the typed coordinates add a
         // fourth vertex.
         form().VertexListBoxDblClick();
         Type(form().VertexEdit_X, "1");
         Type(form().VertexEdit_Y, "1");
         Type(form().VertexEdit_Z, "1");
         form().AddModVertexButtonClick();
       }},
      {"a merge elsewhere", [this] { MergeDuplicateVertices(project()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Vertices 0 and 2 are equal, so the merge case has something to merge.
    SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {3, 0, 0}});
    Show();
    ClickRow(3);
    form().RemoveVertexButtonClick();
    ASSERT_TRUE(form().UndoButton->isEnabled());
    c.moveOn();
    // Called explicitly, so the undo state is checked after the dialog has seen the change.
    form().SyncWithModel();
    EXPECT_FALSE(form().UndoButton->isEnabled());
    const Coords before = CoordsOf(project());
    form().UndoButtonClick();
    // The refused undo leaves the coordinates exactly as they were after the change.
    EXPECT_EQ(CoordsOf(project()), before);
    form().close();
  }
}

TEST_F(VertexFormTest, RemoveAllAsksEmptiesAndLeavesAnUndoOfNothing) {
  Project& p = project();
  SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  p.Lines = {Line(0, 1)};
  p.Polygons = {Polygon({0, 1, 2, 0})};
  p.Textures.assign(1, TextureData{});
  p.CollisionVolumes = {CollVol{{0}, {1}}};
  Show();
  {
    ScriptedPrompts prompts;
    prompts.Then(Answer::No);
    form().RemoveAllButton->click();
    ASSERT_EQ(prompts.requests.size(), 1u);
    EXPECT_EQ(prompts.requests[0].caption, QStringLiteral("Remove all Vertices"));
    EXPECT_EQ(prompts.requests[0].text,
              QStringLiteral("OK to remove all vertices and associated lines/polygons ?"));
    EXPECT_EQ(p.VertexCount(), 3);
    EXPECT_FALSE(form().UndoButton->isEnabled());
  }
  ScriptedPrompts prompts;
  prompts.Then(Answer::Yes);
  // The menu is enabled first, so its disabling by Remove All can be observed.
  main().SaveProjectMenu->setEnabled(true);
  form().RemoveAllButton->click();
  EXPECT_EQ(p.VertexCount() + p.LineCount() + p.PolygonCount() + p.TextureCount(), 0);
  // The collision volume goes as well as the vertices, lines, polygons and textures.
  EXPECT_EQ(p.CollisionVolumeCount(), 0);  // no volume is left naming a polygon that is gone
  EXPECT_FALSE(p.HasGeometry);
  EXPECT_EQ(LogLines().last(), QStringLiteral("All Vertices removed !"));
  EXPECT_EQ(form().RowCount(), 0);
  EXPECT_FALSE(main().SaveProjectMenu->isEnabled());
  EXPECT_FALSE(main().CloseProjectMenu->isEnabled());
  EXPECT_TRUE(form().UndoButton->isEnabled());

  // This undo restores nothing: the vertex count stays 0, and afterwards the button is off.
  form().UndoButton->click();
  EXPECT_EQ(p.VertexCount(), 0);
  EXPECT_FALSE(form().UndoButton->isEnabled());
  form().close();
  Show();
  EXPECT_FALSE(form().UndoButton->isEnabled());
}

TEST_F(VertexFormTest, ShowingAgainAfterRemoveAllOffersNoUndo) {
  ScriptedPrompts prompts;
  prompts.Then(Answer::Yes);
  SetVertices({{0, 0, 0}});
  Show();
  // Remove All is confirmed by the scripted Yes; reopening must not offer an undo for it.
  form().RemoveAllButtonClick();
  form().close();
  Show();
  EXPECT_FALSE(form().UndoButton->isEnabled());
}

TEST_F(VertexFormTest, CloseClearsMarksAndRecomputesTheBox) {
  SetVertices({{-2, 0, 5}, {4, 1, 5}});
  Show();
  ClickRow(0);
  ASSERT_FALSE(Marked(project()).empty());
  form().CloseVertexButton->click();
  EXPECT_FALSE(form().isVisible());
  EXPECT_TRUE(Marked(project()).empty());
  EXPECT_EQ(project().MinX, -2);
  // CenterY is the midpoint of the Y range from 0 to 1, that is 0.5.
  EXPECT_EQ(project().CenterY, 0.5f);
  for (QAction* a : {main().SaveProjectMenu, main().SaveProjectAsMenu})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
}

TEST_F(VertexFormTest, MainWindowShowsTheDialogAndMakesMidpoints) {
  ScriptedPrompts prompts;
  EXPECT_TRUE(main().CreatManVertMenu->isEnabled());
  EXPECT_TRUE(main().VertexToolButton->isEnabled());
  SetVertices({{0, 0, 0}, {2, 4, 6}, {1, 1, 1}});
  main().VertexToolButton->click();
  QApplication::processEvents();
  ASSERT_TRUE(form().isVisible());

  ClickRow(0);
  // Runs the menu click before the InterpolV action's enabled state is checked.
  main().BasicmenuClick();
  ASSERT_TRUE(main().InterpolVMenu->isEnabled());
  main().InterpolVMenu->trigger();
  // With only one row selected, the midpoint is refused with a message.
  EXPECT_EQ(prompts.Texts(), QStringList{"Only 2 Vertices can be selected !"});

  ClickRow(1, Qt::ControlModifier);
  main().InterpolVMenu->trigger();
  // The midpoint of (0,0,0) and (2,4,6) is (1,2,3). It is appended as vertex 3 and is the only
  // marked vertex.
  EXPECT_EQ(CoordsOf(project()), (Coords{{0, 0, 0}, {2, 4, 6}, {1, 1, 1}, {1, 2, 3}}));
  EXPECT_EQ(Marked(project()), (std::vector<int>{3}));
  EXPECT_EQ(LogLines().last(), QStringLiteral("Created Vertex 3, located between Vertices 0 and 1"));
  EXPECT_EQ(form().RowCount(), 4);
  EXPECT_TRUE(form().SelectedRows().empty());
}

// The boxes show the selected vertices as they are now: moved by another
// window, the boxes the dialog filled follow them, while a box the user has
// typed into keeps the typed text, and Modify writes just that.
TEST_F(VertexFormTest, BoxesFollowVerticesMovedElsewhereButKeepWhatWasTyped) {
  SetVertices({{0, 0, 0}, {1, 1, 1}, {3, 5, 7}});
  Show();
  ClickRow(2);
  ASSERT_EQ(Boxes(), (QStringList{"3.000", "5.000", "7.000"}));
  form().VertexEdit_Z->selectAll();
  // Real key clicks into Z make it a box the user typed, unlike the boxes filled by the dialog.
  QTest::keyClicks(form().VertexEdit_Z, QStringLiteral("99"));
  Project& p = project();
  for (VertexData& v : p.Vertices) v.X += 10;
  // All X values are shifted by 10 outside the dialog and the change is announced; RunUntilIdle
  // lets the dialog react.
  p.Changed();
  RunUntilIdle();
  EXPECT_EQ(Boxes(), (QStringList{"13.000", "5.000", "99"}));
  EXPECT_EQ(form().RowText(2).left(14), QStringLiteral("2   :   13.000"));
  form().AddModVertexButton->click();
  // Vertex 2 gets the followed X of 13, its unchanged Y of 5 and the typed Z of 99. The other
  // vertices keep the shift made elsewhere.
  EXPECT_EQ(CoordsOf(p), (Coords{{10, 0, 0}, {11, 1, 1}, {13, 5, 99}}));
}

TEST_F(VertexFormTest, RefreshRunsTheListsThatJoined) {
  int fills = 0;
  // The callback only counts its runs. One run comes from the explicit refresh and one from
  // showing the dialog.
  form().JoinListRefresh([&] { ++fills; });
  form().RefreshVertexList();
  EXPECT_EQ(fills, 1);
  Show();
  EXPECT_EQ(fills, 2);
}

}  // namespace
