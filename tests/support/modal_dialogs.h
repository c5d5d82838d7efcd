// Acts on a dialog that a command shows with exec(), from inside its modal
// loop, so GUI tests drive the real dialog.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

template <typename Dialog>
class OnModal {
 public:
  // `act` runs once, when a Dialog is the active modal window; it must close it.
  explicit OnModal(std::function<void(Dialog&)> act) : act_(std::move(act)) {
    timer_.setInterval(0);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
      if (!dialog) return;
      timer_.stop();
      ran_ = true;
      act_(*dialog);
    });
    timer_.start();
  }
  OnModal(const OnModal&) = delete;
  OnModal& operator=(const OnModal&) = delete;

  bool ran() const { return ran_; }

 private:
  QTimer timer_;
  std::function<void(Dialog&)> act_;
  bool ran_ = false;
};
