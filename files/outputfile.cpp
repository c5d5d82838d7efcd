#include "outputfile.h"

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <fcntl.h>
#include <linux/kcmp.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "heldfile.h"
#include "messagetext.h"
#include "temporaries.h"

namespace {

// A longer chain of symbolic links is taken for a loop, as the system does.
constexpr int MaxLinkHops = 40;
// Copying the finished content into the target goes in blocks of this size.
constexpr size_t CopyBlock = size_t{1} << 16;
// What the system adds to the name of a file that was removed while open.
constexpr std::string_view RemovedSuffix = " (deleted)";
// Said where a name named something else at each look.
constexpr const char* Changed = "it changed while it was being opened";

// Descriptors 0-2 that were closed when the program started, one bit each.
std::atomic<unsigned> placeholders{0};

std::string Reason(int number) { return std::strerror(number); }
std::string Reason() { return Reason(errno); }

// The folder part of a path, with its '/'; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}


struct Descriptor {
  int fd = -1;
  explicit Descriptor(int f) : fd(f) {}
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Release() { return std::exchange(fd, -1); }
};

// A descriptor's number as the system names it in /proc: digits, no leading zero.
bool DescriptorNumber(std::string_view name, int& number) {
  if (name.empty() || name.size() > 9 || (name.size() > 1 && name[0] == '0')) return false;
  for (const char c : name)
    if (c < '0' || c > '9') return false;
  std::from_chars(name.data(), name.data() + name.size(), number);
  return true;
}

std::string DescriptorShown(pid_t process, int number) {
  std::string shown = "descriptor " + std::to_string(number);
  if (process != ::getpid()) shown += " of process " + std::to_string(process);
  return shown;
}

// The system's resolution of `path` from `folder`, with openat2's `resolve`
// rules added to its own; -1 with errno.
int OpenResolved(int folder, const std::string& path, int flags, uint64_t resolve, mode_t mode = 0) {
  open_how how {};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.mode = mode;
  how.resolve = resolve;
  // Called directly: the C library has no wrapper for it.
  return static_cast<int>(::syscall(SYS_openat2, folder, path.c_str(), &how, sizeof how));
}

// A number in a /proc status file open as `fd` ("Umask:\t0022", "Tgid:\t42"),
// which is closed here.
bool StatusField(int fd, std::string_view key, int base, unsigned& value) {
  if (fd < 0) return false;
  char text[4096];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  const std::string_view status(text, n > 0 ? static_cast<size_t>(n) : 0);
  const std::string field = "\n" + std::string(key) + ":\t";
  const size_t at = status.find(field);
  if (at == std::string_view::npos) return false;
  const char* begin = status.data() + at + field.size();
  return std::from_chars(begin, status.data() + status.size(), value, base).ec == std::errc();
}

// Where the file open as `fd` lies, as the system tells it; empty where it
// cannot tell.
std::string PathOf(int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  std::string path(PATH_MAX, '\0');
  const ssize_t n = ::readlink(self.c_str(), path.data(), path.size());
  if (n <= 0 || static_cast<size_t>(n) >= path.size()) return {};
  path.resize(static_cast<size_t>(n));
  return path;
}

// Whether `folder` is the folder of a process's descriptors in /proc
// (/proc/<pid>/fd, /proc/<pid>/task/<tid>/fd), and of which process. Told
// from where the system says it lies: looking anything up in the folder
// itself would need the right to take the process's descriptors.
bool DescriptorFolder(int folder, pid_t& process) {
  constexpr std::string_view descriptors = "/fd";
  struct statfs system {};
  if (::fstatfs(folder, &system) != 0 || system.f_type != PROC_SUPER_MAGIC) return false;
  const std::string path = PathOf(folder);
  if (!path.ends_with(descriptors)) return false;
  const std::string owner = path.substr(0, path.size() - descriptors.size());
  int id = 0;
  struct stat held {}, named {};
  if (!DescriptorNumber(NameOf(owner), id) || ::fstat(folder, &held) != 0 ||
      ::stat((owner + std::string(descriptors)).c_str(), &named) != 0 || !SameFile(held, named)) {
    return false;
  }
  // A thread's descriptors are its process's.
  unsigned group = 0;
  if (!StatusField(::open((owner + "/status").c_str(), O_RDONLY | O_CLOEXEC), "Tgid", 10, group) || group == 0) {
    return false;
  }
  process = static_cast<pid_t>(group);
  return true;
}

// Follows `target` one link at a time, each step looked up by the system, to
// the descriptor link it ends in (`process`, `number`), or else to what it
// reaches, held as `file` (/proc/self/cwd/x.3do names a file). 0, or the
// errno with which the system fails the name.
int FollowToDescriptor(const std::string& target, pid_t& process, int& number, int& file) {
  Descriptor folder(-1);  // where `path` is looked up; the current folder at first
  std::string path = target;
  for (int hop = 0; hop <= MaxLinkHops; ++hop) {
    const std::string part = FolderOf(path), name = NameOf(path);
    const int from = folder.fd >= 0 ? folder.fd : AT_FDCWD;
    Descriptor at(OpenResolved(from, part.empty() ? "." : part, O_PATH | O_DIRECTORY, RESOLVE_NO_MAGICLINKS));
    // A folder named through a process's link (/proc/self/cwd/) is that folder.
    if (at.fd < 0 && errno == ELOOP) at.fd = ::openat(from, part.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (at.fd < 0) return errno;
    Descriptor link(OpenResolved(at.fd, name.empty() ? "." : name, O_PATH | O_NOFOLLOW, RESOLVE_NO_MAGICLINKS));
    struct stat st {};
    if (link.fd < 0 || ::fstat(link.fd, &st) != 0) return errno;
    if (!S_ISLNK(st.st_mode)) {
      file = link.Release();
      return 0;
    }
    if (DescriptorFolder(at.fd, process) && DescriptorNumber(name, number)) return 0;
    std::string content(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(link.fd, "", content.data(), content.size());
    if (n <= 0 || static_cast<size_t>(n) >= content.size()) return n < 0 ? errno : ENAMETOOLONG;
    content.resize(static_cast<size_t>(n));
    path = std::move(content);
    if (folder.fd >= 0) ::close(folder.fd);
    folder.fd = at.Release();
  }
  return ELOOP;
}

// The folder `path` lies in, open for listing and syncing where we may, else
// only as a place.
int OpenFolderOf(const std::string& path) {
  std::string folder = FolderOf(path);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 || errno != EACCES) return fd;
  return ::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// Why the system would not let us reach the target.
std::string Refusal(const std::string& target, int number) {
  struct stat st {};
  if (number == EACCES && ::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    return "the system does not follow this symbolic link for this user (" + Reason(number) + ")";
  }
  const Descriptor folder(OpenFolderOf(target));
  pid_t process = 0;
  int fd = -1;
  if (folder.fd >= 0 && DescriptorFolder(folder.fd, process) && DescriptorNumber(NameOf(target), fd)) {
    return DescriptorShown(process, fd) + " cannot be reached: " + Reason(number);
  }
  return Reason(number);
}

// The file behind `pathFd` opened anew with `flags`: the very file the
// system reached, not whatever the path names by now.
int Reopen(int pathFd, const std::string& target, const struct stat& st, int flags) {
  int fd = OpenHeld(pathFd, flags);
  if (fd >= 0 || errno != ENOENT) return fd;
  // Without /proc: the path again, taken only if it still reaches that file.
  fd = ::open(target.c_str(), flags | O_NOCTTY | O_CLOEXEC);
  struct stat now {};
  if (fd >= 0 && (::fstat(fd, &now) != 0 || !SameFile(now, st))) {
    ::close(fd);
    errno = ENOENT;
    return -1;
  }
  return fd;
}

// Where the file open as `fd` lies, as the system tells it: its folder,
// opened, and its name there; false where that cannot be told for sure.
bool Locate(int fd, const struct stat& st, int& folderFd, std::string& name) {
  const std::string path = PathOf(fd);
  if (!path.starts_with('/') || path.ends_with(RemovedSuffix)) return false;
  const int folder = OpenFolderOf(path);
  struct stat there {};
  if (folder < 0) return false;
  if (::fstatat(folder, NameOf(path).c_str(), &there, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(there, st)) {
    ::close(folder);
    return false;
  }
  folderFd = folder;
  name = NameOf(path);
  return true;
}

// The permission bits a new file gets in the folder open as `folder` (-1:
// where it lies is not known): those of a file made there with mode 0666,
// which the umask limits, or, in a folder with a default ACL, that ACL.
mode_t NewFileMode(int folder) {
  if (folder >= 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(folder);
    if (const acl_t acl = ::acl_get_file(self.c_str(), ACL_TYPE_DEFAULT)) {
      mode_t allowed = 0;
      const bool some = ::acl_entries(acl) > 0 && ::acl_equiv_mode(acl, &allowed) >= 0;
      ::acl_free(acl);
      if (some) return 0666 & allowed;
    }
  }
  // Read, not set and set back: other threads may make files meanwhile.
  unsigned mask = 0;
  if (StatusField(::open("/proc/self/status", O_RDONLY | O_CLOEXEC), "Umask", 8, mask)) {
    return static_cast<mode_t>(0666 & ~mask);
  }
  const mode_t old = ::umask(022);
  ::umask(old);
  return 0666 & ~old;
}

// Whether an extended attribute is copied as it stands: the ACL is
// perm_copy_fd's to copy, and what the system makes for a file's content
// itself ("skip" in /etc/xattr.conf) is not copied at all. Not libattr's own
// choice, which also leaves out an NFS file's ACL that perm_copy_fd cannot copy.
int CopiedAttribute(const char* name, struct error_context* context) {
  return std::strcmp(name, "system.posix_acl_access") != 0 && std::strcmp(name, "system.posix_acl_default") != 0 &&
         ::attr_copy_action(name, context) != ATTR_ACTION_SKIP;
}

// Gives the file open as `to` exactly the ACL and the extended attributes of
// the one open as `from` (a file without an ACL drops one that `to` got from
// its folder); false where the system does not let us.
bool CopyAccess(int from, int to) {
  return ::perm_copy_fd("", from, "", to, nullptr) == 0 && ::attr_copy_fd("", from, "", to, CopiedAttribute, nullptr) == 0;
}

// The temporary takes the target's owner and group, so that the save changes
// nobody's access. Where the owner cannot be kept (only root may give a file
// away) the group is; false where not even the group can be kept.
bool KeepOwners(int fd, const struct stat& target) {
  struct stat made {};
  if (::fstat(fd, &made) != 0) return false;
  if (made.st_uid == target.st_uid && made.st_gid == target.st_gid) return true;
  if (::fchown(fd, target.st_uid, target.st_gid) == 0) return true;
  return made.st_gid == target.st_gid || ::fchown(fd, static_cast<uid_t>(-1), target.st_gid) == 0;
}

// In a sticky folder (such as /tmp) only the file's owner, the folder's
// owner and root may rename over a file.
bool MayReplace(int folderFd, const struct stat& target) {
  struct stat folder {};
  if (::fstat(folderFd, &folder) != 0) return false;
  const uid_t self = ::geteuid();
  return !(folder.st_mode & S_ISVTX) || self == 0 || target.st_uid == self || folder.st_uid == self;
}

// A descriptor of another process, shared with it (the same open file), so
// that it is written where it stands there.
int OtherProcessDescriptor(pid_t pid, int number, std::string& error) {
  const std::string name = "descriptor " + std::to_string(number) + " of process " + std::to_string(pid);
  // Called directly: the C library's declarations of these lack C linkage in C++.
  const int process = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
  if (process < 0) {
    error = errno == ESRCH ? "process " + std::to_string(pid) + " does not run" : name + ": " + Reason();
    return -1;
  }
  int fd = static_cast<int>(::syscall(SYS_pidfd_getfd, process, number, 0));
  const int failure = errno;
  ::close(process);
  if (fd >= 0) return fd;
  if (failure == EBADF) {
    error = name + " is not open";
    return -1;
  }
  // Not allowed to take it (a system that lets a program look at its parent
  // but not take from it): one of the descriptors we were given may be that
  // same open file, as a shell's redirection hands it down.
  for (int ours = 0; ours < 1024; ++ours) {
    const int flags = ::fcntl(ours, F_GETFD);
    if (flags < 0 || (flags & FD_CLOEXEC)) continue;
    if (::syscall(SYS_kcmp, ::getpid(), pid, KCMP_FILE, ours, number) == 0) {
      fd = ::fcntl(ours, F_DUPFD_CLOEXEC, 0);
      if (fd >= 0) return fd;
    }
  }
  error = name + " cannot be reached: " + Reason(failure);
  return -1;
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

std::string ScratchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp && *tmp ? tmp : "/tmp";
}

// An unnamed file in the temporary folder, gone when closed.
int ScratchDescriptor(const std::string& folder, std::string& error) {
  int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system without unnamed files: a named one, removed at once.
  std::string pattern = folder + "/" + TemporaryName("scratch", ThisHost(), ::getpid(), "XXXXXX");
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error = "no scratch file can be made in " + ShownPath(folder) + ": " + Reason();
    return -1;
  }
  ::unlink(pattern.c_str());
  return fd;
}

void SyncFolder(int folderFd) {
  // The rename has happened; this only hastens it to disk (a folder open
  // only as a place cannot be synced).
  ::fsync(folderFd);
}

void NoteSignal(int) {}

void Catch(int number) {
  struct sigaction current {};
  if (::sigaction(number, nullptr, &current) != 0 || (current.sa_flags & SA_SIGINFO) ||
      current.sa_handler != SIG_DFL) {
    return;
  }
  struct sigaction caught {};
  caught.sa_handler = NoteSignal;
  sigemptyset(&caught.sa_mask);
  caught.sa_flags = SA_RESTART;
  ::sigaction(number, &caught, nullptr);
}

}  // namespace

void CatchWriteSignals() {
  // Caught rather than ignored: a caught signal goes back to its default in
  // the programs we start, an ignored one would stay ignored there.
  Catch(SIGXFSZ);
  Catch(SIGPIPE);
}

void OpenClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Closed on exec, so that a program started anew (the converter's
    // restart) finds them closed as we did.
    // The lowest free descriptor is this one, as the lower ones are open.
    if (::open("/dev/null", O_RDWR | O_CLOEXEC) == fd) placeholders |= 1u << fd;
  }
}

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
  if (targetFd_ >= 0) ::close(targetFd_);
  if (earlierFd_ >= 0) ::close(earlierFd_);
  if (!temporary_.empty()) ::unlinkat(folderFd_, temporary_.c_str(), 0);
  if (folderFd_ >= 0) ::close(folderFd_);
}

bool OutputFile::Open(const std::string& target, std::string& error, const ReaderWait& waitForReader) {
  CatchWriteSignals();
  target_ = target;
  // The system follows the links, by its own rules; the resolution stops
  // where it would pass through a process's link (a descriptor's name).
  const Descriptor path(OpenResolved(AT_FDCWD, target, O_PATH, RESOLVE_NO_MAGICLINKS));
  if (path.fd >= 0) return OpenReached(path.fd, target, error, waitForReader);
  const int failure = errno;
  if (failure == ELOOP) return OpenThroughProcessLink(target, error, waitForReader);
  if (failure == ENOENT) return OpenNew(target, error);
  error = Refusal(target, failure);
  return false;
}

bool OutputFile::OpenReached(int pathFd, const std::string& target, std::string& error,
                             const ReaderWait& waitForReader) {
  struct stat st {};
  if (::fstat(pathFd, &st) != 0) {
    error = Reason();
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "it is a folder";
    return false;
  }
  if (S_ISSOCK(st.st_mode)) {
    error = "it is a socket";
    return false;
  }
  // A rename would put a regular file in the place of a FIFO or a device.
  if (!S_ISREG(st.st_mode)) return OpenDirect(pathFd, target, st, error, waitForReader);
  return OpenExisting(pathFd, target, st, error);
}

bool OutputFile::OpenThroughProcessLink(const std::string& target, std::string& error,
                                        const ReaderWait& waitForReader) {
  // What the system reaches, every link followed by its rules. The
  // descriptor the links lead to is taken only where it is that very file,
  // so no swap of a name between the looks redirects the write.
  const Descriptor reached(::open(target.c_str(), O_PATH | O_CLOEXEC));
  if (reached.fd < 0) {
    // A new file in a folder named through a process's link (/proc/self/cwd/).
    if (errno == ENOENT) return OpenNew(target, error);
    error = Refusal(target, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(reached.fd, &st) != 0) {
    error = Reason();
    return false;
  }
  pid_t process = 0;
  int number = -1;
  Descriptor file(-1);
  if (const int failure = FollowToDescriptor(target, process, number, file.fd)) {
    error = Reason(failure);
    return false;
  }
  if (file.fd < 0) return OpenDescriptor(process, number, st, error);
  struct stat there {};
  if (::fstat(file.fd, &there) != 0 || !SameFile(there, st)) {
    error = Changed;
    return false;
  }
  return OpenReached(file.fd, target, error, waitForReader);
}

bool OutputFile::OpenDescriptor(pid_t pid, int number, const struct stat& reached, std::string& error) {
  const bool ours = pid == ::getpid();
  const std::string name = DescriptorShown(pid, number);
  if (!ours) {
    targetFd_ = OtherProcessDescriptor(pid, number, error);
    if (targetFd_ < 0) return false;
  } else {
    const int flags = ::fcntl(number, F_GETFD);
    if (number <= 2 && (placeholders & (1u << number))) {
      error = name + " was closed when the program started";
      return false;
    }
    if (flags < 0) {
      error = name + " is not open";
      return false;
    }
    // What the program was given came through the start of the program, so
    // it cannot be closed on exec; what is, the program opened itself.
    if (flags & FD_CLOEXEC) {
      error = name + " is one of the program's own files, not one it was given";
      return false;
    }
    targetFd_ = ::fcntl(number, F_DUPFD_CLOEXEC, 0);
    if (targetFd_ < 0) {
      error = Reason();
      return false;
    }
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
  if (!SameFile(st, reached)) {
    error = Changed;
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = name + " is a folder";
    return false;
  }
  return OpenScratch(Way::Descriptor, error);
}

bool OutputFile::OpenNew(const std::string& target, std::string& error) {
  struct stat st {};
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return OpenThroughDanglingLink(target, error);
  name_ = NameOf(target);
  folderFd_ = OpenFolderOf(target);
  if (folderFd_ < 0 || name_.empty()) {
    error = name_.empty() ? "it names no file" : Reason();
    return false;
  }
  // Among a process's descriptors the name is one that is not open, or no
  // descriptor's name at all (/dev/fd/01): nothing can be made there.
  pid_t process = 0;
  int number = -1;
  if (DescriptorFolder(folderFd_, process)) {
    error = DescriptorNumber(name_, number) ? DescriptorShown(process, number) + " is not open" : Reason(ENOENT);
    return false;
  }
  mode_ = NewFileMode(folderFd_);
  if (const int failure = OpenTemporary()) {
    error = Reason(failure);
    return false;
  }
  return true;
}

bool OutputFile::OpenThroughDanglingLink(const std::string& target, std::string& error) {
  // The system makes the file where the links lead, by its rules, and tells
  // where that is; it goes again until the content is complete, so that a
  // killed write leaves the link as it was. Not through a process's link:
  // that could open a descriptor's file anew, which is no file made here.
  Descriptor made(OpenResolved(AT_FDCWD, target, O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY, RESOLVE_NO_MAGICLINKS, 0600));
  struct stat st {};
  if (made.fd < 0) {
    error = errno == ELOOP ? "its links to a file not yet made pass through a process's link (/proc/<pid>/...)"
                           : Refusal(target, errno);
    return false;
  }
  if (::fstat(made.fd, &st) != 0) {
    error = Reason();
    return false;
  }
  // Not made by us just now (another user made it first): left alone.
  if (!S_ISREG(st.st_mode) || st.st_size != 0 || st.st_uid != ::geteuid()) {
    error = Changed;
    return false;
  }
  if (Locate(made.fd, st, folderFd_, name_)) {
    ::unlinkat(folderFd_, name_.c_str(), 0);
    mode_ = NewFileMode(folderFd_);
    if (const int failure = OpenTemporary()) {
      error = Reason(failure);
      return false;
    }
    return true;
  }
  // Where the file lies cannot be told: it is written as it is, and gets
  // its permission bits once the content is complete.
  mode_ = NewFileMode(-1);
  targetFd_ = made.Release();
  madeEmpty_ = true;
  return OpenScratch(Way::InPlace, error);
}

bool OutputFile::OpenExisting(int pathFd, const std::string& target, const struct stat& st, std::string& error) {
  existed_ = true;
  struct stat ls {};
  bool located = false;
  if (::lstat(target.c_str(), &ls) == 0 && !S_ISLNK(ls.st_mode)) {
    // Not a link itself: the file lies in the target's folder, by the target's name.
    folderFd_ = OpenFolderOf(target);
    struct stat there {};
    located = folderFd_ >= 0 && ::fstatat(folderFd_, NameOf(target).c_str(), &there, AT_SYMLINK_NOFOLLOW) == 0 &&
              SameFile(there, st);
    if (located) name_ = NameOf(target);
  } else {
    located = Locate(pathFd, st, folderFd_, name_);
  }
  if (!located) {
    // Written through what the system reached, wherever that lies.
    if (folderFd_ >= 0) ::close(std::exchange(folderFd_, -1));
    return OpenInPlace(pathFd, target, st, error);
  }
  // Replacing a file the user may not write would go further than writing it.
  if (::faccessat(folderFd_, name_.c_str(), W_OK, AT_EACCESS | AT_SYMLINK_NOFOLLOW) != 0) {
    error = Reason();
    return false;
  }
  // A rename would part the file from its other names, or could not be done here.
  if (st.st_nlink > 1 || !MayReplace(folderFd_, st)) return OpenInPlace(pathFd, target, st, error);
  mode_ = st.st_mode & 07777;
  // The new file gets the ACL and attributes of this very file; what we may
  // not read, we cannot copy.
  earlierFd_ = Reopen(pathFd, target, st, O_RDONLY);
  if (earlierFd_ < 0) return OpenInPlace(pathFd, target, st, error);
  if (const int failure = OpenTemporary()) {
    // A folder we may not add to, holding a file we may write. No room for
    // a new file (a full disk, a quota) fails the save instead: a rewrite in
    // place could then stop half-way through the earlier content.
    if (failure == EACCES || failure == EPERM) return OpenInPlace(pathFd, target, st, error);
    error = Failure(Reason(failure));
    return false;
  }
  if (!KeepOwners(::fileno(stream_), st)) {
    // A new file would change hands and leave the file's group out.
    std::fclose(std::exchange(stream_, nullptr));
    ::unlinkat(folderFd_, temporary_.c_str(), 0);
    temporary_.clear();
    return OpenInPlace(pathFd, target, st, error);
  }
  return true;
}

bool OutputFile::OpenInPlace(int pathFd, const std::string& target, const struct stat& st, std::string& error) {
  if (earlierFd_ >= 0) ::close(std::exchange(earlierFd_, -1));
  targetFd_ = Reopen(pathFd, target, st, O_WRONLY);
  if (targetFd_ < 0) {
    error = Reason();
    return false;
  }
  return OpenScratch(Way::InPlace, error);
}

bool OutputFile::OpenDirect(int pathFd, const std::string& target, const struct stat& st, std::string& error,
                            const ReaderWait& waitForReader) {
  const bool fifo = S_ISFIFO(st.st_mode);
  // Not blocking first: a FIFO that nobody reads would wait without a word.
  targetFd_ = Reopen(pathFd, target, st, O_WRONLY | O_NONBLOCK);
  if (targetFd_ < 0 && errno == ENXIO && fifo) {
    if (!waitForReader) {
      error = "it is a FIFO that no program reads";
      return false;
    }
    waitForReader(target);
    do {
      targetFd_ = Reopen(pathFd, target, st, O_WRONLY);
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

int OutputFile::OpenTemporary() {
  const int fd = MakeTemporary(folderFd_, name_, temporary_);
  if (fd < 0) return errno;
  stream_ = ::fdopen(fd, "wb+");
  if (!stream_) {
    const int failure = errno;
    ::unlinkat(folderFd_, temporary_.c_str(), 0);
    temporary_.clear();
    ::close(fd);
    return failure;
  }
  way_ = Way::Rename;
  return 0;
}

bool OutputFile::OpenScratch(Way way, std::string& error) {
  const std::string folder = ScratchFolder();
  const int fd = ScratchDescriptor(folder, error);
  if (fd < 0) return false;
  stream_ = ::fdopen(fd, "wb+");
  if (!stream_) {
    error = Reason();
    ::close(fd);
    return false;
  }
  way_ = way;
  scratchFolder_ = folder;
  return true;
}

std::string OutputFile::Outcome() const {
  switch (way_) {
    case Way::Rename:
      return existed_ ? "the earlier file is unchanged" : "no file was made";
    case Way::InPlace:
      if (madeEmpty_) return kept_ ? "the file made for it is empty" : "the file made for it is incomplete";
      return kept_ ? "the earlier file is unchanged" : "the file is incomplete";
    case Way::Direct:
    case Way::Descriptor:
      return kept_ ? "nothing was written to it" : "what was written to it is incomplete";
  }
  return {};
}

std::string OutputFile::Failure(const std::string& reason) const { return reason + "; " + Outcome(); }

bool OutputFile::SameFileAs(int fd) const {
  struct stat ours {}, theirs {};
  return targetFd_ >= 0 && ::fstat(targetFd_, &ours) == 0 && ::fstat(fd, &theirs) == 0 && SameFile(ours, theirs);
}

std::string OutputFile::WriteFailure(int number) const {
  // The file-size limit is the program's, wherever it writes.
  if (scratchFolder_.empty() || number == EFBIG) return Reason(number);
  return Reason(number) + " in the scratch folder " + ShownPath(scratchFolder_) + ", where the content is made first";
}

bool OutputFile::Commit(std::string& error) {
  std::FILE* stream = std::exchange(stream_, nullptr);
  if (!stream) {
    error = "nothing was opened";
    return false;
  }
  const bool done = way_ == Way::Rename ? CommitRename(stream, error) : CommitCopy(stream, error);
  if (done && (way_ == Way::Rename || way_ == Way::InPlace) && folderFd_ >= 0) {
    RemoveLeftoverTemporaries(folderFd_, name_);
  }
  return done;
}

bool OutputFile::CommitRename(std::FILE* stream, std::string& error) {
  const int fd = ::fileno(stream);
  // The target's permission bits only now that the content is complete; the
  // earlier file's ACL and attributes last, since writing would drop some
  // (file capabilities).
  bool flushed = std::fflush(stream) == 0 && ::fchmod(fd, mode_) == 0;
  if (flushed && earlierFd_ >= 0 && !CopyAccess(earlierFd_, fd)) return CommitInPlaceInstead(stream, error);
  flushed = flushed && ::fsync(fd) == 0;
  // Renamed while still open and locked, so no clean-up can take it first.
  const bool renamed = flushed && ::renameat(folderFd_, temporary_.c_str(), folderFd_, name_.c_str()) == 0;
  const int failure = errno;
  if (renamed) temporary_.clear();
  std::fclose(stream);  // flushed and synced: nothing is left to fail
  if (!renamed) {
    error = Reason(failure);
    return false;
  }
  SyncFolder(folderFd_);
  return true;
}

bool OutputFile::CommitInPlaceInstead(std::FILE* stream, std::string& error) {
  // What a new file cannot be given the earlier file keeps: it takes the
  // content itself, as a file with other hard links does.
  struct stat st {};
  if (::fstat(earlierFd_, &st) != 0 || (targetFd_ = Reopen(earlierFd_, target_, st, O_WRONLY)) < 0) {
    error = Reason();
    std::fclose(stream);
    return false;
  }
  ::unlinkat(folderFd_, temporary_.c_str(), 0);
  temporary_.clear();
  way_ = Way::InPlace;
  return CommitCopy(stream, error);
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
  kept_ = false;
  const auto block = std::make_unique<char[]>(CopyBlock);
  ssize_t n = 0;
  bool written = true;
  while (written && (n = ::read(from, block.get(), CopyBlock)) != 0) {
    if (n < 0 && errno == EINTR) continue;
    written = n > 0 && WriteAll(targetFd_, block.get(), static_cast<size_t>(n));
  }
  if (written && regular && way_ == Way::InPlace) written = ::ftruncate(targetFd_, content.st_size) == 0;
  if (written && madeEmpty_) written = ::fchmod(targetFd_, mode_) == 0;
  if (written && regular) written = ::fsync(targetFd_) == 0 || errno == EINVAL;
  const int failure = errno;
  // A file that Open made holds nothing rather than part of the content.
  if (!written && madeEmpty_ && ::ftruncate(targetFd_, 0) == 0) kept_ = true;
  const bool closed = ::close(std::exchange(targetFd_, -1)) == 0 || !regular;
  if (!written || !closed) {
    error = Reason(written ? errno : failure);
    return false;
  }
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
  if (writeError != 0) return fail(out.Failure(out.WriteFailure(writeError)));
  if (!out.Commit(why)) return fail(out.Failure(why));
  return true;
}
