#include "textures.h"

#include <cmath>

#include "numtext.h"
#include "paths.h"

namespace {

// The text without its last four characters, as the messages and the mask
// name take it (there it is the extension ".bmp").
std::string WithoutLastFour(const std::string& text) {
  return text.substr(0, text.size() >= 4 ? text.size() - 4 : 0);
}

}  // namespace

std::string BitmapNameRefusal(const std::string& chosenPath) {
  if (FileNameOf(chosenPath).size() <= MaxBitmapNameLength) return {};
  return "Filename must not exceed 8 characters !\r\rLength of selected: " + WithoutLastFour(chosenPath);
}

std::string DuplicateBitmapRefusal(const std::vector<TextureData>& textures,
                                   const std::string& chosenPath) {
  const std::string name = FileNameOf(chosenPath);
  for (size_t i = 0; i < textures.size(); ++i) {
    if (FileNameOf(textures[i].Filename) != name) continue;
    return "No duplicate filenames allowed !\r\rFilename \"" + name + "\" already in use" +
           "\rTexture index = " + FormatInt(static_cast<long long>(i)) + "\r" + "Path = " +
           FolderOf(textures[i].Filename);
  }
  return {};
}

bool IsTextureSide(int side) {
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

TextureData NewTextureRecord(const std::string& path) {
  TextureData t;
  t.Filename = path;
  return t;
}

bool RemoveTexture(Project& p, int index) {
  if (index < 0 || index >= p.TextureCount()) return false;
  p.Textures.erase(p.Textures.begin() + index);
  for (ObjectData& poly : p.Polygons) {
    if (poly.TextureIdx == index)
      poly.TextureIdx = NoTexture;  // its coordinates stay for a new assignment
    else if (poly.TextureIdx > index && poly.TextureIdx < NoTexture)
      --poly.TextureIdx;
  }
  p.StructureChanged();
  return true;
}

void MarkPolygonsOfTexture(Project& p, int t) {
  for (ObjectData& poly : p.Polygons) poly.Selected = poly.TextureIdx == t ? 1 : 0;
}

bool TextureSelected(const Project& p) {
  return p.SelectedTexture >= 0 && p.SelectedTexture < p.TextureCount();
}

std::string ProposedMaskName(const std::string& textureFilename) {
  return WithoutLastFour(textureFilename) + "_mask.bmp";
}

std::string MaskPathOf(const TextureData& t, const std::string& appPath) {
  return t.MaskFilename.empty() ? JoinPath(appPath, DefaultMaskName) : t.MaskFilename;
}

std::vector<std::string> TextureGridRow(const std::vector<TextureData>& textures, int t) {
  const TextureData& x = textures.at(t);
  return {FormatInt(t), FileNameOf(x.Filename), FormatInt(x.Transparent), FormatInt(x.RepeatValue),
          x.Filename, x.MaskFilename};
}

std::vector<std::string> TextureGridHeader() {
  return {"Index", "Short Filename", "Transparency", "Repeat Values", "Filename", "Mask Filename"};
}

int ToggleIntervalMs(int n) {
  if (n <= 0) return 1000;
  return static_cast<int>(std::nearbyint(1000.0 / n));  // the default rounding: half to even
}
