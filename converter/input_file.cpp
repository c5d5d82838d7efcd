#include "input_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace trivex {

void Unmap::operator()(uint8_t* p) const { ::munmap(p, length); }

namespace {

// Large pages make reading the file into memory take a fraction of the
// page faults; the text is given back in whole ones, where they lie.
constexpr size_t kLargePage = size_t{2} << 20;

}  // namespace

void InputBytes::Release(size_t offset) {
  const auto base = reinterpret_cast<uintptr_t>(data.get());
  const uintptr_t end = (base + std::min(offset, size)) / kLargePage * kLargePage;
  if (!data || end <= base + released) return;
  ::madvise(data.get() + released, end - base - released, MADV_DONTNEED);
  released = end - base;
}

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
  bytes = InputBytes();
  if (size > 0) {
    void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    ::madvise(memory, size, MADV_HUGEPAGE);  // a hint: without it, small pages
    bytes.data = std::unique_ptr<uint8_t[], Unmap>(static_cast<uint8_t*>(memory),
                                                               Unmap{static_cast<size_t>(size)});
  }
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
