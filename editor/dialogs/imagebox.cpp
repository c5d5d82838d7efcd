/*
 * Provides TImage, a widget that draws one picture and reports the mouse over it, plus the picture
 * helpers the texture dialogs share. A LastPress filter installed on the application records the
 * time of every mouse press. When a TImage is shown by the program, it takes that time as the
 * start of a click run and swallows presses that continue the run within the double-click
 * interval. The free functions read and write BMP files, build mask and one-colour images, and
 * convert between QColor and the 00BBGGRR value layout.
 */
#include "imagebox.h"

#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QStyleHints>

#include "colortext.h"
#include "prompts.h"
#include "textfile.h"
#include "texture.h"
#include "textures.h"

namespace {

// The time of the last mouse press anywhere in the program, so a picture
// shown since can tell a press that goes on with a double-click from a
// first one.
class LastPress : public QObject {
 public:
  // Empty until the first press anywhere in the application.
  std::optional<quint64> time;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
      time = static_cast<QInputEvent*>(event)->timestamp();
    // Only watches: the event still goes on to its target.
    return QObject::eventFilter(watched, event);
  }
};

LastPress& Presses() {
  // Created once, on the first call, and parented to qApp so it lives as long as the application.
  // The first call needs qApp to exist.
  static LastPress* presses = [] {
    auto* f = new LastPress;
    f->setParent(qApp);
    qApp->installEventFilter(f);
    return f;
  }();
  return *presses;
}

}  // namespace

QImage ReadBitmapOrSay(QWidget* parent, const QString& path) {
  std::string why;
  const QImage picture = view::ReadBitmapPicture(path, &why);
  // When the reader gives no reason, a general message naming the path is shown instead.
  if (picture.isNull())
    platform::ShowError(parent,
                        QString::fromStdString(why.empty() ? UnreadableBitmapMessage(path.toStdString()) : why));
  return picture;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  Presses();  // watching from the start, before any window with a picture is shown
}

void TImage::SetPicture(const QImage& picture) {
  picture_ = picture;
  update();
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  update();
}

std::optional<QColor> TImage::PixelAt(int x, int y) const {
  if (picture_.isNull()) return std::nullopt;
  if (stretch_) {
    if (width() <= 0 || height() <= 0) return std::nullopt;
    // A stretched picture maps control pixels onto picture pixels. Example: picture 64 wide,
    // control 256 wide, x = 200 gives 200 × 64 / 256 = 50.
    x = x * picture_.width() / width();
    y = y * picture_.height() / height();
  }
  // At natural size, points right of or below the picture fall outside it and give nothing.
  if (!picture_.valid(x, y)) return std::nullopt;
  return picture_.pixelColor(x, y);
}

void TImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // With no picture nothing is drawn, and because the widget is not marked opaque, its background
  // shows.
  if (picture_.isNull()) return;
  if (stretch_)
    painter.drawImage(rect(), picture_);
  else
    painter.drawImage(QPoint(0, 0), picture_);
}

void TImage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Spontaneous show events come from the window system. Only a show made by the program starts
  // watching for a run of clicks begun elsewhere.
  if (!event->spontaneous()) earlierPress_ = Presses().time;
}

bool TImage::ContinuesEarlierClicks(quint64 timestamp) {
  // Presses closer together than a double-click's are one run of clicks.
  const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  // The >= test keeps the unsigned subtraction from wrapping. Example: interval 400, earlier press
  // 1000, press at 1250 gives 250 < 400, so it is swallowed and 1250 becomes the run's last press;
  // a press at 1700 gives 450 and is reported.
  if (earlierPress_ && timestamp >= *earlierPress_ && timestamp - *earlierPress_ < interval) {
    earlierPress_ = timestamp;
    return true;
  }
  // Once a press breaks the run, every later press is reported.
  earlierPress_.reset();
  return false;
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseMove(p.x(), p.y());
}

void TImage::mousePressEvent(QMouseEvent* event) {
  // Presses and double-clicks both go through the same test, so a run is swallowed whether the
  // system reports its presses as single or double clicks.
  if (ContinuesEarlierClicks(event->timestamp())) return;
  const QPoint p = event->position().toPoint();
  emit MouseDown(event->button(), p.x(), p.y());
}

void TImage::mouseDoubleClickEvent(QMouseEvent* event) {
  if (ContinuesEarlierClicks(event->timestamp())) return;
  emit DblClick();
}

int32_t ColorValueOf(const QColor& c) {
  // Red sits in the low byte. Example: (12, 34, 56) gives 0x38220C.
  return static_cast<int32_t>(c.red() | (c.green() << 8) | (c.blue() << 16));
}

QColor ColorOfValue(int32_t value) {
  const int32_t rgb = ResolveColor(value);
  // The bytes are unpacked in the same order ColorValueOf packs them.
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

QString RgbLabelText(const QColor& c) {
  return QStringLiteral("RGB: %1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

QImage TransparencyMask(const QImage& source, const QColor& transparent) {
  // Converting to RGB32 makes every scan line a row of QRgb values, whatever the source format.
  const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
  QImage mask(rgb.size(), QImage::Format_RGB32);
  const QRgb key = transparent.rgb() & 0xFFFFFF;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    auto* out = reinterpret_cast<QRgb*>(mask.scanLine(y));
    // Only the low 24 bits are compared, so the alpha byte never affects the match.
    for (int x = 0; x < rgb.width(); ++x) out[x] = (in[x] & 0xFFFFFF) == key ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
  }
  return mask;
}

QImage FilledLike(const QImage& source, const QColor& color) {
  QImage filled(source.size(), QImage::Format_RGB32);
  filled.fill(color.rgb());
  return filled;
}

bool WriteBitmapFile(const QImage& picture, const QString& path, std::string& error) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The picture is encoded into memory first, so the file is written in one call. RGB888 makes the
  // BMP 24-bit.
  if (picture.isNull() || !picture.convertToFormat(QImage::Format_RGB888).save(&buffer, "BMP")) {
    error = "The picture could not be made into a bitmap.";
    return false;
  }
  return WriteFileAtomic(path.toStdString(), std::string_view(bytes.constData(), bytes.size()), error);
}
