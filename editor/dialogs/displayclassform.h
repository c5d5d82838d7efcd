// "Set Visibility within GPL": the object's display class in the game.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
struct Project;

class TDisplayClassForm : public QDialog {
  Q_OBJECT

 public:
  // Sets the project's display class to its start value.
  explicit TDisplayClassForm(Project& project, QWidget* parent = nullptr);

  QComboBox* DCComboBox;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void FormShow();
  void OKButtonClick();
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Project& project_;
};
