// Small pieces the dialogs build their controls from.
#pragma once

#include <QAbstractButton>
#include <QGridLayout>
#include <QPushButton>
#include <QString>

namespace formparts {

// A small modal dialog: a title and its close button, no resizing.
constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                             Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                             Qt::WindowCloseButtonHint;

// A push button named by its role, with its hint; it never becomes the
// default button by taking the focus.
inline QPushButton* Button(QWidget* parent, const char* name, const QString& caption, const QString& hint = {}) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) b->setToolTip(hint);
  b->setAutoDefault(false);
  return b;
}

// The transform dialogs' four buttons: the two actions above Undo and Cancel.
inline QGridLayout* ButtonGrid(QPushButton* all, QPushButton* selected, QPushButton* undo, QPushButton* cancel) {
  auto* grid = new QGridLayout();
  grid->addWidget(all, 0, 0);
  grid->addWidget(selected, 0, 1);
  grid->addWidget(undo, 1, 0);
  grid->addWidget(cancel, 1, 1);
  return grid;
}

// Names a control and gives it its hint.
template <typename Control>
Control* Named(Control* c, const char* name, const QString& hint = {}) {
  c->setObjectName(QString::fromLatin1(name));
  if (!hint.isEmpty()) c->setToolTip(hint);
  return c;
}

// Turns a radio button off, which its exclusive group would not allow.
inline void SetOff(QAbstractButton* radio) {
  const bool exclusive = radio->autoExclusive();
  radio->setAutoExclusive(false);
  radio->setChecked(false);
  radio->setAutoExclusive(exclusive);
}

}  // namespace formparts
