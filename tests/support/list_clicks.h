// Mouse clicks on the rows of a dialog's list, as a user makes them, and the
// rows chosen or read from code.
#pragma once

#include <gtest/gtest.h>

#include <QListView>
#include <QStringList>
#include <QTest>
#include <initializer_list>

inline void ClickListRow(QListView* list, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  const QRect r = list->visualRect(list->model()->index(row, 0));
  ASSERT_TRUE(r.isValid()) << row;
  QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, r.center());
}

inline void DoubleClickListRow(QListView* list, int row) {
  const QRect r = list->visualRect(list->model()->index(row, 0));
  ASSERT_TRUE(r.isValid()) << row;
  QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
}

// Exactly these rows selected, one after the other, as the keyboard would:
// each change of the selection runs the list's handler.
inline void SelectListRows(QAbstractItemView* list, std::initializer_list<int> rows) {
  list->clearSelection();
  for (int r : rows) list->selectionModel()->select(list->model()->index(r, 0), QItemSelectionModel::Select);
}

inline int ListRowCount(const QAbstractItemView* list) { return list->model()->rowCount(); }

inline QString ListRowText(const QAbstractItemView* list, int row) {
  return list->model()->index(row, 0).data().toString();
}

inline QStringList ListRows(const QAbstractItemView* list) {
  QStringList rows;
  for (int i = 0; i < ListRowCount(list); ++i) rows << ListRowText(list, i);
  return rows;
}

inline bool NoListRowSelected(const QAbstractItemView* list) { return !list->selectionModel()->hasSelection(); }
