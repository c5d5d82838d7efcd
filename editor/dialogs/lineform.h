// The line dialog: the list of the project's 3DO line objects, making new
// ones by picking two vertices in the 3D view, removing and recolouring
// them, picking a line's ends again, and a one-step undo.
#pragma once

#include "objectdialogs.h"

class QLabel;

class TLineform : public TObjectListForm {
  Q_OBJECT

 public:
  TLineform(EditorApp& app, QWidget* parent = nullptr);

  static constexpr int FormWidth = 330;
  static constexpr int EditFormWidth = 450;  // with the edit panel

  // The colour dialog for new lines.
  void PickLineColor();
  // The view's routine once both ends of a new line are picked.
  void AppendLine();
  void FillLineList() { FillRows(); }
  const ObjectSnapshot& LineUndo() const { return Snapshot(); }

  // EditPanel, BackButton, VertButton, ColorPanel, ColorButton: TObjectListForm.
  QListView* LineListBox;
  QLabel* PolyListBoxLabel;
  QPushButton* AddLineButton;
  QPushButton* RemoveLineButton;
  QPushButton* RemoveAllButton;
  QPushButton* EditButton;
  QPushButton* UndoButton;
  QPushButton* CloseLineButton;

 public slots:
  void CloseLineButtonClick();
  void LineListBoxClick();
  void AddLineButtonClick();
  void RemoveLineButtonClick();
  void RemoveAllButtonClick();
  void EditButtonClick();
  void BackButtonClick();
  void ColorButtonClick();
  void VertButtonClick();
  void UndoButtonClick();
  void reject() override;

 protected:
  void FormShow() override;

 private:
  void BuildControls();
};
