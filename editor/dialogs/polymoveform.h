// "Move Polygon": moves the vertices of the selected polygons by an offset,
// each vertex once; "Undo" puts back the vertices as they were before.
#pragma once

#include "polygontoolform.h"

class TPolymoveForm : public TPolygonToolForm {
  Q_OBJECT

 public:
  explicit TPolymoveForm(EditorApp& app, QWidget* parent = nullptr);

  void FillPolyMoveList() { FillList(); }
  const PolyMoveUndo& MoveUndo() const { return undo_; }

  QListView* PolyMoveListBox;
  QPushButton* MoveButton;

 public slots:
  void PolyMoveListBoxClick();
  void MoveButtonClick();
  void UndoButtonClick();

 protected:
  void ListClick() override { PolyMoveListBoxClick(); }
  void FormShow() override;
  bool UndoFits() const override;

 private:
  PolyMoveUndo undo_;
};
