#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace trivex {

namespace {

std::string Reason() { return std::strerror(errno); }

}  // namespace

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool OutputFile::Open(const std::string& target, std::string& error) {
  target_ = target;
  struct stat existing {};
  const bool exists = ::stat(target.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) {
    error = "it is a folder";
    return false;
  }
  // Replacing a file the user may not write would go further than opening it.
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    error = Reason();
    return false;
  }
  const size_t slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  if (fd < 0) {
    error = Reason();
    return false;
  }
  temp_ = buffer.data();
  mode_t mode = 0;
  if (exists) {
    mode = existing.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  if (::fchmod(fd, mode) != 0 || !(stream_ = ::fdopen(fd, "wb+"))) {
    error = Reason();
    ::close(fd);
    return false;
  }
  return true;
}

bool OutputFile::Commit(std::string& error) {
  std::FILE* stream = stream_;
  stream_ = nullptr;
  const bool flushed = std::fflush(stream) == 0 && ::fsync(::fileno(stream)) == 0;
  const int flushErrno = errno;
  const bool closed = std::fclose(stream) == 0;
  if (!flushed || !closed) {
    errno = flushed ? errno : flushErrno;
    error = Reason();
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    error = Reason();
    return false;
  }
  temp_.clear();
  return true;
}

}  // namespace trivex
