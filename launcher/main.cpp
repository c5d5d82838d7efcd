#include <QApplication>
#include <QFile>

#include "ostrel_main.h"
#include "prompts.h"

int main(int argc, char** argv) {
  // Taken before QApplication removes what it takes for its own options
  // (-reverse, -style ...), which may well be a game parameter.
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QFile::decodeName(argv[i]);

  QApplication app(argc, argv);
  platform::SetApplicationTitle(MessageCaption(QCoreApplication::applicationFilePath()));
  TOstrelForm form(arguments);
  if (form.Ending()) return 0;
  QObject::connect(&form, &TOstrelForm::EndRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
  form.show();
  return app.exec();
}
