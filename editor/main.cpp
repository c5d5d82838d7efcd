#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "editorapp.h"
#include "mainform.h"
#include "outputfile.h"
#include "platformchoice.h"
#include "prompts.h"

namespace {

PlatformEnvironment Environment(int argc, char** argv) {
  auto var = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string(v ? v : "");
  };
  return {var("QT_QPA_PLATFORM"), var("DISPLAY"), std::vector<std::string>(argv, argv + argc)};
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: the X connection or a file opened now would
  // take the place of a closed descriptor 0-2, and messages would land in it.
  OpenClosedStandardDescriptors();
  const PlatformChoice choice = ChoosePlatform(Environment(argc, argv));
  if (choice == PlatformChoice::X11) setenv("QT_QPA_PLATFORM", X11Platform, 1);
  if (choice == PlatformChoice::NoDisplay) {
    std::fprintf(stderr, "%s\n", NoXDisplayMessage);
    // Without a Wayland session either there is nothing to show a box on.
    if (!std::getenv("WAYLAND_DISPLAY")) return 1;
  }
  QApplication application(argc, argv);
  platform::SetApplicationTitle(QStringLiteral("Kestrano"));
  if (choice == PlatformChoice::NoDisplay) {
    platform::ShowError(nullptr, QString::fromLatin1(NoXDisplayMessage));
    return 1;
  }
  QStringList args = QApplication::arguments();
  args.removeFirst();
  EditorApp app(EditorApp::Config{QString(), args});
  app.CreateForms();
  app.MainForm->show();
  return application.exec();
}
