#include "fixedlist.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QListWidget>
#include <algorithm>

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

std::vector<int> SelectedListRows(const QListWidget* list, int Limit) {
  std::vector<int> rows;
  const int n = std::min(list->count(), Limit);
  for (const QListWidgetItem* item : list->selectedItems()) {
    const int r = list->row(item);
    if (r >= 0 && r < n) rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  return rows;
}
