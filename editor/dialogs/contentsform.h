// "Project Contents": the whole project as a text report, which can be
// copied to the clipboard.
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;
struct Project;

class TContentsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TContentsForm(const Project& project, QWidget* parent = nullptr);

  QPlainTextEdit* ContentsMemo;
  QPushButton* CopyButton;
  QPushButton* CancelButton;

 public slots:
  // Each showing holds exactly one report, however the last one was closed.
  void FormShow();
  void CopyButtonClick();
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  const Project& project_;
};
