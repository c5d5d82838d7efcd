// Files beside a target that look like the temporary files of a save or a
// conversion, and real leftovers of ours. A successful write of the target
// must remove the leftovers of this machine's ended processes and nothing
// else: a user's backups, another machine's save under way (a folder shared
// over the network), a running process's file, a link, a folder.
#pragma once

#include <sys/file.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <set>
#include <string>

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

// The name our programs give a temporary file of `target` ("object.3do").
inline std::string OurTemporaryName(const std::string& target, const std::string& host, pid_t pid, int n) {
  return "." + target + ".kestrano-temp." + host + "." + std::to_string(pid) + "." + std::to_string(n);
}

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
             OurTemporaryName(target, host, ended, 0) + ".old",
             "." + target + ".kestrano-temp." + host + "." + std::to_string(ended),
             "." + target + ".kestrano-temp." + host + ".x." + std::to_string(ended) + "x.0",
             OurTemporaryName("other.3do", host, ended, 0),          // another target's
             OurTemporaryName(target, "elsewhere", ended, 0),        // another machine's
             OurTemporaryName(target, host + ".lan", ended, 0),      //
             OurTemporaryName(target, host, running, 3),             // a running process's
         }) {
      Put(folder + "/" + name, "not ours to remove");
      kept_.insert(name);
    }
    // Held locked, as by a writer whose process id we cannot see.
    const std::string locked = OurTemporaryName(target, host, ended, 9);
    Put(folder + "/" + locked, "being written");
    kept_.insert(locked);
    lockFd_ = ::open((folder + "/" + locked).c_str(), O_RDONLY | O_CLOEXEC);
    ::flock(lockFd_, LOCK_EX);
    const std::string inner = OurTemporaryName(target, host, ended, 1);
    ::mkdir((folder + "/" + inner).c_str(), 0755);
    kept_.insert(inner);
    Put(folder + "/victim", "kept");
    kept_.insert("victim");
    const std::string link = OurTemporaryName(target, host, ended, 2);
    ::symlink("victim", (folder + "/" + link).c_str());
    kept_.insert(link);
    for (const std::string& name : {OurTemporaryName(target, host, ended, 0), OurTemporaryName(target, host, ended, 17)}) {
      Put(folder + "/" + name, "left by a killed save");
      ours_.insert(name);
    }
  }
  ~LeftoversBeside() {
    if (lockFd_ >= 0) ::close(lockFd_);
  }
  LeftoversBeside(const LeftoversBeside&) = delete;
  LeftoversBeside& operator=(const LeftoversBeside&) = delete;

  // What must stay beside the target after a successful write.
  const std::set<std::string>& Kept() const { return kept_; }
  // What a successful write removes.
  const std::set<std::string>& Ours() const { return ours_; }

 private:
  std::set<std::string> kept_, ours_;
  int lockFd_ = -1;
};
