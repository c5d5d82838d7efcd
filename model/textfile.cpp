#include "textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

#include "messagetext.h"

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  lines.reserve(CountLines(text));
  LineCursor cursor(text);
  std::string_view line;
  while (cursor.Next(line)) lines.emplace_back(line);
  return lines;
}

namespace {

constexpr uint64_t EveryByte(uint8_t b) { return 0x0101010101010101ull * b; }

// The high bit of every byte of w that equals b, and no other bit.
uint64_t BytesEqual(uint64_t w, uint8_t b) {
  const uint64_t t = w ^ EveryByte(b);
  constexpr uint64_t Low7 = EveryByte(0x7F);
  return ~(((t & Low7) + Low7) | t | Low7);
}

// How many bytes BytesEqual marked: their bits summed into the top byte.
size_t MarkedBytes(uint64_t marks) { return static_cast<size_t>(((marks >> 7) * EveryByte(1)) >> 56); }

}  // namespace

static_assert(std::endian::native == std::endian::little, "CountLines reads words little-endian");

// Line ends, counted eight bytes at a time: LF and CR each end a line, but a
// CR just before an LF does not end another.
size_t CountLines(std::string_view text) {
  const size_t n = text.size();
  const char* const s = text.data();
  size_t ends = 0;
  bool crBefore = false;  // the last byte of the previous word was a CR
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, s + i, 8);
    const uint64_t lf = BytesEqual(w, '\n'), cr = BytesEqual(w, '\r');
    // Little-endian: the next byte is 8 bits higher.
    const uint64_t crlf = ((cr << 8) | (crBefore ? 0x80u : 0u)) & lf;
    ends += MarkedBytes(lf | cr) - MarkedBytes(crlf);
    crBefore = (cr >> 63) != 0;
  }
  for (; i < n; ++i) {
    if (s[i] == '\r') ++ends;
    else if (s[i] == '\n' && !(i > 0 && s[i - 1] == '\r')) ++ends;
  }
  const bool lastTerminated = n > 0 && (s[n - 1] == '\n' || s[n - 1] == '\r');
  return ends + (n > 0 && !lastTerminated ? 1 : 0);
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
  return what + " " + ShownPath(path) + ": " + std::strerror(err);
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

namespace {

// What a file that is no regular file is, for the message.
const char* KindOfSpecialFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder";
  if (S_ISFIFO(mode)) return "it is a pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device";
  if (S_ISSOCK(mode)) return "it is a socket";
  return "it is not a regular file";
}

std::string Megabytes(uint64_t bytes) { return std::to_string((bytes + MiB - 1) / MiB) + " MB"; }

bool RefuseKindOrSize(const std::string& path, const FileKind& kind, const struct stat& st, std::string& error) {
  if (!S_ISREG(st.st_mode)) {
    error = "Cannot read file " + ShownPath(path) + ": " + KindOfSpecialFile(st.st_mode) + ", not a " + kind.Name;
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > kind.MaxBytes) {
    error = "Cannot read file " + ShownPath(path) + ": at " + Megabytes(static_cast<uint64_t>(st.st_size)) +
            " it is larger than any " + kind.Name + " (at most " + Megabytes(kind.MaxBytes) + ")";
    return false;
  }
  return true;
}

bool StatToRead(const std::string& path, const FileKind& kind, struct stat& st, std::string& error) {
  if (::stat(path.c_str(), &st) == 0) return RefuseKindOrSize(path, kind, st, error);
  error = SystemError("Cannot open file", path, errno);
  return false;
}

constexpr size_t WholeFile = 0;

// Reads up to `count` bytes, or the whole file (at most kind.MaxBytes).
bool ReadChecked(const std::string& path, const FileKind& kind, size_t count, std::string& bytes,
                 std::string& error) {
  // Looked at before it is opened: opening a pipe would wait for a writer.
  struct stat st {};
  if (!StatToRead(path, kind, st, error)) return false;
  FileDescriptor file;
  file.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (file.fd < 0) {
    error = SystemError("Cannot open file", path, errno);
    return false;
  }
  // It may have been swapped for something else in between.
  if (::fstat(file.fd, &st) != 0) {
    error = SystemError("Cannot read file", path, errno);
    return false;
  }
  if (!RefuseKindOrSize(path, kind, st, error)) return false;
  // One read of the size the file reports; files that report none (those of
  // /proc) or grow meanwhile are read on up to the limit.
  const uint64_t cap = count != WholeFile           ? count
                       : kind.MaxBytes == UINT64_MAX ? UINT64_MAX
                                                     : kind.MaxBytes + 1;  // one more tells a file that grew
  constexpr size_t MinBuffer = 64 * 1024;
  std::string data;
  data.resize(static_cast<size_t>(
      std::min<uint64_t>(cap, std::max<uint64_t>(static_cast<uint64_t>(st.st_size) + 1, MinBuffer))));
  size_t size = 0;
  for (;;) {
    if (size == data.size()) {
      if (data.size() >= cap) break;
      data.resize(static_cast<size_t>(std::min<uint64_t>(cap, uint64_t{data.size()} * 2)));
    }
    const ssize_t n = ::read(file.fd, data.data() + size, data.size() - size);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = SystemError("Cannot read file", path, errno);
      return false;
    }
    size += static_cast<size_t>(n);
  }
  if (count == WholeFile && size > kind.MaxBytes) {
    error = "Cannot read file " + ShownPath(path) + ": it grew larger than any " + kind.Name + " (at most " +
            Megabytes(kind.MaxBytes) + ")";
    return false;
  }
  data.resize(size);
  bytes = std::move(data);
  return true;
}

}  // namespace

bool ReadFileBytes(const std::string& path, const FileKind& kind, std::string& bytes, std::string& error) {
  return ReadChecked(path, kind, WholeFile, bytes, error);
}

bool ReadFileStart(const std::string& path, const FileKind& kind, size_t count, std::string& bytes,
                   std::string& error) {
  if (count != WholeFile) return ReadChecked(path, kind, count, bytes, error);
  bytes.clear();
  return CheckFileToRead(path, kind, error);
}

bool CheckFileToRead(const std::string& path, const FileKind& kind, std::string& error) {
  struct stat st {};
  return StatToRead(path, kind, st, error);
}

bool ReadFileBytes(const std::string& path, std::string& bytes, std::string& error) {
  return ReadFileBytes(path, AnyFileKind, bytes, error);
}

bool ReadTextFile(const std::string& path, const FileKind& kind, std::vector<std::string>& lines,
                  std::string& error) {
  std::string bytes;
  if (!ReadFileBytes(path, kind, bytes, error)) return false;
  lines = SplitLines(bytes);
  return true;
}

bool ReadTextFile(const std::string& path, std::vector<std::string>& lines, std::string& error) {
  return ReadTextFile(path, AnyFileKind, lines, error);
}
