// How our windows sit on an X11 desktop.
//
// The title-bar functions an X11 window manager offers for a window. The
// toolkit names them only when a window has a close button and offers all of
// them otherwise, so a window without caption buttons would get minimise and
// maximise. This sets them from the window's flags and size limits whenever
// the window is shown: move always, resize when its size is not fixed, close,
// minimise and maximise only where its flags ask for them.
#pragma once

class QSize;
class QWidget;

namespace platform {

void KeepFrameFunctions(QWidget* window);

// A window shown again comes back where it was, wherever the program or the
// user had put it. Left alone, the toolkit places a dialog anew at each
// showing, and counts the window manager's frame twice when it does.
void KeepPlace(QWidget* window);

// Before a window's first showing: its frame goes to the middle of its
// screen's free area. Its own frame is not known yet, so the frame of another
// shown window of ours, which the same window manager draws, stands in.
void CentreOnScreen(QWidget* window);

// Before a shown window grows to `size`: moves it left and up as far as it
// must for its frame at that size to lie inside its screen's free area, but
// not past the area's left or top edge, where its title bar would be out of
// reach. A window that narrows stays where it is.
void MakeRoomToGrow(QWidget* window, QSize size);

}  // namespace platform
