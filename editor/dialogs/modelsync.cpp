#include "modelsync.h"

#include <QAbstractEventDispatcher>
#include <QWidget>

void SyncWhenIdle(QWidget* form, std::function<void()> sync) {
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, form, [form, sync = std::move(sync)] {
      if (form->isVisible()) sync();
    });
}

void DisconnectChildren(QObject* form) {
  for (QObject* child : form->findChildren<QObject*>()) child->disconnect(form);
}
