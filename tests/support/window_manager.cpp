#include "window_manager.h"

// Qt's headers first: Xlib defines macros (Status, Bool) that clash with them.
#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wm {
namespace {

Display* Dpy() {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 ? x11->display() : nullptr;
}

Atom AtomOf(const char* name) { return XInternAtom(Dpy(), name, False); }

// The property's 32-bit items (longs in Xlib's terms).
std::vector<unsigned long> Longs(Window w, const char* property, Atom type) {
  std::vector<unsigned long> out;
  Display* d = Dpy();
  if (!d || !w) return out;
  Atom actual = None;
  int format = 0;
  unsigned long count = 0, rest = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, AtomOf(property), 0, 4096, False, type, &actual, &format, &count, &rest, &data) ==
          Success &&
      data && format == 32) {
    auto* items = reinterpret_cast<unsigned long*>(data);
    out.assign(items, items + count);
  }
  if (data) XFree(data);
  return out;
}

QStringList AtomNames(Window w, const char* property) {
  QStringList names;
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

}  // namespace

// The platform window's own id: the toolkit makes a new X window when a
// window's stay-on-top hint changes, which the widget's id may not follow.
unsigned long WindowId(QWidget* window) {
  if (!window) return 0;
  QWindow* handle = window->window()->windowHandle();
  return handle ? handle->winId() : window->window()->winId();
}

bool Running() {
  if (!Dpy()) return false;
  const std::vector<unsigned long> check = Longs(Root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return !check.empty() && check[0] != 0;
}

bool WaitUntilManaged(QWidget* window) {
  if (!QTest::qWaitForWindowExposed(window)) return false;
  // The frame extents come with the manager's framing; then let it settle.
  QElapsedTimer clock;
  clock.start();
  while (Longs(WindowId(window), "_NET_FRAME_EXTENTS", XA_CARDINAL).size() < 4 && clock.elapsed() < 5000)
    QTest::qWait(20);
  XSync(Dpy(), False);
  QTest::qWait(100);
  QApplication::processEvents();
  return Longs(WindowId(window), "_NET_FRAME_EXTENTS", XA_CARDINAL).size() == 4;
}

unsigned long TransientFor(QWidget* window) {
  Window parent = 0;
  if (Dpy() && XGetTransientForHint(Dpy(), WindowId(window), &parent)) return parent;
  return 0;
}

QStringList States(QWidget* window) { return AtomNames(WindowId(window), "_NET_WM_STATE"); }

QStringList AllowedActions(QWidget* window) { return AtomNames(WindowId(window), "_NET_WM_ALLOWED_ACTIONS"); }

QRect FrameGeometry(QWidget* window) {
  Display* d = Dpy();
  const Window w = WindowId(window);
  XWindowAttributes attributes{};
  if (!d || !XGetWindowAttributes(d, w, &attributes)) return {};
  int x = 0, y = 0;
  Window child = 0;
  XTranslateCoordinates(d, w, Root(), 0, 0, &x, &y, &child);
  std::vector<unsigned long> e = Longs(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
  e.resize(4, 0);  // left, right, top, bottom
  return QRect(x - int(e[0]), y - int(e[2]), attributes.width + int(e[0] + e[1]),
               attributes.height + int(e[2] + e[3]));
}

std::vector<unsigned long> Stacking() { return Longs(Root(), "_NET_CLIENT_LIST_STACKING", XA_WINDOW); }

bool StackedAbove(QWidget* upper, QWidget* lower) {
  const std::vector<unsigned long> order = Stacking();
  const auto at = [&](QWidget* w) {
    const auto it = std::find(order.begin(), order.end(), WindowId(w));
    return it == order.end() ? -1 : int(it - order.begin());
  };
  const int u = at(upper), l = at(lower);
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
  if (hints.size() < 2 || !(hints[0] & HintFunctions)) return {QStringLiteral("all")};
  const std::pair<unsigned long, const char*> bits[] = {
      {1, "all"}, {2, "resize"}, {4, "move"}, {8, "minimize"}, {16, "maximize"}, {32, "close"}};
  for (const auto& [bit, name] : bits)
    if (hints[1] & bit) names << QString::fromLatin1(name);
  return names;
}

}  // namespace wm
