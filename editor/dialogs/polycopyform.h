// "Copy Polygon": appends displaced copies of the selected polygons on new
// vertices of their own, facing either way, with the texture coordinates
// kept, mirrored or dropped; "Undo" removes what the last copy appended.
#pragma once

#include "polygontoolform.h"

class QComboBox;

class TPolyCopyForm : public TPolygonToolForm {
  Q_OBJECT

 public:
  explicit TPolyCopyForm(EditorApp& app, QWidget* parent = nullptr);

  static constexpr int MinFormWidth = 468;
  static constexpr int MinFormHeight = 225;

  void FillPolyCopyList() { FillList(); }
  const PolyCopyUndo& CopyUndo() const { return undo_; }

  QListView* PolyCopyListBox;
  QLabel* VisLabel;
  QComboBox* VisComboBox;
  QLabel* TexLabel;
  QComboBox* TexComboBox;
  QPushButton* CopyButton;

 public slots:
  void PolyCopyListBoxClick();
  void CopyButtonClick();
  void UndoButtonClick();

 protected:
  void ListClick() override { PolyCopyListBoxClick(); }
  void FormShow() override;
  bool UndoFits() const override;

 private:
  PolyCopyUndo undo_;
};
