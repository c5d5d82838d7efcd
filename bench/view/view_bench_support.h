// What the view benchmarks share: the models they draw and pick (a lattice
// of vertices in the XY plane with quads on its cells, flat or textured) and
// a main() that gives them a view with an OpenGL context.
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glviewwidget.h"
#include "project.h"
#include "texture.h"

namespace bench_view {

constexpr int Side = 100;  // vertices per side of the lattice: 10,000 in all
constexpr int LargeSide = 449;  // 201,601 vertices
constexpr float Extent = 400;   // the lattice's width, whatever its side: the whole of it in view

// A lattice of side x side vertices in the XY plane; polygon i is the quad
// of cell i mod the cell count, so the larger models stack their quads. Flat:
// every polygon in a colour of its own. Textured: every polygon textured, the
// texture changing every 8 polygons among 4, and one run in 4 masked.
// One polygon in a thousand is selected.
inline Project Model(int polygons, bool textured, const std::vector<GLTextureData>& names,
                     int side = Side) {
  Project p;
  p.GeometryShown = true;
  p.ShowVerticesNow = true;
  const float spacing = Extent / side;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      p.Vertices.push_back({(x - side / 2) * spacing, (y - side / 2) * spacing, 0});
  for (size_t t = 0; t < names.size(); ++t) {
    TextureData texture;
    texture.Filename = "texture" + std::to_string(t) + ".bmp";
    if (t == names.size() - 1) texture.MaskFilename = "mask.bmp";
    p.Textures.push_back(texture);
  }
  p.GLTextureNames = names;
  const int cells = (side - 1) * (side - 1);
  for (int i = 0; i < polygons; ++i) {
    const int cell = i % cells, cx = cell % (side - 1), cy = cell / (side - 1);
    const int a = cy * side + cx;
    ObjectData poly;
    poly.R = float(cx) / side, poly.G = float(cy) / side, poly.B = 0.5f;
    poly.VertexIdx = {a, a + 1, a + side + 1, a + side, a};
    poly.TextureIdx = NoTexture;
    if (textured) {
      poly.TextureIdx = (i / 8) % p.TextureCount();
      poly.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    }
    poly.Selected = i % 1000 == 0;
    p.Polygons.push_back(poly);
  }
  UpdateBounds(p);
  return p;
}

// On a machine shared with others the fastest of several repetitions
// (--benchmark_repetitions) is the figure least disturbed by them.
inline double Fastest(const std::vector<double>& v) {
  return v.empty() ? 0 : *std::min_element(v.begin(), v.end());
}

inline view::BitmapImage Checker(int size) {
  view::BitmapImage image{size, size, {}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint8_t v = ((x / 8 + y / 8) % 2) ? 230 : 40;
      image.Pixels.insert(image.Pixels.end(), {v, v, uint8_t(255 - v)});
    }
  return image;
}

// Runs the registered benchmarks with `view` shown at 800 x 600 and its
// context current. Without an X display or a context it says so and ends
// with 0: nothing is measured.
inline int RunWithView(int argc, char** argv, const char* program, GlViewWidget*& view) {
  if (!std::getenv("DISPLAY")) {
    std::printf("%s: no X display, nothing measured (run it under xvfb-run)\n", program);
    return 0;
  }
  QApplication app(argc, argv);
  GlViewWidget widget;
  widget.resize(800, 600);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget) || !widget.EnsureContext()) {
    std::printf("%s: no OpenGL context (%s), nothing measured\n", program,
                qPrintable(widget.ContextLog()));
    return 0;
  }
  std::printf("%s\n", qPrintable(widget.ContextLog()));
  view = &widget;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  view = nullptr;
  return 0;
}

}  // namespace bench_view
