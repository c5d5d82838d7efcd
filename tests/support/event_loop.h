// Lets the editor's event loop run until its queue has become empty, as it
// does between two actions of a user: what the windows do when the editor
// is idle has run by then.
#pragma once

#include <QAbstractEventDispatcher>
#include <QEventLoop>

inline void RunUntilIdle() {
  QEventLoop loop;
  // The windows joined the signal earlier, so they have caught up when it quits.
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop,
                   &QEventLoop::quit);
  loop.exec();
}
