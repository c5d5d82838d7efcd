#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace trivex {

bool ReadInputFile(const std::string& path, InputBytes& bytes, std::string& error) {
  // Without a writer, opening a FIFO would wait for one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    error = "it is a folder";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "it is not a regular file (a FIFO, a device or a socket)";
    return false;
  }
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size > kMaxInputBytes) {
    error = "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(kMaxInputBytes >> 20) +
            " MiB that any ASE file of an object can have";
    return false;
  }
  bytes.data = std::make_unique_for_overwrite<uint8_t[]>(size);
  bytes.size = 0;
  // A file that shrinks meanwhile is read to its end; what it grows by is not read.
  while (bytes.size < size) {
    const ssize_t n = ::read(fd, bytes.data.get() + bytes.size, size - bytes.size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = std::strerror(errno);
      return false;
    }
    if (n == 0) break;
    bytes.size += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace trivex
