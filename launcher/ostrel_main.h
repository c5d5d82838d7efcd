// The launcher's only window. Creating it reads the arguments; its first
// showing starts the game, waits for it to end, starts the editor again on
// the project and ends the program.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "programstart.h"

// The arguments that are used (the first four) as text. The programs we
// start get them back as UTF-8 bytes, so an argument that is not valid UTF-8
// would reach them changed: false then, with the message to show.
bool ArgumentsAsText(const QList<QByteArray>& raw, QStringList& arguments, QString& refusal);

// The parameter as the game expects it: -ko"<parameter>"; empty stays empty.
QString GameParameterFor(const QString& parameter);
// The caption of the launcher's message boxes, from its executable's path:
// the file name without extension, capitalised ("Ostrel").
QString MessageCaption(const QString& executablePath);

class TOstrelForm : public QWidget {
  Q_OBJECT
 public:
  // arguments: the command line without the program itself.
  explicit TOstrelForm(const QStringList& arguments, QWidget* parent = nullptr);

  // The launcher's work; runs once, queued after the first showing.
  void FormShow();
  bool Ending() const { return ending_; }

  QString EditorExePath;
  QString ProjectFilePath;
  QString GameExePath;
  QString GameParameters;

 signals:
  void EndRequested();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate(const QStringList& arguments);
  void RequestEnd();

  platform::ProgramWait gameWait_;
  bool shown_ = false;
  bool ending_ = false;
};
