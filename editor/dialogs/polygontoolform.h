// What the polygon copy and move dialogs share: a list of every polygon with
// several rows selectable and the highlight following them, three offset
// boxes, "Undo" and "Close", and the list kept in step with the model.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "choicelist.h"
#include "polycopy.h"
#include "prompts.h"

class EditorApp;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QHBoxLayout;
class QVBoxLayout;

class TPolygonToolForm : public QDialog {
  Q_OBJECT

 public:
  ~TPolygonToolForm() override;

  // Polygons chosen in the list, ascending; only polygons that exist.
  std::vector<int> SelectedRows() const;

  // Rebuilds the list when polygons came or went behind the dialog's back,
  // selecting the polygons chosen (renumbered), redraws its rows when they
  // changed, and disables "Undo" once its copy no longer fits. Runs
  // whenever the event queue has become empty while the dialog is shown.
  void SyncWithModel();

  QLabel* ListLabel;
  QListView* ListBox;
  QLabel* OffsetLabel;
  QLineEdit* XEdit;
  QLineEdit* YEdit;
  QLineEdit* ZEdit;
  QPushButton* UndoButton;
  QPushButton* CloseButton;

 public slots:
  void CloseButtonClick();
  void reject() override;

 protected:
  struct Captions {
    const char* formName;
    QString title;
    const char* listName;
    QString xHint, yHint, zHint, undoHint;
  };
  TPolygonToolForm(EditorApp& app, const Captions& captions, int indexWidth, QWidget* parent);

  // The list's rows from the polygons, nothing selected.
  void FillList();
  // Every polygon's mark := whether its row is selected.
  void MarkSelectedRows();
  // When a polygon chosen in the list went since, says so and returns true:
  // the action then changes nothing.
  bool ChoiceGone();
  OffsetTexts BoxTexts() const;
  void ResetOffsetBoxes();
  // The offset of the boxes; false after showing why when it is refused.
  bool ReadOffset(PolygonOffset& offset);

  // Called when the list is clicked or its selection moved by the keyboard.
  virtual void ListClick() = 0;
  virtual void FormShow() = 0;
  // Whether the dialog's undo copy still fits the model.
  virtual bool UndoFits() const = 0;

  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

  // The layout below the list, for the dialog's own controls, and the row
  // of buttons, where the dialog's own button goes first.
  QVBoxLayout* controls_;
  QHBoxLayout* buttonRow_;
  Project& project();
  EditorApp& app_;
  platform::WidgetPrompter prompter_;

 private:
  void FormClose();

  std::unique_ptr<ChoiceList> rows_;
  bool filling_ = false;
};
