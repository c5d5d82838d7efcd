/*
 * Builds the editor's row lists. ListFont picks a fixed-pitch font, and MakeRowList makes a
 * QListView over a RowListModel with that font and a LongRowDelegate. OnListClick sends clicks and
 * selection changes to one handler, and RowHintAt and SelectedListRows read a row's text and the
 * selection. Because every character has the same advance, the delegate works out a long row's
 * width and the slice in view by arithmetic and never lays out the whole row.
 */
#include "fixedlist.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QItemSelectionModel>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cmath>

#include "rowlistmodel.h"

namespace {

// Slices of a long row start at a multiple of this many characters: glyph
// positions are multiples of 1/64 pixel, so such a slice starts on a whole
// pixel and its glyphs fall where they fall in the whole row.
constexpr qsizetype SliceStep = 64;

// Draws and measures a long row by the part in view. Every character of the
// fixed-pitch font has one advance, so a character's place is its index
// times the advance.
class LongRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The style measures the first LongRowLength characters, with their margins and decoration, and
  // the rest are added as count times advance. Example: 100,000 characters at advance 7.2 add
  // ceil(98,976 × 7.2) = 712,628 pixels.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const qsizetype length = opt.text.size();
    if (length <= LongRowLength) return QStyledItemDelegate::sizeHint(option, index);
    opt.text.truncate(LongRowLength);
    QSize size = Style(opt)->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
    const double rest = static_cast<double>(length - LongRowLength) * Advance(opt);
    // Clamped to QWIDGETSIZE_MAX so a very long row cannot overflow the int width.
    size.setWidth(static_cast<int>(std::min<double>(size.width() + std::ceil(rest), QWIDGETSIZE_MAX)));
    return size;
  }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const qsizetype length = opt.text.size();
    const auto* view = qobject_cast<const QAbstractItemView*>(opt.widget);
    // Without an item view there is no viewport to clip against, so the whole row is drawn the
    // ordinary way.
    if (length <= LongRowLength || !view) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    const QStyle* style = Style(opt);
    // The text is taken to start this far right of the item's left edge: the style's focus-frame
    // margin plus one pixel.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
    const double advance = Advance(opt);
    const QRect inView = view->viewport()->rect();
    // The viewport's left and right edges as character positions in the row. Example: viewport
    // 0..799, opt.rect.left() = -10000, margin 3, advance 7.2 give from = 1388.47 and to =
    // 1499.58.
    const double from = (inView.left() - opt.rect.left() - margin) / advance;
    const double to = (inView.right() + 1 - opt.rect.left() - margin) / advance;
    // Rounded down to a multiple of SliceStep and kept inside 0..length: 1388 becomes 1344. A
    // negative from divides toward zero, so it becomes 0.
    const qsizetype first =
        std::clamp<qsizetype>(static_cast<qsizetype>(std::floor(from)) / SliceStep * SliceStep, 0, length);
    // One extra character covers a glyph cut by the right edge: ceil(1499.58) + 1 = 1501, kept
    // between first and length.
    const qsizetype end = std::clamp<qsizetype>(static_cast<qsizetype>(std::ceil(to)) + 1, first, length);
    QRect part = opt.rect;
    // The slice's rectangle starts at first × advance, rounded: 1344 × 7.2 = 9676.8 gives 9677
    // pixels right of the row's start.
    part.setLeft(opt.rect.left() + static_cast<int>(std::lround(static_cast<double>(first) * advance)));
    // Room for the slice and its margins, so that it is elided only where
    // the whole row would be: at the row's end.
    if (end < length) {
      // Example: 157 characters × 7.2 = 1130.4 rounds up to 1131, plus 2 × 3 margin plus 2 gives
      // 1139, never past the row's own right edge.
      const int width = 2 * margin + static_cast<int>(std::ceil(static_cast<double>(end - first) * advance)) + 2;
      part.setRight(std::min(opt.rect.right(), part.left() + width - 1));
    }
    // Only the slice's text reaches the style, so the drawing cost follows the viewport's width,
    // not the row's length.
    opt.text = opt.text.mid(first, end - first);
    opt.rect = part;
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
  }

 private:
  static const QStyle* Style(const QStyleOptionViewItem& opt) {
    return opt.widget ? opt.widget->style() : QApplication::style();
  }
  static double Advance(const QStyleOptionViewItem& opt) {
    // The advance of '0' stands for every character of a fixed-pitch font. A floor of 1 keeps the
    // divisions in paint finite.
    return std::max(QFontMetricsF(opt.font).horizontalAdvance(QLatin1Char('0')), 1.0);
  }
};

}  // namespace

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

QListView* MakeRowList(QWidget* parent, const char* name, RowListModel* model,
                       QAbstractItemView::SelectionMode mode) {
  auto* list = new QListView(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setFont(ListFont());
  list->setSelectionMode(mode);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The view measures one row and uses that height for all of them, so no row is measured just to
  // place it.
  list->setUniformItemSizes(true);
  // The delegate is parented to the list and is deleted with it.
  list->setItemDelegate(new LongRowDelegate(list));
  list->setModel(model);
  return list;
}

// Both connections use receiver as their context, so they end when receiver is destroyed. A click
// that also changes the selection runs the handler twice.
void OnListClick(QListView* list, QObject* receiver, std::function<void()> handler) {
  QObject::connect(list, &QListView::clicked, receiver, [handler] { handler(); });
  // The selection model is fetched now. A later setModel on the list installs a new selection
  // model, and this connection would no longer fire.
  QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, receiver,
                   [handler] { handler(); });
}

QString RowHintAt(const QListView* list, const QPoint& pos) {
  const QModelIndex index = list->indexAt(pos);
  if (!index.isValid()) return {};
  // Takes the display-role text of the row under pos.
  return index.data().toString().left(LongRowLength);
}

std::vector<int> SelectedListRows(const QAbstractItemView* list, int Limit) {
  std::vector<int> rows;
  const QItemSelectionModel* selection = list->selectionModel();
  if (!selection || !list->model()) return rows;
  // Rows are limited both by the model's current count and by Limit, since selection ranges can
  // reach past either.
  const int n = std::min(list->model()->rowCount(), Limit);
  for (const QItemSelectionRange& range : selection->selection()) {
    for (int r = std::max(range.top(), 0); r <= range.bottom() && r < n; ++r) rows.push_back(r);
  }
  // Ranges can overlap and come in any order. Example: ranges 5..6 and 2..5 give 5,6,2,3,4,5,
  // which becomes 2,3,4,5,6.
  std::sort(rows.begin(), rows.end());
  rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
  return rows;
}
