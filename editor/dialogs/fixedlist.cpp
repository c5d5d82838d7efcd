#include "fixedlist.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QAbstractItemView>
#include <QItemSelectionModel>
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

std::vector<int> SelectedListRows(const QAbstractItemView* list, int Limit) {
  std::vector<int> rows;
  const QItemSelectionModel* selection = list->selectionModel();
  if (!selection || !list->model()) return rows;
  const int n = std::min(list->model()->rowCount(), Limit);
  for (const QItemSelectionRange& range : selection->selection()) {
    for (int r = std::max(range.top(), 0); r <= range.bottom() && r < n; ++r) rows.push_back(r);
  }
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}
