// What the window manager made of our windows, read from the X server, for
// tests that run under a real window manager (tests/support/openbox_session.sh).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace wm {

// True when a window manager announces itself on the root window.
bool Running();

// Waits until the window manager has done what it does when it takes a
// window: mapped and framed it, listed it, and told us where it put it.
bool WaitUntilManaged(QWidget* window);
// Waits until the window manager has let go of a window we hid.
bool WaitUntilWithdrawn(QWidget* window);
// The same on a desktop too busy for the program: it hears nothing of what
// the manager did meanwhile until it runs its event loop again.
bool WaitUntilWithdrawnUnheard(QWidget* window);
// Waits until the window manager has handled every request we made before:
// it answers one more, of its own kind, after them.
bool Sync();

// Moves the window's frame to `frameTopLeft` as a user's drag does: asked of
// the manager, not by the program.
bool MoveFrame(QWidget* window, QPoint frameTopLeft);

// Moves the pointer onto `pos` of the widget as a user's hand does, and waits
// until the widget has had the motion, which the X server sends on its own
// time.
bool MovePointer(QWidget* widget, QPoint pos);

// Maximises the window, or restores it, as a user's double-click on its
// title bar does: asked of the manager, not by the program.
bool SetMaximized(QWidget* window, bool maximized);

// Activates and raises the window as a user's click on its title bar does.
bool RaiseAsUser(QWidget* window);

// The pictures of the window's icon the manager shows (_NET_WM_ICON).
std::vector<QImage> Icons(QWidget* window);

// The client window the widget's window is transient for (0: none).
unsigned long TransientFor(QWidget* window);
// What TransientFor gives for a window transient for every window of the
// program: the root window.
unsigned long ProgramWide();
unsigned long WindowId(QWidget* window);

// The atoms' names of _NET_WM_STATE and _NET_WM_ALLOWED_ACTIONS.
QStringList States(QWidget* window);
QStringList AllowedActions(QWidget* window);

// The frame around the client as the window manager draws it.
QRect FrameGeometry(QWidget* window);
// Where the X server has the widget's own native window, on the screen (with
// or without a window manager).
QRect ClientGeometry(QWidget* widget);

// Our client windows as the manager stacks them, bottom first.
std::vector<unsigned long> Stacking();
// True when `upper` is stacked above `lower`.
bool StackedAbove(QWidget* upper, QWidget* lower);

// The title the manager shows (_NET_WM_NAME).
QString Title(QWidget* window);

// The title-bar functions the window asks for (_MOTIF_WM_HINTS): each of
// "move", "resize", "minimize", "maximize", "close"; "all" when it names none.
QStringList MotifFunctions(QWidget* window);

}  // namespace wm
