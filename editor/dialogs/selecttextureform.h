// "Assign Texture": polygons selected in a list get a texture of the library
// and texture coordinates, as the entire bitmap, a part of it picked or
// typed corner by corner, or the bitmap repeated; four buttons change the
// mapping afterwards.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>
#include <vector>

#include "project.h"

class EditorApp;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QSpinBox;
class RowListModel;

class TSelectTextureForm : public QDialog {
  Q_OBJECT

 public:
  TSelectTextureForm(EditorApp& app, QWidget* parent = nullptr);
  ~TSelectTextureForm() override;

  // Rows of the pick-mode box.
  enum PickModeRow { PickAllAtOnce = 0, PickSingle = 1, PickManually = 2, PickLoadFromFile = 3 };
  // Rows of the style box, in MappingStyle order.
  enum StyleRow { StyleEntire = 0, StyleArea = 1, StyleRepeat = 2 };

  // Loads the dialog's polygon into the dialog, then applies.
  void FillCoordinateList();
  // Gives every selected polygon the chosen texture and the work mapping.
  void ApplyTexture();
  void EnableModifyButtons(bool Enable);
  // Rebuilds the dialog when objects came or went behind its back (another
  // project read, polygons added or removed in another window), so row i is
  // always polygon i and nothing it shows belongs to objects that went, and
  // keeps the texture box's names and choice those of the library. Runs
  // whenever the event queue has become empty while the dialog is shown.
  void SyncWithModel();

  // The dialog's polygon: the one it was opened on or whose row was clicked
  // last, whatever other windows select meanwhile; none when that is no
  // polygon.
  const ObjectData* DialogPolygon() const;
  int PickMode() const;
  // Polygons whose rows are selected in the polygon list, ascending.
  std::vector<int> SelectedPolygonRows() const;
  // Selected rows of the coordinate list (one at most).
  std::vector<int> SelectedCoordinateRows() const;
  // The texture window's and the manual entry's results for corner k of the
  // dialog's polygon: into the work mapping and the coordinate list, and a
  // typed one also into the polygon itself.
  void StorePickedCorner(int k, const TexCoordData& uv);
  void StoreTypedCorner(int k, const TexCoordData& uv);
  // The polygon's own coordinates of corner k, or the work mapping's.
  TexCoordData CornerCoordinates(int k) const;

  QGroupBox* TextureGroupBox;
  QComboBox* TextureComboBox;
  QLabel* TexturePanel;  // its text is the panel's caption
  QLabel* Image1;
  QLabel* TexFormatLabel;
  QGroupBox* PolygonGroupBox;
  QListView* SelPolyListBox;
  QGroupBox* StyleGroupBox;
  QLabel* StyleLabel;
  QComboBox* StyleComboBox;
  QLabel* CoordLabel;
  QListWidget* CoordinateListBox;
  QLabel* CoordPickLabel;
  QComboBox* CoordComboBox;
  QLabel* RepeatXLabel;
  QSpinBox* SpinEditX;
  QLabel* RepeatYLabel;
  QSpinBox* SpinEditY;
  QGroupBox* ModifyGroupBox;
  QPushButton* RotateButton;
  QPushButton* FaceButton;
  QPushButton* MirrorHButton;
  QPushButton* MirrorVButton;
  QPushButton* OKButton;

 public slots:
  void OKButtonClick();
  void SelPolyListBoxClick();
  void TextureComboBoxChange(int row);
  void StyleComboBoxChange();
  void SpinEditXChange();
  void SpinEditYChange();
  void CoordinateListBoxClick();
  void CoordinateListBoxDblClick();
  void RotateButtonClick();
  void FaceButtonClick();
  void MirrorHButtonClick();
  void MirrorVButtonClick();
  // Escape closes the dialog as "Close" does.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void BuildControls();
  void FormShow();
  // The dialog's polygon into the coordinate list, the work mapping, the
  // style controls and the chosen texture.
  void LoadDialogPolygon();
  void FillTextureBox();
  // Whether the texture box lists the library's textures by their names and
  // shows the chosen texture.
  bool TextureBoxFits() const;
  void FillPolygonRows();
  void SetCoordinateRows(const std::vector<std::string>& rows);
  void SetCoordinateRow(int k, const std::string& text);
  // The chosen texture's picture, or none with the panel's caption.
  void ShowTexture(int t);
  void ShowNoTexture(const QString& caption);
  // The polygon's texture becomes the chosen one, in the box and the picture.
  void ChooseTextureOf(const ObjectData& polygon);
  void SetStyleRow(int row);
  void SetCoordinateControls(bool enabled);
  void SetRepeatControls(bool enabled);
  void ResetRepeatCounts();
  void RepeatCountChanged();
  // Runs a mapping change on every selected textured polygon and shows the
  // last one's rows.
  void ModifySelected(void (*change)(ObjectData&));
  Project& project();
  const Project& project() const;

  EditorApp& app_;
  RowListModel* polygonRows_;
  int polygon_ = NoSelection;
  bool repeatGuard_ = false;
  bool fillingList_ = false;
  // How the next FormShow finds the dialog: opened from the main window,
  // shown again after "-> Load New Texture", or rebuilt while open.
  enum class Showing { Opened, Again, Rebuilt };
  Showing showing_ = Showing::Opened;
  uint64_t builtRevision_ = 0;  // the project's structure the dialog was built on
};
