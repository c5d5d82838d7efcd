// The reading stage of a conversion: the ASE text to the polygons the BSP
// builder starts from. Peers: std::from_chars over the same numbers (finding
// and converting every number of the text, the least any reader must do), and
// assimp, a general importer (package assimp-utils), on the same object in
// the full ASCII Scene Export form, which it needs.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ase_reader.h"
#include "bench_summary.h"
#include "conversion.h"
#include "meshes.h"
#include "plain_files.h"
#include "temp_folder.h"

extern char** environ;

namespace {

// The stage as a conversion runs it: the reader that makes the polygons
// without keeping the scene where there is one, else the one that keeps it.
template <class C>
auto ReadStage(std::span<const uint8_t> bytes, C& c, int) -> decltype(ReadAsePolygons(bytes, c), void()) {
  ReadAsePolygons(bytes, c);
}
template <class C>
void ReadStage(std::span<const uint8_t> bytes, C& c, long) {
  trivex::ReadAseFile(bytes, c);
}

const std::string& TerrainText(int faces) {
  static std::string text;
  static int made = 0;
  if (made != faces) {
    text = meshes::AseText(meshes::TerrainGrid(faces));
    made = faces;
  }
  return text;
}

std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times the reading stage alone on `text`, recording the fastest run as `name`.
void TimeReading(benchmark::State& state, const std::string& text, const std::string& name) {
  double best = 1e30;
  size_t polygons = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    trivex::Conversion c;
    ReadStage(Bytes(text), c, 0);
    polygons = c.polys.size();
    best = std::min(best, Seconds(start));
  }
  summary::Record(name, best);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["polygons"] = static_cast<double>(polygons);
}

void ReadTerrain(benchmark::State& state) {
  const auto faces = static_cast<int>(state.range(0));
  const std::string& text = TerrainText(faces);
  TimeReading(state, text, "read/terrain_grid/" + std::to_string(faces));
  summary::Record("bytes/terrain_grid/" + std::to_string(faces), static_cast<double>(text.size()));
}

bool StartsNumber(const char* p, const char* end) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  return digit(*p) || ((*p == '-' || *p == '.') && p + 1 < end && digit(p[1]));
}

// Every blank-separated number of the text through std::from_chars.
void FromCharsPeer(benchmark::State& state) {
  const auto faces = static_cast<int>(state.range(0));
  const std::string& text = TerrainText(faces);
  double best = 1e30;
  size_t numbers = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const char* p = text.data();
    const char* end = p + text.size();
    double sum = 0;
    numbers = 0;
    while (p < end) {
      while (p < end && static_cast<unsigned char>(*p) <= ' ') ++p;
      const char* token = p;
      while (p < end && static_cast<unsigned char>(*p) > ' ') ++p;
      if (token == p || !StartsNumber(token, p)) continue;
      ++numbers;
      if (std::memchr(token, '.', static_cast<size_t>(p - token))) {
        float v = 0;
        std::from_chars(token, p, v);
        sum += v;
      } else {
        int v = 0;
        std::from_chars(token, p, v);
        sum += v;
      }
    }
    benchmark::DoNotOptimize(sum);
    best = std::min(best, Seconds(start));
  }
  summary::Record("from_chars/terrain_grid/" + std::to_string(faces), best);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["numbers"] = static_cast<double>(numbers);
}

const std::string& FullFormText(int faces) {
  static std::string text;
  static int made = 0;
  if (made != faces) {
    text = meshes::FullFormAseText(meshes::TerrainGrid(faces));
    made = faces;
  }
  return text;
}

void ReadFullForm(benchmark::State& state) {
  const auto faces = static_cast<int>(state.range(0));
  TimeReading(state, FullFormText(faces), "read/full_form/" + std::to_string(faces));
}

constexpr const char* kAssimp = "/usr/bin/assimp";

// assimp's own figure for the import, from "import took approx. N seconds".
double RunAssimp(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return -1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string file = path;
  char info[] = "info", raw[] = "-r", silent[] = "-s", program[] = "assimp";
  char* argv[] = {program, info, file.data(), raw, silent, nullptr};
  // The peer runs with the C library's own settings, not with the large
  // pages this benchmark took over from the converter.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    if (std::string_view(*e).rfind("GLIBC_TUNABLES=", 0) != 0) env.push_back(*e);
  }
  env.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, kAssimp, &actions, nullptr, argv, env.data());
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string output;
  char buffer[4096];
  for (ssize_t n; !failed && (n = read(out[0], buffer, sizeof buffer)) > 0;) output.append(buffer, static_cast<size_t>(n));
  close(out[0]);
  if (failed) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  const std::string_view marker = "import took approx. ";
  const size_t at = output.find(marker);
  if (at == std::string::npos) return -1;
  double seconds = -1;
  const char* from = output.data() + at + marker.size();
  std::from_chars(from, output.data() + output.size(), seconds);
  return seconds;
}

void AssimpPeer(benchmark::State& state) {
  if (access(kAssimp, X_OK) != 0) {
    state.SkipWithError("assimp is not installed (Debian package assimp-utils)");
    return;
  }
  const auto faces = static_cast<int>(state.range(0));
  const TempFolder folder;
  const std::string path = folder.File("full.ase");
  Put(path, FullFormText(faces));
  double best = 1e30;
  for (auto _ : state) {
    const double seconds = RunAssimp(path);
    if (seconds < 0) {
      state.SkipWithError("assimp did not import the file");
      break;
    }
    best = std::min(best, seconds);
    state.SetIterationTime(seconds);
  }
  if (best < 1e30) summary::Record("assimp/full_form/" + std::to_string(faces), best);
}

}  // namespace

BENCHMARK(ReadTerrain)->ArgName("faces")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FromCharsPeer)->ArgName("faces")->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadFullForm)->ArgName("faces")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(AssimpPeer)->ArgName("faces")->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
