// Files a user's disk can hold that no reader may take: a pipe, a device, a
// folder and a file larger than any real one of its kind (sparse, so it
// costs neither time nor disk). Each reader must refuse them at once with a
// message of normal length and read nothing.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Longest refusal a box of normal size shows: the message, a path and a quote.
constexpr size_t NormalMessageLength = 400;

struct HostileFile {
  const char* what;
  std::string path;
  const char* wording;  // a piece of the refusal
};

// Made in `folder`; the last is one byte larger than `maxBytes`.
inline std::vector<HostileFile> MakeHostileFiles(const std::string& folder, uint64_t maxBytes) {
  const std::string pipe = folder + "/pipe", device = folder + "/zero", inner = folder + "/folder";
  std::string large = folder + "/large";
  ::mkfifo(pipe.c_str(), 0644);
  ::symlink("/dev/zero", device.c_str());
  ::mkdir(inner.c_str(), 0755);
  const int fd = ::open(large.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    if (::ftruncate(fd, static_cast<off_t>(maxBytes + 1)) != 0) large.clear();
    ::close(fd);
  }
  return {{"a pipe", pipe, "it is a pipe"},
          {"a device", device, "it is a device"},
          {"a folder", inner, "it is a folder"},
          {"a file past the size limit", large, "it is larger than any"}};
}

// What a hostile file is, to show that the refusal left it as it was.
inline std::string KindAndSize(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return "gone";
  return std::to_string(st.st_mode & S_IFMT) + "/" + std::to_string(S_ISREG(st.st_mode) ? st.st_size : 0);
}

// Frees a reader that waits on a pipe (it opens the pipe's other end, which
// gives the reader an empty file), so that a test of a reader that blocks
// fails instead of hanging. fired() tells that it had to.
class PipeWatchdog {
 public:
  explicit PipeWatchdog(std::string pipe) : pipe_(std::move(pipe)), thread_([this] { Watch(); }) {}
  ~PipeWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  PipeWatchdog(const PipeWatchdog&) = delete;
  PipeWatchdog& operator=(const PipeWatchdog&) = delete;

  bool fired() const { return fired_; }

 private:
  void Watch() {
    using namespace std::chrono;
    std::unique_lock<std::mutex> lock(mutex_);
    if (wake_.wait_for(lock, seconds(5), [this] { return stop_; })) return;
    while (!wake_.wait_for(lock, milliseconds(10), [this] { return stop_; })) {
      const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) continue;  // nobody waits on it
      fired_ = true;
      ::close(fd);
    }
  }

  std::string pipe_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stop_ = false;
  std::atomic<bool> fired_{false};
  std::thread thread_;
};

// A number line of 1 MB that is no number: digits and a letter at the end.
inline std::string LongBadNumber() { return std::string(1 << 20, '7') + "x"; }
