// Adding a large collision volume to a project that has volumes already:
// every chosen polygon is checked against every plane in use.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "collision.h"

namespace {

class SilentPrompter : public Prompter {
 public:
  void Message(const std::string&) override { ++messages; }
  Answer YesNo(const std::string&, const std::string&) override { return Answer::Yes; }
  Answer YesNoCancel(const std::string&, const std::string&) override { return Answer::Yes; }
  int messages = 0;
};

constexpr int UsedVolumes = 100;
constexpr int UsedPlanesPerVolume = 100;

// Count free polygons after UsedVolumes volumes of UsedPlanesPerVolume polygons.
Project ModelWithVolumes(int count) {
  Project p;
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ObjectData triangle;
  triangle.VertexIdx = {0, 1, 2, 0};
  triangle.TextureIdx = NoTexture;
  p.Polygons.assign(static_cast<size_t>(count) + UsedVolumes * UsedPlanesPerVolume, triangle);
  for (int v = 0; v < UsedVolumes; ++v) {
    CollVol volume;
    for (int j = 0; j < UsedPlanesPerVolume; ++j) volume.PolygonIdx.push_back(count + v * UsedPlanesPerVolume + j);
    volume.Characteristic.assign(volume.PolygonIdx.size(), 1);
    p.CollisionVolumes.push_back(volume);
  }
  return p;
}

void BM_AddCollisionVolume(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Project p = ModelWithVolumes(count);
  std::vector<int> polygons;
  for (int i = count - 1; i >= 0; --i) polygons.push_back(i);  // as chosen, not sorted
  SilentPrompter ask;
  for (auto _ : state) {
    benchmark::DoNotOptimize(AddCollisionVolume(p, polygons, 9, ask));
    state.PauseTiming();
    p.CollisionVolumes.pop_back();
    state.ResumeTiming();
  }
  if (ask.messages) state.SkipWithError("the volume was refused");
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddCollisionVolume)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace
