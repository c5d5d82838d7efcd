// What the window manager made of our windows, read from the X server, for
// tests that run under a real window manager (tests/support/openbox_session.sh).
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace wm {

// True when a window manager announces itself on the root window.
bool Running();

// Waits until the window manager has mapped and framed the window, and the
// event queue is quiet.
bool WaitUntilManaged(QWidget* window);

// The client window the widget's window is transient for (0: none).
unsigned long TransientFor(QWidget* window);
unsigned long WindowId(QWidget* window);

// The atoms' names of _NET_WM_STATE and _NET_WM_ALLOWED_ACTIONS.
QStringList States(QWidget* window);
QStringList AllowedActions(QWidget* window);

// The frame around the client as the window manager draws it.
QRect FrameGeometry(QWidget* window);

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
