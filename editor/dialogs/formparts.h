// Small pieces the dialogs build their controls from.
#pragma once

#include <QAbstractButton>
#include <QGridLayout>
#include <QGroupBox>
#include <QLayout>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace formparts {

// Title-bar hints that window managers on X11 read: only the buttons named
// here; no minimise or maximise button. A fixed border also needs a fixed
// size (FixSize), since X11 has no flag for it.

// A dialog border with the title bar's close button.
constexpr Qt::WindowFlags FixedDialogFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
// A title bar without buttons: the window closes through its own.
constexpr Qt::WindowFlags NoButtonsDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
constexpr Qt::WindowFlags NoButtonsOnTopFlags = NoButtonsDialogFlags | Qt::WindowStaysOnTopHint;

// The window keeps the size its layout gives it.
inline void FixSize(QWidget* window) {
  if (window->layout()) window->layout()->setSizeConstraint(QLayout::SetFixedSize);
}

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

// A control whose text changes while its window is shown gets the room of
// the widest text it takes, from the start: otherwise the window grows under
// the pointer when a longer text comes.
template <typename Control>
void RoomForTexts(Control* c, const QStringList& texts) {
  const QString shown = c->text();
  int widest = c->minimumWidth();
  for (const QString& t : texts) {
    c->setText(t);
    widest = std::max(widest, c->sizeHint().width());
  }
  c->setText(shown);
  c->setMinimumWidth(widest);
}

// A group box as narrow as its title and its contents allow: the style's own
// minimum keeps room for its title that it never draws into.
inline void FitGroupBox(QGroupBox* group) {
  QStyleOptionGroupBox option;
  option.initFrom(group);
  option.text = group->title();
  option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
  option.textAlignment = group->alignment();
  const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
  const int contents = group->layout() ? group->layout()->totalMinimumSize().width() : 0;
  group->setMinimumWidth(std::max(contents, title.right() + 1 + title.left()));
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
