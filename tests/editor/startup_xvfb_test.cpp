// The editor's main window on a real X display.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "aboutbox.h"
#include "editor_fixture.h"
#include "viewform.h"

namespace {

using StartupTest = EditorFixture;

TEST_F(StartupTest, ShowsItsMainWindowWithCaptionAndStartLines) {
  main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
  // The maximised 3D view adds its caption, as an MDI frame shows it.
  EXPECT_EQ(main().windowTitle(), QStringLiteral("Kestrano v1.25 - [New Project]"));
  EXPECT_TRUE(main().LogMemo->isVisible());
  EXPECT_EQ(main().LogMemo->toPlainText(),
            QStringLiteral("Kestrano v1.25\nSee Tool Tips for some more Information"));
}

TEST_F(StartupTest, AboutBoxNamesTheDriverAndItsLibraries) {
  main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
  ASSERT_TRUE(app->ViewForm->HasContext()) << app->ViewForm->ContextLog().toStdString();
  const SystemInformation info = app->AboutBox->GatherSystemInformation();
  EXPECT_FALSE(info.Renderer.empty());
  EXPECT_FALSE(info.Vendor.empty());
  EXPECT_FALSE(info.Version.empty());
  EXPECT_NE(info.Extensions.find("GL_"), std::string::npos);
  EXPECT_NE(info.Gl.Path.find("libGL"), std::string::npos) << info.Gl.Path;
  EXPECT_NE(info.Glu.Path.find("libGLU"), std::string::npos) << info.Glu.Path;
  EXPECT_TRUE(info.Glu.HasVersion);
  EXPECT_EQ(info.ViewWidth, app->ViewForm->ClientWidth());
  EXPECT_GT(info.ViewWidth, 0);
}

}  // namespace
