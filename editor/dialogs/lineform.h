// The line dialog: the list of the project's 3DO line objects, making new
// ones by picking two vertices in the 3D view, removing and recolouring
// them, picking a line's ends again, and a one-step undo.
#pragma once

#include <QDialog>
#include <vector>

#include "objectsnapshot.h"
#include "prompts.h"

class EditorApp;
class QLabel;
class QListView;
class QPushButton;
class QWidget;
class RowListModel;
struct Project;

class TLineform : public QDialog {
  Q_OBJECT

 public:
  TLineform(EditorApp& app, QWidget* parent = nullptr);
  ~TLineform() override;

  static constexpr int FormWidth = 330;
  static constexpr int EditFormWidth = 450;  // with the edit panel

  // The colour dialog for new lines.
  void PickLineColor();
  // The view's routine once both ends of a new line are picked.
  void AppendLine();
  void FillLineList();
  // Puts "Undo" in step with the snapshot and rebuilds the list when lines
  // came or went behind the dialog's back. Runs whenever the event queue has
  // become empty while the dialog is shown.
  void SyncWithModel();

  std::vector<int> SelectedRows();
  int RowCount() const;
  QString RowText(int row) const;
  const ObjectSnapshot& LineUndo() const { return undo_; }

  QListView* LineListBox;
  QLabel* PolyListBoxLabel;
  QPushButton* AddLineButton;
  QPushButton* RemoveLineButton;
  QPushButton* RemoveAllButton;
  QPushButton* EditButton;
  QPushButton* UndoButton;
  QPushButton* CloseLineButton;
  QWidget* EditPanel;
  QPushButton* BackButton;
  QPushButton* VertButton;
  QLabel* ColorPanel;
  QPushButton* ColorButton;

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
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  void FormShow();
  void SetEditPanel(bool open);
  void TakeSnapshot();
  void UpdateUndoButton();
  Project& project();

  EditorApp& app_;
  platform::WidgetPrompter prompter_;
  RowListModel* listModel_;
  ObjectSnapshot undo_;
};
