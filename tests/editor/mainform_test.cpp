/*
 * Checks the main form's start-up state, the enable rules it applies on idle, and its project,
 * log, exit and camera commands. Each test works on the fixture's project and form.
 * ScriptedPrompts queues answers for the boxes and file dialogs a handler raises and records every
 * request. The app's repaint and rotation-timer hooks let a test see what the project looked like
 * during each repaint and whether a rotate button started or stopped the timer. Table-driven tests
 * run each row under SCOPED_TRACE, so a failure names its row.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <functional>

#include "command_rules.h"
#include "editor_fixture.h"
#include "scripted_prompts.h"

namespace {

using MainFormTest = EditorFixture;

// Three vertices with HasGeometry set alongside them, the smallest project that makes the close
// and exit questions appear.
void AddTriangle(Project& p) {
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  p.HasGeometry = true;
}

// Besides the caption and the two start log lines, AppPath must be the fixture folder with a
// trailing slash. AppIdle runs before the enable checks because those states are set on idle.
TEST_F(MainFormTest, StartsWithCaptionLogLinesAndProjectCommandsDisabled) {
  EXPECT_EQ(main().windowTitle(), QStringLiteral("Kestrano v1.25"));
  EXPECT_EQ(LogLines(),
            (QStringList{QStringLiteral("Kestrano v1.25"), QStringLiteral("See Tool Tips for some more Information")}));
  EXPECT_EQ(QString::fromStdString(project().AppPath), dir.path() + QLatin1Char('/'));
  EXPECT_TRUE(project().OpenParamPending);
  main().AppIdle();
  EXPECT_FALSE(main().CloseProjectMenu->isEnabled());
  EXPECT_FALSE(main().ClearAllMenu->isEnabled());
  EXPECT_FALSE(main().SaveProjectAsMenu->isEnabled());
  EXPECT_TRUE(main().ShowVerticesMenu->isChecked());
  EXPECT_TRUE(main().ShowLinesMenu->isChecked());
  EXPECT_TRUE(main().ShowPolygonsMenu->isChecked());
  EXPECT_FALSE(main().ShowAxisMenu->isChecked());
  EXPECT_FALSE(main().ShowTexturesMenu->isChecked());
  EXPECT_FALSE(main().ShowPlanesMenu->isVisible());
}

// AppIdle alone sets these states from the model. For "a texture only", Save As stays off because
// there are no vertices, Clear All is on because textures count, and ASE needs both polygons and
// textures. The 3DO button is off in every row and Open is on in every row.
TEST_F(MainFormTest, IdleRulesFollowTheModel) {
  struct State {
    const char* name;
    int vertices, polygons, textures;
    bool hasGeometry, hasFile;
  };
  const State states[] = {
      {"empty", 0, 0, 0, false, false},
      {"three vertices", 3, 0, 0, true, false},
      {"polygons, no texture", 3, 1, 0, true, false},
      {"polygons and a texture", 3, 1, 1, true, true},
      {"a texture only", 0, 0, 1, false, false},
  };
  TMainForm& f = main();
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    Project& p = project();
    SetCounts(p, s.vertices, s.polygons, s.textures);
    p.HasGeometry = s.hasGeometry;
    // "None" stands for no project file, the same value a failed open must leave behind.
    p.ProjectFileName = s.hasFile ? "/tmp/x.3dp" : "None";
    f.AppIdle();
    const CommandRule expected[] = {
        {f.CloseToolButton, s.hasFile},
        {f.CloseProjectMenu, s.hasFile},
        {f.SaveAsToolButton, s.vertices > 0},
        {f.SaveProjectAsMenu, s.vertices > 0},
        {f.ASEToolButton, s.polygons > 0 && s.textures > 0},
        {f.WriteASEMenu->menuAction(), s.polygons > 0 && s.textures > 0},
        {f.LineToolButton, s.hasGeometry},
        {f.PolyToolButton, s.hasGeometry},
        {f.MoveToolButton, s.hasGeometry},
        {f.CenterToolButton, s.hasGeometry},
        {f.AssignTexToolButton, s.polygons > 0},
        {f.CopyPolyToolButton, s.polygons > 0},
        {f.ClearAllMenu, s.vertices > 0 || s.textures > 0},
        {f.PrintProjectMenu, s.vertices > 0},
        {f.DisplayAllContentsMenu, s.vertices > 0},
        {f._3DOToolButton, false},
        {f.OpenToolButton, true},
    };
    ExpectCommandRules(expected);
  }
}

// Only the opening handler renames Import: the caption gains "additional" once geometry exists.
TEST_F(MainFormTest, MenuOpeningRenamesImportWhileGeometryExists) {
  main().BasicmenuClick();
  EXPECT_EQ(main().ImportMenu->menuAction()->text(), QStringLiteral("&Import Geometry from...."));
  project().Vertices.push_back({});
  project().HasGeometry = true;
  main().BasicmenuClick();
  EXPECT_EQ(main().ImportMenu->menuAction()->text(),
            QStringLiteral("&Import additional Geometry from...."));
}

// Answers are consumed in order. In the "yes" case the second answer cancels the Save-as dialog
// that saving without a file name opens. A kept project must add no log line, and a closed one
// must end the log with "Project Closed !".
TEST_F(MainFormTest, CloseProjectAnswers) {
  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool closed;
  };
  // Yes runs a save; with no project file that is "Save project as...", and
  // its cancelled dialog keeps the project.
  const Case cases[] = {
      {"cancel keeps the project", {Answer::Cancel}, false},
      {"no closes without saving", {Answer::No}, true},
      {"yes with a cancelled save keeps the project", {Answer::Yes, Answer::Cancel}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AddTriangle(project());
    ScriptedPrompts prompts;
    for (Answer a : c.answers) prompts.Then(a);
    const int logLines = LogLines().size();
    const bool closed = main().CloseProject();
    EXPECT_EQ(closed, c.closed);
    // The first request is always the three-way save question, whichever answers follow.
    ASSERT_FALSE(prompts.requests.empty());
    EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::YesNoCancel);
    EXPECT_EQ(prompts.requests[0].caption, QStringLiteral("Closing Project..."));
    EXPECT_EQ(prompts.requests[0].text, QStringLiteral("Save project data ?"));
    EXPECT_EQ(project().VertexCount(), c.closed ? 0 : 3);
    if (c.closed) {
      EXPECT_EQ(LogLines().last(), QStringLiteral("Project Closed !"));
    } else {
      EXPECT_EQ(LogLines().size(), logLines);
    }
  }
}

// Only vertices bring up the question: a project holding just a texture reports closed at once.
TEST_F(MainFormTest, CloseWithoutVerticesAsksNothing) {
  project().Textures.push_back({});
  ScriptedPrompts prompts;
  EXPECT_TRUE(main().CloseProject());
  EXPECT_TRUE(prompts.requests.empty());
  EXPECT_EQ(project().TextureCount(), 1);  // close does nothing at all
}

// Clear All asks nothing and must put the camera bars back to their start values: rotation 0 and
// zoom 70, with the project's values following the bars.
TEST_F(MainFormTest, ClearAllResetsWithoutAskingAndRestoresTheCameraBars) {
  AddTriangle(project());
  project().Textures.push_back({});
  // Moving the bar writes RotX and rewrites the bar's tool tip with the angle.
  main().XScrollBar->setValue(-90);
  EXPECT_EQ(project().RotX, -90);
  EXPECT_EQ(main().XScrollBar->toolTip(), QStringLiteral("X-Rotation: -90°"));
  main().ZoomScrollBar->setValue(200);
  ScriptedPrompts prompts;
  main().ClearAllMenuClick();
  EXPECT_TRUE(prompts.requests.empty());
  EXPECT_EQ(project().VertexCount() + project().TextureCount(), 0);
  EXPECT_EQ(main().XScrollBar->value(), 0);
  EXPECT_EQ(main().ZoomScrollBar->value(), 70);
  EXPECT_EQ(project().Zoom, 70);
  EXPECT_EQ(app->ViewCaption(), QStringLiteral("New Project"));
  EXPECT_EQ(LogLines().last(), QStringLiteral("All Data Cleared !"));
}

// Each Exit click asks once, and Cancel keeps the window and the project. After No, the window
// closes without its own close handling asking again, so exactly one request is recorded.
TEST_F(MainFormTest, ExitAsksOnceAndCancelKeepsTheEditorRunning) {
  AddTriangle(project());
  main().show();
  {
    ScriptedPrompts prompts;
    prompts.Then(Answer::Cancel).Then(Answer::Cancel);
    main().Exit1Click();
    main().Exit1Click();
    EXPECT_EQ(prompts.requests.size(), 2u);
    EXPECT_TRUE(main().isVisible());
    EXPECT_EQ(project().VertexCount(), 3);
  }
  ScriptedPrompts prompts;
  prompts.Then(Answer::No);
  main().Exit1Click();
  EXPECT_EQ(prompts.requests.size(), 1u);  // the window's own close asks no second time
  EXPECT_FALSE(main().isVisible());
}

// Cancelling the close question stops Open before any file dialog, so only one request is
// recorded.
TEST_F(MainFormTest, OpenCancelledInTheCloseQuestionShowsNoDialog) {
  AddTriangle(project());
  ScriptedPrompts prompts;
  prompts.Then(Answer::Cancel);
  main().OpenProjectMenuClick();
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(project().VertexCount(), 3);
}

// The open dialog is raised with filter index 3, yet after the failed open the form's own dialog
// filter index reads 1. The project file name stays "None".
TEST_F(MainFormTest, AFailedOpenLeavesNoFileNameBehind) {
  ScriptedPrompts prompts;
  prompts.ThenFile(Path(QStringLiteral("broken.3dp")));
  main().OpenProjectMenuClick();
  ASSERT_GE(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::OpenFile);
  EXPECT_EQ(prompts.requests[0].filterIndex, 3);
  EXPECT_EQ(project().ProjectFileName, "None");
  EXPECT_EQ(main().OpenDialog1.FilterIndex, 1);
}

// The save dialog uses filter index 3. Every line, the empty one included, is written with CRLF,
// giving the two start lines, "first", an empty line and a final CRLF. Copying puts the memo text
// on the clipboard, and clearing empties the memo.
TEST_F(MainFormTest, LogSaveWritesCrLfLinesAndCopyFillsTheClipboard) {
  main().AddLog(std::string("first"));
  main().AddLog(std::string());
  const QString file = Path(QStringLiteral("action.log"));
  ScriptedPrompts prompts;
  prompts.ThenFile(file);
  main().SaveLogClick();
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].filterIndex, 3);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("Kestrano v1.25\r\nSee Tool Tips for some more Information\r\n"
                                    "first\r\n\r\n"));
  main().CopyLogClipboardClick();
  EXPECT_EQ(QApplication::clipboard()->text(), main().LogMemo->toPlainText());
  main().ClearAllLogClick();
  EXPECT_TRUE(main().LogMemo->toPlainText().isEmpty());
}

// The first click starts the timer and disables the X bar. The second click stops the timer,
// re-enables the bar and moves it to whatever RotX reached meanwhile, 42 here.
TEST_F(MainFormTest, RotateButtonDisablesItsBarUntilReleased) {
  bool timer = false;
  app->rotationTimerHook = [&](bool running) { timer = running; };
  main().XRotateButton->click();
  EXPECT_TRUE(timer);
  EXPECT_FALSE(main().XScrollBar->isEnabled());
  project().RotX = 42;  // as the timer would turn it
  main().XRotateButton->click();
  EXPECT_FALSE(timer);
  EXPECT_TRUE(main().XScrollBar->isEnabled());
  EXPECT_EQ(main().XScrollBar->value(), 42);
}

// With polygons present, each bar change repaints with vertex markers left out. Afterwards the
// flag returns to the menu check, which is on by default.
TEST_F(MainFormTest, CameraBarsLeaveVertexMarkersOutOfRepaintsWhileObjectsExist) {
  AddTriangle(project());
  project().Polygons.push_back({});
  std::vector<bool> shownDuringRepaint;
  app->repaintHook = [&] { shownDuringRepaint.push_back(project().ShowVerticesNow); };
  main().ZoomScrollBar->setValue(100);
  main().YScrollBar->setValue(30);
  EXPECT_EQ(shownDuringRepaint, (std::vector<bool>{false, false}));
  EXPECT_TRUE(project().ShowVerticesNow);  // back to the menu check afterwards
}

// A style option like the bar's own is used to find where its slider, arrow and page areas lie.
// Every gesture must move the bar and give exactly two repaints: one without markers while moving
// and a final one with them.
TEST_F(MainFormTest, EveryScrollGestureEndsWithAPaintThatShowsTheVertexMarkers) {
  AddTriangle(project());
  project().Polygons.push_back({});
  main().show();
  QScrollBar* bar = main().XScrollBar;
  QStyleOptionSlider opt;
  opt.initFrom(bar);
  opt.subControls = QStyle::SC_All;
  opt.orientation = bar->orientation();
  opt.state |= QStyle::State_Horizontal;
  opt.minimum = bar->minimum();
  opt.maximum = bar->maximum();
  opt.singleStep = bar->singleStep();
  opt.pageStep = bar->pageStep();
  // The slider position is taken from the bar's current value on each call, because earlier
  // gestures have already moved it.
  auto centre = [&](QStyle::SubControl part) {
    opt.sliderPosition = opt.sliderValue = bar->value();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar).center();
  };
  const struct {
    const char* name;
    std::function<void()> gesture;
  } gestures[] = {
      {"thumb drag",
       [&] {
         const QPoint from = centre(QStyle::SC_ScrollBarSlider);
         QTest::mousePress(bar, Qt::LeftButton, {}, from);
         // A move with the left button held drags the thumb 15 pixels to the right between the
         // press and the release.
         QMouseEvent drag(QEvent::MouseMove, QPointF(from + QPoint(15, 0)), bar->mapToGlobal(from + QPoint(15, 0)),
                          Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(bar, &drag);
         QTest::mouseRelease(bar, Qt::LeftButton, {}, from + QPoint(15, 0));
       }},
      {"arrow click", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, centre(QStyle::SC_ScrollBarAddLine)); }},
      {"page click", [&] { QTest::mouseClick(bar, Qt::LeftButton, {}, centre(QStyle::SC_ScrollBarAddPage)); }},
      {"mouse wheel",
       [&] {
         const QPoint at = centre(QStyle::SC_ScrollBarSlider);
         // An angle delta of -120 is one wheel notch downward.
         QWheelEvent wheel(QPointF(at), QPointF(bar->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
         QApplication::sendEvent(bar, &wheel);
       }},
  };
  for (const auto& g : gestures) {
    SCOPED_TRACE(g.name);
    std::vector<bool> shown;  // ShowVerticesNow at each repaint
    app->repaintHook = [&] { shown.push_back(project().ShowVerticesNow); };
    const int before = bar->value();
    g.gesture();
    // Lets any posted events run before the bar value and the repaint list are checked.
    QApplication::processEvents();
    EXPECT_NE(bar->value(), before);
    // Markers left out while the bar moves, and painted once more at the end.
    EXPECT_EQ(shown, (std::vector<bool>{false, true}));
  }
  // Cleared so later repaints do not write into the vector this loop used.
  app->repaintHook = nullptr;
}

}  // namespace
