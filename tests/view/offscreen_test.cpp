// Without an X display the view has no context, draws nothing and the rest
// of the editor goes on working.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QTest>

#include "glbinding.h"
#include "glviewwidget.h"
#include "scene.h"

namespace {

TEST(ViewWithoutDisplay, HasNoContextAndNeverDraws) {
  // Runs only under the offscreen platform; under any other platform the test fails here rather
  // than skipping.
  ASSERT_EQ(QGuiApplication::platformName(), "offscreen");
  int frames = 0;
  {
    GlViewWidget widget;
    widget.DrawFrame = [&] { ++frames; };
    widget.resize(120, 90);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.repaint();
    widget.resize(200, 100);
    // Paint, resize and swap above ran without a context. Each context call now reports failure,
    // and the log names the missing X display.
    EXPECT_FALSE(widget.EnsureContext());
    EXPECT_FALSE(widget.HasContext());
    EXPECT_FALSE(widget.MakeCurrent());
    widget.SwapBuffers();
    EXPECT_TRUE(widget.ContextLog().contains("no X display"));
  }
  // No frame callback ran, even through the widget's destruction, and no GL entry point was bound.
  EXPECT_EQ(frames, 0);
  EXPECT_EQ(gl::glBegin, nullptr);
}

TEST(ViewWithoutDisplay, DrawingWithNothingBoundDoesNothing) {
  Project p;
  p.GeometryShown = true;
  p.ShowVerticesNow = true;
  p.Vertices.resize(3);
  const view::ViewSettings settings;
  const view::ViewMenuChecks checks;
  const view::SceneInput in{p, settings, checks, view::ViewCustom, 100, 100};
  view::InitSceneState();
  view::SetViewport(100, 100);
  // Each drawing entry point runs with nothing bound; passing means none of them crashed.
  view::PaintFrame(in);
  view::DrawScene(in, view::DrawMode::Select);
  view::DrawGrid(p, settings);
  SUCCEED();
}

}  // namespace
