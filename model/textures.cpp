/*
 * Checks that a chosen bitmap must pass to join the texture library, edits the library's records,
 * and builds its grid rows and mask names. The checks return a message, or empty text when the
 * bitmap passes. The sides come from the first 26 bytes of the BMP header, read after
 * CheckBitmapFile. Each edit returns whether the project changed and calls p.Changed only then,
 * except AddTexture and RemoveTexture, which always change it. Removing a texture renumbers the
 * polygons' indices and WorkTexture so they keep naming the same records.
 */
#include "textures.h"

#include <cmath>
#include <cstdint>
#include <filesystem>

#include "messagetext.h"
#include "numtext.h"
#include "paths.h"
#include "textfile.h"

namespace {

// The text without its last four characters, as the messages and the mask
// name take it (there it is the extension ".bmp").
std::string WithoutLastFour(const std::string& text) {
  // Text of fewer than four characters gives an empty string rather than throwing.
  return text.substr(0, text.size() >= 4 ? text.size() - 4 : 0);
}

}  // namespace

std::string BitmapNameRefusal(const std::string& chosenPath) {
  // The limit counts the extension: "abcdefgh.bmp" has 12 characters and passes, while a
  // nine-letter stem with ".bmp" does not.
  if (FileNameOf(chosenPath).size() <= MaxBitmapNameLength) return {};
  return "Filename must not exceed 8 characters !\r\rLength of selected: " + ShownPath(WithoutLastFour(chosenPath));
}

std::string DuplicateBitmapRefusal(const std::vector<TextureData>& textures,
                                   const std::string& chosenPath) {
  const std::string name = FileNameOf(chosenPath);
  // Only the first matching texture is named, and the compare is exact, letter case counting.
  for (size_t i = 0; i < textures.size(); ++i) {
    if (FileNameOf(textures[i].Filename) != name) continue;
    return "No duplicate filenames allowed !\r\rFilename \"" + ShownPath(name) + "\" already in use" +
           "\rTexture index = " + FormatInt(static_cast<long long>(i)) + "\r" + "Path = " +
           ShownPath(FolderOf(textures[i].Filename));
  }
  return {};
}

bool IsTextureSide(int side) {
  // Tries 16, 32, 64, 128 and 256, doubling until past MaxTextureSide, so zero, negative and other
  // values fail.
  for (int s = MinTextureSide; s <= MaxTextureSide; s *= 2)
    if (side == s) return true;
  return false;
}

std::string BitmapSizeRefusal(int width, int height) {
  if (IsTextureSide(width) && IsTextureSide(height)) return {};
  return "Unable to load Bitmap, Width and Height must be one of 16,32,64,128 or 256 !\r\r"
         "                        Width/Height of selected: " +
         FormatInt(width) + ", " + FormatInt(height);
}

namespace {

// BITMAPFILEHEADER, then the size of the info header that follows it.
constexpr size_t FileHeaderBytes = 14;
constexpr uint32_t CoreHeaderBytes = 12;  // 16-bit sides, bottom-up only
constexpr uint32_t MinInfoHeaderBytes = 16;  // 32-bit sides, from the OS/2 header on
constexpr size_t SidesEnd = FileHeaderBytes + 12;  // the info header's sides end here

uint32_t LittleEndian(std::string_view b, size_t at, int bytes) {
  uint32_t v = 0;
  // Reads from the highest byte down, shifting each in, so the byte at `at` ends up lowest: bytes
  // 28 00 00 00 give 40. The caller must keep at + bytes inside b.
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

}  // namespace

bool BitmapSidesFromHeader(std::string_view header, int& width, int& height) {
  // Bytes 14 to 17 hold the info header's size, so the "BM" mark and at least 18 bytes are needed.
  if (header.size() < FileHeaderBytes + 4 || header[0] != 'B' || header[1] != 'M') return false;
  const uint32_t infoBytes = LittleEndian(header, FileHeaderBytes, 4);
  // The core header stores 16-bit sides at bytes 18 and 20.
  if (infoBytes == CoreHeaderBytes) {
    if (header.size() < FileHeaderBytes + CoreHeaderBytes) return false;
    width = static_cast<int>(LittleEndian(header, 18, 2));
    height = static_cast<int>(LittleEndian(header, 20, 2));
    return true;
  }
  if (infoBytes < MinInfoHeaderBytes || header.size() < SidesEnd) return false;
  // Later headers store signed 32-bit sides at bytes 18 and 22, ending at byte 26, which is
  // SidesEnd.
  const auto w = static_cast<int32_t>(LittleEndian(header, 18, 4));
  const auto h = static_cast<int32_t>(LittleEndian(header, 22, 4));
  // Negating INT32_MIN would overflow, so that height is refused.
  if (h == INT32_MIN) return false;
  // A negative width passes through here, and IsTextureSide rejects it later.
  width = w;
  height = h < 0 ? -h : h;
  return true;
}

bool ReadBitmapSides(const std::string& path, int& width, int& height, std::string& error) {
  std::string header;
  // Only SidesEnd bytes are read, which is enough for either header's sides.
  if (!CheckBitmapFile(path, error) || !ReadFileStart(path, BitmapKind, SidesEnd, header, error)) return false;
  if (BitmapSidesFromHeader(header, width, height)) return true;
  error = UnreadableBitmapMessage(path);
  return false;
}

std::string UnreadableBitmapMessage(const std::string& path) {
  return "Unable to read " + ShownPath(path) + " as a Bitmap !";
}

bool CheckBitmapFile(const std::string& path, std::string& error) {
  std::error_code ec;
  // The error_code form does not throw, so a failing lookup counts as a missing file.
  if (std::filesystem::exists(path, ec)) return CheckFileToRead(path, BitmapKind, error);
  error = UnreadableBitmapMessage(path);
  return false;
}

TextureData NewTextureRecord(const std::string& path) {
  TextureData t;
  t.Filename = path;
  return t;
}

namespace {

bool SameRecord(const TextureData& a, const TextureData& b) {
  return a.Filename == b.Filename && a.Transparent == b.Transparent && a.MaskFilename == b.MaskFilename &&
         a.RepeatValue == b.RepeatValue && a.BackColor == b.BackColor;
}

// A polygon's texture index after texture `removed` went: untextured on it,
// one lower above it.
int32_t FollowRemoval(int32_t texture, int removed) {
  // With texture 2 removed, 2 becomes NoTexture, 5 becomes 4 and 1 stays. A value at or above
  // NoTexture is kept.
  if (texture == removed) return NoTexture;
  return texture > removed && texture < NoTexture ? texture - 1 : texture;
}

// The same for a window's choice of a texture, which says none otherwise.
int FollowRemovalOfChoice(int chosen, int removed) {
  if (chosen == removed) return NoSelection;
  return chosen > removed ? chosen - 1 : chosen;
}

}  // namespace

bool AddTexture(Project& p, const std::string& path) {
  p.Textures.push_back(NewTextureRecord(path));
  p.Changed();
  return true;
}

bool ReplaceTexture(Project& p, int t, const std::string& path) {
  if (t < 0 || t >= p.TextureCount()) return false;
  const TextureData replaced = NewTextureRecord(path);
  // The records are equal only when the old one already had this path and the default fields, and
  // then nothing changes.
  if (SameRecord(p.Textures[t], replaced)) return false;
  p.Textures[t] = replaced;
  p.Changed();
  return true;
}

bool SetTextureMask(Project& p, int t, const std::string& maskPath) {
  if (t < 0 || t >= p.TextureCount()) return false;
  TextureData& x = p.Textures[t];
  // When the texture already has this mask and is transparent, there is no change and Changed is
  // not called.
  if (x.MaskFilename == maskPath && x.Transparent == 1) return false;
  x.MaskFilename = maskPath;
  x.Transparent = 1;
  p.Changed();
  return true;
}

bool SetTextureBackColor(Project& p, int t, int32_t color) {
  if (t < 0 || t >= p.TextureCount() || p.Textures[t].BackColor == color) return false;
  p.Textures[t].BackColor = color;
  p.Changed();
  return true;
}

bool SetTexturePaths(Project& p, const std::vector<std::string>& paths) {
  bool changed = false;
  // Paths pair with textures by position, and surplus entries on either side are ignored.
  for (size_t k = 0; k < paths.size() && k < p.Textures.size(); ++k) {
    if (p.Textures[k].Filename == paths[k]) continue;
    p.Textures[k].Filename = paths[k];
    changed = true;
  }
  if (changed) p.Changed();
  return changed;
}

bool RemoveTexture(Project& p, int index) {
  if (index < 0 || index >= p.TextureCount()) return false;
  // Erases first. FollowRemoval then maps indices that refer to positions before the erase.
  p.Textures.erase(p.Textures.begin() + index);
  // A polygon's coordinates stay for a new assignment.
  for (ObjectData& poly : p.Polygons) poly.TextureIdx = FollowRemoval(poly.TextureIdx, index);
  p.WorkTexture = FollowRemovalOfChoice(p.WorkTexture, index);
  p.Changed();
  return true;
}

void MarkPolygonsOfTexture(Project& p, int t) {
  // A row past the library marks nothing, not the untextured polygons.
  const bool texture = IsTexture(p, t);
  // Every polygon's mark is written, so earlier marks on other polygons are cleared.
  for (ObjectData& poly : p.Polygons) poly.Selected = texture && poly.TextureIdx == t ? 1 : 0;
}

bool IsTexture(const Project& p, int t) { return t >= 0 && t < p.TextureCount(); }

bool TextureSelected(const Project& p) { return IsTexture(p, p.SelectedTexture); }

std::string ProposedMaskName(const std::string& textureFilename) {
  return WithoutLastFour(textureFilename) + "_mask.bmp";
}

std::string MaskPathOf(const TextureData& t, const std::string& appPath) {
  return t.MaskFilename.empty() ? JoinPath(appPath, DefaultMaskName) : t.MaskFilename;
}

std::vector<std::string> TextureGridRow(const std::vector<TextureData>& textures, int t) {
  // at() throws std::out_of_range for a t outside the list.
  const TextureData& x = textures.at(t);
  return {FormatInt(t), FileNameOf(x.Filename), FormatInt(x.Transparent), FormatInt(x.RepeatValue),
          x.Filename, x.MaskFilename};
}

std::vector<std::string> TextureGridHeader() {
  return {"Index", "Short Filename", "Transparency", "Repeat Values", "Filename", "Mask Filename"};
}

int ToggleIntervalMs(int n) {
  // Zero or negative rates fall back to one switch a second.
  if (n <= 0) return 1000;
  // n = 3 gives 333 ms. n = 400 gives 2.5, rounded to 2, and n = 2000 gives 0.5, rounded to 0.
  return static_cast<int>(std::nearbyint(1000.0 / n));  // the default rounding: half to even
}
