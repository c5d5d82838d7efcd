// One full redraw of the 3D view (clear, every pass, swap) of a model with
// 10,000 vertices shown and 10,000 or 100,000 polygons, flat or textured.
// Needs an X display; without one it says so and ends without running.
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
  return bench_view::RunWithView(argc, argv, "view_redraw_bench", viewWidget);
}
