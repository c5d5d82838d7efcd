#include "windowframe.h"

#include <xcb/xcb.h>

#include <QEvent>
#include <QGuiApplication>
#include <QMargins>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QVariant>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace platform {
namespace {

// The Motif hints that window managers read (_MOTIF_WM_HINTS).
constexpr uint32_t HintFunctions = 1, HintDecorations = 2;
constexpr uint32_t FuncResize = 2, FuncMove = 4, FuncMinimize = 8, FuncMaximize = 16, FuncClose = 32;
constexpr uint32_t DecorBorder = 2, DecorResizeHandle = 4, DecorTitle = 8, DecorMenu = 16, DecorMinimize = 32,
                        DecorMaximize = 64;

struct MotifHints {
  uint32_t flags, functions, decorations;
  int32_t inputMode;
  uint32_t status;
};

xcb_atom_t MotifAtom(xcb_connection_t* c) {
  static xcb_atom_t atom = XCB_ATOM_NONE;
  if (atom == XCB_ATOM_NONE) {
    constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
    if (reply) atom = reply->atom;
    std::free(reply);
  }
  return atom;
}

void WriteFunctions(QWidget* window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  if (!c || !window->isWindow()) return;
  const Qt::WindowFlags f = window->windowFlags();
  if (f.testFlag(Qt::FramelessWindowHint)) return;
  const bool resizable = window->minimumSize() != window->maximumSize();
  MotifHints hints{HintFunctions | HintDecorations, FuncMove, DecorBorder | DecorTitle, 0, 0};
  if (resizable) {
    hints.functions |= FuncResize;
    hints.decorations |= DecorResizeHandle;
  }
  if (f.testFlag(Qt::WindowCloseButtonHint)) hints.functions |= FuncClose;
  if (f.testFlag(Qt::WindowSystemMenuHint)) hints.decorations |= DecorMenu;
  if (f.testFlag(Qt::WindowMinimizeButtonHint)) {
    hints.functions |= FuncMinimize;
    hints.decorations |= DecorMinimize;
  }
  if (f.testFlag(Qt::WindowMaximizeButtonHint)) {
    hints.functions |= FuncMaximize;
    hints.decorations |= DecorMaximize;
  }
  const xcb_atom_t atom = MotifAtom(c);
  if (atom == XCB_ATOM_NONE) return;
  // The platform window's own id: the toolkit makes a new X window when the
  // stay-on-top hint of a window changed, which the widget's id may not follow.
  QWindow* handle = window->windowHandle();
  const auto id = static_cast<xcb_window_t>(handle ? handle->winId() : window->winId());
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom, atom, 32, 5, &hints);
  xcb_flush(c);
}

// Writes the hints when the window is about to be mapped, and once more when
// it is: the toolkit writes its own whenever it makes the X window, which it
// may do anew while showing it. Window managers follow a change of the hints.
class FrameFunctions : public QObject {
 public:
  explicit FrameFunctions(QWidget* window) : QObject(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      auto* window = static_cast<QWidget*>(watched);
      WriteFunctions(window);
      QMetaObject::invokeMethod(
          this, [window] { if (window->isVisible()) WriteFunctions(window); }, Qt::QueuedConnection);
    }
    return false;
  }
};

// The toolkit asks the X server to move a window, and tells the window
// manager that the program placed it, only when the place differs from the
// one it knows. When the manager let go of the window it moved it to its
// frame's corner, and on a busy desktop that news may not have come in yet:
// the window would come back there, a title bar's height above its place, or
// wherever the manager puts windows of no given place.
void PlaceNativeWindow(QWidget* window, const QRect& place) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* c = x11 ? x11->connection() : nullptr;
  QWindow* handle = window->windowHandle();
  // A window closed lost its X window; the one made anew starts at the place.
  if (!c || !handle || !handle->handle()) return;
  const qreal ratio = handle->devicePixelRatio();
  const uint32_t values[] = {uint32_t(qRound(place.x() * ratio)), uint32_t(qRound(place.y() * ratio)),
                             uint32_t(qRound(place.width() * ratio)), uint32_t(qRound(place.height() * ratio))};
  constexpr uint16_t mask =
      XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT;
  xcb_configure_window(c, static_cast<xcb_window_t>(handle->winId()), mask, values);
  xcb_flush(c);
  handle->setGeometry(place);  // given by the program, even when unchanged
}

// Takes note of where a window is when the program hides it, and puts it
// there again, before it is mapped, when the program shows it again. The
// place is the client window's: once a window manager has let go of a
// window, the toolkit's idea of it may be the frame's corner instead.
//
// A window hidden maximised comes back at the place it had before, as large
// as it was then: the window manager forgets the state of a window it lets
// go of, and restores a window mapped maximised to the maximised size.
class PlaceKeeper : public QObject {
 public:
  explicit PlaceKeeper(QWidget* window) : QObject(window) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || event->spontaneous()) return false;
    auto* window = static_cast<QWidget*>(watched);
    constexpr Qt::WindowStates Enlarged = Qt::WindowMaximized | Qt::WindowFullScreen;
    if (event->type() == QEvent::Hide) {
      const Qt::WindowStates state = window->windowState();
      if (state & Qt::WindowMinimized)
        place_ = QRect();
      else
        place_ = state & Enlarged ? window->normalGeometry() : window->geometry();
      // A dialog not marked as placed is placed anew at every showing.
      window->setAttribute(Qt::WA_Moved);
    } else if (event->type() == QEvent::Show && place_.isValid() && !(window->windowState() & Qt::WindowMinimized)) {
      window->setWindowState(window->windowState() & ~Enlarged);
      window->setGeometry(place_);
      PlaceNativeWindow(window, place_);
    }
    return false;
  }

 private:
  QRect place_;
};

QMargins ShownFrameMargins(const QWidget* window) {
  if (const QWindow* own = window->windowHandle(); own && own->isVisible()) return own->frameMargins();
  for (const QWindow* other : QGuiApplication::topLevelWindows())
    if (other->isVisible() && !other->frameMargins().isNull()) return other->frameMargins();
  return {};
}

}  // namespace

void KeepPlace(QWidget* window) {
  constexpr char Kept[] = "kestranoPlaceKept";
  if (!window || window->property(Kept).toBool()) return;
  window->setProperty(Kept, true);
  window->installEventFilter(new PlaceKeeper(window));
}

void CentreOnScreen(QWidget* window) {
  const QScreen* screen = window ? window->screen() : nullptr;
  if (!screen) return;
  const QMargins frame = ShownFrameMargins(window);
  QRect outer(QPoint(), window->size().grownBy(frame));
  outer.moveCenter(screen->availableGeometry().center());
  const QPoint client = outer.topLeft() + QPoint(frame.left(), frame.top());
  // move() places the frame where the toolkit knows it, and the client window
  // where it does not know it yet.
  window->move(client - (window->geometry().topLeft() - window->pos()));
}

void MakeRoomToGrow(QWidget* window, QSize size) {
  if (!window || !window->isWindow() || !window->isVisible() || !window->screen()) return;
  const QSize growth = (size - window->size()).expandedTo(QSize(0, 0));
  if (growth.isNull()) return;
  const QRect area = window->screen()->availableGeometry();
  // The frame as the window manager last told its margins: the widget's own
  // frame geometry can lag a showing behind and leave them out.
  const QRect frame = window->geometry().marginsAdded(ShownFrameMargins(window));
  const auto shift = [](int start, int end, int grown, int areaStart, int areaEnd) {
    const int wanted = std::min(0, areaEnd - (end + grown));
    return std::min(0, std::max(wanted, areaStart - start));
  };
  const QPoint by(shift(frame.left(), frame.right(), growth.width(), area.left(), area.right()),
                  shift(frame.top(), frame.bottom(), growth.height(), area.top(), area.bottom()));
  if (!by.isNull()) window->setGeometry(window->geometry().translated(by));
}

void KeepFrameFunctions(QWidget* window) {
  constexpr char Kept[] = "kestranoFrameFunctions";
  if (!window || window->property(Kept).toBool()) return;
  window->setProperty(Kept, true);
  window->installEventFilter(new FrameFunctions(window));
  if (window->isVisible()) WriteFunctions(window);
}

}  // namespace platform
