// The editor's main window on a real X display.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "aboutbox.h"
#include "editor_fixture.h"
#include "started_with_descriptors.h"
#include "viewform.h"
#include "wait_until.h"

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

// "Kestrano <&- >&- 2>&-": the editor holds /dev/null on 0-2, not its X
// connection or what else it opens, which would get its messages.
TEST(EditorStart, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  // Run from a folder of its own, which gets the settings file it writes.
  QTemporaryDir folder;
  const QString program = folder.filePath("Kestrano");
  const QString built = QStringLiteral(KESTRANO_BIN_DIR "/Kestrano");
  ASSERT_TRUE(::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()) == 0 ||
              QFile::copy(built, program));
  ASSERT_TRUE(QFile::setPermissions(program, QFile::permissions(built)));
  const pid_t editor = StartWithDescriptors(program.toStdString(), {}, {0, 1, 2});
  ASSERT_GT(editor, 0);
  const auto connected = [&] {
    for (int n = 0; n < 64; ++n) {
      if (DescriptorTarget(editor, n).starts_with("socket:")) return true;
    }
    return false;
  };
  const bool hasDisplay = WaitUntil(connected, std::chrono::seconds(60));
  std::vector<std::string> standard;
  for (int n = 0; n <= 2; ++n) standard.push_back(DescriptorTarget(editor, n));
  ::kill(editor, SIGKILL);
  WaitForEnd(editor);
  EXPECT_TRUE(hasDisplay) << "no X connection";
  EXPECT_EQ(standard, (std::vector<std::string>{"/dev/null", "/dev/null", "/dev/null"}));
}

}  // namespace
