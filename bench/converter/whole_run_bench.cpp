// A whole run of the converter program on a file on disk, as the editor
// starts it: its time and the peak memory of the child process.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "bench_summary.h"
#include "meshes.h"

extern char** environ;

namespace {

// Runs trivexc in `folder` (where it makes its report file); the child's
// peak resident size in KB, or -1 when it did not end well.
long RunConverter(const std::filesystem::path& folder, const std::string& input, const std::string& output) {
  // The child starts on this process's memory until it runs the program, and
  // the system counts the high-water mark of that memory as the child's
  // own: what earlier cases left here would count as the converter's peak.
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  std::string in = input, out = output;
  char program[] = "trivexc";
  char* argv[] = {program, in.data(), out.data(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, TRIVEXC_PATH, &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

void WholeRun(benchmark::State& state) {
  const auto faces = static_cast<int>(state.range(0));
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("kestrano-bench-run-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::filesystem::path input = folder / "box.ase", output = folder / "box.3do";
  {
    std::ofstream file(input, std::ios::binary);
    file << meshes::AseText(meshes::ClosedBox(faces));
  }
  const double fileMB = static_cast<double>(std::filesystem::file_size(input)) / (1024.0 * 1024.0);
  double peakMB = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const long kb = RunConverter(folder, input.string(), output.string());
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (kb < 0) {
      state.SkipWithError("trivexc did not convert the file");
      break;
    }
    peakMB = std::max(peakMB, static_cast<double>(kb) / 1024.0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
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
