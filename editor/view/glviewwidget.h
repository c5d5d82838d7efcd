// The widget the 3D view draws on: a native window of its own that Qt never
// paints, with our GLX context on it. The context is made once, when the
// window first exists, and stays current for the widget's life. Without an
// X display (Qt's offscreen platform) there is no context and the widget
// draws nothing.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace gl {
class GlContext;
}

class GlViewWidget : public QWidget {
  Q_OBJECT

 public:
  explicit GlViewWidget(QWidget* parent = nullptr);
  ~GlViewWidget() override;

  // Qt paints nothing here: OpenGL owns every pixel.
  QPaintEngine* paintEngine() const override { return nullptr; }

  // Makes the context on the first call that finds the native window and an
  // X display; tells whether a context exists.
  bool EnsureContext();
  bool HasContext() const { return context_ != nullptr; }
  // Makes the context current again if someone else's became current.
  bool MakeCurrent();
  void SwapBuffers();
  const gl::GlContext* Context() const { return context_.get(); }
  // Why there is no context, or what was made.
  const QString& ContextLog() const { return contextLog_; }

  // The client area in device pixels.
  int ClientWidth() const;
  int ClientHeight() const;

  // Runs GL work with the context current and the viewport the size of the
  // client area, X errors caught; false without a context.
  bool RunWithContext(const std::function<void()>& work);

  // Draws one frame into the back buffer, with the context current; the
  // widget swaps afterwards.
  std::function<void()> DrawFrame;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  std::unique_ptr<gl::GlContext> context_;
  bool attempted_ = false;
  bool viewportStale_ = false;
  QString contextLog_;
};
