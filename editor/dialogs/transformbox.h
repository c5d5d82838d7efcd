// What the move, mirror, scale and centre dialogs share: the editor they
// work in, their one-step undo copy, and FormShow on every showing.
#pragma once

#include <QDialog>
#include <string>

#include "transforms.h"

class EditorApp;
class QPushButton;

class TTransformBox : public QDialog {
  Q_OBJECT

 public:
  TTransformBox(EditorApp& app, QWidget* parent);

  const TransformUndo& Undo() const { return undo_; }

 protected:
  void showEvent(QShowEvent* event) override;
  virtual void FormShow() = 0;

  Project& project();
  void AddLog(const std::string& line);
  // The vertex dialog's list and the lists that join it.
  void RefreshVertexList();
  // Puts the copy's coordinates back and recomputes the bounding box; the
  // copy is gone and Undo off either way.
  void UndoCoordinates(RestoredSelection selection, QPushButton* undoButton);

  EditorApp& app_;
  TransformUndo undo_;
};
