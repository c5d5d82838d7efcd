// "Texture Coordinates": typed U and V of the corner selected in the
// assignment dialog's coordinate list.
#pragma once

#include <QDialog>

class EditorApp;
class QLabel;
class QLineEdit;
class QPushButton;

class TTexManBox : public QDialog {
  Q_OBJECT

 public:
  TTexManBox(EditorApp& app, QWidget* parent = nullptr);

  QLabel* Label1;
  QLineEdit* Edit1;  // U, "X:"
  QLabel* Label2;
  QLineEdit* Edit2;  // V, "Y:"
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void Edit1Change();
  void Edit2Change();
  void OKButtonClick();
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();

  EditorApp& app_;
};
