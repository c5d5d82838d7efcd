/*
 * Prints text lines on a QPrinter at the font's line spacing, starting a new page when the next
 * row would pass the bottom of the printable area; PrintFont first turns a pixel-sized screen font
 * into points so that the text keeps its size on paper.
 */
#include "printout.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>

namespace {

constexpr double ScreenDotsPerInch = 96;  // the pixel sizes of the editor's fonts assume it
constexpr double PointsPerInch = 72;

}  // namespace

QFont PrintFont(const QFont& screenFont) {
  QFont f = screenFont;
  // Pixel size 12 becomes 12 * 72 / 96 = 9 points; a font sized in points reports a pixel size of
  // -1 and is returned as it is.
  if (f.pixelSize() > 0) f.setPointSizeF(f.pixelSize() * PointsPerInch / ScreenDotsPerInch);
  return f;
}

bool PrintLines(QPrinter& printer, const std::vector<std::string>& lines, const QFont& font,
                QString* error) {
  QPainter painter;
  if (!painter.begin(&printer)) {
    if (error) *error = QStringLiteral("The printer could not be opened.");
    return false;
  }
  painter.setFont(font);
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double lineHeight = metrics.lineSpacing();
  const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
  const double bottom = page.height();
  double y = 0;
  bool complete = true;
  for (const std::string& line : lines) {
    // The y > 0 test puts at least one line on each page, so a line taller than the page still
    // prints.
    if (y > 0 && y + lineHeight > bottom) {
      if (!printer.newPage()) {
        complete = false;
        break;
      }
      y = 0;
    }
    painter.drawText(QPointF(0, y + metrics.ascent()), QString::fromStdString(line));
    y += lineHeight;
  }
  const bool ended = painter.end();
  if (!complete || !ended || printer.printerState() == QPrinter::Error || printer.printerState() == QPrinter::Aborted) {
    if (error) *error = QStringLiteral("The project data could not be printed.");
    return false;
  }
  return true;
}
