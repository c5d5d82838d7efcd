/*
 * Base for the colour-picking dialogs. The constructor builds two 256-pixel pictures with their
 * captions, a checkable pick button, a colour swatch, an RGB label, and the OK and Cancel buttons.
 * It places the pictures and the pick row in a grid that subclasses reach through Layout().
 * PickActive is the state shared between StartPick, EndPick and TrackPointer: pointer positions
 * change the swatch only between a StartPick and the next EndPick. ReleasePictures empties both
 * pictures once a dialog is done with them.
 */
#include "texturepickdialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "editorapp.h"
#include "formparts.h"
#include "imagebox.h"
#include "textures.h"

namespace {

constexpr int ImageSide = 256;

}  // namespace

TTexturePickDialog::TTexturePickDialog(EditorApp& app, const Captions& c, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName(QString::fromLatin1(c.name));
  setWindowTitle(c.title);
  auto image = [this](TImage*& i, QLabel*& l, const char* name, const char* labelName, const QString& caption,
                      const QString& hint) {
    i = new TImage(this);
    i->setObjectName(QString::fromLatin1(name));
    i->setToolTip(hint);
    i->setFixedSize(ImageSide, ImageSide);
    l = new QLabel(caption, this);
    l->setObjectName(QString::fromLatin1(labelName));
  };
  image(Image1, Label1, "Image1", "Label1", QStringLiteral("Original Image"), QStringLiteral("Original Image"));
  // Only the second picture's caption and hint vary between dialogs.
  image(Image2, Label2, "Image2", "Label2", c.image2Label, c.image2Hint);
  PickButton = new QToolButton(this);
  PickButton->setText(c.pickButton);
  PickButton->setToolTip(c.pickHint);
  PickButton->setCheckable(true);
  TransPanel = new QFrame(this);
  TransPanel->setObjectName(QStringLiteral("TransPanel"));
  TransPanel->setFrameShape(QFrame::Panel);
  TransPanel->setFixedSize(40, 24);
  // Without auto-fill the frame would not paint the palette's Window colour that SetPanelColor
  // sets.
  TransPanel->setAutoFillBackground(true);
  RGBLabel = new QLabel(this);
  RGBLabel->setObjectName(QStringLiteral("RGBLabel"));
  // The widest number of each channel is the widest grey's.
  QStringList rgbTexts;
  // Sizing for all 256 greys keeps the label's width fixed while the pointer moves over colours.
  for (int level = 0; level <= 255; ++level) rgbTexts << RgbLabelText(QColor(level, level, level));
  formparts::RoomForTexts(RGBLabel, rgbTexts);
  OKButton = formparts::Button(this, "OKButton", c.okButton, c.okHint);
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));

  layout_ = new QGridLayout(this);
  layout_->addWidget(Label1, 0, 0);
  layout_->addWidget(Label2, 0, 1);
  layout_->addWidget(Image1, 1, 0);
  layout_->addWidget(Image2, 1, 1);
  auto* pick = new QHBoxLayout();
  pick->addWidget(PickButton);
  pick->addWidget(TransPanel);
  pick->addWidget(RGBLabel, 1);
  // The pick row takes only column 0 of row 2, and OK and Cancel get no cell here.
  layout_->addLayout(pick, 2, 0);
}

Project& TTexturePickDialog::project() { return app_.project; }

QImage TTexturePickDialog::ReadTexture() {
  const Project& p = project();
  // With no selected texture this returns a null image and shows no message.
  if (!TextureSelected(p)) return {};
  return ReadBitmapOrSay(this, QString::fromStdString(p.Textures[p.SelectedTexture].Filename));
}

void TTexturePickDialog::StartPick() {
  PickActive = true;
  PickButton->setChecked(true);
  setCursor(Qt::PointingHandCursor);
}

void TTexturePickDialog::EndPick() {
  PickActive = false;
  PickButton->setChecked(false);
  unsetCursor();
}

bool TTexturePickDialog::TrackPointer(int x, int y, QColor& picked) {
  // Outside picking, `picked` and the swatch are left untouched.
  if (!PickActive) return false;
  const std::optional<QColor> c = Image1->PixelAt(x, y);
  // PixelAt gives nothing where the pointer is past the texture's pixels; the last picked colour
  // then stays shown.
  if (!c) return false;
  picked = *c;
  SetPanelColor(picked);
  RGBLabel->setText(RgbLabelText(picked));
  return true;
}

void TTexturePickDialog::SetPanelColor(const QColor& c) {
  QPalette palette = TransPanel->palette();
  palette.setColor(QPalette::Window, c);
  TransPanel->setPalette(palette);
  TransPanel->update();
}

void TTexturePickDialog::ReleasePictures() {
  Image1->Clear();
  Image2->Clear();
  unsetCursor();
}
