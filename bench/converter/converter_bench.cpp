// Converts generated objects as the editor writes them and reports the time
// and the peak memory of each conversion. Peak memory includes what earlier
// cases left to the allocator: for a case's own figure run it alone
// (--benchmark_filter).
#include <benchmark/benchmark.h>

#include <fstream>
#include <functional>
#include <string>

#include "binary_io.h"
#include "conversion.h"
#include "meshes.h"
#include "threedo_file.h"

namespace {

// Resets the process's peak resident size, so that each run measures its own.
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

double PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

void Convert(benchmark::State& state, const std::function<Project(int)>& make) {
  const std::string ase = meshes::AseText(make(static_cast<int>(state.range(0))));
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(ase.data()), ase.size());
  double peak = 0;
  trivex::ConversionStats stats;
  for (auto _ : state) {
    ResetPeakMemory();
    trivex::Conversion c;
    trivex::Convert(bytes, c);
    trivex::MemorySink sink;
    if (c.root) WriteThreeDo(sink, c.vertices, c.planes, c.strings, *c.root, c.collisions);
    benchmark::DoNotOptimize(sink.Bytes().data());
    peak = std::max(peak, PeakMemoryMB());
    stats = c.stats;
    stats.fileBytes = static_cast<int64_t>(sink.Bytes().size());
  }
  state.counters["faces"] = static_cast<double>(stats.faces);
  state.counters["polys_out"] = static_cast<double>(stats.polygonsAfterSplitting);
  state.counters["depth"] = static_cast<double>(stats.bsp.depth);
  state.counters["peak_MB"] = peak;
  state.counters["3do_KB"] = static_cast<double>(stats.fileBytes) / 1024.0;
}

}  // namespace

BENCHMARK_CAPTURE(Convert, terrain_grid, meshes::TerrainGrid)
    ->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Convert, closed_box, meshes::ClosedBox)
    ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Convert, convex_sphere, meshes::Sphere)
    ->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
