// "Scale": multiplies one or all coordinates of all vertices or of the marked
// ones by a typed value, about the origin, with a one-step undo.
#pragma once


#include "transformbox.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

class TScaleBox : public TTransformBox {
  Q_OBJECT

 public:
  explicit TScaleBox(EditorApp& app, QWidget* parent = nullptr);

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

 private:
  void FormShow() override;
  void RadioClicked(QRadioButton* radio);
  ScaleAxes CurrentAxes() const;
  void Scale(Applies applies);
};
