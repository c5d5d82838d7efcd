// Mouse clicks on the rows of a dialog's list, as a user makes them.
#pragma once

#include <gtest/gtest.h>

#include <QListView>
#include <QTest>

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
