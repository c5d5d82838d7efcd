#include <QApplication>

#include "ostrel_main.h"
#include "outputfile.h"
#include "prompts.h"

int main(int argc, char** argv) {
  // Before anything is opened, which could take the place of a closed
  // descriptor 0-2 and get the messages meant for it.
  OpenClosedStandardDescriptors();
  // The arguments are the user's alone: Qt is given none of them, so none is
  // taken for one of its options (-display, -platform, -style, -reverse ...),
  // and none that names a display or platform can make it abort.
  QList<QByteArray> raw;
  for (int i = 1; i < argc; ++i) raw << QByteArray(argv[i]);
  int qtArgc = 1;
  char* qtArgv[] = {argv[0], nullptr};

  QApplication app(qtArgc, qtArgv);
  platform::SetApplicationTitle(MessageCaption(QCoreApplication::applicationFilePath()));
  QStringList arguments;
  QString refusal;
  if (!ArgumentsAsText(raw, arguments, refusal)) {
    platform::ShowMessage(nullptr, refusal);
    return 0;
  }
  TOstrelForm form(arguments);
  if (form.Ending()) return 0;
  QObject::connect(&form, &TOstrelForm::EndRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  form.show();
  return app.exec();
}
