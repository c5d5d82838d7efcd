// "Set Collision Volumes": the list of collision volumes with adding,
// re-typing and removing them; widened, the polygons to choose from and
// the surface types.
#pragma once

#include <QDialog>
#include <memory>
#include <vector>

#include "choicelist.h"
#include "prompts.h"

class EditorApp;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QWidget;

class TCollisionForm : public QDialog {
  Q_OBJECT

 public:
  explicit TCollisionForm(EditorApp& app, QWidget* parent = nullptr);
  ~TCollisionForm() override;

  // The left part alone, and with the polygons and surface types.
  static constexpr int NarrowWidth = 465;
  static constexpr int WideWidth = 650;
  static constexpr int FormHeight = 162;
  static constexpr int FormLeft = 247, FormTop = 369;

  void FillVolumeList();
  void FillPolyList();
  // Rebuilds a list when its volumes or polygons came or went behind the
  // dialog's back, selecting what was chosen there (renumbered), and
  // redraws the rows when they changed. Runs whenever the event queue has
  // become empty while the dialog is shown.
  void SyncWithModel();

  // Polygons chosen in the polygon list, ascending; only polygons that exist.
  std::vector<int> SelectedPolygonRows() const;
  // The volume chosen in the volume list, or -1.
  int SelectedVolume() const;
  bool Wide() const;

  QLabel* Label1;
  QListView* VolumesListBox;
  QPushButton* AddVolumeButton;
  QPushButton* EditReboundButton;
  QPushButton* RemoveButton;
  QPushButton* RemoveAllButton;
  QPushButton* CloseButton;
  QWidget* RightPart;
  QPushButton* BackButton;
  QLabel* PolyAddLabel;
  QPushButton* AddButton;
  QListView* PolyListBox;
  QLabel* VisLabel;
  QComboBox* ReboundComboBox;

 public slots:
  void VolumesListBoxClick();
  void VolumesListBoxMouseMove(const QPoint& pos);
  void AddVolumeButtonClick();
  void PolyListBoxClick();
  void EditReboundButtonClick();
  void AddButtonClick();
  void BackButtonClick();
  void RemoveButtonClick();
  void RemoveAllButtonClick();
  void CloseButtonClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  void FormShow();
  void FormClose();
  void SetWide(bool wide);
  // Back to the narrow list of volumes, ready for the next command.
  void FinishWideMode();
  Project& project();

  EditorApp& app_;
  platform::WidgetPrompter prompter_;
  std::unique_ptr<ChoiceList> volumeRows_;
  std::unique_ptr<ChoiceList> polygonRows_;
  bool filling_ = false;
  bool shownOnce_ = false;
  int formHeight_ = 0;
};
