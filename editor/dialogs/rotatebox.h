// "Rotate": turns all vertices, or those selected in the vertex dialog's
// list, about the X, Y or Z axis through the origin or a picked vertex, in
// fixed or one-degree steps, while the user watches the view. Modeless and on
// top; Cancel takes back every turn made since the dialog was shown.
#pragma once

#include <QDialog>
#include <optional>

#include "transforms.h"

class EditorApp;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

class TRotateBox : public QDialog {
  Q_OBJECT

 public:
  explicit TRotateBox(EditorApp& app, QWidget* parent = nullptr);

  // The 3D view calls this when the pivot pick has ended, with the clicked
  // vertex as PivotVertex or abandoned.
  void PivotPicked();
  // The picked pivot's vertex went (the pivot follows the renumbering of
  // the others): the turns go about the origin again, and the log says so.
  // Runs whenever the event queue has become empty while the dialog is shown.
  void GiveUpLostPivot();

  const TransformUndo& RotateUndo() const { return undo_; }
  int LastFreeAngle = 0;

  QGroupBox* AxisGroup;
  QRadioButton* XRadio;
  QRadioButton* YRadio;
  QRadioButton* ZRadio;
  QGroupBox* VerticesGroup;
  QRadioButton* AllRadio;
  QRadioButton* SelectedRadio;
  QGroupBox* PivotGroup;
  QRadioButton* OriginRadio;
  QRadioButton* VertexRadio;
  QGroupBox* AngleGroup;
  QRadioButton* FixedRadio;
  QComboBox* FixedComboBox;
  QRadioButton* FreeRadio;
  QSpinBox* FreeSpinEdit;
  QPushButton* OKButton;
  QPushButton* CancelButton;

 public slots:
  void SelectedRadioClick();
  void OriginRadioClick();
  void VertexRadioClick();
  void FixedRadioClick();
  void FixedComboBoxChange();
  void FreeRadioClick();
  void FreeSpinEditChange();
  void OKButtonClick();
  void CancelButtonClick();
  // Escape and the window's close request count as Cancel.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void BuildControls();
  void Turn(const RotationStep& step);
  Axis CurrentAxis() const;
  // The view's clicks no longer pick a pivot.
  void EndPivotPick();
  // PivotVertex back to the origin, OriginRadio off, the pick ended.
  void LeavePivot();
  Project& project();

  EditorApp& app_;
  TransformUndo undo_;
  // Whether a turn was made since the dialog was shown.
  bool turned_ = false;
};
