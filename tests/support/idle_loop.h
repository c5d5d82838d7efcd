// Runs the event loop as a user's session does between two actions: every
// pending event is handled, then the loop reaches the point where it would
// wait for the next one, which is when the dialogs catch up with the model.
#pragma once

#include <QAbstractEventDispatcher>
#include <QEventLoop>

inline void LetEventLoopEmpty() {
  QEventLoop loop;
  // Connected after the dialogs' own handlers, so they have run when it quits.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                   &QEventLoop::quit);
  loop.exec();
}
