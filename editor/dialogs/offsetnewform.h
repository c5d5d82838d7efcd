// "Offset New Vertices ?": an offset for the vertices an import adds to the
// existing geometry, or Cancel for no import.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
struct Project;

class TOffsetNewForm : public QDialog {
  Q_OBJECT

 public:
  explicit TOffsetNewForm(Project& project, QWidget* parent = nullptr);

  QLineEdit* Edit1;  // X
  QLineEdit* Edit2;  // Y
  QLineEdit* Edit3;  // Z
  QPushButton* OffsetButton;
  QPushButton* CancelButton;

  // On every showing the offsets and the edits start at 0. Afterwards
  // OffsetAccepted tells whether to import, OffsetX, OffsetY, OffsetZ by how
  // much to move.
  void FormShow();

 public slots:
  void OffsetButtonClick();
  void CancelButtonClick();
  // The title bar's close button and Escape count as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Project& project_;
};
