#include "output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

namespace trivex {

namespace {

// A longer chain of symbolic links is taken for a loop, as the system does.
constexpr int kMaxLinkHops = 40;
// mkstemp replaces these with letters and digits.
constexpr std::string_view kTempPattern = "XXXXXX";
// Copying the finished content into the target goes in blocks of this size.
constexpr size_t kCopyBlock = size_t{1} << 16;

std::string Reason(int number) { return std::strerror(number); }
std::string Reason() { return Reason(errno); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string_view NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
}

// The path a chain of symbolic links ends at; a relative link counts from
// the folder of the link. The end need not exist.
bool ResolveLinks(std::string path, std::string& resolved, std::string& error) {
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      resolved = std::move(path);
      return true;
    }
    std::string link(256, '\0');
    ssize_t n = 0;
    while ((n = ::readlink(path.c_str(), link.data(), link.size())) == static_cast<ssize_t>(link.size())) {
      link.resize(link.size() * 2);
    }
    if (n < 0) {
      error = Reason();
      return false;
    }
    link.resize(static_cast<size_t>(n));
    path = link.starts_with('/') ? link : FolderOf(path) + link;
  }
  error = Reason(ELOOP);
  return false;
}

// A new temporary file beside the target, locked while it is written, so
// that the clean-up of another run leaves it alone.
int MakeTemporary(const std::string& target, std::string& temp) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::string pattern = FolderOf(target) + "." + std::string(NameOf(target)) + "." + std::string(kTempPattern);
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    // Another run's clean-up may have taken it between its making and the lock.
    struct stat st {};
    const bool taken = (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) ||
                       (::fstat(fd, &st) == 0 && st.st_nlink == 0);
    if (!taken) {
      temp = std::move(pattern);
      return fd;
    }
    ::close(fd);
  }
  errno = EBUSY;
  return -1;
}

// An unnamed file in the temporary folder, gone when closed.
std::FILE* ScratchFile(std::string& error) {
  const char* folder = std::getenv("TMPDIR");
  std::string pattern = std::string(folder && *folder ? folder : "/tmp") + "/trivexc-" + std::string(kTempPattern);
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "no scratch file can be made in " + FolderOf(pattern) + ": " + Reason();
    return nullptr;
  }
  ::unlink(pattern.c_str());
  std::FILE* file = ::fdopen(fd, "wb+");
  if (!file) {
    error = Reason();
    ::close(fd);
  }
  return file;
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool IsTempSuffix(std::string_view s) {
  if (s.size() != kTempPattern.size()) return false;
  for (const char c : s) {
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
  if (targetFd_ >= 0) ::close(targetFd_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool OutputFile::Open(const std::string& target, std::string& error) {
  if (!ResolveLinks(target, target_, error)) return false;
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    error = "it is a folder";
    return false;
  }
  // A rename would put a regular file in the place of a FIFO or a device.
  if (exists && !S_ISREG(existing.st_mode)) return OpenTarget(Way::Direct, error);
  // Replacing a file the user may not write would go further than opening it.
  if (exists && ::access(target_.c_str(), W_OK) != 0) {
    error = Reason();
    return false;
  }
  // A rename would part the file from its other names.
  if (exists && existing.st_nlink > 1) return OpenTarget(Way::InPlace, error);

  const int fd = MakeTemporary(target_, temp_);
  if (fd < 0) {
    // A folder we may not add to, holding a file we may write.
    if (exists) return OpenTarget(Way::InPlace, error);
    error = Reason();
    return false;
  }
  mode_t mode = 0;
  if (exists) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0 || !(stream_ = ::fdopen(fd, "wb+"))) {
    error = Reason();
    ::close(fd);
    return false;
  }
  way_ = Way::Rename;
  return true;
}

bool OutputFile::OpenTarget(Way way, std::string& error) {
  // A FIFO waits here for its reader, as any writer to it would.
  targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
  if (targetFd_ < 0) {
    error = Reason();
    return false;
  }
  stream_ = ScratchFile(error);
  if (!stream_) return false;
  way_ = way;
  return true;
}

bool OutputFile::Commit(std::string& error) {
  std::FILE* stream = std::exchange(stream_, nullptr);
  const bool done = way_ == Way::Rename ? CommitRename(stream, error) : CommitCopy(stream, error);
  if (done) RemoveLeftoverTemporaries(target_);
  return done;
}

bool OutputFile::CommitRename(std::FILE* stream, std::string& error) {
  const bool flushed = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
  // Renamed while still open and locked, so no clean-up can take it first.
  const bool renamed = flushed && ::rename(temp_.c_str(), target_.c_str()) == 0;
  const int renameErrno = errno;
  if (renamed) temp_.clear();
  const bool closed = std::fclose(stream) == 0;
  if (!renamed || !closed) {
    error = Reason(renamed ? errno : renameErrno) + (renamed ? "" : "; the file was left as it was");
    return false;
  }
  return true;
}

bool OutputFile::CommitCopy(std::FILE* stream, std::string& error) {
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closeStream{stream};
  struct stat content {};
  const int from = ::fileno(stream);
  if (std::fflush(stream) != 0 || ::fstat(from, &content) != 0 || ::lseek(from, 0, SEEK_SET) != 0) {
    error = Reason() + "; the file was left as it was";
    return false;
  }
  if (way_ == Way::InPlace && ::fallocate(targetFd_, 0, 0, content.st_size) != 0 && errno != EOPNOTSUPP &&
      errno != ENOSYS) {
    // No room for the new content: stop before the old one is touched.
    error = Reason() + "; the file was left as it was";
    return false;
  }
  static char block[kCopyBlock];  // one conversion per process
  ssize_t n = 0;
  bool written = true;
  while (written && (n = ::read(from, block, sizeof block)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    written = n > 0 && WriteAll(targetFd_, block, static_cast<size_t>(n));
  }
  if (written && way_ == Way::InPlace) {
    written = ::ftruncate(targetFd_, content.st_size) == 0 && ::fsync(targetFd_) == 0;
  }
  const int writeErrno = errno;
  const bool closed = ::close(std::exchange(targetFd_, -1)) == 0;
  if (!written || !closed) {
    error = Reason(written ? errno : writeErrno) +
            (way_ == Way::InPlace ? "; the file is incomplete" : "");
    return false;
  }
  return true;
}

void RemoveLeftoverTemporaries(const std::string& target) {
  // Best effort: a run that has written its file succeeds whatever this meets.
  try {
    const std::string folder = FolderOf(target);
    const std::string_view name = NameOf(target);
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view n = entry->d_name;
      if (n.size() != name.size() + 2 + kTempPattern.size() || n[0] != '.' || n.substr(1, name.size()) != name ||
          n[name.size() + 1] != '.' || !IsTempSuffix(n.substr(name.size() + 2))) {
        continue;
      }
      const int fd = ::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat held {}, named {};
      // Only our own regular files that no running conversion holds, and
      // only while the name still stands for the file we hold.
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

}  // namespace trivex
