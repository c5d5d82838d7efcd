#include "large_pages.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

extern char** environ;

namespace trivex {

namespace {

constexpr std::string_view kTunables = "GLIBC_TUNABLES=";
constexpr std::string_view kSetting = "glibc.malloc.hugetlb";
constexpr std::string_view kLargePages = "glibc.malloc.hugetlb=1";
constexpr const char* kHugePagesMode = "/sys/kernel/mm/transparent_hugepage/enabled";
constexpr const char* kCommandLine = "/proc/self/cmdline";
// The executable the system runs for this process: the program, or the
// loader it was started through.
constexpr const char* kExecutable = "/proc/self/exe";

// The mode the system stands in is the one in brackets.
bool OffersLargePages(std::string_view mode) {
  const size_t open = mode.find('['), close = mode.find(']');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  const std::string_view chosen = mode.substr(open + 1, close - open - 1);
  return chosen == "always" || chosen == "madvise";
}

bool SetsLargePages(std::string_view tunables) {
  while (!tunables.empty()) {
    const size_t end = tunables.find(':');
    const std::string_view item = tunables.substr(0, end);
    if (item.substr(0, item.find('=')) == kSetting) return true;
    if (end == std::string_view::npos) break;
    tunables.remove_prefix(end + 1);
  }
  return false;
}

// The whole content of a small file of the system; empty when it cannot be read.
std::string ReadAll(const char* path) {
  std::string content;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return content;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) content.clear();
      break;
    }
    content.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return content;
}

// Arguments stand one after another, each ended by a zero byte.
std::vector<std::string> SplitAtZeros(const std::string& text) {
  std::vector<std::string> parts;
  for (size_t begin = 0; begin < text.size();) {
    size_t end = text.find('\0', begin);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::optional<Restart> PlanLargePageRestart(const ProcessStart& start) {
  if (start.secure || !OffersLargePages(start.hugePages)) return std::nullopt;

  // The system's command line ends with the program's own arguments; what
  // stands before them belongs to a loader that started the program.
  const auto& args = start.args;
  const auto& line = start.commandLine;
  if (args.empty() || line.size() < args.size()) return std::nullopt;
  for (size_t k = 1; k < args.size(); ++k) {
    if (line[line.size() - args.size() + k] != args[k]) return std::nullopt;
  }

  Restart restart{line, start.environment};
  int tunables = 0;
  for (std::string& variable : restart.environment) {
    if (!variable.starts_with(kTunables)) continue;
    // More than one: which of them the library takes is not ours to guess.
    if (++tunables > 1) return std::nullopt;
    if (SetsLargePages(std::string_view(variable).substr(kTunables.size()))) return std::nullopt;
    if (variable.size() > kTunables.size()) variable += ':';
    variable += kLargePages;
  }
  if (tunables == 0) restart.environment.push_back(std::string(kTunables) + std::string(kLargePages));
  return restart;
}

void RestartWithLargePages(char** argv) {
  ProcessStart start;
  start.secure = ::getauxval(AT_SECURE) != 0;
  start.hugePages = ReadAll(kHugePagesMode);
  for (char** a = argv; *a; ++a) start.args.emplace_back(*a);
  start.commandLine = SplitAtZeros(ReadAll(kCommandLine));
  for (char** e = environ; *e; ++e) start.environment.emplace_back(*e);
  std::optional<Restart> restart = PlanLargePageRestart(start);
  if (!restart) return;
  const std::vector<char*> args = Pointers(restart->args), environment = Pointers(restart->environment);
  ::execve(kExecutable, args.data(), environment.data());
  // Not run again: nothing changed for this run.
}

}  // namespace trivex
