// Message boxes, file and colour dialogs of the editor and the launcher.
// Every box goes through one call per kind, so tests answer them from a
// script instead of running a modal loop.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include "host.h"

class QPrinter;
class QWidget;

namespace platform {

enum class PromptKind {
  Message,      // text and OK
  Error,        // an operation failed; text and OK
  Warning,      // text and OK, with the warning sign
  YesNo,
  YesNoCancel,
  WarningYesNo, // a question after a warning, with its sign
  OpenFile,
  SaveFile,
  Folder,
  Color,
  Beep,
  OpenUrl,      // a file or address handed to the desktop's handler; text holds it; Cancel: nothing opened it
  Print,        // the print dialog; a reply's path makes the printer write a PDF file there
};

struct PromptRequest {
  PromptKind kind = PromptKind::Message;
  QString caption;
  QString text;
  // File dialogs: the filter in "Name [*.ext]|*.ext|..." form, the 1-based
  // filter index, the default extension and the start folder or file.
  QString filter;
  int filterIndex = 1;
  QString defaultExt;
  QString initial;
  QString fileName;  // file dialogs: the file name proposed
  QColor color;  // colour dialog: the colour shown first
};

struct PromptReply {
  Answer answer = Answer::Ok;  // Cancel for a cancelled file, folder or colour dialog
  QString path;
  int filterIndex = 1;
  QColor color;
};

// Tests install a responder; without one the real dialogs are shown.
class PromptResponder {
 public:
  virtual ~PromptResponder() = default;
  virtual PromptReply Respond(const PromptRequest& request) = 0;
};
void SetPromptResponder(PromptResponder* responder);
PromptResponder* CurrentPromptResponder();

// The application title, which captions the plain message boxes (and no
// other window).
void SetApplicationTitle(const QString& title);
QString ApplicationTitle();

void ShowMessage(QWidget* parent, const QString& text);
void ShowError(QWidget* parent, const QString& text);
void ShowWarning(QWidget* parent, const QString& text);
Answer AskYesNo(QWidget* parent, const QString& caption, const QString& text);
Answer AskWarningYesNo(QWidget* parent, const QString& caption, const QString& text);
Answer AskYesNoCancel(QWidget* parent, const QString& caption, const QString& text);
// A short sound; tests see it as a Beep request.
void Beep();
// Opens a file or web address with the desktop's handler; when the desktop
// has no program for it, a message says so and names it.
bool OpenUrl(QWidget* parent, const QString& url);
// Empty when cancelled.
QString ChooseFolder(QWidget* parent, const QString& caption, const QString& start);
// Invalid when cancelled.
QColor ChooseColor(QWidget* parent, const QColor& initial);

// The print dialog; true when the user chose to print, with the printer set up.
bool ChoosePrinter(QWidget* parent, QPrinter& printer);

// The open and save dialogs, kept as objects whose settings a command sets
// before showing them (filter index, title, default extension) and empties
// afterwards, as the menu commands expect.
class FileDialog {
 public:
  enum class Mode { Open, Save };
  FileDialog(Mode mode, QString filter) : mode_(mode), Filter(std::move(filter)) {}

  // True when a file was chosen; FileName and FilterIndex then hold the choice.
  bool Execute(QWidget* parent);

  Mode mode() const { return mode_; }

 private:
  Mode mode_;

 public:
  QString Filter;
  int FilterIndex = 1;
  QString Title;
  QString DefaultExt;
  QString InitialDir;
  QString FileName;
  // A pane beside the file list shows the picture of the file under the cursor.
  bool PicturePreview = false;
  // The filter entry (counted from 1; 0 for none) that lists the programs a
  // user may choose: native programs, scripts and Windows programs, whatever
  // their names. Its pattern should match every name.
  int ExecutablesFilterIndex = 0;
};

// The message boxes as the model's prompter.
class WidgetPrompter : public Prompter {
 public:
  explicit WidgetPrompter(QWidget* parent) : parent_(parent) {}
  void Message(const std::string& text) override;
  Answer YesNo(const std::string& caption, const std::string& text) override;
  Answer YesNoCancel(const std::string& caption, const std::string& text) override;

 private:
  QWidget* parent_;
};

// "Name [*.ext]|*.ext|..." as the name filters of a Qt file dialog.
QStringList NameFilters(const QString& filter);

}  // namespace platform
