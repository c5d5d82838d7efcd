// The 3D view in the main window on the offscreen platform: no OpenGL
// there, so the view draws nothing while the editor goes on working.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "editor_fixture.h"
#include "optionsform.h"
#include "scripted_prompts.h"
#include "projectfile.h"
#include "qt_files.h"
#include "viewform.h"
#include "wait_until.h"

namespace {

using ViewFormTest = EditorFixture;

// With no OpenGL on the offscreen platform the view still becomes the single maximised MDI child,
// and its frame's title follows SetViewCaption, starting from "New Project".
TEST_F(ViewFormTest, IsTheMaximisedChildOfTheMdiAreaWithItsCaption) {
  main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
  const QList<QMdiSubWindow*> children = main().MdiArea->subWindowList();
  ASSERT_EQ(children.size(), 1);
  EXPECT_EQ(children[0]->widget(), app->ViewForm);
  EXPECT_TRUE(children[0]->isMaximized());
  EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("New Project"));
  app->SetViewCaption(QStringLiteral("quad.3dp"));
  EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("quad.3dp"));
  EXPECT_FALSE(app->ViewForm->HasContext());
}

// Both the frame and the view refuse to close, so the view stays visible and the MDI area keeps
// its one child.
TEST_F(ViewFormTest, ACloseRequestLeavesTheViewOpen) {
  main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
  QMdiSubWindow* frame = main().MdiArea->subWindowList().value(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->close());
  EXPECT_FALSE(app->ViewForm->close());
  EXPECT_TRUE(app->ViewForm->isVisible());
  EXPECT_EQ(main().MdiArea->subWindowList().size(), 1);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  // Counts the paint events seen by the filter; the filter returns false, so the widget still gets
  // every paint.
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class CommandLineProjectTest : public EditorFixture {
 protected:
  // The project file is written and args set before EditorFixture::SetUp runs, so the editor
  // starts with the file's path as its argument. The vertex list 0, 1, 2, 0 closes the triangle by
  // repeating its first index.
  void SetUp() override {
    Project p;
    p.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    ObjectData tri;
    tri.VertexIdx = {0, 1, 2, 0};
    tri.TextureIdx = NoTexture;
    p.Polygons = {tri};
    std::string text, refusal;
    // On failure, refusal holds the reason, and the assertion prints it.
    ASSERT_TRUE(BuildProjectFileText(p, ProjectOptions{}, text, refusal)) << refusal;
    file = Path(QStringLiteral("tri.3dp"));
    WriteAll(file, QByteArray::fromStdString(text));
    args = {file};
    EditorFixture::SetUp();
  }
  QString file;
};

// The hook records the paint count at the first repaint after the file is open. A count of 1 or
// more shows the file was opened only after the view's first paint.
TEST_F(CommandLineProjectTest, OpensAfterTheViewsFirstPaintAlsoWithoutOpenGL) {
  PaintCounter counter;
  app->ViewForm->installEventFilter(&counter);
  int paintsWhenOpened = -1;
  app->repaintHook = [&] {
    if (project().HasProjectFile() && paintsWhenOpened < 0) paintsWhenOpened = counter.paints;
  };
  main().show();
  // Right after show the file is not yet open, so the opening is deferred and the test waits for
  // it.
  EXPECT_FALSE(project().HasProjectFile());
  ASSERT_TRUE(WaitUntil([&] { return project().HasProjectFile(); }));
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), file);
  EXPECT_GE(paintsWhenOpened, 1);
  EXPECT_EQ(app->ViewCaption(), QStringLiteral("tri.3dp"));
  EXPECT_TRUE(project().GeometryShown);
  EXPECT_FALSE(project().OpenParamPending);
  // The hook captures locals by reference, so it is cleared before they go out of scope.
  app->repaintHook = nullptr;
}

// The view's camera controls; without OpenGL they work all the same.
class ViewInput : public EditorFixture {
 protected:
  // Each input test starts with the view exposed inside the shown main window.
  void SetUp() override {
    EditorFixture::SetUp();
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->ViewForm));
  }
  TViewForm& view() { return *app->ViewForm; }
};

TEST_F(ViewInput, ThePopupMenuHoldsItsItemsInOrder) {
  QStringList texts;
  // Separators are written as "-" so the expected list shows where they sit.
  for (QAction* a : view().PopupMenu1->actions()) texts << (a->isSeparator() ? "-" : a->text());
  EXPECT_EQ(texts, (QStringList{"Reset View", "Zoom All", "-", "Perspective View", "-", "Left",
                                "Right", "Front", "Back", "Top", "Bottom", "Custom"}));
  EXPECT_TRUE(view().PerspectiveMenu->isChecked());
  // Toggling the perspective item clears both the view's check state and the main window's project
  // options.
  view().PerspectiveMenuClick();
  EXPECT_FALSE(view().ReadChecks().PerspectiveMenu);
  EXPECT_FALSE(main().CurrentProjectOptions().Perspective);
}

TEST_F(ViewInput, ShowingTheViewResetsTheCamera) {
  // Shown at start-up: zoom 70, no rotation or pan, the Custom placement.
  EXPECT_EQ(project().Zoom, 70);
  EXPECT_EQ(view().ViewType, view::ViewCustom);
  project().Zoom = 200, project().RotX = 30, project().PanX = 8;
  view().ViewType = view::ViewLeft;
  // Hiding and showing the view again runs the same reset as at start-up.
  view().hide();
  view().show();
  EXPECT_EQ(project().Zoom, 70);
  EXPECT_EQ(project().RotX, 0);
  EXPECT_EQ(project().PanX, 0);
  EXPECT_EQ(view().ViewType, view::ViewCustom);
}

TEST_F(ViewInput, NoTitleBarLeavesTheWholeFrameToTheView) {
  QMdiSubWindow* frame = main().MdiArea->subWindowList().value(0);
  ASSERT_NE(frame, nullptr);
  // The option is applied when the view is shown again. The frame's new height arrives
  // asynchronously, so the test waits for the view to fill it.
  app->OptionsForm->NoCaptionCheckBox->setChecked(true);
  view().hide();
  view().show();
  EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(frame->isMaximized());
  EXPECT_TRUE(WaitUntil([&] { return view().height() == frame->height(); }));
}

TEST_F(ViewInput, ADragPansOneUnitPerPixelAndLeavesTheMarkersOutMeanwhile) {
  project().Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  project().Polygons.push_back({});
  // The pan follows the pointer from the press point. Moving 20 pixels right from (10, 10) to (30,
  // 15) gives PanX 3 + 20 = 23, and moving 5 pixels down gives PanY -4 + 5 = 1.
  project().PanX = 3, project().PanY = -4;
  QTest::mousePress(&view(), Qt::LeftButton, Qt::NoModifier, {10, 10});
  EXPECT_TRUE(view().Dragging);
  EXPECT_FALSE(project().ShowVerticesNow);
  QTest::mouseMove(&view(), {30, 15});
  // This event carries the held left button in its buttons, which the view needs to treat the move
  // as part of the drag.
  QMouseEvent move(QEvent::MouseMove, QPointF(30, 15), view().mapToGlobal(QPointF(30, 15)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&view(), &move);
  EXPECT_EQ(project().PanX, 23);
  EXPECT_EQ(project().PanY, 1);
  QTest::mouseRelease(&view(), Qt::LeftButton, Qt::NoModifier, {30, 15});
  EXPECT_FALSE(view().Dragging);
  // The markers are left out while dragging and come back on release, because the vertex option is
  // on.
  EXPECT_TRUE(project().ShowVerticesNow);  // "Show Vertices" is ticked
}

TEST_F(ViewInput, ADragWhoseReleaseWentElsewhereEndsAtTheNextMove) {
  // The drag is started directly, with no press event. A later move that reports no held button
  // ends it and pans nothing.
  view().FormMouseDown(Qt::LeftButton, 5, 5);
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 40), view().mapToGlobal(QPointF(40, 40)),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(&view(), &move);
  EXPECT_FALSE(view().Dragging);
  EXPECT_EQ(project().PanX, 0);
}

TEST_F(ViewInput, RightClickOpensThePopupOnReleaseWithoutPickingOrDragging) {
  // ScriptedPrompts records every prompt request, so an empty list proves no beep or dialog came
  // up.
  ScriptedPrompts prompts;
  project().Vertices = {{0, 0, 0}};
  // A pick mode of -1 is active. The right click must still not take the vertex as pivot.
  project().PivotPickMode = -1;
  const int logLines = LogLines().size();
  QTest::mousePress(&view(), Qt::RightButton, Qt::NoModifier, {20, 20});
  EXPECT_TRUE(view().Dragging);
  EXPECT_FALSE(view().PopupMenu1->isVisible());
  QTest::mouseRelease(&view(), Qt::RightButton, Qt::NoModifier, {20, 20});
  EXPECT_FALSE(view().Dragging);
  EXPECT_TRUE(view().PopupMenu1->isVisible());
  view().PopupMenu1->close();
  EXPECT_EQ(project().PivotPickMode, -1);
  EXPECT_EQ(LogLines().size(), logLines);
  EXPECT_TRUE(prompts.requests.empty());
}

TEST_F(ViewInput, FunctionKeysStepTheBarsAndArrowsPan) {
  struct Case {
    Qt::Key Key;
    QScrollBar* Bar;
    int Start, Want;
  };
  TMainForm& m = main();
  // The function keys step the bars by one within -360..360 for rotation and up to 450 for zoom.
  // For example, F3 takes Y from 359 to 360, F4 leaves -360 as it is, and F7 leaves 450 unchanged.
  const Case cases[] = {{Qt::Key_F1, m.XScrollBar, 0, 1},    {Qt::Key_F2, m.XScrollBar, 0, -1},
                        {Qt::Key_F3, m.YScrollBar, 359, 360}, {Qt::Key_F4, m.YScrollBar, -360, -360},
                        {Qt::Key_F5, m.ZScrollBar, 5, 6},     {Qt::Key_F6, m.ZScrollBar, 5, 4},
                        {Qt::Key_F7, m.ZoomScrollBar, 450, 450}, {Qt::Key_F8, m.ZoomScrollBar, 70, 69}};
  for (const Case& c : cases) {
    c.Bar->setValue(c.Start);
    // Zoom is set apart from the bar's value on purpose. Even when the bar cannot move, its
    // handler copies the bar's value into Zoom, as the F7 check below shows by going from 453 to
    // 450.
    project().Zoom = 453;  // as the wheel may leave it: the bar's handler runs all the same
    QTest::keyClick(&view(), c.Key);
    EXPECT_EQ(c.Bar->value(), c.Want) << c.Key;
  }
  // The rotations hold the last value of each bar: F2 left X at -1, F4 left Y at -360, F6 left Z
  // at 4, and F8 left zoom at 69.
  EXPECT_EQ(project().RotX, -1);
  EXPECT_EQ(project().RotY, -360);
  EXPECT_EQ(project().RotZ, 4);
  EXPECT_EQ(project().Zoom, 69);
  m.ZoomScrollBar->setValue(450);
  project().Zoom = 453;
  QTest::keyClick(&view(), Qt::Key_F7);
  EXPECT_EQ(project().Zoom, 450);

  // Each arrow pans 2 units. Left, Left, Right, Left gives -2 - 2 + 2 - 2 = -4 for PanX, and Down
  // adds 2 to PanY.
  for (Qt::Key k : {Qt::Key_Left, Qt::Key_Left, Qt::Key_Right, Qt::Key_Left, Qt::Key_Down})
    QTest::keyClick(&view(), k);
  EXPECT_EQ(project().PanX, -4);
  EXPECT_EQ(project().PanY, 2);
  QTest::keyClick(&view(), Qt::Key_Up);
  EXPECT_EQ(project().PanY, 0);
}

TEST_F(ViewInput, TheWheelZoomsOneStepPerNotch) {
  auto wheel = [&](int delta) {
    QWheelEvent e(QPointF(10, 10), view().mapToGlobal(QPointF(10, 10)), QPoint(),
                  QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&view(), &e);
  };
  // One 120-unit notch moves the zoom 3 steps, so turning the wheel down takes 70 to 67.
  wheel(-120);
  EXPECT_EQ(project().Zoom, 67);
  // Partial deltas add up: the first 60 changes nothing, and the second completes the notch,
  // taking 67 to 70.
  wheel(60);  // half a notch of a fine wheel
  EXPECT_EQ(project().Zoom, 67);
  wheel(60);
  EXPECT_EQ(project().Zoom, 70);
  EXPECT_EQ(main().ZoomScrollBar->value(), 70);  // the bar stays
}

TEST_F(ViewInput, ResetViewStopsTheRotationAndPutsTheBarsBack) {
  // Each rotate button that is clicked starts the shared rotation timer.
  main().XRotateButton->click();
  main().ZRotateButton->click();
  EXPECT_TRUE(view().RotationTimerRunning());
  project().RotX = 200, project().RotZ = 17;
  project().PanX = 5, project().PanY = 6;
  main().ZoomScrollBar->setValue(300);
  view().ViewType = view::ViewTop;
  view().ResetViewClick();
  EXPECT_FALSE(view().RotationTimerRunning());
  for (QToolButton* b : {main().XRotateButton, main().YRotateButton, main().ZRotateButton})
    EXPECT_FALSE(b->isChecked());
  for (QScrollBar* b : {main().XScrollBar, main().YScrollBar, main().ZScrollBar}) {
    EXPECT_TRUE(b->isEnabled());
    EXPECT_EQ(b->value(), 0);
  }
  // Reset puts zoom back to 70 on both the bar and the project.
  EXPECT_EQ(main().ZoomScrollBar->value(), 70);
  EXPECT_EQ(project().Zoom, 70);
  EXPECT_EQ(project().RotX, 0);
  EXPECT_EQ(project().RotZ, 0);
  EXPECT_EQ(project().PanX, 5);  // pans and placement stay
  EXPECT_EQ(view().ViewType, view::ViewTop);
}

TEST_F(ViewInput, PlacementItemsSetTheViewTypeAndResetTheView) {
  const std::pair<QAction*, int> items[] = {
      {view().LeftViewMenu, view::ViewLeft},   {view().RightViewMenu, view::ViewRight},
      {view().FrontViewMenu, view::ViewFront}, {view().BackViewMenu, view::ViewBack},
      {view().TopViewMenu, view::ViewTop},     {view().BottomViewMenu, view::ViewBottom}};
  for (const auto& [item, type] : items) {
    project().Zoom = 5;
    item->trigger();
    EXPECT_EQ(view().ViewType, type);
    EXPECT_EQ(project().Zoom, 70);
  }
  project().PanY = 9;
  main().XScrollBar->setValue(10);
  // Custom resets the view and then sets a 45-degree turn about Z, on the bar and in RotZ. The X
  // value of 10 on the bar is dropped, and the pan stays.
  view().CustomViewMenu->trigger();
  EXPECT_EQ(view().ViewType, view::ViewCustom);
  EXPECT_EQ(project().RotZ, 45);
  EXPECT_EQ(main().ZScrollBar->value(), 45);
  EXPECT_EQ(project().RotX, 0);
  EXPECT_EQ(project().Zoom, 70);
  EXPECT_EQ(project().PanY, 9);
}

TEST_F(ViewInput, ZoomAllStaysWithinTheSettingsRanges) {
  // A width of 100 units fits at zoom 9. The pans are zeroed, and the marker size is kept at 1 or
  // more.
  project().MinX = -50, project().MaxX = 50;
  project().PanX = 4, project().PanY = 4;
  view().ZoomAllMenu->trigger();
  EXPECT_EQ(project().Zoom, 9);
  EXPECT_EQ(main().ZoomScrollBar->value(), 9);
  EXPECT_EQ(project().VertexDisplaySize, 1);  // not 0: the markers stay visible
  EXPECT_EQ(project().PanX, 0);
  EXPECT_EQ(project().PanY, 0);
  // A width of 30000 would need more zoom than the bar allows, so zoom stops at 450, and the
  // marker size is 30.
  project().MinX = 0, project().MaxX = 30000;
  view().ZoomAllClick();
  EXPECT_EQ(project().Zoom, 450);
  EXPECT_EQ(project().VertexDisplaySize, 30);
}

TEST_F(ViewInput, AResetEndsThePickModesAndTheHandCursor) {
  project().Vertices = {{0, 0, 0}, {1, 0, 0}};
  project().LinePickMode = project().PivotPickMode = -1;
  project().PickList = {1};
  // Repainting with a pick mode active shows the hand cursor.
  app->RepaintView();
  EXPECT_EQ(view().cursor().shape(), Qt::PointingHandCursor);
  main().ClearAllMenuClick();
  EXPECT_FALSE(project().AnyPickModeActive());
  EXPECT_TRUE(project().PickList.empty());
  EXPECT_EQ(view().cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewInput, TextureNamesFollowTheLibraryAlsoWithoutAContext) {
  // One texture name entry is made for each texture, even when no GL context exists.
  project().Textures.resize(3);
  app->RebuildGLTextures();
  EXPECT_EQ(project().GLTextureNames.size(), 3u);
}

}  // namespace
