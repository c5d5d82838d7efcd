/*
 * Picks the list font: Courier New at 12 pixels, or the system fixed font when the resolved font
 * is not fixed-pitch.
 */
#include "listfont.h"

#include <QFontDatabase>
#include <QFontInfo>

QFont ListFont() {
  constexpr int PixelHeight = 12;
  QFont f(QStringLiteral("Courier New"));
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(PixelHeight);
  if (!QFontInfo(f).fixedPitch()) {
    f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPixelSize(PixelHeight);
  }
  return f;
}
