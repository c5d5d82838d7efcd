// The editor's lists of fixed-width rows: their font and their selection.
#pragma once

#include <QFont>
#include <vector>

class QAbstractItemView;

// "Courier New", 12 pixels high. The rows line up only in a fixed-pitch font:
// where it is not installed the style hint finds a substitute, and failing
// that the system's fixed font.
QFont ListFont();

// The selected rows, ascending, below Limit: a list not refilled since its
// items went may hold rows that name nothing.
std::vector<int> SelectedListRows(const QAbstractItemView* list, int Limit);
