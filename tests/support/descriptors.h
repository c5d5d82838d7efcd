// Reading what a pipe or FIFO holds, for tests of writers.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

// Everything up to the end, or, on a non-blocking descriptor, up to the
// last byte waiting.
inline std::string ReadWaiting(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

// A reader of a FIFO that takes the first bytes and goes, as "head -c 10"
// does: open for reading from the start, closed once the first bytes came.
class ReaderThatGoes {
 public:
  explicit ReaderThatGoes(const std::string& fifo, size_t bytes = 10)
      : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {
    if (fd_ < 0) return;
    thread_ = std::thread([this, bytes] {
      // A FIFO that no writer opens never wakes the poll: after a minute a
      // test whose writer gave up fails on what it checks rather than hang.
      pollfd ready{fd_, POLLIN, 0};
      ::poll(&ready, 1, 60'000);
      std::vector<char> first(bytes);
      [[maybe_unused]] const ssize_t n = ::read(fd_, first.data(), first.size());
      ::close(fd_);
    });
  }
  // Waits until it has gone.
  ~ReaderThatGoes() {
    if (thread_.joinable()) thread_.join();
  }
  ReaderThatGoes(const ReaderThatGoes&) = delete;
  ReaderThatGoes& operator=(const ReaderThatGoes&) = delete;

  bool ok() const { return fd_ >= 0; }

 private:
  int fd_;
  std::thread thread_;
};
