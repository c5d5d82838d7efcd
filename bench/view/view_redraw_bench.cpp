// One full redraw of the 3D view (clear, every pass, swap) of a model with
// 10,000 vertices shown and 10,000 or 100,000 polygons, flat or textured.
// Needs an X display; without one it says so and ends without running.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QGuiApplication>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "glbinding.h"
#include "glviewwidget.h"
#include "scene.h"
#include "texture.h"

namespace {

GlViewWidget* viewWidget = nullptr;

constexpr int Side = 100;  // vertices per side of the lattice: 10,000 in all
constexpr float Spacing = 4;

// A lattice of vertices in the XY plane; polygon i is the quad of cell
// i mod the cell count, so the larger models stack their quads. Flat: every
// polygon in a colour of its own. Textured: every polygon textured, the
// texture changing every 8 polygons among 4, and one run in 4 masked.
// One polygon in a thousand is selected.
Project Model(int polygons, bool textured, const std::vector<GLTextureData>& names) {
  Project p;
  p.GeometryShown = true;
  p.ShowVerticesNow = true;
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      p.Vertices.push_back({(x - Side / 2) * Spacing, (y - Side / 2) * Spacing, 0});
  for (size_t t = 0; t < names.size(); ++t) {
    TextureData texture;
    texture.Filename = "texture" + std::to_string(t) + ".bmp";
    if (t == names.size() - 1) texture.MaskFilename = "mask.bmp";
    p.Textures.push_back(texture);
  }
  p.GLTextureNames = names;
  const int cells = (Side - 1) * (Side - 1);
  for (int i = 0; i < polygons; ++i) {
    const int cell = i % cells, cx = cell % (Side - 1), cy = cell / (Side - 1);
    const int a = cy * Side + cx;
    ObjectData poly;
    poly.R = float(cx) / Side, poly.G = float(cy) / Side, poly.B = 0.5f;
    poly.VertexIdx = {a, a + 1, a + Side + 1, a + Side, a};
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

view::BitmapImage Checker(int size) {
  view::BitmapImage image{size, size, {}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const uint8_t v = ((x / 8 + y / 8) % 2) ? 230 : 40;
      image.Pixels.insert(image.Pixels.end(), {v, v, uint8_t(255 - v)});
    }
  return image;
}

void BM_FullRedraw(benchmark::State& state) {
  viewWidget->MakeCurrent();
  std::vector<GLTextureData> names(4);
  for (GLTextureData& n : names) {
    n.ImageName = view::NewTextureName();
    n.MaskName = view::NewTextureName();
    view::UploadTextureImage(n.ImageName, Checker(256));
    view::UploadTextureImage(n.MaskName, Checker(64));
  }
  const bool textured = state.range(1) != 0;
  const Project p = Model(static_cast<int>(state.range(0)), textured, names);
  view::ViewSettings settings;
  view::ViewMenuChecks checks;
  checks.ShowTexturesMenu = true;
  const view::SceneInput in{p, settings, checks, view::ViewCustom, viewWidget->ClientWidth(),
                            viewWidget->ClientHeight()};
  for (auto _ : state) {
    view::PaintFrame(in);
    viewWidget->SwapBuffers();
    gl::glFinish();
  }
  state.SetLabel(textured ? "textured" : "flat");
  for (const GLTextureData& n : names) {
    const gl::GLuint both[] = {n.ImageName, n.MaskName};
    gl::glDeleteTextures(2, both);
  }
}
BENCHMARK(BM_FullRedraw)
    ->ArgNames({"polygons", "textured"})
    ->ArgsProduct({{10000, 100000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("DISPLAY")) {
    std::puts("view_redraw_bench: no X display, nothing measured (run it under xvfb-run)");
    return 0;
  }
  QApplication app(argc, argv);
  GlViewWidget widget;
  widget.resize(800, 600);
  widget.show();
  if (!QTest::qWaitForWindowExposed(&widget) || !widget.EnsureContext()) {
    std::printf("view_redraw_bench: no OpenGL context (%s), nothing measured\n",
                qPrintable(widget.ContextLog()));
    return 0;
  }
  std::printf("%s\n", qPrintable(widget.ContextLog()));
  viewWidget = &widget;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
