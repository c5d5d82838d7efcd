// The C library's allocator can hand out memory in large pages, which spares
// the reading and the BSP build most of their page faults (a whole run on a
// 1M-face box takes about a third less time), but it takes the setting only
// when a program starts: a program that wants it starts itself once more
// with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace trivex {

// What the process shows of how it was started, as RestartWithLargePages
// reads it from the system.
struct ProcessStart {
  std::vector<std::string> args;         // as main gets them
  std::vector<std::string> commandLine;  // as the system ran the executable; a loader's own arguments lead
  std::vector<std::string> environment;  // "NAME=value"
  std::string hugePages;                 // the system's large-page mode ("always [madvise] never"); empty: none
  bool secure = false;                   // raised privileges: the library would not trust the environment
};

struct Restart {
  std::vector<std::string> args;  // for the executable the process runs
  std::vector<std::string> environment;
};

// The restart that gives the program large pages, or nothing when it should
// go on as it is: the setting is made already (or made otherwise by the
// user), the system gives no large pages, the environment would not be
// trusted, or the command line cannot be told with certainty.
std::optional<Restart> PlanLargePageRestart(const ProcessStart& start);

// Runs the program again, as it was started (also through the dynamic
// loader), with the same arguments and environment and the allocator set to
// large pages. Returns when PlanLargePageRestart says no or the program
// cannot be run again; its own environment is never changed.
void RestartWithLargePages(char** argv);

}  // namespace trivex
