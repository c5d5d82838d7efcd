// "Move": adds three typed offsets to all vertices or to the marked ones,
// with a one-step undo.
#pragma once


#include "transformbox.h"

class QLineEdit;
class QPushButton;

class TMoveBox : public TTransformBox {
  Q_OBJECT

 public:
  explicit TMoveBox(EditorApp& app, QWidget* parent = nullptr);

  QLineEdit* Edit1;  // X
  QLineEdit* Edit2;  // Y
  QLineEdit* Edit3;  // Z
  QPushButton* OKButton;
  QPushButton* SelButton;
  QPushButton* UndoButton;
  QPushButton* CancelButton;

 public slots:
  void Edit1Change();
  void Edit2Change();
  void Edit3Change();
  void OKButtonClick();
  void SelButtonClick();
  void UndoButtonClick();
  void CancelButtonClick();
  // Escape and the window's close button count as Cancel.
  void reject() override;

 private:
  void FormShow() override;
  void EditChanged();
  void Move(Applies applies);
};
