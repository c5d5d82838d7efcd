#include "large_pages.h"

#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace trivex {

namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kSetting = "glibc.malloc.hugetlb";
constexpr const char* kLargePages = "glibc.malloc.hugetlb=1";

}  // namespace

void RestartWithLargePages(char** argv) {
  if (::getauxval(AT_SECURE) != 0) return;
  const char* now = std::getenv(kTunables);
  std::string value = now ? now : "";
  if (value.find(kSetting) != std::string::npos) return;
  value = value.empty() ? kLargePages : value + ":" + kLargePages;
  if (::setenv(kTunables, value.c_str(), 1) != 0) return;
  ::execv("/proc/self/exe", argv);
  // Not run again: nothing changes for this run.
  if (now) {
    ::setenv(kTunables, now, 1);
  } else {
    ::unsetenv(kTunables);
  }
}

}  // namespace trivex
