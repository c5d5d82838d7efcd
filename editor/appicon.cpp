#include "appicon.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>

namespace {

// Drawn on a grid of 64 units, scaled to each size.
constexpr qreal Grid = 64;
// The sizes window managers and task bars ask for.
constexpr int Sizes[] = {16, 24, 32, 48, 64, 128};

QPixmap Draw(int side) {
  QPixmap pixmap(side, side);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.scale(side / Grid, side / Grid);

  QPainterPath tile;
  tile.addRoundedRect(QRectF(2, 2, 60, 60), 11, 11);
  QLinearGradient sky(0, 2, 0, 62);
  sky.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
  sky.setColorAt(1, QColor(0x0b, 0x25, 0x45));
  p.fillPath(tile, sky);

  // The kerb: red and white blocks along the bottom edge.
  p.save();
  p.setClipPath(tile);
  for (int i = 0; i < 8; ++i)
    p.fillRect(QRectF(2 + i * 7.5, 49, 7.5, 9), i % 2 ? QColor(Qt::white) : QColor(0xd6, 0x28, 0x28));
  p.restore();

  // The box: its front face textured, its edges white.
  const QPointF front[] = {{13, 21}, {37, 21}, {37, 45}, {13, 45}};
  const QPointF offset(12, -9);
  QPolygonF face;
  for (const QPointF& c : front) face << c;
  QLinearGradient grain(13, 21, 37, 45);
  grain.setColorAt(0, QColor(0xf7, 0x7f, 0x00));
  grain.setColorAt(1, QColor(0xfc, 0xbf, 0x49));
  p.setPen(Qt::NoPen);
  p.setBrush(grain);
  p.drawPolygon(face);
  const qreal pen = std::max<qreal>(2.5, Grid / side);  // never thinner than a pixel
  p.setPen(QPen(Qt::white, pen, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPolygon(face);
  QPolygonF back;
  for (const QPointF& c : front) back << c + offset;
  p.drawPolyline(QPolygonF() << back[3] << back[0] << back[1] << back[2]);
  for (int i : {0, 1, 2}) p.drawLine(front[i], back[i]);
  return pixmap;
}

}  // namespace

QIcon ApplicationIcon() {
  QIcon icon;
  for (int side : Sizes) icon.addPixmap(Draw(side));
  return icon;
}
