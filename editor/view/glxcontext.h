// The view's rendering context: our own GLX context on an X window.
// Free of Xlib and Qt headers (Xlib's macros None, Bool, Status break Qt's),
// so the display and the window are passed as plain values here.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gl {

struct GlContextOptions {
  bool DoubleBuffered = true;
  bool Stereo = false;
  // Draw into a child window of our own even where the window's visual has
  // a config; lets tests run the fallback on any server.
  bool ForceChildWindow = false;
};

// What the context was made with, for the log and for tests.
struct GlContextInfo {
  int DepthBits = 0;
  int ColorBits = 0;
  bool DoubleBuffered = false;
  bool ChildWindow = false;  // the window's visual had no config: we draw into our own child
};

class GlContext {
 public:
  // Loads the GL libraries if needed and creates a context for the window
  // (display: Xlib's Display*). The depth buffer asked for is 32 bits, then
  // 24, then 16. Null when no context can be made; *log says why.
  static std::unique_ptr<GlContext> New(void* display, unsigned long window, int width,
                                        int height, const GlContextOptions& options,
                                        int colorBits, int stencilBits, std::string* log);
  ~GlContext();  // makes no context current and deletes this one
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  bool MakeCurrent();
  bool IsCurrent() const;
  // Makes no context current on this thread.
  void Release();
  void SwapBuffers();
  // After the window's size changed: keeps a child window the size of its
  // parent and makes the next frame take the new size.
  void Resize(int width, int height);
  // The toolkit re-created the native window: draw into the new one.
  bool AttachToWindow(unsigned long window, int width, int height);
  // Runs GL work with X errors caught instead of ending the program;
  // false when the server reported one.
  bool RunGuarded(const std::function<void()>& work);

  const GlContextInfo& Info() const { return info_; }

 private:
  GlContext() = default;
  bool makeChildWindow(unsigned long parent, int width, int height);
  void destroyChildWindow();
  unsigned long drawable() const { return child_ ? child_ : window_; }

  void* display_ = nullptr;
  void* context_ = nullptr;
  void* config_ = nullptr;
  unsigned long window_ = 0;
  unsigned long child_ = 0;
  unsigned long colormap_ = 0;
  unsigned long visualId_ = 0;
  bool forceChild_ = false;
  GlContextInfo info_;
};

}  // namespace gl
