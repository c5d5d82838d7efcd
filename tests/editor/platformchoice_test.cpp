// The platform the editor starts on: X11 unless the user chose one.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platformchoice.h"

namespace {

// Only a platform variable or a platform argument, in the -platform, --platform or -platform=value
// form, gives AsChosen. An empty display with nothing chosen gives NoDisplay, and any non-empty
// display gives X11 even in a Wayland session.
TEST(PlatformChoiceTest, X11UnlessAPlatformWasChosen) {
  struct Case {
    const char* name;
    PlatformEnvironment env;
    PlatformChoice expected;
  };
  const Case cases[] = {
      {"Wayland session with XWayland", {"", ":0", {"Kestrano"}}, PlatformChoice::X11},
      {"X11 session with a project", {"", ":1", {"Kestrano", "/tmp/a.3dp"}}, PlatformChoice::X11},
      {"platform variable", {"wayland", ":0", {"Kestrano"}}, PlatformChoice::AsChosen},
      {"platform argument", {"", ":0", {"Kestrano", "-platform", "offscreen"}}, PlatformChoice::AsChosen},
      {"double-dash argument", {"", "", {"Kestrano", "--platform", "wayland"}}, PlatformChoice::AsChosen},
      {"argument with its value", {"", "", {"Kestrano", "-platform=wayland"}}, PlatformChoice::AsChosen},
      {"no X display", {"", "", {"Kestrano", "/tmp/a.3dp"}}, PlatformChoice::NoDisplay},
  };
  for (const Case& c : cases) EXPECT_EQ(ChoosePlatform(c.env), c.expected) << c.name;
}

TEST(PlatformChoiceTest, WithoutAnyDisplayTheEditorSaysSoAndEnds) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // With no X display, no Wayland display and no chosen platform, the real binary must end
  // normally with exit code 1 and print the message on standard error; the wait is capped at 60
  // seconds.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  QProcess editor;
  editor.setProcessEnvironment(env);
  editor.start(QStringLiteral(KESTRANO_BIN_DIR "/Kestrano"), {});
  ASSERT_TRUE(editor.waitForFinished(60000));
  EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(editor.exitCode(), 1);
  EXPECT_TRUE(editor.readAllStandardError().contains(NoXDisplayMessage));
}

}  // namespace
