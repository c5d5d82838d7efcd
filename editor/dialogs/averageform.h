// "Texture Background Color": the colour the game shows on the selected
// texture's polygons when textures are off, picked from its pixels, with a
// preview that switches between texture and colour, by hand or timed.
#pragma once

#include <QImage>
#include <cstdint>

#include "texturepickdialog.h"

class QCheckBox;
class QScrollBar;
class QTimer;

class TAverageForm : public TTexturePickDialog {
  Q_OBJECT

 public:
  TAverageForm(EditorApp& app, QWidget* parent = nullptr);

  // Reads the selected texture's bitmap for the next showing; false with a
  // message when it cannot be read.
  bool Open();

  // Image2 shows the colour, or the texture while toggled.
  QToolButton* AverageButton;  // "Pick Background Color"
  QPushButton* ToggleButton;
  QCheckBox* ToggleCheckBox;
  QScrollBar* ToggleScrollBar;
  QTimer* Timer1;

  bool& BackPickActive = PickActive;
  // For the timer: the colour image comes next; for the toggle button: it is shown.
  bool ToggleColorFlag = true;
  // A Windows colour value: the button-face system colour until a pick.
  int32_t SwatchValue() const { return swatch_; }
  const QImage& ColorImage() const { return color_; }
  const QImage& TextureImage() const { return texture_; }

 public slots:
  void AverageButtonClick();
  void Image1MouseMove(int x, int y);
  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  void ToggleButtonClick();
  void ToggleCheckBoxClick();
  void ToggleScrollBarChange();
  void Timer1Timer();
  void OKButtonClick();
  void CancelButtonClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void SetSwatch(int32_t value);
  void ShowColor(bool color);
  void Release();

  QImage texture_, color_;
  int32_t swatch_;
};
