#include "outputfile.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "messagetext.h"
#include "temporaries.h"

namespace {

// A longer chain of symbolic links is taken for a loop, as the system does.
constexpr int MaxLinkHops = 40;
// Copying the finished content into the target goes in blocks of this size.
constexpr size_t CopyBlock = size_t{1} << 16;

std::string Reason(int number) { return std::strerror(number); }
std::string Reason() { return Reason(errno); }

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool ParseDescriptor(std::string_view digits, int& number) {
  if (digits.empty() || digits.size() > 9) return false;
  for (const char c : digits)
    if (c < '0' || c > '9') return false;
  std::from_chars(digits.data(), digits.data() + digits.size(), number);
  return true;
}

// The names of our own descriptors: opening one anew would not write where
// the descriptor stands (a file opened for appending would be overwritten
// from its start), and a pipe's "file" cannot be renamed over.
bool NamesDescriptor(const std::string& path, int& number) {
  if (path == "/dev/stdin") return (number = 0), true;
  if (path == "/dev/stdout") return (number = 1), true;
  if (path == "/dev/stderr") return (number = 2), true;
  const std::string_view p = path;
  for (const std::string& folder :
       {std::string("/dev/fd/"), std::string("/proc/self/fd/"), std::string("/proc/thread-self/fd/"),
        "/proc/" + std::to_string(::getpid()) + "/fd/"}) {
    if (p.starts_with(folder)) return ParseDescriptor(p.substr(folder.size()), number);
  }
  return false;
}

void NoteFileSizeSignal(int) {}

// Past the file-size limit (ulimit -f) the system sends SIGXFSZ, which ends
// the process by default; caught, the write fails with EFBIG and says so like
// any other failed write. A caught signal goes back to its default in the
// programs we start; one that someone else handles or ignores is left alone.
void CatchFileSizeSignal() {
  struct sigaction current {};
  if (::sigaction(SIGXFSZ, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
      current.sa_handler != SIG_DFL) {
    return;
  }
  struct sigaction caught {};
  caught.sa_handler = NoteFileSizeSignal;
  sigemptyset(&caught.sa_mask);
  caught.sa_flags = SA_RESTART;
  ::sigaction(SIGXFSZ, &caught, nullptr);
}

bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A descriptor handed to us non-blocking: wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n < 0) return false;
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncFolder(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename has happened; this only hastens it to disk
  ::fsync(fd);
  ::close(fd);
}

// An unnamed file in the temporary folder, gone when closed.
int ScratchDescriptor(std::string& error) {
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = tmp && *tmp ? tmp : "/tmp";
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, removed at once.
  std::string pattern = folder + "/" + TemporaryName("scratch", ThisHost(), ::getpid(), 0) + ".XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "no scratch file can be made in " + ShownPath(folder) + ": " + Reason();
    return -1;
  }
  ::unlink(pattern.c_str());
  return fd;
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
  if (targetFd_ >= 0) ::close(targetFd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  if (created_) ::unlink(target_.c_str());
}

bool OutputFile::Open(const std::string& target, std::string& error, const ReaderWait& waitForReader) {
  CatchFileSizeSignal();
  std::string path = target;
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    int number = -1;
    if (NamesDescriptor(path, number)) return OpenDescriptor(number, error);
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      target_ = std::move(path);
      return OpenNamed(error, waitForReader);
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
    // A relative link counts from the folder of the link.
    path = link.starts_with('/') ? link : FolderOf(path) + link;
  }
  error = Reason(ELOOP);
  return false;
}

bool OutputFile::OpenNamed(std::string& error, const ReaderWait& waitForReader) {
  struct stat existing {};
  const bool exists = ::stat(target_.c_str(), &existing) == 0;
  if (!exists && errno != ENOENT) {
    error = Reason();
    return false;
  }
  if (exists) {
    if (S_ISDIR(existing.st_mode)) {
      error = "it is a folder";
      return false;
    }
    if (S_ISSOCK(existing.st_mode)) {
      error = "it is a socket";
      return false;
    }
    // A rename would put a regular file in the place of a FIFO or a device.
    if (!S_ISREG(existing.st_mode)) return OpenDirect(S_ISFIFO(existing.st_mode), error, waitForReader);
    // Replacing a file the user may not write would go further than writing it.
    if (::access(target_.c_str(), W_OK) != 0) {
      error = Reason();
      return false;
    }
  }
  const auto inPlace = [&](int flags) {
    targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | flags, 0666);
    if (targetFd_ < 0) {
      error = Reason();
      return false;
    }
    created_ = (flags & O_CREAT) != 0;
    return OpenScratch(Way::InPlace, error);
  };
  // A rename would part the file from its other names.
  if (exists && existing.st_nlink > 1) return inPlace(0);

  const int fd = MakeTemporary(target_, temporary_);
  if (fd < 0) {
    // A folder we may not add to, holding a file we may write; or a name
    // with no room left for a temporary file's longer one.
    if (exists) return inPlace(0);
    if (errno == ENAMETOOLONG) return inPlace(O_CREAT | O_EXCL);
    error = Reason();
    return false;
  }
  if (exists) {
    struct stat made {};
    if (::fstat(fd, &made) == 0 && (made.st_uid != existing.st_uid || made.st_gid != existing.st_gid)) {
      // Kept where we may (root, or a group of ours); the mode below in any case.
      [[maybe_unused]] const int ignored = ::fchown(fd, existing.st_uid, existing.st_gid);
    }
    if (::fchmod(fd, existing.st_mode & 07777) != 0) {
      error = Reason();
      ::close(fd);
      return false;
    }
  }
  stream_ = ::fdopen(fd, "wb+");
  if (!stream_) {
    error = Reason();
    ::close(fd);
    return false;
  }
  way_ = Way::Rename;
  return true;
}

bool OutputFile::OpenDescriptor(int number, std::string& error) {
  const std::string name = "descriptor " + std::to_string(number);
  targetFd_ = ::fcntl(number, F_DUPFD_CLOEXEC, 0);
  if (targetFd_ < 0) {
    error = name + " is not open";
    return false;
  }
  const int flags = ::fcntl(targetFd_, F_GETFL);
  if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
    error = name + " is not open for writing";
    return false;
  }
  struct stat st {};
  if (::fstat(targetFd_, &st) != 0) {
    error = Reason();
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = name + " is a folder";
    return false;
  }
  return OpenScratch(Way::Descriptor, error);
}

bool OutputFile::OpenDirect(bool fifo, std::string& error, const ReaderWait& waitForReader) {
  // Not blocking first: a FIFO that nobody reads would wait without a word.
  targetFd_ = ::open(target_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (targetFd_ < 0 && errno == ENXIO && fifo) {
    if (!waitForReader) {
      error = "it is a FIFO that no program reads";
      return false;
    }
    waitForReader(target_);
    do {
      targetFd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC);
    } while (targetFd_ < 0 && errno == EINTR);
  }
  if (targetFd_ < 0) {
    error = Reason();
    return false;
  }
  const int flags = ::fcntl(targetFd_, F_GETFL);
  if (flags >= 0) ::fcntl(targetFd_, F_SETFL, flags & ~O_NONBLOCK);
  return OpenScratch(Way::Direct, error);
}

bool OutputFile::OpenScratch(Way way, std::string& error) {
  const int fd = ScratchDescriptor(error);
  if (fd < 0) return false;
  stream_ = ::fdopen(fd, "wb+");
  if (!stream_) {
    error = Reason();
    ::close(fd);
    return false;
  }
  way_ = way;
  return true;
}

bool OutputFile::Commit(std::string& error) {
  std::FILE* stream = std::exchange(stream_, nullptr);
  if (!stream) {
    error = "nothing was opened";
    return false;
  }
  const bool done = way_ == Way::Rename ? CommitRename(stream, error) : CommitCopy(stream, error);
  if (done && (way_ == Way::Rename || way_ == Way::InPlace)) RemoveLeftoverTemporaries(target_);
  return done;
}

bool OutputFile::CommitRename(std::FILE* stream, std::string& error) {
  const bool flushed = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
  // Renamed while still open and locked, so no clean-up can take it first.
  const bool renamed = flushed && ::rename(temporary_.c_str(), target_.c_str()) == 0;
  const int failure = errno;
  if (renamed) temporary_.clear();
  std::fclose(stream);  // flushed and synced: nothing is left to fail
  if (!renamed) {
    error = Reason(failure);
    return false;
  }
  SyncFolder(target_);
  return true;
}

bool OutputFile::CommitCopy(std::FILE* stream, std::string& error) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> closeStream(stream, std::fclose);
  struct stat content {}, at {};
  const int from = ::fileno(stream);
  if (std::fflush(stream) != 0 || ::fstat(from, &content) != 0 || ::lseek(from, 0, SEEK_SET) != 0 ||
      ::fstat(targetFd_, &at) != 0) {
    error = Reason();
    return false;
  }
  const bool regular = S_ISREG(at.st_mode);
  if (regular) {
    off_t start = 0;
    if (way_ == Way::Descriptor) {
      const int flags = ::fcntl(targetFd_, F_GETFL);
      start = flags >= 0 && (flags & O_APPEND) ? at.st_size : ::lseek(targetFd_, 0, SEEK_CUR);
      if (start < 0) start = 0;
    }
    // Stop before the older content is touched where the new one cannot fit.
    rlimit fileSize {};
    if (::getrlimit(RLIMIT_FSIZE, &fileSize) == 0 && fileSize.rlim_cur != RLIM_INFINITY &&
        static_cast<rlim_t>(start) + static_cast<rlim_t>(content.st_size) > fileSize.rlim_cur) {
      error = Reason(EFBIG) + " (the file-size limit is " + std::to_string(fileSize.rlim_cur) + " bytes)";
      return false;
    }
    if (content.st_size > 0 && ::fallocate(targetFd_, FALLOC_FL_KEEP_SIZE, start, content.st_size) != 0 &&
        errno != EOPNOTSUPP && errno != ENOSYS) {
      error = Reason();
      return false;
    }
    if (way_ == Way::InPlace && ::lseek(targetFd_, 0, SEEK_SET) != 0) {
      error = Reason();
      return false;
    }
  }
  kept_ = created_;  // a file made empty by Open held nothing to keep
  const auto block = std::make_unique<char[]>(CopyBlock);
  ssize_t n = 0;
  bool written = true;
  while (written && (n = ::read(from, block.get(), CopyBlock)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    written = n > 0 && WriteAll(targetFd_, block.get(), static_cast<size_t>(n));
  }
  if (written && regular && way_ == Way::InPlace) written = ::ftruncate(targetFd_, content.st_size) == 0;
  if (written && regular) written = ::fsync(targetFd_) == 0 || errno == EINVAL;
  const int failure = errno;
  const bool closed = ::close(std::exchange(targetFd_, -1)) == 0 || !regular;
  if (!written || !closed) {
    // A file that Open made goes again with the OutputFile.
    error = Reason(written ? errno : failure) + (regular && !created_ ? "; the file is incomplete" : "");
    return false;
  }
  created_ = false;
  return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error) {
  return WriteFileAtomicInPieces(path, [bytes](const PieceWriter& write) { write(bytes); }, error);
}

bool WriteFileAtomicInPieces(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                             std::string& error) {
  const auto fail = [&](const std::string& why) {
    error = "Cannot write file " + ShownPath(path) + ": " + why;
    return false;
  };
  OutputFile out;
  std::string why;
  if (!out.Open(path, why)) return fail(why);
  const int fd = ::fileno(out.Stream());
  int writeError = 0;
  // Out of memory while making the bytes: the exception passes, and the
  // OutputFile leaves nothing behind.
  produce([&](std::string_view piece) {
    if (writeError == 0 && !WriteAll(fd, piece.data(), piece.size())) writeError = errno;
    return writeError == 0;
  });
  if (writeError != 0) return fail(Reason(writeError));
  if (!out.Commit(why)) return fail(why);
  return true;
}
