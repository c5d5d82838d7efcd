// The title-bar functions an X11 window manager offers for a window. The
// toolkit names them only when a window has a close button and offers all of
// them otherwise, so a window without caption buttons would get minimise and
// maximise. This sets them from the window's flags and size limits whenever
// the window is shown: move always, resize when its size is not fixed, close,
// minimise and maximise only where its flags ask for them.
#pragma once

class QWidget;

namespace platform {

void KeepFrameFunctions(QWidget* window);

}  // namespace platform
