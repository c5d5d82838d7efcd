// "Assign Project Name": the name of the project's own folder, asked by
// "Save project as..." when projects get individual folders.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
struct Project;

class TNameProjectForm : public QDialog {
  Q_OBJECT

 public:
  explicit TNameProjectForm(Project& project, QWidget* parent = nullptr);

  // The typed text stays for the next showing.
  QLineEdit* NameEdit;
  QPushButton* OK;
  QPushButton* CancelButton;

 public slots:
  void OKClick();
  void CancelButtonClick();
  // Escape and every other way out count as Cancel.
  void reject() override;

 private:
  Project& project_;
};
