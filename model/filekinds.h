// The files the editor reads, each with the largest size a real one could
// have. A reader refuses a larger file before reading any of it, as it
// refuses what is no regular file (a folder, a device, a pipe). The README
// names these limits.
#pragma once

#include <cstdint>

struct FileKind {
  const char* Name;   // in messages: "project file"
  uint64_t MaxBytes;  // the largest file taken
};

constexpr uint64_t MiB = uint64_t{1} << 20;

// About six million polygons with their vertices: more than the converter
// builds (5,000,000 polygons).
inline constexpr FileKind ProjectFileKind{"project file", 1024 * MiB};
// Geometry text files hold no more than a project does.
inline constexpr FileKind VertexTextKind{"vertex text file", 1024 * MiB};
inline constexpr FileKind ThreeDOTextKind{"3DOText file", 1024 * MiB};
// A DXF drawing takes about twice the bytes of a project for the same faces.
inline constexpr FileKind DxfKind{"DXF file", 2048 * MiB};
// A few dozen keys and ten recent paths: a few kilobytes.
inline constexpr FileKind SettingsKind{"settings file", 1 * MiB};
// A texture is at most 256 x 256 (256 KB at 32 bits); the dialogs preview
// larger pictures, up to 4096 x 4096 at 32 bits.
inline constexpr FileKind BitmapKind{"bitmap", 64 * MiB};
// Any other file: only its kind is checked.
inline constexpr FileKind AnyFileKind{"file", UINT64_MAX};
