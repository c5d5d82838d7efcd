/*
 * Tests the line dialog, shown through the Line menu, by clicking its list rows and buttons and
 * answering questions and colour dialogs through ScriptedPrompts and OnModal. Adding lines hides
 * the dialog while picking runs. A helper stands in for the view by setting the two picked
 * vertices and calling AppendLine, after which the line colour form decides whether picking goes
 * on. Changes can be undone from the Undo button, which is disabled once the model changes
 * underneath it. Each row shows the line index followed by its two vertex indices.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "linecolorform.h"
#include "lineform.h"
#include "manvform.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "object_dialog_fixture.h"
#include "scripted_prompts.h"
#include "vertexform.h"

namespace {

class LineFormTest : public ObjectDialogFixture {
 protected:
  TLineform& form() { return *app->Lineform; }

  // Line i from vertex i to i + 1.
  void SetLines(int n) { SetObjects(project().Lines, n, [](int i) { return Line(i, i + 1); }); }
  // Per-line values that follow each line through removal and undo, so the remaining lines can be
  // identified.
  std::vector<float> Tags() { return TagsOf(project().Lines); }
  void Show() { ShowThrough(main().LineMenu); }
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    ClickListRow(form().LineListBox, row, modifiers);
  }

  // What the view does once both ends are picked.
  void ViewPicksLine(int a, int b) {
    Project& p = project();
    // Picking must still be running, which the project marks with -1.
    ASSERT_EQ(p.LinePickMode, -1);
    p.LineFirstVertex = a;
    p.LineSecondVertex = b;
    app->AppendLine();
  }
};

// With one vertex the menu shows a message and no dialog. With 13 lines the list opens with no row
// selected, so Edit and Remove are off and Undo is off until a change. Row text left-aligns the
// index in two characters, as in "0  :  0,1" and "12 :  4,3". Closing the dialog clears the row
// selection in the project.
TEST_F(LineFormTest, MenuNeedsTwoVerticesAndShowsTheListInItsStartState) {
  ScriptedPrompts prompts;
  project().Vertices.resize(1);
  Show();
  EXPECT_FALSE(form().isVisible());
  EXPECT_EQ(prompts.Texts(), QStringList{"Not enough Vertices defined"});

  project().Vertices.resize(5);
  SetLines(13);
  project().Lines[12].VertexIdx = {4, 3};
  Show();
  ASSERT_TRUE(form().isVisible());
  EXPECT_EQ(form().width(), TLineform::FormWidth);
  EXPECT_FALSE(form().EditPanel->isVisible());
  EXPECT_TRUE(form().AddLineButton->isEnabled());
  EXPECT_FALSE(form().EditButton->isEnabled());
  EXPECT_FALSE(form().RemoveLineButton->isEnabled());
  EXPECT_TRUE(form().RemoveAllButton->isEnabled());
  EXPECT_FALSE(form().UndoButton->isEnabled());  // nothing to undo yet
  ASSERT_EQ(form().RowCount(), 13);
  EXPECT_EQ(form().RowText(0), "0  :  0,1");
  EXPECT_EQ(form().RowText(12), "12 :  4,3");

  ClickRow(1);
  EXPECT_EQ(project().Lines[1].Selected, 1);
  EXPECT_TRUE(form().EditButton->isEnabled());
  EXPECT_TRUE(form().RemoveLineButton->isEnabled());
  form().CloseLineButton->click();
  EXPECT_FALSE(form().isVisible());
  EXPECT_EQ(project().Lines[1].Selected, 0);
}

TEST_F(LineFormTest, OneSeriesOfPickedLinesIsUndoneAtOnce) {
  ScriptedPrompts prompts;
  prompts.ThenColor(QColor(255, 0, 51));
  SetLines(1);
  Show();
  form().AddLineButton->click();
  Project& p = project();
  EXPECT_FALSE(form().isVisible());
  EXPECT_EQ(p.LinePickMode, -1);
  EXPECT_EQ(LogTail(3), (QStringList{"Creating a line:", "Pick color !", "Pick first vertex !"}));
  EXPECT_FLOAT_EQ(p.LineColorG, 0);
  EXPECT_FLOAT_EQ(p.LineColorB, 0.2f);

  ViewPicksLine(3, 4);
  ASSERT_EQ(p.LineCount(), 2);
  EXPECT_EQ(p.Lines[1].ObjectType, ObjectTypeLine);
  EXPECT_EQ(p.Lines[1].VertexIdx, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(p.Lines[1].R, 1.0f);
  EXPECT_EQ(form().RowText(1), "1  :  3,4");

  // "Same Color", then a second line, then "Stop".
  {
    OnModal<TLineColorForm> same([](TLineColorForm& d) {
      // Same holds the focus when the form opens.
      EXPECT_EQ(d.focusWidget(), d.SameButton);
      d.SameButton->click();
    });
    app->ShowLineColorForm();
    EXPECT_TRUE(same.ran());
  }
  EXPECT_EQ(p.LinePickMode, -1);
  EXPECT_EQ(LogTail(2), (QStringList{"Creating a line:", "Pick first vertex !"}));
  ViewPicksLine(5, 6);
  {
    OnModal<TLineColorForm> stop([](TLineColorForm& d) { d.NoButton->click(); });
    app->ShowLineColorForm();
  }
  EXPECT_EQ(p.LinePickMode, 0);
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(p.LineCount(), 3);
  ASSERT_TRUE(form().UndoButton->isEnabled());
  form().UndoButton->click();
  EXPECT_EQ(Tags(), std::vector<float>{0});
  EXPECT_FALSE(form().UndoButton->isEnabled());
  EXPECT_EQ(prompts.unexpected, 0);
}

// Scripted answers are used in order, so the green colour reaches the request made by New Color
// and G becomes 1. Closing the colour form with reject() stops picking just as No does.
TEST_F(LineFormTest, NewColorAsksForTheColourAndEscapeStops) {
  ScriptedPrompts prompts;
  prompts.Then(Answer::Cancel).ThenColor(QColor(0, 255, 0));
  Show();
  form().AddLineButton->click();
  ViewPicksLine(0, 1);
  {
    OnModal<TLineColorForm> fresh([](TLineColorForm& d) { d.NewButton->click(); });
    app->ShowLineColorForm();
  }
  EXPECT_EQ(LogTail(3), (QStringList{"Creating a line:", "Pick color !", "Pick first vertex !"}));
  EXPECT_EQ(project().LineColorG, 1.0f);
  EXPECT_EQ(project().LinePickMode, -1);
  {
    OnModal<TLineColorForm> escape([](TLineColorForm& d) { d.reject(); });
    app->ShowLineColorForm();
  }
  EXPECT_EQ(project().LinePickMode, 0);
  EXPECT_TRUE(form().isVisible());
}

// Ctrl-click adds row 2 to row 1, and removing both leaves the lines tagged 0 and 3. Undo restores
// all four with their selections cleared. Remove All asks first: No keeps the lines, Yes clears
// them and the selected line, and Undo brings all four back.
TEST_F(LineFormTest, RemovingSelectedOrAllLinesCanBeUndone) {
  ScriptedPrompts prompts;
  SetLines(4);
  Show();
  ClickRow(1);
  ClickRow(2, Qt::ControlModifier);
  form().RemoveLineButton->click();
  EXPECT_EQ(Tags(), (std::vector<float>{0, 3}));
  EXPECT_EQ(form().RowCount(), 2);
  EXPECT_TRUE(form().SelectedRows().empty());
  form().UndoButton->click();
  EXPECT_EQ(Tags(), (std::vector<float>{0, 1, 2, 3}));
  EXPECT_EQ(project().Lines[1].Selected, 0);

  prompts.Then(Answer::No).Then(Answer::Yes);
  form().RemoveAllButton->click();
  EXPECT_EQ(project().LineCount(), 4);
  form().RemoveAllButton->click();
  EXPECT_EQ(project().LineCount(), 0);
  EXPECT_EQ(project().SelectedLine, NoSelection);
  EXPECT_EQ(LogTail(1), QStringList{"All Lines Cleared !"});
  ASSERT_EQ(prompts.requests.size(), 2u);
  EXPECT_EQ(prompts.requests[1].caption, "Remove all Lines");
  EXPECT_EQ(prompts.requests[1].text, "Are you sure ?");
  form().UndoButton->click();
  EXPECT_EQ(project().LineCount(), 4);
}

TEST_F(LineFormTest, UndoIsRefusedOnceTheModelMovedOn) {
  ScriptedPrompts prompts;
  SetLines(3);
  Show();
  ClickRow(2);
  form().RemoveLineButton->click();
  ASSERT_TRUE(form().UndoButton->isEnabled());
  // Vertex 3, an end of the removed line, goes elsewhere.
  project().Vertices.resize(3);
  VerticesCutTo(project(), 3);
  form().SyncWithModel();  // what runs when the event queue has become empty
  EXPECT_FALSE(form().UndoButton->isEnabled());
  // Calling the handler directly checks the refusal itself, not just the disabled button.
  form().UndoButtonClick();
  EXPECT_EQ(project().LineCount(), 2);

  // "Clear All" too.
  form().RemoveLineButton->click();
  main().ClearAllMenuClick();
  form().UndoButtonClick();
  EXPECT_EQ(project().LineCount(), 0);
}

TEST_F(LineFormTest, EditPanelShowsOneLinesColourAndRecolours) {
  ScriptedPrompts prompts;
  SetLines(3);
  project().Lines[1].R = 1, project().Lines[1].G = 0.5f, project().Lines[1].B = 0;
  Show();
  ClickRow(1);
  form().EditButton->click();
  EXPECT_EQ(form().width(), TLineform::EditFormWidth);
  EXPECT_TRUE(form().EditPanel->isVisible());
  for (QWidget* w : std::initializer_list<QWidget*>{form().EditButton, form().AddLineButton,
                                                    form().RemoveAllButton, form().LineListBox})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_TRUE(form().VertButton->isEnabled());
  EXPECT_TRUE(form().ColorPanel->text().isEmpty());
  EXPECT_EQ(form().ColorPanel->palette().color(QPalette::Window), QColor(255, 128, 0));
  form().BackButton->click();
  EXPECT_EQ(form().width(), TLineform::FormWidth);
  EXPECT_TRUE(form().LineListBox->isEnabled());

  ClickRow(2, Qt::ControlModifier);
  form().EditButton->click();
  EXPECT_EQ(form().ColorPanel->text(), "Multiple");
  EXPECT_FALSE(form().VertButton->isEnabled());
  // A cancelled colour dialog applies the current colour all the same.
  prompts.Then(Answer::Cancel);
  form().ColorButton->click();
  EXPECT_EQ(form().width(), TLineform::FormWidth);
  for (int i : {1, 2}) {
    EXPECT_EQ(project().Lines[i].R, 0.5f);
    EXPECT_EQ(project().Lines[i].G, 0.5f);
  }
  EXPECT_EQ(project().Lines[0].R, 0);
  form().UndoButton->click();
  EXPECT_EQ(project().Lines[1].G, 0.5f);
  EXPECT_EQ(project().Lines[1].R, 1);
}

TEST_F(LineFormTest, RepickByTypingOrWithTheMouse) {
  ScriptedPrompts prompts;
  SetLines(2);
  Show();
  ClickRow(1);
  form().EditButton->click();
  prompts.Then(Answer::No);
  OnModal<TManVForm> typed([](TManVForm& d) {
    // Close stays disabled while the entry is in progress.
    EXPECT_FALSE(d.CloseButton->isEnabled());
    EXPECT_EQ(d.Label1->text(), "Vertex No. 1 = ");
    EXPECT_EQ(d.VertexComboBox->count(), 10);
    d.VertexComboBox->setEditText("8");
    d.AddButton->click();
    EXPECT_EQ(d.Label1->text(), "Vertex No. 2 = ");
    d.VertexComboBox->setEditText("9");
    d.AddButton->click();
  });
  form().VertButton->click();
  EXPECT_TRUE(typed.ran());
  EXPECT_EQ(project().Lines[1].VertexIdx, (std::vector<int32_t>{8, 9}));
  EXPECT_EQ(project().LineRepickMode, 0);
  EXPECT_EQ(project().SelectedLine, 1);
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(form().RowText(1), "1  :  8,9");
  form().UndoButton->click();
  EXPECT_EQ(project().Lines[1].VertexIdx, (std::vector<int32_t>{1, 2}));

  ClickRow(0);
  form().EditButton->click();
  prompts.Then(Answer::Yes);
  form().VertButton->click();
  EXPECT_EQ(project().LineRepickMode, -1);
  EXPECT_EQ(project().SelectedLine, 0);
  EXPECT_FALSE(form().isVisible());
  app->ShowLineform();  // what the view does after the two picks
  EXPECT_TRUE(form().isVisible());

  ClickRow(0);
  form().EditButton->click();
  prompts.Then(Answer::Cancel);
  form().VertButton->click();
  EXPECT_TRUE(form().isVisible());
  ASSERT_EQ(prompts.requests.back().caption, "Vertex selection method");
  EXPECT_EQ(prompts.requests.back().text, "Re-Pick vertices with the mouse?");
}

TEST_F(LineFormTest, ConvertingVisualizationLinesShowsTheDialog) {
  SetLines(1);
  project().Vertices.resize(3);
  ScriptedPrompts prompts;
  prompts.Then(Answer::Cancel);
  main().CreateVislinesMenuClick();
  main().ConvLineMenuClick();
  EXPECT_TRUE(form().isVisible());
  EXPECT_EQ(form().RowCount(), 4);
  EXPECT_EQ(form().RowText(3), "3  :  2,0");
  EXPECT_EQ(LogTail(2), (QStringList{"Subsequent Lines removed", "Converted visualization lines to 3DO lines"}));
}

TEST_F(LineFormTest, VertexRemovalRefreshesTheRows) {
  SetLines(3);
  Show();
  app->Vertexform->show();
  QApplication::processEvents();
  ClickListRow(app->Vertexform->VertexListBox, 0);
  app->Vertexform->RemoveVertexButton->click();
  ASSERT_EQ(form().RowCount(), 2);
  EXPECT_EQ(form().RowText(0), "0  :  0,1");
}

}  // namespace
