#include "glbinding.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>

namespace gl {

#define KESTRANO_DEFINE_ENTRY_POINT(ret, name, params) ret(*name) params = nullptr;
KESTRANO_GL_ENTRY_POINTS(KESTRANO_DEFINE_ENTRY_POINT)
KESTRANO_GLU_ENTRY_POINTS(KESTRANO_DEFINE_ENTRY_POINT)
KESTRANO_GLX_ENTRY_POINTS(KESTRANO_DEFINE_ENTRY_POINT)
#undef KESTRANO_DEFINE_ENTRY_POINT

void* GlLibraryHandle = nullptr;
void* GluLibraryHandle = nullptr;

namespace {

std::vector<std::string> missingEntryPoints;

template <typename Pointer>
void bindOne(void* library, Pointer& variable, const char* name) {
  variable = library ? reinterpret_cast<Pointer>(dlsym(library, name)) : nullptr;
  if (!variable) missingEntryPoints.emplace_back(name);
}

}  // namespace

const std::vector<GlLibraryPair>& GlLibraryPairs() {
  // Our system's names first; the others are what the libraries are called
  // where the editor comes from, tried the same way.
  static const std::vector<GlLibraryPair> pairs = {
      {"libGL.so.1", "libGLU.so.1"},
      {"OpenGL.DLL", "GLU.DLL"},
      {"OpenGL32.DLL", "GLU32.DLL"},
  };
  return pairs;
}

bool LoadGlLibraries() {
  if (GlLibraryHandle && GluLibraryHandle) return true;
  return LoadFirstGlLibraryPair(GlLibraryPairs());
}

bool LoadFirstGlLibraryPair(const std::vector<GlLibraryPair>& pairs) {
  return std::any_of(pairs.begin(), pairs.end(), [](const GlLibraryPair& pair) {
    return LoadGlLibraryPair(pair.Gl, pair.Glu);
  });
}

bool LoadGlLibraryPair(const char* glName, const char* gluName) {
  UnloadGlLibraries();
  // RTLD_LOCAL keeps the libraries' symbols out of the program's lookup
  // scope. RTLD_NODELETE keeps their code mapped after our dlclose: the GL
  // driver leaves threads and allocations behind that would otherwise point
  // into unmapped code.
  constexpr int Flags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;
  GlLibraryHandle = dlopen(glName, Flags);
  GluLibraryHandle = dlopen(gluName, Flags);
  if (GlLibraryHandle && GluLibraryHandle && BindGlEntryPoints()) return true;
  // Every entry point bound is one the editor calls: a pair without one of
  // them would crash later, so it counts as not loaded.
  UnloadGlLibraries();
  return false;
}

void UnloadGlLibraries() {
  ClearGlEntryPoints();
  if (GluLibraryHandle) dlclose(GluLibraryHandle);
  if (GlLibraryHandle) dlclose(GlLibraryHandle);
  GluLibraryHandle = nullptr;
  GlLibraryHandle = nullptr;
}

bool BindGlEntryPoints() {
  missingEntryPoints.clear();
#define KESTRANO_BIND_GL(ret, name, params) bindOne(GlLibraryHandle, name, #name);
#define KESTRANO_BIND_GLU(ret, name, params) bindOne(GluLibraryHandle, name, #name);
  KESTRANO_GL_ENTRY_POINTS(KESTRANO_BIND_GL)
  KESTRANO_GLU_ENTRY_POINTS(KESTRANO_BIND_GLU)
  KESTRANO_GLX_ENTRY_POINTS(KESTRANO_BIND_GL)
#undef KESTRANO_BIND_GL
#undef KESTRANO_BIND_GLU
  return missingEntryPoints.empty();
}

void ClearGlEntryPoints() {
#define KESTRANO_CLEAR(ret, name, params) name = nullptr;
  KESTRANO_GL_ENTRY_POINTS(KESTRANO_CLEAR)
  KESTRANO_GLU_ENTRY_POINTS(KESTRANO_CLEAR)
  KESTRANO_GLX_ENTRY_POINTS(KESTRANO_CLEAR)
#undef KESTRANO_CLEAR
}

const std::vector<std::string>& MissingGlEntryPoints() { return missingEntryPoints; }

std::vector<std::string> LoadedLibraries() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* out) {
        if (info->dlpi_name && *info->dlpi_name)
          static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

void KeepLibrariesLoadedSince(const std::vector<std::string>& before) {
  for (const std::string& name : LoadedLibraries())
    if (std::find(before.begin(), before.end(), name) == before.end())
      dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

std::vector<PaletteEntry> LogicalPalette(const PaletteFormat& format) {
  constexpr uint64_t MaxEntries = 65535;  // the palette's entry count is 16-bit
  const uint64_t count =
      format.ColorBits >= 16 ? MaxEntries : std::min<uint64_t>(uint64_t{1} << std::max(format.ColorBits, 0), MaxEntries);
  auto channel = [](uint64_t i, int bits, int shift) -> uint8_t {
    // A channel without bits (or shifted past every index) stays dark
    // instead of dividing by zero.
    if (bits <= 0 || shift < 0 || shift >= 32) return 0;
    const uint64_t mask = (uint64_t{1} << std::min(bits, 32)) - 1;
    return static_cast<uint8_t>(((i >> shift) & mask) * 255 / mask);
  };
  std::vector<PaletteEntry> palette(count);
  for (uint64_t i = 0; i < count; ++i) {
    palette[i].Red = channel(i, format.RedBits, format.RedShift);
    palette[i].Green = channel(i, format.GreenBits, format.GreenShift);
    palette[i].Blue = channel(i, format.BlueBits, format.BlueShift);
  }
  return palette;
}

}  // namespace gl
