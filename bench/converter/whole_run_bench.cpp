// A whole run of the converter program on a file on disk, as the editor
// starts it: its time and the peak memory of the child process; and the
// peak set against the memory budget, for objects near it.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_summary.h"
// Built against older checkouts too, for before-and-after figures: the
// converter had no memory budget before this header came.
#if __has_include("memory_budget.h")
#include "memory_budget.h"
#define KESTRANO_MEMORY_BUDGET 1
#endif
#include "meshes.h"
#include "plain_files.h"
#include "temp_folder.h"

extern char** environ;

namespace {

struct Run {
  int exitCode = -1;  // as a parent sees it; -1 when it did not end by itself
  long peakKB = 0;    // the child's peak resident size
  std::string out;    // what it printed on standard output
};

// Runs trivexc in `folder` (where it makes its report file).
Run RunConverter(const std::filesystem::path& folder, std::vector<std::string> args) {
  // The child starts on this process's memory until it runs the program, and
  // the system counts the high-water mark of that memory as the child's
  // own: what earlier cases left here would count as the converter's peak.
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  const std::filesystem::path out = folder / "stdout.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Why a run ends early is in its exit code; the message would only come between the figures.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  char program[] = "trivexc";
  std::vector<char*> argv{program};
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, TRIVEXC_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  Run run;
  if (failed) return run;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  run.peakKB = usage.ru_maxrss;
  run.out = Slurp(out.string());
  return run;
}

// The child's peak in KB, or -1 when it did not convert.
long RunConverter(const std::filesystem::path& folder, const std::string& input, const std::string& output) {
  const Run run = RunConverter(folder, {input, output});
  return run.exitCode == 0 ? run.peakKB : -1;
}

void WholeRun(benchmark::State& state) {
  const auto faces = static_cast<int>(state.range(0));
  const TempFolder folder;
  const std::filesystem::path input = folder.File("box.ase"), output = folder.File("box.3do");
  Put(input, meshes::AseText(meshes::ClosedBox(faces)));
  const double fileMB = static_cast<double>(std::filesystem::file_size(input)) / (1024.0 * 1024.0);
  double peakMB = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long kb = RunConverter(folder.path(), input.string(), output.string());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (kb < 0) {
      state.SkipWithError("trivexc did not convert the file");
      break;
    }
    peakMB = std::max(peakMB, static_cast<double>(kb) / 1024.0);
  }
  state.counters["file_MB"] = fileMB;
  state.counters["peak_MB"] = peakMB;
  state.counters["peak_per_file"] = peakMB / fileMB;
  if (peakMB > 0) {
    summary::Record("whole_run/peak_MB", peakMB);
    summary::Record("whole_run/file_MB", fileMB);
  }
}

}  // namespace

BENCHMARK(WholeRun)->ArgName("box_faces")->Arg(1000000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

#ifdef KESTRANO_MEMORY_BUDGET

namespace {

constexpr double kKBPerMiB = 1024.0;
// Far more than any of these objects needs: the run's own peak is what it needs.
constexpr const char* kAmpleBudget = "--memory-budget=1000000";

int64_t PolygonsAfterSplitting(const std::string& stats) {
  const std::string key = "polygons after splitting: ";
  const size_t at = stats.find(key);
  return at == std::string::npos ? -1 : std::stoll(stats.substr(at + key.size()));
}

// What an object needs at its peak, and how a run under the default budget
// ends: the budget holds when the objects that need no more than it
// convert, and the others end with -7 near it.
void PeakAgainstBudget(benchmark::State& state, const char* mesh, Project (*make)(int)) {
  const auto faces = static_cast<int>(state.range(0));
  const TempFolder folder;
  Put(folder.File("object.ase"), meshes::AseText(make(faces)));
  const auto budgetMiB = static_cast<double>(trivex::kDefaultMemoryBudget / trivex::kMiB);
  const std::string budget = std::string(trivex::kMemoryBudgetOption) + std::to_string(trivex::kDefaultMemoryBudget / trivex::kMiB);
  Run needed, budgeted;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    needed = RunConverter(folder.path(), {"--stats", kAmpleBudget, "object.ase", "needed.3do"});
    budgeted = RunConverter(folder.path(), {budget, "object.ase", "budgeted.3do"});
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  if (needed.exitCode != 0) {
    state.SkipWithError("trivexc did not convert the object with an ample budget");
    return;
  }
  const double needMiB = static_cast<double>(needed.peakKB) / kKBPerMiB;
  const double peakMiB = static_cast<double>(budgeted.peakKB) / kKBPerMiB;
  const int64_t polygons = PolygonsAfterSplitting(needed.out);
  state.counters["polys_out"] = static_cast<double>(polygons);
  state.counters["need_MiB"] = needMiB;
  state.counters["budget_MiB"] = budgetMiB;
  state.counters["peak_MiB"] = peakMiB;
  state.counters["converted"] = budgeted.exitCode == 0;
  const std::string name = std::string("budget/") + mesh + "/" + std::to_string(faces);
  summary::Record(name + "/polygons", static_cast<double>(polygons));
  summary::Record(name + "/need_MiB", needMiB);
  summary::Record(name + "/budget_MiB", budgetMiB);
  summary::Record(name + "/peak_MiB", peakMiB);
  summary::Record(name + "/exit", budgeted.exitCode);
}

}  // namespace

BENCHMARK_CAPTURE(PeakAgainstBudget, terrain_grid, "terrain_grid", meshes::TerrainGrid)
    ->ArgName("faces")
    ->Arg(1000000)
    ->Arg(2000000)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);
// Nearly the largest input read (1 GiB), splitting nothing.
BENCHMARK_CAPTURE(PeakAgainstBudget, closed_box, "closed_box", meshes::ClosedBox)
    ->ArgName("faces")
    ->Arg(3370800)
    ->Unit(benchmark::kSecond)
    ->UseManualTime()
    ->Iterations(1);
#endif
