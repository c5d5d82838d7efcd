// Merging duplicates and removing half of a large model's vertices.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "vertices.h"

namespace {

// Count vertices on a grid, each position twice in a shuffled order, with a
// triangle on every three consecutive vertices and a line on every pair.
Project LargeModel(int count) {
  std::mt19937 rng(1);
  Project p;
  p.Vertices.reserve(count);
  for (int i = 0; i < count; ++i) {
    const int cell = i / 2;
    p.Vertices.push_back({static_cast<float>(cell % 317), static_cast<float>(cell / 317), 1.5f});
  }
  std::shuffle(p.Vertices.begin(), p.Vertices.end(), rng);
  for (int i = 0; i + 2 < count; i += 3) {
    ObjectData o;
    o.VertexIdx = {i, i + 1, i + 2, i};
    o.TextureIdx = NoTexture;
    p.Polygons.push_back(o);
  }
  for (int i = 0; i + 1 < count; i += 2) {
    ObjectData o;
    o.VertexIdx = {i, i + 1};
    p.Lines.push_back(o);
  }
  return p;
}

void BM_MergeDuplicateVertices(benchmark::State& state) {
  const Project model = LargeModel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Project p = model;
    state.ResumeTiming();
    benchmark::DoNotOptimize(MergeDuplicateVertices(p));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MergeDuplicateVertices)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_RemoveHalfOfTheVertices(benchmark::State& state) {
  const Project model = LargeModel(static_cast<int>(state.range(0)));
  std::vector<int> rows;
  for (int i = 0; i < model.VertexCount(); i += 2) rows.push_back(i);
  for (auto _ : state) {
    state.PauseTiming();
    Project p = model;
    state.ResumeTiming();
    benchmark::DoNotOptimize(RemoveSelectedVertices(p, rows));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RemoveHalfOfTheVertices)->Arg(100000)->Unit(benchmark::kMillisecond);

// The importers' pattern: look every point up, append it when absent.
void BM_ImportWithVertexLookup(benchmark::State& state) {
  const Project model = LargeModel(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::vector<VertexData> vertices;
    VertexLookup lookup(vertices);
    for (const VertexData& v : model.Vertices) {
      if (lookup.FindVertex(v.X, v.Y, v.Z) < 0) vertices.push_back(v);
    }
    benchmark::DoNotOptimize(vertices.size());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ImportWithVertexLookup)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
