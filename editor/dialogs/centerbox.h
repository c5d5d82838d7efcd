// "Center All Vertices": moves the middle of the bounding box to the origin,
// with the axis symbol shown while the dialog is open and a one-step undo.
#pragma once

#include <QDialog>

#include "transforms.h"

class EditorApp;
class QPushButton;

class TCenterBox : public QDialog {
  Q_OBJECT

 public:
  explicit TCenterBox(EditorApp& app, QWidget* parent = nullptr);

  const TransformUndo& CenterUndo() const { return undo_; }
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

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  Project& project();

  EditorApp& app_;
  TransformUndo undo_;
};
