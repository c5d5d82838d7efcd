/*
 * Keeps one GLX context on the widget's own native X window and draws frames through it. The first
 * show tries to create the context once and records the outcome in contextLog_. After that, each
 * paint makes the context current, sets the viewport if a resize left it stale, and runs DrawFrame
 * followed by a swap with X errors trapped. A resize only marks the viewport stale. A change of
 * native window moves the context to the new window, or drops it for good.
 */
#include "glviewwidget.h"

#include <QGuiApplication>
#include <QResizeEvent>

#include "glbinding.h"
#include "glxcontext.h"
#include "scene.h"

namespace {

// A double-buffered RGBA context with at least 16 colour bits, no stencil.
constexpr gl::GlContextOptions ViewContextOptions{.DoubleBuffered = true};
constexpr int ViewColorBits = 16;
constexpr int ViewStencilBits = 0;

// Null on any platform without an X11 native interface, such as Qt's offscreen one; EnsureContext
// then gives up.
void* x11Display() {
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  auto* x11 = app ? app->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

}  // namespace

GlViewWidget::GlViewWidget(QWidget* parent) : QWidget(parent) {
  // The native window supplies the winId the context is created on; with paintEngine() returning
  // null, Qt itself paints nothing.
  setAttribute(Qt::WA_NativeWindow);
  setAttribute(Qt::WA_PaintOnScreen);
  // Never erased between frames: no flicker.
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_OpaquePaintEvent);
}

GlViewWidget::~GlViewWidget() {
  // The context goes before the libraries because its destructor still calls GLX functions.
  context_.reset();
  gl::UnloadGlLibraries();
}

bool GlViewWidget::EnsureContext() {
  if (context_) return true;
  // A failed attempt is never repeated: after one failure, or after event() drops the context,
  // every later call returns false.
  if (attempted_) return false;
  attempted_ = true;
  void* display = x11Display();
  if (!display) {
    contextLog_ = QStringLiteral("no X display: the 3D view draws nothing");
    return false;
  }
  std::string log;
  context_ = gl::GlContext::New(display, winId(), ClientWidth(), ClientHeight(),
                                ViewContextOptions, ViewColorBits, ViewStencilBits, &log);
  if (!context_ || !context_->MakeCurrent()) {
    context_.reset();
    // The libraries New loaded are released again, so a failed widget holds none.
    gl::UnloadGlLibraries();
    contextLog_ = QString::fromStdString(log.empty() ? "cannot make the context current" : log);
    return false;
  }
  const gl::GlContextInfo& info = context_->Info();
  contextLog_ = QStringLiteral("OpenGL context: %1 colour bits, %2 depth bits%3")
                    .arg(info.ColorBits)
                    .arg(info.DepthBits)
                    .arg(info.ChildWindow ? QStringLiteral(", own child window") : QString());
  view::InitSceneState();
  view::SetViewport(ClientWidth(), ClientHeight());
  return true;
}

bool GlViewWidget::MakeCurrent() {
  if (!context_) return false;
  return context_->IsCurrent() || context_->MakeCurrent();
}

void GlViewWidget::SwapBuffers() {
  if (context_) context_->SwapBuffers();
}

int GlViewWidget::ClientWidth() const { return qRound(width() * devicePixelRatioF()); }
int GlViewWidget::ClientHeight() const { return qRound(height() * devicePixelRatioF()); }

void GlViewWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  EnsureContext();
}

bool GlViewWidget::RunWithContext(const std::function<void()>& work) {
  if (!EnsureContext() || !MakeCurrent()) return false;
  // Resetting the flag only after the viewport is set means a failed MakeCurrent leaves it stale
  // for the next call.
  if (viewportStale_) view::SetViewport(ClientWidth(), ClientHeight());
  viewportStale_ = false;
  return context_->RunGuarded(work);
}

void GlViewWidget::paintEvent(QPaintEvent*) {
  RunWithContext([this] {
    if (DrawFrame) DrawFrame();
    // The swap runs inside the guarded work, so X errors from it are caught as well.
    context_->SwapBuffers();
  });
}

void GlViewWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Fails when there is no context, and then nothing needs resizing.
  if (!MakeCurrent()) return;
  context_->Resize(ClientWidth(), ClientHeight());
  // The toolkit may resize the X window only after this event; a GL call
  // made now could fix the old size for the next frame. The next paint sets
  // the viewport.
  viewportStale_ = true;
}

bool GlViewWidget::event(QEvent* event) {
  // Reparenting re-creates the native window; the context moves with it.
  if (event->type() == QEvent::WinIdChange && context_ &&
      !context_->AttachToWindow(winId(), ClientWidth(), ClientHeight())) {
    context_.reset();
    gl::UnloadGlLibraries();
    contextLog_ = QStringLiteral("the 3D view's window changed and the context was lost");
  }
  return QWidget::event(event);
}
