#include "textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>


std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\n' && c != '\r') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  size_t size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

namespace {

std::string SystemError(const std::string& what, const std::string& path, int err) {
  return what + " " + path + ": " + std::strerror(err);
}

// Closes the descriptor on every path out of a function.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
  int release() {
    const int f = fd;
    fd = -1;
    return f;
  }
};

}  // namespace

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  FileDescriptor file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.fd < 0) {
    error = SystemError("Cannot open file", path, errno);
    return false;
  }
  struct stat st {};
  if (::fstat(file.fd, &st) != 0) {
    error = SystemError("Cannot read file", path, errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = SystemError("Cannot read file", path, EISDIR);
    return false;
  }
  std::string data;
  if (S_ISREG(st.st_mode) && st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(file.fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = SystemError("Cannot read file", path, errno);
      return false;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  bytes = std::move(data);
  return true;
}

bool ReadTextFile(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(path, bytes, error)) return false;
  lines = SplitLines(bytes);
  return true;
}

namespace {

std::atomic<unsigned> tempCounter{0};

// Native paths here: only '/' separates (a '\\' may be part of a Linux name).
std::string NativeFolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Creates a new file beside the target; its name starts with '.' so that a
// left-over after a power cut does not look like a project file.
int CreateTempFile(const std::string& path, std::string& tempPath) {
  const std::string folder = NativeFolderOf(path);
  const std::string base = folder + "." + path.substr(folder.size()) + ".tmp";
  for (int attempt = 0; attempt < 100; ++attempt) {
    tempPath = base + std::to_string(::getpid()) + "_" + std::to_string(tempCounter++);
    const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void SyncFolder(const std::string& path) {
  std::string folder = NativeFolderOf(path);
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the rename has happened; this only hastens it to disk
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string& error) {
  return WriteFileAtomicInPieces(path, [bytes](const PieceWriter& write) { write(bytes); }, error);
}

bool WriteFileAtomicInPieces(const std::string& path, const std::function<void(const PieceWriter&)>& produce,
                             std::string& error) {
  std::string tempPath;
  FileDescriptor file;
  file.fd = CreateTempFile(path, tempPath);
  if (file.fd < 0) {
    error = SystemError("Cannot create file", path, errno);
    return false;
  }
  auto fail = [&](const char* what, int err) {
    ::close(file.release());
    ::unlink(tempPath.c_str());
    error = SystemError(what, path, err);
    return false;
  };
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(file.fd, st.st_mode & 07777);
  int writeError = 0;
  try {
    produce([&](std::string_view piece) {
      if (writeError == 0 && !WriteAll(file.fd, piece)) writeError = errno;
      return writeError == 0;
    });
  } catch (...) {  // out of memory while making the bytes: leave no temporary file
    ::close(file.release());
    ::unlink(tempPath.c_str());
    throw;
  }
  if (writeError != 0) return fail("Cannot write file", writeError);
  if (::fsync(file.fd) != 0) return fail("Cannot write file", errno);
  if (::close(file.release()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    error = SystemError("Cannot write file", path, err);
    return false;
  }
  if (::rename(tempPath.c_str(), path.c_str()) != 0) {
    const int err = errno;
    ::unlink(tempPath.c_str());
    error = SystemError("Cannot replace file", path, err);
    return false;
  }
  SyncFolder(path);
  return true;
}
