/*
 * Hooks callbacks to the event dispatcher's aboutToBlock signal, optionally only while a form is
 * visible, and detaches a form's children's signals from it.
 */
#include "modelsync.h"

#include <QAbstractEventDispatcher>
#include <QWidget>

void AtIdle(QObject* context, std::function<void()> sync) {
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, context, std::move(sync));
}

void SyncWhenIdle(QWidget* form, std::function<void()> sync) {
  AtIdle(form, [form, sync = std::move(sync)] {
    if (form->isVisible()) sync();
  });
}

void DisconnectChildren(QObject* form) {
  for (QObject* child : form->findChildren<QObject*>()) child->disconnect(form);
}
