/*
 * Hides tool tips across the whole application with one event filter on the application object.
 * The filter is created on first use and swallows ToolTip events while shown is false.
 */
#include "hints.h"

#include <QApplication>
#include <QEvent>

namespace platform {
namespace {

class HintFilter : public QObject {
 public:
  bool shown = false;
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Returning true drops the event.
    if (!shown && event->type() == QEvent::ToolTip) return true;
    return QObject::eventFilter(watched, event);
  }
};

HintFilter* Filter() {
  static HintFilter* filter = [] {
    auto* f = new HintFilter;
    f->setParent(qApp);
    qApp->installEventFilter(f);
    return f;
  }();
  return filter;
}

}  // namespace

void SetHintsShown(bool shown) { Filter()->shown = shown; }
bool HintsShown() { return Filter()->shown; }

}  // namespace platform
