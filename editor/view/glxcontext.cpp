// The one source file that includes Xlib.
#include "glxcontext.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <string>
#include <vector>

#include "glbinding.h"

namespace gl {
namespace {

// GLX 1.3 attribute names and values.
constexpr int GLX_BUFFER_SIZE = 2;
constexpr int GLX_DOUBLEBUFFER = 5;
constexpr int GLX_STEREO = 6;
constexpr int GLX_RED_SIZE = 8;
constexpr int GLX_GREEN_SIZE = 9;
constexpr int GLX_BLUE_SIZE = 10;
constexpr int GLX_DEPTH_SIZE = 12;
constexpr int GLX_STENCIL_SIZE = 13;
constexpr int GLX_X_VISUAL_TYPE = 0x22;
constexpr int GLX_TRUE_COLOR = 0x8002;
constexpr int GLX_VISUAL_ID = 0x800B;
constexpr int GLX_DRAWABLE_TYPE = 0x8010;
constexpr int GLX_RENDER_TYPE = 0x8011;
constexpr int GLX_X_RENDERABLE = 0x8012;
constexpr int GLX_WINDOW_BIT = 0x0001;
constexpr int GLX_RGBA_BIT = 0x0001;
constexpr int GLX_RGBA_TYPE = 0x8014;

// Depth buffers asked for, best first.
constexpr int DepthRequests[] = {32, 24, 16};

int lastXError = 0;
int trapDepth = 0;
int recordXError(Display*, XErrorEvent* event) {
  lastXError = event->error_code;
  return 0;
}

// Catches the X errors of the calls made while it lives: Xlib's own handler
// would end the program. The sync makes the server's answers arrive in time.
// Traps nest; the outermost one installs and restores the handler.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* display) : display_(display) {
    if (trapDepth++ > 0) return;
    lastXError = 0;
    previous_ = XSetErrorHandler(recordXError);
  }
  ~XErrorTrap() {
    XSync(display_, False);
    if (--trapDepth == 0) XSetErrorHandler(previous_);
  }
  bool Failed() {
    XSync(display_, False);
    return lastXError != 0;
  }

 private:
  Display* display_;
  XErrorHandler previous_ = nullptr;
};

std::vector<int> configRequest(const GlContextOptions& options, int colorBits, int stencilBits,
                               int depthBits) {
  // Red, green and blue of at least one bit each make the server list the
  // deepest colour buffers first.
  return {GLX_X_RENDERABLE,  True,
          GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT,
          GLX_RENDER_TYPE,   GLX_RGBA_BIT,
          GLX_X_VISUAL_TYPE, GLX_TRUE_COLOR,
          GLX_BUFFER_SIZE,   std::clamp(colorBits, 0, 255),
          GLX_RED_SIZE,      1,
          GLX_GREEN_SIZE,    1,
          GLX_BLUE_SIZE,     1,
          GLX_DEPTH_SIZE,    depthBits,
          GLX_STENCIL_SIZE,  std::max(stencilBits, 0),
          GLX_DOUBLEBUFFER,  options.DoubleBuffered ? True : False,
          GLX_STEREO,        options.Stereo ? True : False,
          None};
}

int configAttribute(Display* display, GLXFBConfig config, int attribute) {
  int value = 0;
  glXGetFBConfigAttrib(display, config, attribute, &value);
  return value;
}

unsigned long windowVisual(Display* display, unsigned long window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return 0;
  return XVisualIDFromVisual(attributes.visual);
}

}  // namespace

std::unique_ptr<GlContext> GlContext::New(void* displayPointer, unsigned long window, int width,
                                          int height, const GlContextOptions& options,
                                          int colorBits, int stencilBits, std::string* log) {
  auto* display = static_cast<Display*>(displayPointer);
  auto fail = [log](const std::string& why) {
    if (log) *log += why;
    return nullptr;
  };
  if (!display || !window) return fail("no X display");
  const std::vector<std::string> librariesBefore = LoadedLibraries();
  if (!LoadGlLibraries()) return fail("no OpenGL libraries");
  XErrorTrap trap(display);
  int major = 0, minor = 0;
  if (!glXQueryVersion(display, &major, &minor) || (major == 1 && minor < 3))
    return fail("GLX 1.3 is needed");
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes)) return fail("no such window");
  const unsigned long visual = XVisualIDFromVisual(attributes.visual);
  const int screen = XScreenNumberOfScreen(attributes.screen);

  // A config on the window's own visual draws into the window itself; only
  // when no depth offers one do we fall back to a child window of our own.
  GLXFBConfig chosen = nullptr, fallback = nullptr;
  for (int depth : DepthRequests) {
    const std::vector<int> request = configRequest(options, colorBits, stencilBits, depth);
    int count = 0;
    GLXFBConfig* configs = glXChooseFBConfig(display, screen, request.data(), &count);
    if (!configs) continue;
    for (int i = 0; i < count && !chosen; ++i)
      if (static_cast<unsigned long>(configAttribute(display, configs[i], GLX_VISUAL_ID)) == visual)
        chosen = configs[i];
    if (!fallback && count > 0) fallback = configs[0];
    XFree(configs);
    if (chosen) break;
  }
  if (!chosen && !fallback) return fail("no framebuffer configuration");

  std::unique_ptr<GlContext> context(new GlContext);
  context->display_ = display;
  context->window_ = window;
  context->config_ = chosen ? chosen : fallback;
  context->forceChild_ = options.ForceChildWindow;
  auto* config = static_cast<GLXFBConfig>(context->config_);
  context->visualId_ = static_cast<unsigned long>(configAttribute(display, config, GLX_VISUAL_ID));
  context->info_.DepthBits = configAttribute(display, config, GLX_DEPTH_SIZE);
  context->info_.ColorBits = configAttribute(display, config, GLX_BUFFER_SIZE);
  context->info_.DoubleBuffered = configAttribute(display, config, GLX_DOUBLEBUFFER) != 0;
  if ((!chosen || options.ForceChildWindow) && !context->makeChildWindow(window, width, height))
    return fail("cannot make a window for the configuration");
  context->context_ = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, True);
  if (!context->context_ || trap.Failed()) return fail("cannot create the GLX context");
  KeepLibrariesLoadedSince(librariesBefore);
  return context;
}

GlContext::~GlContext() {
  auto* display = static_cast<Display*>(display_);
  XErrorTrap trap(display);
  if (context_ && glXDestroyContext) {
    if (IsCurrent()) glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, static_cast<GLXContext>(context_));
  }
  destroyChildWindow();
}

bool GlContext::makeChildWindow(unsigned long parent, int width, int height) {
  auto* display = static_cast<Display*>(display_);
  auto* visualInfo =
      static_cast<XVisualInfo*>(glXGetVisualFromFBConfig(display, static_cast<GLXFBConfig>(config_)));
  if (!visualInfo) return false;
  colormap_ = XCreateColormap(display, parent, visualInfo->visual, AllocNone);
  XSetWindowAttributes attributes{};
  attributes.colormap = colormap_;
  attributes.border_pixel = 0;
  attributes.background_pixmap = None;  // the server never clears it between frames
  // No event mask: mouse and keys go on to the toolkit's window beneath.
  child_ = XCreateWindow(display, parent, 0, 0, std::max(width, 1), std::max(height, 1), 0,
                         visualInfo->depth, InputOutput, visualInfo->visual,
                         CWColormap | CWBorderPixel | CWBackPixmap, &attributes);
  XFree(visualInfo);
  if (!child_) return false;
  XMapWindow(display, child_);
  info_.ChildWindow = true;
  return true;
}

void GlContext::destroyChildWindow() {
  auto* display = static_cast<Display*>(display_);
  if (child_) XDestroyWindow(display, child_);
  if (colormap_) XFreeColormap(display, colormap_);
  child_ = 0;
  colormap_ = 0;
}

bool GlContext::MakeCurrent() {
  if (!context_ || !glXMakeCurrent) return false;
  auto* display = static_cast<Display*>(display_);
  XErrorTrap trap(display);
  const bool made = glXMakeCurrent(display, drawable(), static_cast<GLXContext>(context_));
  return made && !trap.Failed();
}

bool GlContext::IsCurrent() const {
  return context_ && glXGetCurrentContext && glXGetCurrentContext() == context_;
}

void GlContext::Release() {
  if (!glXMakeCurrent || !IsCurrent()) return;
  XErrorTrap trap(static_cast<Display*>(display_));
  glXMakeCurrent(static_cast<Display*>(display_), None, nullptr);
}

void GlContext::SwapBuffers() {
  if (!context_ || !glXSwapBuffers) return;
  XErrorTrap trap(static_cast<Display*>(display_));
  glXSwapBuffers(static_cast<Display*>(display_), drawable());
}

void GlContext::Resize(int width, int height) {
  auto* display = static_cast<Display*>(display_);
  XErrorTrap trap(display);
  if (child_ && width > 0 && height > 0) XResizeWindow(display, child_, width, height);
  // The software driver reads the window's size again only after a swap; a
  // frame drawn before one would keep the old size. Showing the last frame
  // once more is the cheapest swap there is.
  if (IsCurrent() && info_.DoubleBuffered) glXSwapBuffers(display, drawable());
}

bool GlContext::AttachToWindow(unsigned long window, int width, int height) {
  auto* display = static_cast<Display*>(display_);
  {
    XErrorTrap trap(display);
    if (IsCurrent()) glXMakeCurrent(display, None, nullptr);
    // The old child went with its parent; its id may already be gone.
    destroyChildWindow();
    info_.ChildWindow = false;
    window_ = window;
    if ((forceChild_ || windowVisual(display, window) != visualId_) &&
        !makeChildWindow(window, width, height))
      return false;
  }
  return MakeCurrent();
}

bool GlContext::RunGuarded(const std::function<void()>& work) {
  XErrorTrap trap(static_cast<Display*>(display_));
  work();
  return !trap.Failed();
}

}  // namespace gl
