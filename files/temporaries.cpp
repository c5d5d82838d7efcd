#include "temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>

namespace {

std::atomic<unsigned> nextNumber{0};

// Only '/' separates: a '\\' may be part of a Linux name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string_view NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string MakeHostName() {
  struct utsname u {};
  std::string host = ::uname(&u) == 0 ? u.nodename : "";
  if (host.empty()) host = "unknown";
  for (char& c : host) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!kept) c = '_';
  }
  return host;
}

bool Runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

}  // namespace

const std::string& ThisHost() {
  static const std::string host = MakeHostName();
  return host;
}

std::string TemporaryName(std::string_view targetName, std::string_view host, pid_t pid, unsigned n) {
  std::string name = ".";
  name += targetName;
  name += TemporaryMark;
  name += host;
  name += '.';
  name += std::to_string(pid);
  name += '.';
  name += std::to_string(n);
  return name;
}

bool TemporaryMaker(std::string_view entry, std::string_view targetName, std::string& host, pid_t& pid) {
  const size_t prefix = 1 + targetName.size() + TemporaryMark.size();
  if (entry.size() <= prefix || entry[0] != '.' || entry.substr(1, targetName.size()) != targetName ||
      entry.substr(1 + targetName.size(), TemporaryMark.size()) != TemporaryMark) {
    return false;
  }
  // The host may hold dots; the two numbers after it hold none.
  const std::string_view rest = entry.substr(prefix);
  const size_t lastDot = rest.rfind('.');
  if (lastDot == std::string_view::npos || lastDot == 0 || !AllDigits(rest.substr(lastDot + 1))) return false;
  const size_t pidDot = rest.rfind('.', lastDot - 1);
  if (pidDot == std::string_view::npos || pidDot == 0) return false;
  const std::string_view digits = rest.substr(pidDot + 1, lastDot - pidDot - 1);
  if (!AllDigits(digits)) return false;
  long long value = 0;
  const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (parsed.ec != std::errc() || value <= 0 || value > INT32_MAX) return false;
  host = rest.substr(0, pidDot);
  pid = static_cast<pid_t>(value);
  return true;
}

int MakeTemporary(const std::string& target, std::string& temporary) {
  const std::string folder = FolderOf(target);
  const std::string_view name = NameOf(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string path = folder + TemporaryName(name, ThisHost(), ::getpid(), nextNumber++);
    // Made with the mode a new file gets (umask applied); a replaced file's
    // mode is put on it afterwards.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;  // a leftover of an earlier process of our number
      return -1;
    }
    // Tells a process that runs under another process namespace on this
    // machine, where our number means nothing, that the file is in use.
    ::flock(fd, LOCK_EX | LOCK_NB);
    temporary = std::move(path);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveLeftoverTemporaries(const std::string& target) {
  // Best effort: a write that has put its file in place succeeds whatever this meets.
  try {
    const std::string folder = FolderOf(target);
    const std::string_view name = NameOf(target);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    const pid_t self = ::getpid();
    std::string host;
    pid_t maker = 0;
    while (const dirent* entry = ::readdir(dir)) {
      if (!TemporaryMaker(entry->d_name, name, host, maker)) continue;
      // Another machine's save may be under way (a folder shared over the
      // network), and so may one of a process that still runs here.
      if (host != ThisHost() || maker == self || Runs(maker)) continue;
      const int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat held {}, named {};
      // Only our own regular files that nobody holds, and only while the
      // name still stands for the file we hold.
      if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid() &&
          ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstatat(dfd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
          named.st_ino == held.st_ino && named.st_dev == held.st_dev) {
        ::unlinkat(dfd, entry->d_name, 0);
      }
      ::close(fd);
    }
    ::closedir(dir);
  } catch (...) {
  }
}
