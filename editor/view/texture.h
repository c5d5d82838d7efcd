// Texture bitmaps for the view: a BMP file read into 8-bit red, green, blue
// triples with the bottom row first (OpenGL's row order), and the upload of
// such an image into a texture name that the drawing binds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class QImage;
class QString;
struct Project;

namespace view {

struct BitmapImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 3 bytes, bottom row first
};

// Nullopt when the file cannot be read as a BMP file (missing, another
// format, truncated).
std::optional<BitmapImage> LoadBitmapImage(const std::string& path);
// The same file as a picture for the dialogs; a null image when unreadable.
// What is missing, no regular file or larger than any bitmap is not opened:
// `why` (when given) then says so.
QImage ReadBitmapPicture(const QString& path, std::string* why = nullptr);

// Needs the view's context current. A fresh name, 0 when there is no context.
uint32_t NewTextureName();
// Gives the named texture the image, filtered linearly and without mipmaps.
void UploadTextureImage(uint32_t name, const BitmapImage& image);

// Loads every texture's bitmap and mask (the default mask "mask.bmp" in the
// program folder, AppPath, when the texture names none) into two fresh names
// each, in GLTextureNames sized to the texture count. The names of earlier
// builds, held in `made`, are released first, also those a project reset
// took out of GLTextureNames. A file that cannot be read gets a one-pixel
// stand-in: white for a bitmap, black for a mask (a masked polygon then shows
// its bitmap opaque). Needs the view's context current; without one the
// names are 0.
void RebuildGLTextures(Project& p, std::vector<uint32_t>& made);

}  // namespace view
