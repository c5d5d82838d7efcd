// "Assign Texture": polygons selected in a list get a texture of the library
// and texture coordinates, as the entire bitmap, a part of it picked or
// typed corner by corner, or the bitmap repeated; four buttons change the
// mapping afterwards.
#pragma once

#include <QDialog>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "choicelist.h"
#include "project.h"
#include "prompts.h"

class EditorApp;
class QComboBox;
class QGroupBox;
class QLabel;
class QListView;
class QListWidget;
class QPushButton;
class QSpinBox;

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
  // Keeps the dialog in step with what other windows change: the polygon
  // list is built again when polygons came or went, with the polygons
  // chosen (renumbered) selected; the dialog's polygon follows its
  // renumbering, and once it went (removed, another project read) the
  // dialog shows no polygon; the corner rows show the corners' vertex
  // numbers; the texture box keeps the library's names. The style, the pick
  // mode and the work mapping stay. Runs whenever the event queue has become
  // empty while the dialog is shown.
  void SyncWithModel();

  // The dialog's polygon: the one it was opened on or whose row was clicked
  // last, whatever other windows select meanwhile; none once it went.
  const ObjectData* DialogPolygon() const;
  int PickMode() const;
  // Polygons chosen in the polygon list, ascending.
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
  // When the polygons chosen in the list went since, or (with `own`) the
  // dialog's polygon is gone, says so and returns true: the action then
  // changes nothing.
  bool ChoiceGone(bool own);
  // The corner rows' vertex numbers as the dialog's polygon has them now.
  void RenumberCornerRows();
  Project& project();
  const Project& project() const;

  EditorApp& app_;
  platform::WidgetPrompter prompter_;
  std::unique_ptr<ChoiceList> polygonRows_;
  ChoiceId polygon_;  // the dialog's polygon, a choice of one
  bool repeatGuard_ = false;
  bool fillingList_ = false;
  // How the next FormShow finds the dialog: opened from the main window, or
  // shown again after "-> Load New Texture".
  enum class Showing { Opened, Again };
  Showing showing_ = Showing::Opened;
  uint64_t cornerVertices_ = 0;  // the vertices' change record the corner rows show
};
