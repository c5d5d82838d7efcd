// Keeping a form in step with a project that other windows change too.
#pragma once

#include <functional>

class QObject;
class QWidget;

// Calls sync whenever the event queue has become empty while the form is
// shown, so the form catches up with what changed behind its back.
void SyncWhenIdle(QWidget* form, std::function<void()> sync);
// Calls sync whenever the event queue has become empty, for as long as
// context lives.
void AtIdle(QObject* context, std::function<void()> sync);

// Cuts the form's children's signals to it. Tearing a window down still
// signals (a box losing the focus, a list its selection); no handler may run
// on a half-destroyed form.
void DisconnectChildren(QObject* form);
