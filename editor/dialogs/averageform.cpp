/*
 * Picks the colour a texture's polygons show when drawn untextured. Image1 holds the texture, and
 * Image2 shows either the texture or color_, an image FilledLike makes from the texture and the
 * chosen colour. The base dialog's pick button starts a pick: pointer moves over Image1 store the
 * tracked colour in swatch_, and a click ends the pick and refills color_. A toggle button, or a
 * timer whose rate the scroll bar sets, switches Image2 between the two. Open reads the texture
 * and returns false without one. OK writes swatch_ to the selected texture, and both OK and reject
 * drop the images.
 */
#include "averageform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include "colortext.h"
#include "editorapp.h"
#include "formparts.h"
#include "imagebox.h"
#include "textures.h"

namespace {

constexpr int StartTogglesPerSecond = 2;

QString ToggleCaption(int n) { return QStringLiteral("Toggle Texture --> %1/sec").arg(n); }

}  // namespace

// AverageButton is the base dialog's PickButton under another name.
TAverageForm::TAverageForm(EditorApp& app, QWidget* parent)
    : TTexturePickDialog(app,
                         {"AverageForm", QStringLiteral("Texture Background Color"),
                          QStringLiteral("Background Color"),
                          QStringLiteral("Color That Will Be Used When The Polygons Are Shown UnTextured Within GPL"),
                          QStringLiteral("Pick Background Color"), QStringLiteral("Pick A Color In The Original Image"),
                          QStringLiteral("Save && Close"), QStringLiteral("Save Color & Close This Window")},
                         parent),
      AverageButton(PickButton),
      swatch_(SystemColorButtonFace) {
  AverageButton->setObjectName(QStringLiteral("AverageButton"));
  TransPanel->setToolTip(QStringLiteral("Picked Color"));
  ToggleButton = formparts::Button(this, "ToggleButton", QStringLiteral("Toggle Texture / Color"),
                                   QStringLiteral("Toggle The Right View Between Texture And Color"));
  ToggleCheckBox = new QCheckBox(QStringLiteral("Auto- Toggle --> 2/sec"), this);
  ToggleCheckBox->setObjectName(QStringLiteral("ToggleCheckBox"));
  ToggleCheckBox->setToolTip(QStringLiteral("Automatically Switch The Right View Between Texture And Color"));
  ToggleScrollBar = new QScrollBar(Qt::Horizontal, this);
  ToggleScrollBar->setObjectName(QStringLiteral("ToggleScrollBar"));
  ToggleScrollBar->setToolTip(QStringLiteral("Set Frequency Of Automatic Switching"));
  ToggleScrollBar->setRange(1, 30);
  ToggleScrollBar->setValue(StartTogglesPerSecond);
  ToggleScrollBar->setEnabled(false);
  QStringList toggleCaptions;
  // Every caption from 1 to 30 per second is passed to RoomForTexts, so the check box is given
  // room for any rate the scroll bar can set.
  for (int n = ToggleScrollBar->minimum(); n <= ToggleScrollBar->maximum(); ++n) toggleCaptions << ToggleCaption(n);
  formparts::RoomForTexts(ToggleCheckBox, toggleCaptions);
  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // Puts the button-face value into swatch_ and the panel before the first showing.
  SetSwatch(swatch_);

  QGridLayout* grid = Layout();
  auto* toggle = new QHBoxLayout();
  toggle->addWidget(ToggleButton);
  toggle->addWidget(ToggleCheckBox);
  // Rows 2 to 4 of column 1 in the grid the base dialog provides.
  grid->addLayout(toggle, 2, 1);
  grid->addWidget(ToggleScrollBar, 3, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  grid->addLayout(buttons, 4, 1);

  connect(AverageButton, &QToolButton::clicked, this, &TAverageForm::AverageButtonClick);
  connect(Image1, &TImage::MouseMove, this, &TAverageForm::Image1MouseMove);
  connect(Image1, &TImage::MouseDown, this, &TAverageForm::Image1MouseDown);
  connect(ToggleButton, &QPushButton::clicked, this, &TAverageForm::ToggleButtonClick);
  connect(ToggleCheckBox, &QCheckBox::toggled, this, &TAverageForm::ToggleCheckBoxClick);
  connect(ToggleScrollBar, &QScrollBar::valueChanged, this, &TAverageForm::ToggleScrollBarChange);
  connect(Timer1, &QTimer::timeout, this, &TAverageForm::Timer1Timer);
  connect(OKButton, &QPushButton::clicked, this, &TAverageForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TAverageForm::CancelButtonClick);
}

bool TAverageForm::Open() {
  texture_ = ReadTexture();
  if (texture_.isNull()) return false;
  // color_ starts out filled with the texture's stored BackColor, so Image2 shows the current
  // colour until a new one is clicked.
  color_ = FilledLike(texture_, ColorOfValue(project().Textures[project().SelectedTexture].BackColor));
  return true;
}

void TAverageForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // FormShow runs only for shows the program asks for, not when the window system shows the dialog
  // again, so a restored window keeps its state.
  if (!event->spontaneous()) FormShow();
}

void TAverageForm::FormShow() {
  EndPick();
  ToggleColorFlag = true;
  // Each showing starts with the button-face value in swatch_ and on the panel. OK stores whatever
  // swatch_ holds at that moment.
  SetSwatch(SystemColorButtonFace);
  {
    // The blockers keep ToggleCheckBoxClick and ToggleScrollBarChange from running on these
    // resets. The caption and interval those handlers would set are set directly below instead.
    const QSignalBlocker quiet(ToggleCheckBox);
    ToggleCheckBox->setChecked(false);
  }
  Timer1->stop();
  ToggleScrollBar->setEnabled(false);
  {
    const QSignalBlocker quiet(ToggleScrollBar);
    ToggleScrollBar->setValue(StartTogglesPerSecond);
  }
  ToggleCheckBox->setText(ToggleCaption(ToggleScrollBar->value()));
  Timer1->setInterval(ToggleIntervalMs(StartTogglesPerSecond));
  Image1->SetPicture(texture_);
  Image2->SetPicture(color_);
}

void TAverageForm::SetSwatch(int32_t value) {
  swatch_ = value;
  SetPanelColor(ColorOfValue(value));
}

void TAverageForm::ShowColor(bool color) { Image2->SetPicture(color ? color_ : texture_); }

void TAverageForm::AverageButtonClick() { StartPick(); }

void TAverageForm::Image1MouseMove(int x, int y) {
  QColor c;
  // swatch_ changes only when TrackPointer returns true.
  if (TrackPointer(x, y, c)) swatch_ = ColorValueOf(c);
}

void TAverageForm::Image1MouseDown(Qt::MouseButton, int, int) {
  // The click position is not used: color_ takes the last colour tracked on a move.
  EndPick();
  color_ = FilledLike(texture_, ColorOfValue(swatch_));
  Image2->SetPicture(color_);
}

void TAverageForm::ToggleButtonClick() {
  ToggleColorFlag = !ToggleColorFlag;
  ShowColor(ToggleColorFlag);
  // When the box was checked, unchecking it emits toggled, so ToggleCheckBoxClick stops Timer1 and
  // disables the scroll bar.
  ToggleCheckBox->setChecked(false);
}

void TAverageForm::ToggleCheckBoxClick() {
  // Turning the box on shows the colour at once; turning it off shows the texture.
  const bool on = ToggleCheckBox->isChecked();
  if (on)
    Timer1->start();
  else
    Timer1->stop();
  ShowColor(on);
  ToggleScrollBar->setEnabled(on);
}

void TAverageForm::ToggleScrollBarChange() {
  const int n = ToggleScrollBar->value();
  ToggleCheckBox->setText(ToggleCaption(n));
  Image2->update();
  // Setting the interval on an active QTimer restarts it with the new interval.
  Timer1->setInterval(ToggleIntervalMs(n));
}

void TAverageForm::Timer1Timer() {
  // Stopping and restarting makes the next interval start afresh. The picture follows
  // ToggleColorFlag before it flips, so successive ticks alternate between colour and texture.
  Timer1->stop();
  ShowColor(ToggleColorFlag);
  ToggleColorFlag = !ToggleColorFlag;
  Timer1->start();
}

void TAverageForm::OKButtonClick() {
  Timer1->stop();
  Project& p = project();
  // Writes the last tracked or reset swatch value to the selected texture before the images are
  // released.
  SetTextureBackColor(p, p.SelectedTexture, swatch_);
  Release();
  accept();
}

void TAverageForm::CancelButtonClick() { reject(); }

// Cancel, Escape and closing the window all come through here, so the timer stops and the images
// are freed on every way out except OK, which does the same itself.
void TAverageForm::reject() {
  Timer1->stop();
  Release();
  QDialog::reject();
}

void TAverageForm::Release() {
  // Both images and the base dialog's pictures are dropped, so a closed dialog holds no image.
  // Open has to read the texture again before the next showing.
  texture_ = color_ = QImage();
  ReleasePictures();
}
