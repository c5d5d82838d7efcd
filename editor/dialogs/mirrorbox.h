// "Mirror": negates the X, Y or Z values of all vertices or of the marked
// ones, or appends mirrored copies next to the originals, with a one-step
// undo that also takes the copies away.
#pragma once

#include <optional>

#include "transformbox.h"

class QCheckBox;
class QPushButton;
class QRadioButton;

class TMirrorBox : public TTransformBox {
  Q_OBJECT

 public:
  explicit TMirrorBox(EditorApp& app, QWidget* parent = nullptr);

  QRadioButton* XRadio;
  QRadioButton* YRadio;
  QRadioButton* ZRadio;
  QCheckBox* KeepCheckBox;
  QPushButton* OKButton;
  QPushButton* MirSelButton;
  QPushButton* UndoButton;
  QPushButton* CancelButton;

 public slots:
  void XRadioClick();
  void YRadioClick();
  void ZRadioClick();
  void OKButtonClick();
  void MirSelButtonClick();
  void UndoButtonClick();
  void CancelButtonClick();
  // Escape and the window's close button count as Cancel.
  void reject() override;

 private:
  void FormShow() override;
  void RadioClicked(QRadioButton* radio);
  std::optional<Axis> CurrentAxis() const;
  void Mirror(Applies applies);
};
