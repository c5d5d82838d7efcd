// Files beside a target that look like the temporary files of a save or a
// conversion, and real leftovers of ours. A successful write of the target
// must remove the leftovers of this machine's ended processes and nothing
// else: a user's backups, another machine's save under way (a folder shared
// over the network), a running process's file, one held by any kind of lock,
// a link, a folder, a FIFO or a device (which are not even opened).
#pragma once

#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "plain_files.h"

// A process that has ended: its id names no running process (until the
// system hands it out again, which takes a while).
inline pid_t EndedProcess() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

inline std::string MachineName() {
  struct utsname u {};
  ::uname(&u);
  return u.nodename;
}

// The name our programs give a temporary file of `target` ("object.3do"):
// the start of the target's name, the mark, machine, process and a random end.
inline std::string OurTemporaryName(const std::string& target, const std::string& host, pid_t pid,
                                    const std::string& unique) {
  return "." + target.substr(0, 32) + ".kestrano-temp." + host + "." + std::to_string(pid) + "." + unique;
}

// Whether a folder entry is one of our temporaries, of any target.
inline bool IsOurTemporary(const std::string& name) { return name.find(".kestrano-temp.") != std::string::npos; }

class LeftoversBeside {
 public:
  // Made in `folder` beside the target named `target`.
  LeftoversBeside(const std::string& folder, const std::string& target) {
    const std::string host = MachineName();
    const pid_t ended = EndedProcess();
    const pid_t running = ::getppid();
    for (const std::string& name : {
             "." + target + ".backup",       // a user's, in the shape of older temporaries
             "." + target + ".orig01",       //
             "." + target + ".Zz9Aa0",       //
             "." + target + ".tmp" + std::to_string(ended) + "_0",
             target + ".kestrano-temp." + host + "." + std::to_string(ended) + ".0",  // no leading dot
             OurTemporaryName(target, host, ended, "0") + ".old",
             "." + target + ".kestrano-temp." + host + "." + std::to_string(ended),
             "." + target + ".kestrano-temp." + host + ".x." + std::to_string(ended) + "x.0",
             OurTemporaryName(target, host, ended, "1") + "-copy",    // a user's copy of one
             OurTemporaryName("other.3do", host, ended, "1"),        // another target's
             OurTemporaryName(target, "elsewhere", ended, "1"),      // another machine's
             OurTemporaryName(target, host + ".lan", ended, "1"),    //
             OurTemporaryName(target, host, running, "3"),          // a running process's
         }) {
      Put(folder + "/" + name, "not ours to remove");
      kept_.insert(name);
    }
    // Held locked by another process, as by a writer whose process id we
    // cannot see: by flock, by a record lock (fcntl, lockf) on part of the
    // file or on all of it. (A record lock of our own would go with the first
    // descriptor of the file that this process closes.)
    std::vector<std::string> lockedPaths;
    for (const char* unique : {"91", "92", "93"}) {
      const std::string name = OurTemporaryName(target, host, ended, unique);
      Put(folder + "/" + name, "being written");
      kept_.insert(name);
      lockedPaths.push_back(folder + "/" + name);
    }
    HoldLocks(lockedPaths);
    const std::string inner = OurTemporaryName(target, host, ended, "11");
    ::mkdir((folder + "/" + inner).c_str(), 0755);
    kept_.insert(inner);
    Put(folder + "/victim", "kept");
    kept_.insert("victim");
    const std::string link = OurTemporaryName(target, host, ended, "21");
    ::symlink("victim", (folder + "/" + link).c_str());
    kept_.insert(link);
    // Special files named like leftovers: never even opened.
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const std::string fifo = folder + "/" + OurTemporaryName(target, host, ended, "31");
    const std::string device = folder + "/" + OurTemporaryName(target, host, ended, "41");
    ::mkfifo(fifo.c_str(), 0600);
    kept_.insert(OurTemporaryName(target, host, ended, "31"));
    // A device where we may make one (as root).
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) kept_.insert(OurTemporaryName(target, host, ended, "41"));
    for (const std::string& special : {fifo, device}) ::inotify_add_watch(watch_, special.c_str(), IN_OPEN);
    // Another user's leftover: only its owner's saves may take it.
    const std::string others = OurTemporaryName(target, host, ended, "51");
    Put(folder + "/" + others, "left by another user's save");
    if (::geteuid() == 0 && ::chown((folder + "/" + others).c_str(), 65534, 65534) == 0) {
      kept_.insert(others);
      nobodys_.insert(others);
    } else {
      ours_.insert(others);
    }
    for (const std::string& name :
         {OurTemporaryName(target, host, ended, "Ab3dE9xYz012"), OurTemporaryName(target, host, ended, "17")}) {
      Put(folder + "/" + name, "left by a killed save");
      ours_.insert(name);
    }
  }
  ~LeftoversBeside() {
    if (release_ >= 0) ::close(release_);
    if (holder_ > 0) ::waitpid(holder_, nullptr, 0);
    if (watch_ >= 0) ::close(watch_);
  }
  LeftoversBeside(const LeftoversBeside&) = delete;
  LeftoversBeside& operator=(const LeftoversBeside&) = delete;

  // What must stay beside the target after a successful write.
  const std::set<std::string>& Kept() const { return kept_; }
  // What a successful write removes.
  const std::set<std::string>& Ours() const { return ours_; }
  // Those of Kept() that belong to the user nobody (made so where we are root).
  const std::set<std::string>& Nobodys() const { return nobodys_; }
  // Whether every lock was taken.
  bool Locked() const { return locked_; }
  // Whether anything opened the FIFO or the device since they were made.
  bool SpecialFilesOpened() const {
    char events[4096];
    return ::read(watch_, events, sizeof events) > 0;
  }

 private:
  // A child process takes the locks (flock, fcntl on two bytes, lockf on
  // all) and holds them until the object goes.
  void HoldLocks(const std::vector<std::string>& paths) {
    int ready[2], release[2];
    if (::pipe2(ready, O_CLOEXEC) != 0 || ::pipe2(release, O_CLOEXEC) != 0) return;
    holder_ = ::fork();
    if (holder_ == 0) {
      ::close(ready[0]);
      ::close(release[1]);
      bool all = paths.size() == 3;
      for (size_t i = 0; i < paths.size() && all; ++i) {
        const int fd = ::open(paths[i].c_str(), O_RDWR | O_CLOEXEC);
        struct flock part {};
        part.l_type = F_WRLCK;
        part.l_whence = SEEK_SET;
        part.l_start = 4;
        part.l_len = 2;
        all = fd >= 0 && (i == 0   ? ::flock(fd, LOCK_EX) == 0
                          : i == 1 ? ::fcntl(fd, F_SETLK, &part) == 0
                                   : ::lockf(fd, F_TLOCK, 0) == 0);
      }
      const char answer = all ? 'y' : 'n';
      [[maybe_unused]] const ssize_t told = ::write(ready[1], &answer, 1);
      char ignored;
      [[maybe_unused]] const ssize_t released = ::read(release[0], &ignored, 1);
      ::_exit(0);
    }
    ::close(ready[1]);
    ::close(release[0]);
    release_ = release[1];
    char answer = 'n';
    locked_ = holder_ > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
    ::close(ready[0]);
  }

  std::set<std::string> kept_, ours_, nobodys_;
  pid_t holder_ = -1;
  int release_ = -1;
  bool locked_ = false;
  int watch_ = -1;
};
