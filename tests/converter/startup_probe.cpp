// Shows from outside what the converter's start-up does in a process:
//   startup_probe restart ARGS...  restarts for large pages as trivexc does,
//                                   then prints its arguments and variables
//   startup_probe workers           prints how many threads the shared pool starts
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "large_pages.h"
#include "task_pool.h"

extern char** environ;

namespace {

constexpr int kChurn = 200;

size_t Threads() {
  size_t n = 0;
  if (DIR* d = ::opendir("/proc/self/task")) {
    while (const dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
  }
  return n;
}

// Enough variables made and dropped that the environment's table is moved
// more than once before the restart.
void Churn() {
  for (int i = 0; i < kChurn; ++i) ::setenv(("PROBE_CHURN_" + std::to_string(i)).c_str(), "made", 1);
  for (int i = 0; i < kChurn; i += 2) ::unsetenv(("PROBE_CHURN_" + std::to_string(i)).c_str());
  ::setenv("PROBE_CHURNED", "1", 1);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "restart") {
    std::printf("start\n");
    std::fflush(stdout);
    if (!std::getenv("PROBE_CHURNED")) Churn();
    trivex::RestartWithLargePages(argv);
    for (int i = 2; i < argc; ++i) std::printf("arg '%s'\n", argv[i]);
    int churned = 0;
    for (char** e = environ; *e; ++e) {
      const std::string_view v = *e;
      if (v.starts_with("PROBE_CHURN_")) {
        ++churned;
      } else if (v.starts_with("PROBE_") || v.starts_with("GLIBC_TUNABLES=")) {
        std::printf("env %s\n", *e);
      }
    }
    std::printf("churned %d\n", churned);
    return 0;
  }
  if (mode == "workers") {
    const size_t before = Threads();
    trivex::TaskPool::Shared();
    std::printf("%zu\n", Threads() - before);
    return 0;
  }
  return 2;
}
