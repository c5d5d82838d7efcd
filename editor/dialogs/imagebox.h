// The picture control of the texture dialogs, and the picture work they
// share: reading bitmaps, mask and colour images, Windows colour values of
// pixels, writing a picture as a bitmap file.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>

// A picture drawn at its natural size from the top-left corner, or
// stretched over the whole control; reports the mouse in control pixels.
// A press that goes on with a run of clicks begun before the control was
// shown (the third click of a triple-click whose double-click opened the
// window) is no click on the picture and is not reported.
class TImage : public QWidget {
  Q_OBJECT

 public:
  explicit TImage(QWidget* parent = nullptr);

  void SetPicture(const QImage& picture);
  void Clear() { SetPicture(QImage()); }
  const QImage& Picture() const { return picture_; }
  void SetStretch(bool stretch);

  // The picture's pixel under a control point; none outside the picture
  // (a natural-size picture smaller than the control).
  std::optional<QColor> PixelAt(int x, int y) const;

 signals:
  void MouseMove(int x, int y);
  void MouseDown(Qt::MouseButton button, int x, int y);
  void DblClick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  // Whether a press at this time goes on with the clicks begun before the
  // control was shown; each such press carries that run on.
  bool ContinuesEarlierClicks(quint64 timestamp);

  QImage picture_;
  bool stretch_ = false;
  std::optional<quint64> earlierPress_;  // the last press of that run
};

// The bitmap file as a picture; a null picture after saying that it could
// not be read.
QImage ReadBitmapOrSay(QWidget* parent, const QString& path);

// 00BBGGRR of an RGB colour, and the colour of a Windows colour value
// (system colours resolved).
int32_t ColorValueOf(const QColor& c);
QColor ColorOfValue(int32_t value);

// "RGB: 12,34,56".
QString RgbLabelText(const QColor& c);

// Pixels of the transparent colour black, every other one white.
QImage TransparencyMask(const QImage& source, const QColor& transparent);
// A picture of the source's size in one colour.
QImage FilledLike(const QImage& source, const QColor& color);

// Writes the picture as a 24-bit BMP file through a temporary file, so a
// failed write leaves what was there; false with the reason.
bool WriteBitmapFile(const QImage& picture, const QString& path, std::string& error);
