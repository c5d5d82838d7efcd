// "Scale": multiplies one or all coordinates of all vertices or of the marked
// ones by a typed value, about the origin, with a one-step undo.
#pragma once

#include <QDialog>

#include "transforms.h"

class EditorApp;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TScaleBox : public QDialog {
  Q_OBJECT

 public:
  explicit TScaleBox(EditorApp& app, QWidget* parent = nullptr);

  const TransformUndo& ScaleUndo() const { return undo_; }

  QRadioButton* XScaleRadio;
  QRadioButton* YScaleRadio;
  QRadioButton* ZScaleRadio;
  QRadioButton* AllScaleRadio;
  QLineEdit* Edit1;
  QPushButton* OKButton;
  QPushButton* ScSelButton;
  QPushButton* UndoButton;
  QPushButton* CancelButton;

 public slots:
  void XScaleRadioClick();
  void YScaleRadioClick();
  void ZScaleRadioClick();
  void AllScaleRadioClick();
  void Edit1Change();
  void OKButtonClick();
  void ScSelButtonClick();
  void UndoButtonClick();
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void RadioClicked(QRadioButton* radio);
  ScaleAxes CurrentAxes() const;
  void Scale(Applies applies);
  void RefreshVertexList();
  Project& project();

  EditorApp& app_;
  TransformUndo undo_;
};
