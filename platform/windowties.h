// How the editor's windows sit on an X11 desktop: a modal window is tied to
// the window that opens it, so every window manager keeps it above its opener
// (transient for it), also when the opener stays on top of the others, and
// above every other window of the program it blocks.
#pragma once

class QDialog;
class QWidget;

namespace platform {

// The window a modal window opened from `opener` belongs to: the opener's own
// window while it is shown, else the window the user works in, else the
// nearest shown window above the opener. Never `modal` itself.
QWidget* OwnerWindow(QWidget* opener, const QWidget* modal = nullptr);

// Call before showing `modal`: makes it transient for OwnerWindow(opener),
// and keeps it on top while any other window of ours that stays on top is
// shown (a window manager would stack it below those otherwise). Unless the
// owner is modal itself, the window manager is told, once it has the window,
// that it is transient for every window of the program, so it stays above
// each one it blocks, also one the user raises while it is shown. The ties
// last until the window is hidden: shown later as a window of its own, it
// stacks as one.
void TieToOpener(QWidget* modal, QWidget* opener);

// TieToOpener, then the modal loop.
int ExecFrom(QDialog& dialog, QWidget* opener);

}  // namespace platform
