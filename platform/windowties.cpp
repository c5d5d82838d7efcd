#include "windowties.h"

#include <xcb/xcb.h>

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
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

// WM_TRANSIENT_FOR naming the root window: the window is transient for every
// window of the program (its window group), so a window manager keeps it
// above each of them, also above one the user raises while it is shown.
// Transient for its opener alone, it would go under another window that
// stays on top when that one is raised, and the program would seem frozen.
void MakeTransientForProgram(QWidget* modal) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  QWindow* handle = modal->windowHandle();
  if (!c || !handle || !handle->handle() || !modal->isVisible()) return;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (!screen) return;
  const xcb_window_t root = screen->root;
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(handle->winId()), XCB_ATOM_WM_TRANSIENT_FOR,
                      XCB_ATOM_WINDOW, 32, 1, &root);
  xcb_flush(c);
}

// The ties of a modal showing last while it does. A window shown modally at
// one time and as a window of its own at another (the texture library) would
// otherwise keep them, and the window manager would keep it above every
// window of the program, the ones it opens too.
class ModalTies : public QObject {
 public:
  explicit ModalTies(QWidget* modal) : QObject(modal) {}

  void Tie(QWidget* owner, bool forProgram) {
    auto* modal = static_cast<QWidget*>(parent());
    QWindow* window = modal->windowHandle();
    if (!tied_) {
      own_ = window->transientParent();
      tied_ = true;
    }
    window->setFlag(Qt::WindowStaysOnTopHint, StaysOnTop(modal) || StayOnTopWindowShown(modal));
    if (owner) {
      owner->winId();
      window->setTransientParent(owner->windowHandle());
    }
    forProgram_ = forProgram;
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* modal = static_cast<QWidget*>(parent());
    if (watched != modal) return false;
    // The toolkit writes WM_TRANSIENT_FOR from the transient parent whenever
    // it maps the window, so the tie to the program follows once it is mapped.
    if (event->type() == QEvent::Show && forProgram_ && modal->isModal())
      QMetaObject::invokeMethod(this, [modal] { MakeTransientForProgram(modal); }, Qt::QueuedConnection);
    else if (event->type() == QEvent::Hide && !event->spontaneous())
      Untie();
    return false;
  }

 private:
  // Back to the window's own: transient for the window it had, kept on top
  // only when it stays on top itself.
  void Untie() {
    auto* modal = static_cast<QWidget*>(parent());
    forProgram_ = false;
    if (!tied_) return;
    tied_ = false;
    if (QWindow* window = modal->windowHandle()) {
      window->setTransientParent(own_);
      window->setFlag(Qt::WindowStaysOnTopHint, StaysOnTop(modal));
    }
  }

  bool tied_ = false, forProgram_ = false;
  QPointer<QWindow> own_;
};

ModalTies* TiesOf(QWidget* modal) {
  constexpr char Ties[] = "kestranoModalTies";
  auto* ties = static_cast<ModalTies*>(modal->property(Ties).value<QObject*>());
  if (!ties) {
    ties = new ModalTies(modal);
    modal->setProperty(Ties, QVariant::fromValue<QObject*>(ties));
    modal->installEventFilter(ties);
  }
  return ties;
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
  if (!modal->windowHandle()) return;
  // A box opened from a modal window stays tied to that one, which the
  // window manager then keeps below it; any other is tied to the program.
  TiesOf(modal)->Tie(owner, !(owner && owner->isModal()));
}

int ExecFrom(QDialog& dialog, QWidget* opener) {
  TieToOpener(&dialog, opener);
  return dialog.exec();
}

}  // namespace platform
