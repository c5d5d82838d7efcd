#include "windowties.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>
#include <QWindow>

namespace platform {
namespace {

bool StaysOnTop(const QWidget* w) { return w->windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

// Another shown window of ours that a window manager keeps above the rest.
bool StayOnTopWindowShown(const QWidget* modal) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != modal && w->isVisible() && w->isWindow() && StaysOnTop(w)) return true;
  return false;
}

QWidget* ShownWindow(QWidget* w, const QWidget* modal) {
  if (!w) return nullptr;
  w = w->window();
  return w != modal && w->isVisible() ? w : nullptr;
}

}  // namespace

QWidget* OwnerWindow(QWidget* opener, const QWidget* modal) {
  if (QWidget* w = ShownWindow(opener, modal)) return w;
  // The opener stepped aside (a dialog hides itself before the manual entry).
  if (QWidget* w = ShownWindow(QApplication::activeModalWidget(), modal)) return w;
  if (QWidget* w = ShownWindow(QApplication::activeWindow(), modal)) return w;
  for (QWidget* w = opener; w; w = w->parentWidget())
    if (QWidget* shown = ShownWindow(w, modal)) return shown;
  return nullptr;
}

void TieToOpener(QWidget* modal, QWidget* opener) {
  if (!modal) return;
  QWidget* owner = OwnerWindow(opener, modal);
  modal->winId();  // the native window, whose ties the window manager reads when it is shown
  QWindow* window = modal->windowHandle();
  if (!window) return;
  window->setFlag(Qt::WindowStaysOnTopHint, StaysOnTop(modal) || StayOnTopWindowShown(modal));
  if (owner) {
    owner->winId();
    window->setTransientParent(owner->windowHandle());
  }
}

int ExecFrom(QDialog& dialog, QWidget* opener) {
  TieToOpener(&dialog, opener);
  return dialog.exec();
}

}  // namespace platform
