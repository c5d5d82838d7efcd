/*
 * Keeps the benchmarks' figures in one process-wide map from slash-separated names to numbers, and
 * prints them as comparison lines after the benchmarks have run. Record is the only writer and
 * Print the only reader. Print looks up fixed sets of names and prints a line only when every
 * figure that line needs is present, so a run filtered to a few benchmarks prints just the lines
 * it measured.
 */
#include "bench_summary.h"

#include <cstdio>
#include <map>
#include <optional>
#include <utility>

namespace summary {

namespace {

// A function-local static is built on first use, so Record works from any benchmark whatever the
// order of static initialisation.
std::map<std::string, double>& Figures() {
  static std::map<std::string, double> figures;
  return figures;
}

// Returns nullopt only for a name never recorded; a recorded zero is still a value.
std::optional<double> Get(const std::string& name) {
  const auto it = Figures().find(name);
  if (it == Figures().end()) return std::nullopt;
  return it->second;
}

}  // namespace

// A repeated name overwrites, so the last recording of a name wins.
void Record(const std::string& name, double value) { Figures()[name] = value; }

void Print() {
  std::printf("\n== converter figures (seconds per run unless said otherwise)\n");
  for (const char* mesh : {"terrain_grid", "convex_sphere", "closed_box"}) {
    for (int faces : {10000, 100000}) {
      const std::string one = std::string(mesh) + "/" + std::to_string(faces) + "/1";
      if (auto t = Get(one)) {
        // The per-face figure is seconds over faces in microseconds: 0.5 s for 10000 faces prints
        // 50.0 us.
        std::printf("%-14s %7d faces, one thread: %8.3f s, %7.1f us per face", mesh, faces, *t, *t / faces * 1e6);
        // The all-threads time is appended only when its "/0" figure exists; without the "/1"
        // figure neither is printed.
        if (auto all = Get(std::string(mesh) + "/" + std::to_string(faces) + "/0")) {
          std::printf("; all threads %8.3f s", *all);
        }
        std::printf("\n");
      }
    }
  }
  for (const auto& [mesh, faces] : {std::pair{"terrain_grid", 2}, {"closed_box", 12}, {"terrain_grid", 200}}) {
    if (auto t = Get(std::string("small/") + mesh + "/" + std::to_string(faces))) {
      std::printf("%-14s %7d faces, one conversion: %8.1f us\n", mesh, faces, *t * 1e6);
    }
  }
  // The ratio of the two one-thread terrain times: 0.2 s and 2.5 s print 12.5x.
  if (auto small = Get("terrain_grid/10000/1"), big = Get("terrain_grid/100000/1"); small && big) {
    std::printf("terrain growth 10k -> 100k faces, one thread: %.1fx (n log n is about 12.5x)\n", *big / *small);
  }
  if (auto reader = Get("read/terrain_grid/1000000"), peer = Get("from_chars/terrain_grid/1000000"),
      bytes = Get("bytes/terrain_grid/1000000");
      reader && peer && bytes) {
    // Bytes become decimal megabytes and throughput is megabytes over seconds: 50e6 bytes read in
    // 0.5 s print 50 MB and 100 MB/s.
    std::printf("ASE reading, 1M-face terrain (%.0f MB): %.3f s, %.0f MB/s; std::from_chars over the same numbers: "
                "%.3f s, %.0f MB/s; the reader takes %.2fx its time\n",
                *bytes / 1e6, *reader, *bytes / 1e6 / *reader, *peer, *bytes / 1e6 / *peer, *reader / *peer);
  }
  for (int faces : {10000, 100000}) {
    const std::string n = std::to_string(faces);
    if (auto reader = Get("read/full_form/" + n), peer = Get("assimp/full_form/" + n); reader && peer) {
      std::printf("ASE reading, %d-face terrain in the full form: %.4f s; assimp's import of the same file: "
                  "%.4f s (%.1fx ours)\n",
                  faces, *reader, *peer, *peer / *reader);
    }
  }
  if (auto peak = Get("whole_run/peak_MB"), file = Get("whole_run/file_MB"); peak && file) {
    std::printf("whole run of trivexc on a 1M-face box (%.0f MB file): peak %.0f MB, %.2fx the file\n", *file, *peak,
                *peak / *file);
  }
  for (const auto& [mesh, faces] : {std::pair{"terrain_grid", 1000000}, {"terrain_grid", 2000000},
                                    {"closed_box", 3370800}}) {
    const std::string n = std::string("budget/") + mesh + "/" + std::to_string(faces) + "/";
    if (auto polygons = Get(n + "polygons"), need = Get(n + "need_MiB"), budget = Get(n + "budget_MiB"),
        peak = Get(n + "peak_MiB"), exit = Get(n + "exit");
        polygons && need && budget && peak && exit) {
      // The exit code is held as a double, so only an exact 0 counts as converted.
      const bool converted = *exit == 0;
      // Exit codes other than 0 and 249 print "failed". The last field checks that fitting the
      // budget and converting agree: a need of 900 MiB under a 1024 MiB budget that converted, or
      // a need of 1200 MiB that did not, is as promised; either the other way round is not.
      std::printf("%s of %d faces, %.2fM polygons after splitting: needs %.0f MiB at its peak; under the %.0f "
                  "MiB budget %s at a peak of %.0f MiB (%s)\n",
                  mesh, faces, *polygons / 1e6, *need, *budget,
                  converted ? "converted" : *exit == 249 ? "refused with -7" : "failed", *peak,
                  (*need <= *budget) == converted ? "as the budget promises" : "NOT as the budget promises");
    }
  }
}

}  // namespace summary
