/*
 * A dialog that makes a transparency mask from the selected texture. Open reads the texture into
 * source_ and copies it into mask_, and each non-spontaneous show ends any pick and shows both
 * images. The pick button starts a pick; mouse moves over the original go to TrackPointer with
 * swatch_, and any click on it ends the pick and rebuilds mask_ from swatch_. OK writes the mask
 * to a chosen file, records it as the texture's mask and closes. Success, Cancel and any other
 * reject drop both pictures.
 */
#include "transform.h"

#include <QHBoxLayout>
#include <QGridLayout>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

#include "colortext.h"
#include "editorapp.h"
#include "imagebox.h"
#include "textures.h"
#include "texture.h"

TTransForm::TTransForm(EditorApp& app, QWidget* parent)
    : TTexturePickDialog(app,
                         {"TransForm", QStringLiteral("Transparency"), QStringLiteral("Mask Image"),
                          QStringLiteral("How The Mask Image Looks"), QStringLiteral("Pick Transparent Color"),
                          QStringLiteral("Pick The Transparent Color In The Original Image"),
                          QStringLiteral("Save Mask File && Close"),
                          QStringLiteral("Create A Mask File And Save For Further Use")},
                         parent),
      TransButton(PickButton) {
  TransButton->setObjectName(QStringLiteral("TransButton"));
  SaveDialog1.DefaultExt = QStringLiteral("bmp");
  // The swatch starts as the system button-face colour until a pick changes it.
  swatch_ = ColorOfValue(SystemColorButtonFace);
  SetPanelColor(swatch_);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  // The OK and Cancel row goes into grid cell (2, 1) of the base class's layout.
  Layout()->addLayout(buttons, 2, 1);

  connect(TransButton, &QToolButton::clicked, this, &TTransForm::TransButtonClick);
  connect(Image1, &TImage::MouseMove, this, &TTransForm::Image1MouseMove);
  connect(Image1, &TImage::MouseDown, this, &TTransForm::Image1MouseDown);
  connect(OKButton, &QPushButton::clicked, this, &TTransForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TTransForm::CancelButtonClick);
}

bool TTransForm::Open() {
  source_ = ReadTexture();
  // Until a colour is picked, the mask image shows the original.
  mask_ = source_;
  return !source_.isNull();
}

void TTransForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TTransForm::FormShow() {
  // A pick left active from an earlier showing does not carry over.
  EndPick();
  Image1->SetPicture(source_);
  Image2->SetPicture(mask_);
}

void TTransForm::TransButtonClick() { StartPick(); }

void TTransForm::Image1MouseMove(int x, int y) { TrackPointer(x, y, swatch_); }

void TTransForm::Image1MouseDown(Qt::MouseButton, int, int) {
  EndPick();
  // Made from the file afresh; the picture read at opening if that went since.
  const QImage fresh = view::ReadBitmapPicture(
      QString::fromStdString(project().Textures[project().SelectedTexture].Filename));
  // The file is read again on each click; source_ is used only when that read fails.
  mask_ = TransparencyMask(fresh.isNull() ? source_ : fresh, swatch_);
  Image2->SetPicture(mask_);
}

void TTransForm::OKButtonClick() {
  Project& p = project();
  if (!TextureSelected(p)) return;
  const TextureData& t = p.Textures[p.SelectedTexture];
  // The proposed name is derived from the texture's file name.
  SaveDialog1.FileName = QString::fromStdString(ProposedMaskName(t.Filename));
  // Cancelling the file dialog leaves this dialog open with its mask.
  if (!SaveDialog1.Execute(this)) return;
  std::string error;
  // On a write error the message is shown and nothing is recorded; the dialog stays open.
  if (!WriteBitmapFile(mask_, SaveDialog1.FileName, error)) {
    platform::ShowError(this, QString::fromStdString(error));
    return;
  }
  // The mask is recorded only after it was written.
  SetTextureMask(p, p.SelectedTexture, SaveDialog1.FileName.toStdString());
  Release();
  accept();
}

void TTransForm::CancelButtonClick() { reject(); }

// Overridden so Escape and closing the window also release the pictures; Cancel goes through here
// too.
void TTransForm::reject() {
  Release();
  QDialog::reject();
}

void TTransForm::Release() {
  source_ = mask_ = QImage();
  ReleasePictures();
}
