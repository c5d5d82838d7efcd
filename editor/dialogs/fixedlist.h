// The editor's lists of fixed-width rows: their font, their making, their
// clicks and their selection.
#pragma once

#include <QAbstractItemView>
#include <QFont>
#include <QString>
#include <functional>
#include <vector>

class QListView;
class QPoint;
class RowListModel;

// "Courier New", 12 pixels high. The rows line up only in a fixed-pitch font:
// where it is not installed the style hint finds a substitute, and failing
// that the system's fixed font.
QFont ListFont();

// Rows longer than this are measured and drawn by the part in view: laying
// out a whole row of a volume with 100,000 planes takes seconds, and no
// screen shows more than a few hundred characters of it at once.
inline constexpr int LongRowLength = 1024;

// A list of the model's rows in the fixed-pitch font: not editable, every
// row one height (nothing measured per row), long rows drawn by the part in
// view, the model's rows selectable in the given mode.
QListView* MakeRowList(QWidget* parent, const char* name, RowListModel* model,
                       QAbstractItemView::SelectionMode mode);

// Runs handler on a click in the list and whenever its selection changes:
// a click may leave the selection as it was, and the keyboard changes it
// without a click.
void OnListClick(QListView* list, QObject* receiver, std::function<void()> handler);

// The text of the row under pos, for a hint: empty off the rows; a long row
// only as far as a hint on a screen can show.
QString RowHintAt(const QListView* list, const QPoint& pos);

// The selected rows, ascending, below Limit: a list not refilled since its
// items went may hold rows that name nothing.
std::vector<int> SelectedListRows(const QAbstractItemView* list, int Limit);
