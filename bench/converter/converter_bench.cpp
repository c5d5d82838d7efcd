// Converts generated objects as the editor writes them and reports the time
// and the peak memory of each conversion, on one thread (threads:1) and on
// the machine's threads (threads:0). Peak memory includes what earlier cases
// left to the allocator: for a case's own figure run it alone
// (--benchmark_filter). Small objects are converted many times over, for the
// cost of one. The figures are set against their targets at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "bench_summary.h"
#include "binary_io.h"
#include "conversion.h"
// Built against older checkouts too, for before-and-after figures: they
// neither restarted with large pages nor kept the tree as bytes.
#if __has_include("large_pages.h")
#include "large_pages.h"
#define KESTRANO_LARGE_PAGES 1
#endif
#include "meshes.h"
#include "task_pool.h"
#include "threedo_file.h"

namespace {

// The 3DO bytes of a conversion, whichever form it holds its tree in.
template <class C>
void WriteConversion(trivex::MemorySink& sink, C& c) {
  if constexpr (requires { c.records; }) {
    if (!c.records.Empty()) WriteThreeDo(sink, c.vertices, c.planes, c.strings, c.records, c.collisions);
  } else {
    if (c.root) WriteThreeDo(sink, c.vertices, c.planes, c.strings, *c.root, c.collisions);
  }
}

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

void Convert(benchmark::State& state, const char* mesh, const std::function<Project(int)>& make) {
  const auto faces = static_cast<int>(state.range(0));
  const bool oneThread = state.range(1) == 1;
  const std::string ase = meshes::AseText(make(faces));
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(ase.data()), ase.size());
  trivex::TaskPool single(0);
  double peak = 0, seconds = 0;
  trivex::ConversionStats stats;
  for (auto _ : state) {
    ResetPeakMemory();
    const auto start = std::chrono::steady_clock::now();
    trivex::Conversion c;
    c.pool = oneThread ? &single : nullptr;
    trivex::Convert(bytes, c);
    trivex::MemorySink sink;
    WriteConversion(sink, c);
    benchmark::DoNotOptimize(sink.Bytes().data());
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    peak = std::max(peak, PeakMemoryMB());
    stats = c.stats;
    stats.fileBytes = static_cast<int64_t>(sink.Bytes().size());
  }
  summary::Record(std::string(mesh) + "/" + std::to_string(faces) + "/" + (oneThread ? "1" : "0"), seconds);
  state.counters["faces"] = static_cast<double>(stats.faces);
  state.counters["us_per_face"] = seconds / faces * 1e6;
  state.counters["polys_out"] = static_cast<double>(stats.polygonsAfterSplitting);
  state.counters["depth"] = static_cast<double>(stats.bsp.depth);
  state.counters["peak_MB"] = peak;
  state.counters["3do_KB"] = static_cast<double>(stats.fileBytes) / 1024.0;
}

// A small object costs what its size asks, as the fuzzing of the ASE reader,
// which converts such objects by the thousand, needs: many conversions,
// timed together.
void SmallConvert(benchmark::State& state, const char* mesh, const std::function<Project(int)>& make) {
  const auto faces = static_cast<int>(state.range(0));
  const std::string ase = meshes::AseText(make(faces));
  const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(ase.data()), ase.size());
  const auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    trivex::Conversion c;
    trivex::Convert(bytes, c);
    trivex::MemorySink sink;
    WriteConversion(sink, c);
    benchmark::DoNotOptimize(sink.Bytes().data());
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (state.iterations() > 0) {
    summary::Record(std::string("small/") + mesh + "/" + std::to_string(faces),
                    seconds / static_cast<double>(state.iterations()));
  }
}

}  // namespace

BENCHMARK_CAPTURE(SmallConvert, terrain_grid, "terrain_grid", meshes::TerrainGrid)
    ->ArgName("faces")
    ->Arg(2)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SmallConvert, closed_box, "closed_box", meshes::ClosedBox)
    ->ArgName("faces")
    ->Arg(12)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Convert, terrain_grid, "terrain_grid", meshes::TerrainGrid)
    ->ArgNames({"faces", "threads"})
    ->ArgsProduct({{1000, 10000, 100000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Convert, closed_box, "closed_box", meshes::ClosedBox)
    ->ArgNames({"faces", "threads"})
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Convert, convex_sphere, "convex_sphere", meshes::Sphere)
    ->ArgNames({"faces", "threads"})
    ->ArgsProduct({{1000, 10000}, {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

int main(int argc, char** argv) {
#ifdef KESTRANO_LARGE_PAGES
  // The allocator as the converter program sets it for itself.
  trivex::RestartWithLargePages(argv);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  summary::Print();
  return 0;
}
