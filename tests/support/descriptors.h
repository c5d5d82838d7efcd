// Reading what a pipe or FIFO holds, for tests of writers.
#pragma once

#include <unistd.h>

#include <string>

// Everything up to the end, or, on a non-blocking descriptor, up to the
// last byte waiting.
inline std::string ReadWaiting(int fd) {
  std::string bytes;
  char buffer[4096];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}
