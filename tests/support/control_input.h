// Typing into a dialog's boxes and choosing from its lists as a user does,
// which setting them from code is not: the dialog's handlers run.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTest>

// The box's text replaced by keystrokes, the box having the focus.
inline void TypeInto(QLineEdit* box, const QString& text) {
  box->setFocus();
  box->selectAll();
  QTest::keyClicks(box, text);
}

// An entry of a drop-down list picked, as a click on it would.
inline void ChooseEntry(QComboBox* box, int row) {
  box->setCurrentIndex(row);
  emit box->activated(row);
}
