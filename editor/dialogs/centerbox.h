// "Center All Vertices": moves the middle of the bounding box to the origin,
// with the axis symbol shown while the dialog is open and a one-step undo.
#pragma once


#include "transformbox.h"

class QPushButton;

class TCenterBox : public TTransformBox {
  Q_OBJECT

 public:
  explicit TCenterBox(EditorApp& app, QWidget* parent = nullptr);

  // Whether "Show Axis" was ticked before the dialog ticked it.
  bool SavedShowAxis = false;

  QPushButton* OKButton;
  QPushButton* UndoButton;
  QPushButton* CancelButton;

 public slots:
  void OKButtonClick();
  void UndoButtonClick();
  void CancelButtonClick();
  // Escape and the window's close button count as "Close".
  void reject() override;

 private:
  void FormShow() override;
};
