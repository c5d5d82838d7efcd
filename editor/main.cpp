#include <QApplication>

#include "editorapp.h"
#include "mainform.h"
#include "prompts.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  platform::SetApplicationTitle(QStringLiteral("Kestrano"));
  QStringList args = QApplication::arguments();
  args.removeFirst();
  EditorApp app(EditorApp::Config{QString(), args});
  app.CreateForms();
  app.MainForm->show();
  return application.exec();
}
