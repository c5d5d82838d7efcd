// "Project Description": the one-line description shown when the project is
// loaded.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
struct Project;

class TDescForm : public QDialog {
  Q_OBJECT

 public:
  explicit TDescForm(Project& project, QWidget* parent = nullptr);

  QLineEdit* DescEdit;
  QPushButton* CancelButton;
  QPushButton* SaveButton;

 public slots:
  void FormShow();
  void SaveButtonClick();
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Project& project_;
};
