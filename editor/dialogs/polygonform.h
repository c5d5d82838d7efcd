// The polygon dialog: the list of polygons, making flat-shaded polygons from
// vertices picked in the 3D view or typed, removing them, changing their
// colour or texture, picking a polygon's corners again, and a one-step undo.
#pragma once

#include <random>

#include "objectdialogs.h"

class QComboBox;
class QGroupBox;
class QLabel;

class TPolygonform : public TObjectListForm {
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
  void FillPolygonList() { FillRows(); }
  // Also keeps the open edit panel's texture box in step.
  void SyncWithModel() override;
  const ObjectSnapshot& PolygonUndo() const { return Snapshot(); }

  // EditPanel, BackButton, VertButton, ColorPanel, ColorButton: TObjectListForm.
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
  void FormShow() override;
  // Closing the panel also unlocks the texture choice.
  void SetEditPanel(bool open) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  // The texture box of the edit panel: every texture's number and
  // "Multiple", showing the texture of the one polygon of `rows`.
  void FillTexIndexBox(const std::vector<int>& rows);

  std::mt19937 random_;
  uint64_t texBoxRevision_ = 0;
};
