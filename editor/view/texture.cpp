/*
 * Reads BMP files through Qt and turns them into OpenGL textures. LoadBitmapImage converts a
 * picture to packed RGB rows, bottom row first, and UploadTextureImage hands those bytes to a
 * texture name. RebuildGLTextures runs both for each texture of the project and records every
 * nonzero name it makes, so the next build can delete it.
 */
#include "texture.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <cstring>

#include "glbinding.h"
#include "project.h"
#include "textures.h"

namespace view {

QImage ReadBitmapPicture(const QString& path, std::string* why) {
  std::string refusal;
  if (!CheckBitmapFile(path.toStdString(), refusal)) {
    // Only a refusal by CheckBitmapFile fills why; a read that fails afterwards returns a null
    // image and leaves why as it was.
    if (why) *why = refusal;
    return {};
  }
  QImageReader reader(path, "BMP");
  reader.setAutoDetectImageFormat(false);  // a file of another format is not a bitmap
  QImage picture;
  if (!reader.read(&picture)) return {};
  return picture;
}

std::optional<BitmapImage> LoadBitmapImage(const std::string& path) {
  const QImage source = ReadBitmapPicture(QString::fromStdString(path));
  if (source.isNull()) return std::nullopt;
  const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
  BitmapImage image;
  image.Width = rgb.width();
  image.Height = rgb.height();
  // Qt pads each scan line to a multiple of four bytes, so the rows are copied one by one at Width
  // * 3 bytes. For example, a width of 5 gives 15 bytes per row. Row 0 of the result takes the
  // last scan line.
  const size_t rowBytes = static_cast<size_t>(image.Width) * 3;
  image.Pixels.resize(rowBytes * image.Height);
  for (int row = 0; row < image.Height; ++row)
    std::memcpy(image.Pixels.data() + rowBytes * row, rgb.constScanLine(image.Height - 1 - row),
                rowBytes);
  return image;
}

uint32_t NewTextureName() {
  gl::GLuint name = 0;
  if (gl::glGenTextures) gl::glGenTextures(1, &name);
  return name;
}

void UploadTextureImage(uint32_t name, const BitmapImage& image) {
  using namespace gl;
  // A 2 × 2 image needs at least 12 bytes; a shorter one is not uploaded.
  if (!glBindTexture || image.Width <= 0 || image.Height <= 0 ||
      image.Pixels.size() < static_cast<size_t>(image.Width) * image.Height * 3)
    return;
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows are packed without padding
  glTexImage2D(GL_TEXTURE_2D, 0, 3, image.Width, image.Height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               image.Pixels.data());
  // Only level 0 is given, so the minifying filter must not be one of OpenGL's mipmap filters; the
  // default is one of them.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
}

void RebuildGLTextures(Project& p, std::vector<uint32_t>& made) {
  if (gl::glDeleteTextures && !made.empty())
    gl::glDeleteTextures(static_cast<gl::GLsizei>(made.size()), made.data());
  made.clear();
  const BitmapImage white{1, 1, {255, 255, 255}}, black{1, 1, {0, 0, 0}};
  // Each entry is replaced, so a texture whose names stay 0 does not keep the names of an earlier
  // build.
  p.GLTextureNames.assign(p.Textures.size(), GLTextureData{});
  for (size_t i = 0; i < p.Textures.size(); ++i) {
    const TextureData& t = p.Textures[i];
    const std::optional<BitmapImage> image = LoadBitmapImage(t.Filename);
    const std::optional<BitmapImage> mask =
        LoadBitmapImage(MaskPathOf(t, p.AppPath));
    GLTextureData& names = p.GLTextureNames[i];
    names.ImageName = NewTextureName();
    names.MaskName = NewTextureName();
    for (uint32_t name : {names.ImageName, names.MaskName})
      if (name != 0) made.push_back(name);
    UploadTextureImage(names.ImageName, image ? *image : white);
    UploadTextureImage(names.MaskName, mask ? *mask : black);
  }
}

}  // namespace view
