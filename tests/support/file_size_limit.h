// Limits the size of files this process writes, for as long as the object
// lives: writes past the limit fail as on a full disk.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ok_ = ::getrlimit(RLIMIT_FSIZE, &old_) == 0;
    handler_ = std::signal(SIGXFSZ, SIG_IGN);  // a failed write, not a killed process
    rlimit small = old_;
    small.rlim_cur = bytes;
    ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  bool ok() const { return ok_; }

 private:
  rlimit old_{};
  void (*handler_)(int) = SIG_DFL;
  bool ok_ = false;
};

// Runs `body` in a child process under a file-size limit of `bytes`, with
// SIGXFSZ at its default, which ends a process that writes past the limit
// unless the process catches it. The child's exit code is what `body`
// returns; the result is its wait status.
inline int StatusUnderFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_DFL);
    const rlimit small{bytes, bytes};
    ::_exit(::setrlimit(RLIMIT_FSIZE, &small) == 0 ? body() : 125);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}
