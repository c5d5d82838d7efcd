// One full redraw of the 3D view (clear, every pass, swap) of a model with
// 10,000 or 201,601 vertices and 10,000 or 100,000 polygons, flat or
// textured, with the vertex markers shown or hidden. Needs an X display;
// without one it says so and ends without running.
#include <vector>

#include "glbinding.h"
#include "glviewwidget.h"
#include "scene.h"
#include "texture.h"
#include "view_bench_support.h"

namespace {

using bench_view::Checker;
using bench_view::Model;

GlViewWidget* viewWidget = nullptr;

void BM_FullRedraw(benchmark::State& state) {
  viewWidget->MakeCurrent();
  std::vector<GLTextureData> names(4);
  for (GLTextureData& n : names) {
    n.ImageName = view::NewTextureName();
    n.MaskName = view::NewTextureName();
    view::UploadTextureImage(n.ImageName, Checker(256));
    view::UploadTextureImage(n.MaskName, Checker(64));
  }
  const int polygons = static_cast<int>(state.range(0));
  const int side = static_cast<int>(state.range(1));
  const bool textured = state.range(2) != 0;
  const bool markers = state.range(3) != 0;
  Project p = Model(polygons, textured, names, side);
  p.ShowVerticesNow = markers;
  view::ViewSettings settings;
  view::ViewMenuChecks checks;
  checks.ShowTexturesMenu = true;
  const view::SceneInput in{p, settings, checks, view::ViewCustom, viewWidget->ClientWidth(),
                            viewWidget->ClientHeight()};
  // The driver compiles its shaders at the first frame of a kind.
  view::PaintFrame(in);
  gl::glFinish();
  for (auto _ : state) {
    view::PaintFrame(in);
    viewWidget->SwapBuffers();
    gl::glFinish();
  }
  state.counters["vertices"] = p.VertexCount();
  state.SetLabel(std::string(textured ? "textured" : "flat") +
                 (markers ? "" : ", vertex markers hidden"));
  for (const GLTextureData& n : names) {
    const gl::GLuint both[] = {n.ImageName, n.MaskName};
    gl::glDeleteTextures(2, both);
  }
}
BENCHMARK(BM_FullRedraw)
    ->ArgNames({"polygons", "side", "textured", "markers"})
    ->ArgsProduct({{10000, 100000}, {bench_view::Side}, {0, 1}, {1}})
    ->Args({100000, bench_view::Side, 0, 0})
    ->Args({100000, bench_view::Side, 1, 0})
    ->Args({100000, bench_view::LargeSide, 0, 1})
    ->Args({100000, bench_view::LargeSide, 1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench_view::Fastest);

}  // namespace

int main(int argc, char** argv) {
  return bench_view::RunWithView(argc, argv, "view_redraw_bench", viewWidget);
}
