// Small file-system helpers the file layer shares.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

// Whether two stats are of one file.
inline bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The very file an O_PATH descriptor holds, opened with `flags` (never as a
// controlling terminal, closed on exec), whatever its path names by now; -1
// with errno, ENOENT where there is no /proc.
inline int OpenHeld(int pathFd, int flags) {
  const std::string self = "/proc/self/fd/" + std::to_string(pathFd);
  return ::open(self.c_str(), flags | O_NOCTTY | O_CLOEXEC);
}
