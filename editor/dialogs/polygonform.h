// The polygon dialog: the list of polygons, making flat-shaded polygons from
// vertices picked in the 3D view or typed, removing them, changing their
// colour or texture, picking a polygon's corners again, and a one-step undo.
#pragma once

#include <QDialog>
#include <random>
#include <vector>

#include "objectsnapshot.h"
#include "prompts.h"

class EditorApp;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QPushButton;
class QWidget;
class RowListModel;
struct Project;

class TPolygonform : public QDialog {
  Q_OBJECT

 public:
  TPolygonform(EditorApp& app, QWidget* parent = nullptr);
  ~TPolygonform() override;

  static constexpr int FormWidth = 450;
  static constexpr int EditFormWidth = 570;  // with the edit panel

  // The colour dialog for new polygons.
  void PickPolygonColor();
  // The colour of the next polygon: picked when the settings ask for manual
  // colours, else drawn at random.
  void ChooseNewPolygonColor();
  // Makes the polygon of PickList and logs it; the 3D view calls it when the
  // loop is closed, the manual entry on "Close Polygon".
  void FinishPickedPolygon();
  void FillPolygonList();
  // Puts "Undo" in step with the snapshot and rebuilds the list when polygons
  // came or went behind the dialog's back. Runs whenever the event queue has
  // become empty while the dialog is shown.
  void SyncWithModel();

  std::vector<int> SelectedRows();
  int RowCount() const;
  QString RowText(int row) const;
  const ObjectSnapshot& PolygonUndo() const { return undo_; }

  QListView* PolyListBox;
  QLabel* PolyListBoxLabel;
  QGroupBox* AddPolyGroupBox;
  QPushButton* FlatButton;
  QPushButton* GouraudButton;
  QPushButton* SpecButton;
  QPushButton* EditButton;
  QPushButton* RemovePolygonButton;
  QPushButton* RemoveAllPolyButton;
  QPushButton* UndoButton;
  QPushButton* ExitPolygonButton;
  QWidget* EditPanel;
  QPushButton* BackButton;
  QPushButton* VertButton;
  QLabel* ColorPanel;
  QPushButton* ColorButton;
  QLabel* TexLabel;
  QComboBox* TexIndexComboBox;

 public slots:
  void ExitPolygonButtonClick();
  void PolyListBoxClick();
  // The hint becomes the row under the point (list-viewport coordinates).
  void PolyListBoxMouseMove(const QPoint& pos);
  void FlatButtonClick();
  void GouraudButtonClick();
  void SpecButtonClick();
  void RemovePolygonButtonClick();
  void RemoveAllPolyButtonClick();
  void EditButtonClick();
  void BackButtonClick();
  void ColorButtonClick();
  void TexIndexComboBoxChange(int index);
  void VertButtonClick();
  void UndoButtonClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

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
  std::mt19937 random_;
};
