#include "temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>

#include "heldfile.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>

namespace {

// Letters and digits: 12 of them give some 71 random bits.
constexpr std::string_view UniqueAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr size_t UniqueLength = 12;
// Names are random, so a clash is someone else's doing; past this many the folder is not ours to use.
constexpr int MaxAttempts = 100;

bool AllDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

bool LettersAndDigits(std::string_view s) {
  if (s.empty()) return false;
  for (const char c : s)
    if (UniqueAlphabet.find(c) == std::string_view::npos) return false;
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

// The beginning of a name, never cut inside a UTF-8 character.
std::string_view NameStart(std::string_view name) {
  if (name.size() <= TemporaryNameStart) return name;
  size_t end = TemporaryNameStart;
  while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
  return name.substr(0, end);
}

std::string UniquePart() {
  unsigned char bytes[UniqueLength];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::getrandom(bytes + got, sizeof bytes - got, GRND_NONBLOCK);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof bytes) {
    // No random source this early in the boot: the clock and a count are
    // still unknown to anyone beforehand, and the name is made exclusively.
    static std::atomic<uint64_t> count{0};
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    uint64_t mix = static_cast<uint64_t>(now.tv_nsec) * 0x9E3779B97F4A7C15ull ^
                   static_cast<uint64_t>(now.tv_sec) ^ (count++ << 40) ^ static_cast<uint64_t>(::getpid());
    for (size_t i = got; i < sizeof bytes; ++i) {
      mix = mix * 6364136223846793005ull + 1442695040888963407ull;
      bytes[i] = static_cast<unsigned char>(mix >> 56);
    }
  }
  std::string unique;
  for (const unsigned char b : bytes) unique += UniqueAlphabet[b % UniqueAlphabet.size()];
  return unique;
}

bool Runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Whether another open file holds a record lock (lockf, fcntl) anywhere in the file.
bool RecordLocked(int fd) {
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = 0;
  probe.l_len = 0;
  if (::fcntl(fd, F_OFD_GETLK, &probe) == 0) return probe.l_type != F_UNLCK;
  probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  return ::fcntl(fd, F_GETLK, &probe) != 0 || probe.l_type != F_UNLCK;
}

// A leftover that may go, open and locked; -1 for anything else. Only a
// regular file of ours that nobody holds locked may go. It is looked at
// without being opened; only once it is known to be such a file is that very
// file opened, so no device or FIFO is ever opened.
int OpenRemovable(int folder, const char* name) {
  struct stat named {};
  if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) ||
      named.st_uid != ::geteuid()) {
    return -1;
  }
  const int pathFd = ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (pathFd < 0) return -1;
  struct stat held {};
  int fd = -1;
  if (::fstat(pathFd, &held) == 0 && S_ISREG(held.st_mode) && SameFile(held, named))
    fd = OpenHeld(pathFd, O_RDONLY | O_NONBLOCK);
  ::close(pathFd);
  if (fd < 0) return -1;
  struct stat still {};
  // Removed only while the name still stands for the file we hold.
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      !RecordLocked(fd) && ::fstatat(folder, name, &still, AT_SYMLINK_NOFOLLOW) == 0 && SameFile(still, held)) {
    return fd;
  }
  ::close(fd);
  return -1;
}

}  // namespace

const std::string& ThisHost() {
  static const std::string host = MakeHostName();
  return host;
}

std::string TemporaryName(std::string_view targetName, std::string_view host, pid_t pid, std::string_view unique) {
  std::string name = ".";
  name += NameStart(targetName);
  name += TemporaryMark;
  name += host;
  name += '.';
  name += std::to_string(pid);
  name += '.';
  name += unique;
  return name;
}

bool TemporaryMaker(std::string_view entry, std::string_view targetName, std::string& host, pid_t& pid) {
  const std::string_view start = NameStart(targetName);
  const size_t prefix = 1 + start.size() + TemporaryMark.size();
  if (entry.size() <= prefix || entry[0] != '.' || entry.substr(1, start.size()) != start ||
      entry.substr(1 + start.size(), TemporaryMark.size()) != TemporaryMark) {
    return false;
  }
  // The host may hold dots; the two parts after it hold none.
  const std::string_view rest = entry.substr(prefix);
  const size_t lastDot = rest.rfind('.');
  if (lastDot == std::string_view::npos || lastDot == 0 || !LettersAndDigits(rest.substr(lastDot + 1))) return false;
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

int MakeTemporary(int folder, std::string_view targetName, std::string& temporary) {
  for (int attempt = 0; attempt < MaxAttempts; ++attempt) {
    std::string name = TemporaryName(targetName, ThisHost(), ::getpid(), UniquePart());
    // Owner-only until the content is complete and it gets the target's mode.
    const int fd = ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    // Tells a process that runs under another process namespace on this
    // machine, where our number means nothing, that the file is in use.
    ::flock(fd, LOCK_EX | LOCK_NB);
    temporary = std::move(name);
    return fd;
  }
  errno = EEXIST;
  return -1;
}

void RemoveLeftoverTemporaries(int folder, std::string_view targetName) {
  // Best effort: a write that has put its file in place succeeds whatever this meets.
  try {
    const int listFd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
      ::close(listFd);
      return;
    }
    const pid_t self = ::getpid();
    std::string host;
    pid_t maker = 0;
    while (const dirent* entry = ::readdir(dir)) {
      if (!TemporaryMaker(entry->d_name, targetName, host, maker)) continue;
      // Another machine's save may be under way (a folder shared over the
      // network), and so may one of a process that still runs here.
      if (host != ThisHost() || maker == self || Runs(maker)) continue;
      const int fd = OpenRemovable(folder, entry->d_name);
      if (fd < 0) continue;
      ::unlinkat(folder, entry->d_name, 0);
      ::close(fd);
    }
    ::closedir(dir);
  } catch (...) {
  }
}
