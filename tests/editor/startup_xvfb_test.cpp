// The editor's main window on a real X display.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "editor_fixture.h"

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

}  // namespace
