// "Transparency": a mask bitmap made from one colour picked in the selected
// texture (that colour black, the rest white) and saved, by default beside
// the texture as "<texture>_mask.bmp".
#pragma once

#include <QColor>
#include <QImage>

#include "prompts.h"
#include "texturepickdialog.h"

class TTransForm : public TTexturePickDialog {
  Q_OBJECT

 public:
  TTransForm(EditorApp& app, QWidget* parent = nullptr);

  // Reads the selected texture's bitmap for the next showing; false with a
  // message when it cannot be read.
  bool Open();

  QToolButton* TransButton;  // "Pick Transparent Color"
  bool& TransPickActive = PickActive;
  platform::FileDialog SaveDialog1{platform::FileDialog::Mode::Save,
                                   QStringLiteral("Mask Bitmap File [*.bmp]|*.bmp")};
  QColor SwatchColor() const { return swatch_; }

 public slots:
  void TransButtonClick();
  void Image1MouseMove(int x, int y);
  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  void OKButtonClick();
  void CancelButtonClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void Release();

  QImage source_, mask_;
  QColor swatch_;
};
