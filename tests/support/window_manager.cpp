/*
 * Reads and drives what a running X window manager does with the program's windows, through the
 * display connection Qt already holds. Property reads go through Longs, which fetches a window
 * property's 32-bit items, and AtomNames, which turns atom lists into names. Requests to the
 * manager are client messages sent to the root window, each followed by a wait. That wait first
 * polls for the requested effect, then calls Sync, which asks for a hidden probe window's frame
 * extents and waits for the answer, and finally waits until Qt's geometry for the widget matches
 * the server's. Window ids come from WindowId, so a window that Qt has recreated is still found.
 */
#include "window_manager.h"

// Qt's headers first: Xlib defines macros (Status, Bool) that clash with them.
#include <QApplication>
#include <QCursor>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <utility>

#include "wait_until.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wm {
namespace {

// Null when the application is not on an X11 platform; Running and the request senders check for
// that before using it.
Display* Dpy() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

// With only_if_exists False, the server creates the atom when no client has named it yet.
Atom AtomOf(const char* name) { return XInternAtom(Dpy(), name, False); }

// The property's 32-bit items (longs in Xlib's terms).
std::vector<unsigned long> Longs(Window w, const char* property, Atom type) {
  // Empty when there is no display or no window, when the request fails, or when the property is
  // not 32-bit data of the asked type.
  std::vector<unsigned long> out;
  Display* d = Dpy();
  if (!d || !w) return out;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  // Long enough for every size of an icon.
  constexpr long Whole = 1 << 20;
  // Reads from offset 0 without deleting the property. Xlib hands format-32 data back as an array
  // of C longs, which is why the items are read as unsigned long.
  if (XGetWindowProperty(d, w, AtomOf(property), 0, Whole, False, type, &actual, &format, &count, &rest, &data) ==
          Success &&
      data && format == 32) {
    auto* items = reinterpret_cast<unsigned long*>(data);
    out.assign(items, items + count);
  }
  // Freed whenever the server returned a buffer, including when its format was not 32 and nothing
  // was copied.
  if (data) XFree(data);
  return out;
}

QStringList AtomNames(Window w, const char* property) {
  QStringList names;
  // Each atom costs a round trip to be named; one that cannot be named is skipped.
  for (unsigned long a : Longs(w, property, XA_ATOM)) {
    char* name = XGetAtomName(Dpy(), a);
    if (name) {
      names << QString::fromLatin1(name);
      XFree(name);
    }
  }
  return names;
}

Window Root() { return DefaultRootWindow(Dpy()); }

// Among the windows the manager manages now.
bool Listed(unsigned long id) {
  const std::vector<unsigned long> clients = Longs(Root(), "_NET_CLIENT_LIST", XA_WINDOW);
  // An id of 0 never counts as listed.
  return id != 0 && std::find(clients.begin(), clients.end(), id) != clients.end();
}

}  // namespace

// The platform window's own id: the toolkit makes a new X window when a
// window's stay-on-top hint changes, which the widget's id may not follow.
unsigned long WindowId(QWidget* window) {
  if (!window) return 0;
  QWindow* handle = window->window()->windowHandle();
  // Without a platform window this uses the widget's winId(), which makes the widget native.
  return handle ? handle->winId() : window->window()->winId();
}

QRect ClientGeometry(QWidget* widget) {
  Display* d = Dpy();
  const QWindow* handle = widget ? widget->windowHandle() : nullptr;
  // Unlike WindowId, this takes the widget's own window rather than its top-level's.
  const Window w = handle ? handle->winId() : widget ? widget->winId() : 0;
  XWindowAttributes attributes{};
  // An empty rectangle when there is no display or the server has no such window.
  if (!d || !w || !XGetWindowAttributes(d, w, &attributes)) return {};
  int x = 0, y = 0;
  Window child = 0;
  // Translating the origin to the root counts every parent, including the manager's frame, so the
  // result is the client area on screen without the frame.
  XTranslateCoordinates(d, w, Root(), 0, 0, &x, &y, &child);
  return QRect(x, y, attributes.width, attributes.height);
}

bool Running() {
  if (!Dpy()) return false;
  const std::vector<unsigned long> check = Longs(Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  // The first item is the manager's check window; a missing property or a zero id reads as no
  // manager.
  return !check.empty() && check[0] != 0;
}

namespace {

// Polls the X server only: the program hears nothing meanwhile, as on a
// desktop too busy for it to have read its events yet.
template <typename Condition>
bool PollServer(Condition done) {
  // The same deadline as WaitUntil, but no Qt event is handled while polling, so widgets keep
  // their old state until the test runs the event loop again.
  QDeadlineTimer deadline(WaitDeadline);
  for (;;) {
    if (done()) return true;
    if (deadline.hasExpired()) return false;
    // Each poll is at least one round trip to the server, through Longs.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Asks the manager for one more answer, of its own kind, after every request
// made before; `wait` waits for it.
template <typename Wait>
bool SyncWith(Wait wait) {
  Display* d = Dpy();
  if (!d) return false;
  // Never mapped: the manager only answers for it.
  static const Window probe = XCreateSimpleWindow(d, Root(), 0, 0, 1, 1, 0, 0, 0);
  const Atom extents = AtomOf("_NET_FRAME_EXTENTS");
  // Deleting the last answer first means an earlier Sync's reply cannot satisfy this wait; only a
  // fresh answer from the manager counts.
  XDeleteProperty(d, probe, extents);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = probe;
  request.xclient.message_type = AtomOf("_NET_REQUEST_FRAME_EXTENTS");
  request.xclient.format = 32;
  // Sent to the root window with both substructure masks, as the manager expects client messages;
  // XFlush sends it at once, after everything queued before it.
  XSendEvent(d, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(d);
  // Four cardinals (left, right, top, bottom) mean the manager has answered this request.
  return wait([&] { return Longs(probe, "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4; });
}

}  // namespace

bool Sync() {
  // Runs the event loop while waiting, so the program also takes in whatever the manager sent.
  return SyncWith([](auto done) { return WaitUntil(done); });
}

bool WaitUntilManaged(QWidget* window) {
  if (!QTest::qWaitForWindowExposed(window)) return false;
  // WindowId is read again on every poll because the native window may change meanwhile.
  const bool framed = WaitUntil([&] {
    return Listed(WindowId(window)) && Longs(WindowId(window), "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
  });
  // The frame extents come before the manager's last word on the window's
  // place; once it has had it, the toolkit must have taken it in too.
  return framed && Sync() && WaitUntil([&] { return window->geometry() == ClientGeometry(window); });
}

bool WaitUntilWithdrawn(QWidget* window) {
  const unsigned long id = WindowId(window);
  // The id is taken before waiting, as the window the manager listed may not be the widget's once
  // hidden.
  return WaitUntil([&] { return !Listed(id); }) && Sync();
}

bool WaitUntilWithdrawnUnheard(QWidget* window) {
  const unsigned long id = WindowId(window);
  // Both the wait and the sync only poll the server, so no event reaches the program before this
  // returns.
  return PollServer([&] { return !Listed(id); }) && SyncWith([](auto done) { return PollServer(done); });
}

bool MoveFrame(QWidget* window, QPoint frameTopLeft) {
  Display* d = Dpy();
  if (!d) return false;
  // North-west gravity: the point is the frame's corner; the move comes from a user.
  constexpr long NorthWest = 1, XGiven = 1 << 8, YGiven = 1 << 9, FromUser = 2 << 12;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = WindowId(window);
  request.xclient.message_type = AtomOf("_NET_MOVERESIZE_WINDOW");
  request.xclient.format = 32;
  request.xclient.data.l[0] = NorthWest | XGiven | YGiven | FromUser;
  request.xclient.data.l[1] = frameTopLeft.x();
  request.xclient.data.l[2] = frameTopLeft.y();
  XSendEvent(d, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(d);
  // The frame's corner is read from the server; the last step waits until the widget's geometry
  // has caught up with the client's place on screen.
  return WaitUntil([&] { return FrameGeometry(window).topLeft() == frameTopLeft; }) && Sync() &&
         WaitUntil([&] { return window->geometry() == ClientGeometry(window); });
}

bool SetMaximized(QWidget* window, bool maximized) {
  Display* d = Dpy();
  if (!d) return false;
  // 0 removes and 1 adds the states; source 2 (a user) goes in the fourth item, after the two
  // state atoms.
  constexpr long Remove = 0, Add = 1, FromUser = 2;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = WindowId(window);
  request.xclient.message_type = AtomOf("_NET_WM_STATE");
  request.xclient.format = 32;
  request.xclient.data.l[0] = maximized ? Add : Remove;
  request.xclient.data.l[1] = static_cast<long>(AtomOf("_NET_WM_STATE_MAXIMIZED_VERT"));
  request.xclient.data.l[2] = static_cast<long>(AtomOf("_NET_WM_STATE_MAXIMIZED_HORZ"));
  request.xclient.data.l[3] = FromUser;
  XSendEvent(d, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(d);
  const auto isMaximized = [&] {
    const QStringList s = States(window);
    return s.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_VERT")) &&
           s.contains(QStringLiteral("_NET_WM_STATE_MAXIMIZED_HORZ"));
  };
  // Maximised means both states are present, so a restore is done as soon as either of them is
  // gone.
  return WaitUntil([&] { return isMaximized() == maximized; }) && Sync() &&
         WaitUntil([&] { return window->geometry() == ClientGeometry(window); });
}

bool RaiseAsUser(QWidget* window) {
  Display* d = Dpy();
  if (!d) return false;
  constexpr long FromUser = 2;
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = WindowId(window);
  request.xclient.message_type = AtomOf("_NET_ACTIVE_WINDOW");
  request.xclient.format = 32;
  // Source 2 with CurrentTime as the timestamp; only Sync follows, so callers check focus or
  // stacking themselves.
  request.xclient.data.l[0] = FromUser;
  request.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, Root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
  XFlush(d);
  return Sync();
}

std::vector<QImage> Icons(QWidget* window) {
  std::vector<QImage> icons;
  const std::vector<unsigned long> data = Longs(WindowId(window), "_NET_WM_ICON", XA_CARDINAL);
  // Width, height, then that many ARGB pixels, for each size.
  for (size_t at = 0; at + 2 <= data.size();) {
    const unsigned long w = data[at], h = data[at + 1];
    at += 2;
    // Stops at a zero side, a side over 1024, or fewer than w*h items left, keeping the icons
    // already decoded; with both sides capped at 1024, w*h stays at most 2^20.
    if (w == 0 || h == 0 || w > 1024 || h > 1024 || data.size() - at < w * h) break;
    QImage icon(int(w), int(h), QImage::Format_ARGB32);
    for (unsigned long y = 0; y < h; ++y)
      for (unsigned long x = 0; x < w; ++x) icon.setPixel(int(x), int(y), QRgb(data[at + y * w + x] & 0xFFFFFFFF));
    at += w * h;
    icons.push_back(icon);
  }
  return icons;
}

namespace {

class MotionSeen : public QObject {
 public:
  // The last motion position the widget saw, in its own coordinates.
  std::optional<QPoint> at;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseMove) at = static_cast<QMouseEvent*>(event)->position().toPoint();
    // Returning false lets the widget handle the event as usual.
    return false;
  }
};

}  // namespace

bool MovePointer(QWidget* widget, QPoint pos) {
  const QPoint target = widget->mapToGlobal(pos);
  // The server reports no motion to where the pointer already is.
  if (QCursor::pos() == target) {
    // One pixel to the left, or to the right at x 0, so that the move to the target is real
    // motion.
    const QPoint aside = target + QPoint(target.x() > 0 ? -1 : 1, 0);
    QCursor::setPos(aside);
    if (!WaitUntil([&] { return QCursor::pos() == aside; })) return false;
  }
  MotionSeen seen;
  widget->installEventFilter(&seen);
  QCursor::setPos(target);
  // Compared in widget coordinates, the same ones `pos` is given in.
  const bool moved = WaitUntil([&] { return seen.at == pos; });
  // Removed before `seen` goes out of scope.
  widget->removeEventFilter(&seen);
  return moved;
}

// 0 when there is no display.
unsigned long ProgramWide() { return Dpy() ? Root() : 0; }

unsigned long TransientFor(QWidget* window) {
  Window parent = 0;
  // 0 when the window has no transient-for hint.
  if (Dpy() && XGetTransientForHint(Dpy(), WindowId(window), &parent)) return parent;
  return 0;
}

QStringList States(QWidget* window) { return AtomNames(WindowId(window), "_NET_WM_STATE"); }

QStringList AllowedActions(QWidget* window) { return AtomNames(WindowId(window), "_NET_WM_ALLOWED_ACTIONS"); }

QRect FrameGeometry(QWidget* window) {
  const QRect client = ClientGeometry(window);
  if (client.isNull()) return {};
  std::vector<unsigned long> e = Longs(WindowId(window), "_NET_FRAME_EXTENTS", XA_CARDINAL);
  // Missing extents count as zero. A client at (100, 50), 640x480, with extents 2, 2, 24, 2 gives
  // a frame at (98, 26), 644x506.
  e.resize(4, 0);  // left, right, top, bottom
  return client.adjusted(-int(e[0]), -int(e[2]), int(e[1]), int(e[3]));
}

std::vector<unsigned long> Stacking() { return Longs(Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW); }

bool StackedAbove(QWidget* upper, QWidget* lower) {
  const std::vector<unsigned long> order = Stacking();
  const auto at = [&](QWidget* w) {
    const auto it = std::find(order.begin(), order.end(), WindowId(w));
    return it == order.end() ? -1 : int(it - order.begin());
  };
  const int u = at(upper), l = at(lower);
  // Later in the bottom-first list means higher; a window missing from the list makes the answer
  // false.
  return u >= 0 && l >= 0 && u > l;
}

QString Title(QWidget* window) {
  Display* d = Dpy();
  QString title;
  if (!d) return title;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  // Only a UTF-8 _NET_WM_NAME is read, up to 4096 longs of it; any other title gives an empty
  // string.
  if (XGetWindowProperty(d, WindowId(window), AtomOf("_NET_WM_NAME"), 0, 4096, False, AtomOf("UTF8_STRING"),
                         &actual, &format, &count, &rest, &data) == Success &&
      data && format == 8)
    title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
  if (data) XFree(data);
  return title;
}

QStringList MotifFunctions(QWidget* window) {
  Display* d = Dpy();
  QStringList names;
  if (!d) return names;
  const Atom motif = AtomOf("_MOTIF_WM_HINTS");
  const std::vector<unsigned long> hints = Longs(WindowId(window), "_MOTIF_WM_HINTS", motif);
  constexpr unsigned long HintFunctions = 1;
  // Bit 0 of the flags marks the functions field (item 1) as set; without that the window asks for
  // all functions.
  if (hints.size() < 2 || !(hints[0] & HintFunctions)) return {QStringLiteral("all")};
  // Every set bit is named, so functions 1 | 4 read as "all", "move".
  const std::pair<unsigned long, const char*> bits[] = {
      {1, "all"}, {2, "resize"}, {4, "move"}, {8, "minimize"}, {16, "maximize"}, {32, "close"}};
  for (const auto& [bit, name] : bits)
    if (hints[1] & bit) names << QString::fromLatin1(name);
  return names;
}

}  // namespace wm
