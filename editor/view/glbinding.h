// Run-time binding of OpenGL 1.1, GLU and GLX. The editor does not link the
// GL libraries: they are loaded by name and every entry point it calls is a
// function-pointer variable named like the function.
//
// The variables live in namespace gl on purpose: an unmangled global data
// symbol called "glBegin" in the program would be taken by libGLU's own calls
// to glBegin instead of the real function.
//
// Never include this together with <GL/gl.h> or Qt's OpenGL headers: the
// GL_* names below are constants here and macros there.
#pragma once

#if defined(__gl_h_) || defined(__GL_H__)
#error "glbinding.h cannot share a translation unit with <GL/gl.h>"
#endif

#include <cstdint>
#include <string>
#include <vector>

struct _XDisplay;  // Xlib's Display, kept opaque outside the GLX source file

namespace gl {

using GLenum = unsigned int;
using GLboolean = unsigned char;
using GLbitfield = unsigned int;
using GLint = int;
using GLsizei = int;
using GLubyte = unsigned char;
using GLushort = unsigned short;
using GLuint = unsigned int;
using GLfloat = float;
using GLclampf = float;
using GLdouble = double;
using GLclampd = double;
using GLvoid = void;

// GLX handles, opaque to everything but the GLX source file.
using GLXContext = struct __GLXcontextRec*;
using GLXFBConfig = struct __GLXFBConfigRec*;
using GLXDrawable = unsigned long;  // an X window id
using XDisplay = _XDisplay;
using XBool = int;

// Primitives.
constexpr GLenum GL_POINTS = 0x0000;
constexpr GLenum GL_LINES = 0x0001;
constexpr GLenum GL_LINE_STRIP = 0x0003;
constexpr GLenum GL_TRIANGLES = 0x0004;
constexpr GLenum GL_POLYGON = 0x0009;
// Buffers.
constexpr GLbitfield GL_DEPTH_BUFFER_BIT = 0x00000100;
constexpr GLbitfield GL_COLOR_BUFFER_BIT = 0x00004000;
constexpr GLenum GL_FRONT = 0x0404;
constexpr GLenum GL_BACK = 0x0405;
// Capabilities.
constexpr GLenum GL_POINT_SMOOTH = 0x0B10;
constexpr GLenum GL_LINE_STIPPLE = 0x0B24;
constexpr GLenum GL_CULL_FACE = 0x0B44;
constexpr GLenum GL_DEPTH_TEST = 0x0B71;
constexpr GLenum GL_BLEND = 0x0BE2;
constexpr GLenum GL_TEXTURE_2D = 0x0DE1;
// Blending and depth.
constexpr GLenum GL_ZERO = 0;
constexpr GLenum GL_ONE = 1;
constexpr GLenum GL_DST_COLOR = 0x0306;
constexpr GLenum GL_LESS = 0x0201;
constexpr GLenum GL_SMOOTH = 0x1D01;
// Matrices and queries.
constexpr GLenum GL_MODELVIEW = 0x1700;
constexpr GLenum GL_PROJECTION = 0x1701;
constexpr GLenum GL_VIEWPORT = 0x0BA2;
constexpr GLenum GL_MODELVIEW_MATRIX = 0x0BA6;
constexpr GLenum GL_PROJECTION_MATRIX = 0x0BA7;
constexpr GLenum GL_CULL_FACE_MODE = 0x0B45;
constexpr GLenum GL_LINE_WIDTH = 0x0B21;
constexpr GLenum GL_DEPTH_BITS = 0x0D56;
constexpr GLenum GL_SUBPIXEL_BITS = 0x0D50;
constexpr GLenum GL_RENDER = 0x1C00;
constexpr GLenum GL_SELECT = 0x1C02;
constexpr GLenum GL_NO_ERROR = 0;
constexpr GLenum GL_VENDOR = 0x1F00;
constexpr GLenum GL_RENDERER = 0x1F01;
constexpr GLenum GL_VERSION = 0x1F02;
// Pixels and textures.
constexpr GLenum GL_UNSIGNED_BYTE = 0x1401;
constexpr GLenum GL_RGB = 0x1907;
constexpr GLenum GL_RGBA = 0x1908;
constexpr GLenum GL_UNPACK_ALIGNMENT = 0x0CF5;
constexpr GLenum GL_PACK_ALIGNMENT = 0x0D05;
constexpr GLenum GL_TEXTURE_MAG_FILTER = 0x2800;
constexpr GLenum GL_TEXTURE_MIN_FILTER = 0x2801;
constexpr GLenum GL_LINEAR = 0x2601;
// Vertex arrays.
constexpr GLenum GL_UNSIGNED_SHORT = 0x1403;
constexpr GLenum GL_UNSIGNED_INT = 0x1405;
constexpr GLenum GL_FLOAT = 0x1406;
constexpr GLenum GL_VERTEX_ARRAY = 0x8074;
constexpr GLenum GL_COLOR_ARRAY = 0x8076;
constexpr GLenum GL_TEXTURE_COORD_ARRAY = 0x8078;

// X(return type, name, parameter list)
#define KESTRANO_GL_ENTRY_POINTS(X)                                                    \
  X(void, glEnable, (GLenum))                                                          \
  X(void, glDisable, (GLenum))                                                         \
  X(void, glCullFace, (GLenum))                                                        \
  X(void, glShadeModel, (GLenum))                                                      \
  X(void, glClearColor, (GLclampf, GLclampf, GLclampf, GLclampf))                      \
  X(void, glClear, (GLbitfield))                                                       \
  X(void, glClearDepth, (GLclampd))                                                    \
  X(void, glDepthFunc, (GLenum))                                                       \
  X(void, glMatrixMode, (GLenum))                                                      \
  X(void, glLoadIdentity, (void))                                                      \
  X(void, glPushMatrix, (void))                                                        \
  X(void, glPopMatrix, (void))                                                         \
  X(void, glOrtho, (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble))       \
  X(void, glRotatef, (GLfloat, GLfloat, GLfloat, GLfloat))                             \
  X(void, glTranslatef, (GLfloat, GLfloat, GLfloat))                                   \
  X(void, glBegin, (GLenum))                                                           \
  X(void, glEnd, (void))                                                               \
  X(void, glColor3f, (GLfloat, GLfloat, GLfloat))                                      \
  X(void, glVertex3f, (GLfloat, GLfloat, GLfloat))                                     \
  X(void, glTexCoord2f, (GLfloat, GLfloat))                                            \
  X(void, glLineWidth, (GLfloat))                                                      \
  X(void, glLineStipple, (GLint, GLushort))                                            \
  X(void, glPointSize, (GLfloat))                                                      \
  X(void, glBlendFunc, (GLenum, GLenum))                                               \
  X(void, glViewport, (GLint, GLint, GLsizei, GLsizei))                                \
  X(void, glGetIntegerv, (GLenum, GLint*))                                             \
  X(void, glGetFloatv, (GLenum, GLfloat*))                                             \
  X(void, glGetDoublev, (GLenum, GLdouble*))                                           \
  X(const GLubyte*, glGetString, (GLenum))                                             \
  X(GLenum, glGetError, (void))                                                        \
  X(void, glFinish, (void))                                                            \
  X(void, glSelectBuffer, (GLsizei, GLuint*))                                          \
  X(GLint, glRenderMode, (GLenum))                                                     \
  X(void, glInitNames, (void))                                                         \
  X(void, glPushName, (GLuint))                                                        \
  X(void, glPopName, (void))                                                           \
  X(void, glLoadName, (GLuint))                                                        \
  X(void, glGenTextures, (GLsizei, GLuint*))                                           \
  X(void, glDeleteTextures, (GLsizei, const GLuint*))                                  \
  X(void, glBindTexture, (GLenum, GLuint))                                             \
  X(void, glTexParameteri, (GLenum, GLenum, GLint))                                    \
  X(void, glTexImage2D,                                                                \
    (GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*))    \
  X(void, glPixelStorei, (GLenum, GLint))                                              \
  X(void, glReadBuffer, (GLenum))                                                      \
  X(void, glReadPixels, (GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid*))    \
  X(void, glEnableClientState, (GLenum))                                               \
  X(void, glDisableClientState, (GLenum))                                              \
  X(void, glVertexPointer, (GLint, GLenum, GLsizei, const GLvoid*))                    \
  X(void, glColorPointer, (GLint, GLenum, GLsizei, const GLvoid*))                     \
  X(void, glTexCoordPointer, (GLint, GLenum, GLsizei, const GLvoid*))                  \
  X(void, glDrawElements, (GLenum, GLsizei, GLenum, const GLvoid*))

#define KESTRANO_GLU_ENTRY_POINTS(X)                                                   \
  X(void, gluPerspective, (GLdouble, GLdouble, GLdouble, GLdouble))                    \
  X(void, gluLookAt,                                                                   \
    (GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble, GLdouble,   \
     GLdouble))                                                                        \
  X(void, gluPickMatrix, (GLdouble, GLdouble, GLdouble, GLdouble, GLint*))

// The GLX calls take Xlib's Display*; visual infos are returned as void* and
// freed by the GLX source file.
#define KESTRANO_GLX_ENTRY_POINTS(X)                                                   \
  X(XBool, glXQueryVersion, (XDisplay*, int*, int*))                                   \
  X(GLXFBConfig*, glXChooseFBConfig, (XDisplay*, int, const int*, int*))               \
  X(int, glXGetFBConfigAttrib, (XDisplay*, GLXFBConfig, int, int*))                    \
  X(void*, glXGetVisualFromFBConfig, (XDisplay*, GLXFBConfig))                         \
  X(GLXContext, glXCreateNewContext, (XDisplay*, GLXFBConfig, int, GLXContext, XBool)) \
  X(XBool, glXMakeCurrent, (XDisplay*, GLXDrawable, GLXContext))                       \
  X(void, glXSwapBuffers, (XDisplay*, GLXDrawable))                                    \
  X(void, glXDestroyContext, (XDisplay*, GLXContext))                                  \
  X(GLXContext, glXGetCurrentContext, (void))

#define KESTRANO_DECLARE_ENTRY_POINT(ret, name, params) extern ret(*name) params;
KESTRANO_GL_ENTRY_POINTS(KESTRANO_DECLARE_ENTRY_POINT)
KESTRANO_GLU_ENTRY_POINTS(KESTRANO_DECLARE_ENTRY_POINT)
KESTRANO_GLX_ENTRY_POINTS(KESTRANO_DECLARE_ENTRY_POINT)
#undef KESTRANO_DECLARE_ENTRY_POINT

// dlopen handles of the loaded pair; null while not loaded.
extern void* GlLibraryHandle;
extern void* GluLibraryHandle;

struct GlLibraryPair {
  const char* Gl;
  const char* Glu;
};

// The pairs LoadGlLibraries tries, in order.
const std::vector<GlLibraryPair>& GlLibraryPairs();

// True at once when a pair is loaded; otherwise tries GlLibraryPairs() in
// order and reports whether one loaded.
bool LoadGlLibraries();
// Tries the given pairs in order; used by LoadGlLibraries and by tests.
bool LoadFirstGlLibraryPair(const std::vector<GlLibraryPair>& pairs);
// Unloads, then loads one named pair and binds its entry points. A pair of
// which only one library loads, or which lacks an entry point the editor
// calls, is undone completely: both handles null, every variable null.
bool LoadGlLibraryPair(const char* glName, const char* gluName);
// Frees both libraries and clears every variable; safe to call again.
void UnloadGlLibraries();

// Resolves every variable from the loaded libraries (null where a library
// exports no such name) and tells whether all were found.
bool BindGlEntryPoints();
void ClearGlEntryPoints();
// Names of the entry points the last BindGlEntryPoints left null.
const std::vector<std::string>& MissingGlEntryPoints();

// The shared libraries mapped into the process now, by path.
std::vector<std::string> LoadedLibraries();
// Keeps every library mapped now that was not in before mapped until the
// program ends. What the GL stack loads behind our back (its driver) leaves
// threads and allocations that outlive any unloading.
void KeepLibrariesLoadedSince(const std::vector<std::string>& before);

struct PaletteEntry {
  uint8_t Red = 0, Green = 0, Blue = 0, Flags = 0;
};

// Channel layout of a palette pixel format: bits and shift per channel.
struct PaletteFormat {
  int ColorBits = 0;
  int RedBits = 0, RedShift = 0;
  int GreenBits = 0, GreenShift = 0;
  int BlueBits = 0, BlueShift = 0;
};

// The logical palette of a palette pixel format: 2^ColorBits entries (at
// most 65535), entry i spreading each channel's bits of i over 0..255.
std::vector<PaletteEntry> LogicalPalette(const PaletteFormat& format);

}  // namespace gl
