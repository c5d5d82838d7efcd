// Small bitmaps written by the texture tests, and an editor with a few
// polygons to put them on.
#pragma once

#include <QImage>
#include <functional>
#include <ostream>

#include "editor_fixture.h"
#include "model_builders.h"
#include "textures.h"

// Readable failures for texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class TextureEditorTest : public EditorFixture {
 protected:
  // A 24-bit BMP file in the program folder; every pixel `fill`, or what
  // `pixel` gives for (x, y) from the top-left.
  QString Bitmap(const QString& name, int w, int h, QColor fill = Qt::gray,
                 std::function<QColor(int, int)> pixel = nullptr) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    if (pixel)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.setPixelColor(x, y, pixel(x, y));
    const QString path = Path(name);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path;
  }

  // Vertices 0..7; polygon 0 the quad (0, 1, 2, 3), polygon 1 the triangle
  // (4, 5, 6), polygon 2 the quad (4, 5, 6, 7); all untextured.
  void AddPolygons() {
    Project& p = project();
    for (int i = 0; i < 8; ++i) p.Vertices.push_back({float(i % 4 == 1 || i % 4 == 2), float(i % 4 >= 2), float(i / 4)});
    p.Polygons = {Polygon({0, 1, 2, 3, 0}), Polygon({4, 5, 6, 4}), Polygon({4, 5, 6, 7, 4})};
    p.HasGeometry = p.GeometryShown = true;
    ObjectsReplaced(p);
  }

  // Puts bitmaps into the library without the window.
  void AddTexture(const QString& path) {
    project().Textures.push_back(NewTextureRecord(path.toStdString()));
    project().Changed();
  }
};
