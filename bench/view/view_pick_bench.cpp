// One pick of the 3D view (the scene drawn in selection mode through a one-
// pixel region, the records read back) on a model of 100,000 polygons with
// 10,000 vertices shown (the polygons stacked ten deep on the lattice's
// cells) or 201,601: at the middle of the view, on a vertex, and where
// nothing is. Also the full click of a pick mode, from the pick to the
// vertex taken. Needs an X display; without one it says so and ends
// without running.
#include <optional>
#include <vector>

#include "glbinding.h"
#include "glviewwidget.h"
#include "picking.h"
#include "scene.h"
#include "scenepick.h"
#include "view_bench_support.h"

namespace {

GlViewWidget* viewWidget = nullptr;

enum Where { OnPolygons = 0, OnVertex = 1, OnNothing = 2 };

void BM_Pick(benchmark::State& state) {
  viewWidget->MakeCurrent();
  const int polygons = static_cast<int>(state.range(0));
  const int side = static_cast<int>(state.range(1));
  const auto where = static_cast<Where>(state.range(2));
  Project p = bench_view::Model(polygons, false, {}, side);
  view::ViewSettings settings;
  view::ViewMenuChecks checks;
  const view::SceneInput in{p, settings, checks, view::ViewCustom, viewWidget->ClientWidth(),
                            viewWidget->ClientHeight()};
  // Paint once: a pick uses the culling the last paint set.
  view::PaintFrame(in);
  const auto matrix = view::SceneMatrix(view::CameraFor(in));
  const VertexData& middle = p.Vertices[side * side / 2 + 10];
  // A vertex, or the middle of the cell beside it.
  const float off = where == OnVertex ? 0 : bench_view::Extent / side / 2;
  std::optional<view::WindowPoint> w = view::ProjectToWindow(
      *matrix, in.ClientWidth, in.ClientHeight, {middle.X + off, middle.Y + off, middle.Z});
  if (where == OnNothing) w = view::WindowPoint{2, 2, 0};  // a corner outside the lattice
  size_t records = 0;
  for (auto _ : state) {
    const view::PickResult pick = view::PickScene(in, int(w->X), int(w->Y));
    records = pick.Records.size();
    benchmark::DoNotOptimize(records);
  }
  state.counters["records"] = double(records);
  state.counters["vertices"] = p.VertexCount();
  state.SetLabel(where == OnVertex ? "on a vertex" : where == OnPolygons ? "on polygons" : "on nothing");
}
BENCHMARK(BM_Pick)
    ->ArgNames({"polygons", "side", "where"})
    ->ArgsProduct({{100000}, {bench_view::Side, bench_view::LargeSide}, {OnPolygons, OnVertex, OnNothing}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench_view::Fastest);

// A click in the pivot mode: pick, choice of the vertex, the pivot set.
void BM_PivotClick(benchmark::State& state) {
  viewWidget->MakeCurrent();
  Project p = bench_view::Model(100000, false, {});
  view::ViewSettings settings;
  view::ViewMenuChecks checks;
  const view::SceneInput in{p, settings, checks, view::ViewCustom, viewWidget->ClientWidth(),
                            viewWidget->ClientHeight()};
  view::PaintFrame(in);
  const VertexData& v = p.Vertices[bench_view::Side * bench_view::Side / 2 + 10];
  const auto w = view::ProjectToWindow(*view::SceneMatrix(view::CameraFor(in)), in.ClientWidth,
                                       in.ClientHeight, {v.X, v.Y, v.Z});
  struct NoLog : LogSink {
    void AddLog(const std::string&) override {}
  } log;
  for (auto _ : state) {
    p.PivotPickMode = -1;
    const VertexChoice c = ChooseVertex(
        p, PickMode::Pivot, view::VertexHits(p, view::PickScene(in, int(w->X), int(w->Y))));
    if (c.Vertex >= 0) ApplyPickedVertex(p, PickMode::Pivot, c.Vertex, log);
  }
  state.counters["pivot"] = p.PivotVertex;
}
BENCHMARK(BM_PivotClick)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->ComputeStatistics("min", bench_view::Fastest);

}  // namespace

int main(int argc, char** argv) {
  return bench_view::RunWithView(argc, argv, "view_pick_bench", viewWidget);
}
