// For tests that no swap of a name between two looks redirects a write: a
// process that holds a file open which another user may not write, and that
// user's loop which keeps replacing a name, by turns, with a file of its own
// and a link to that process's descriptor.
#pragma once

#include <fcntl.h>
#include <cstdio>  // renameat2
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>

#include "other_user.h"
#include "plain_files.h"
#include "temp_folder.h"

// A child process that holds `path` open for appending, until the object goes.
class HeldElsewhere {
 public:
  explicit HeldElsewhere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::alarm(600);  // gone even if the test is not
      for (;;) ::pause();
    }
    name_ = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd);
    ::close(fd);
  }
  ~HeldElsewhere() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  HeldElsewhere(const HeldElsewhere&) = delete;
  HeldElsewhere& operator=(const HeldElsewhere&) = delete;

  bool ok() const { return pid_ > 0; }
  // The descriptor's name, /proc/<pid>/fd/<number>.
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

// As `user`, swaps `folder`/`name` over and over with a second name beside
// it, so that it is by turns a file of the user's and a link to `linkTo`,
// as fast as the system renames, until the object goes. The name exists
// throughout; a link that a writer replaced by a file is made anew.
class NameSwapper {
 public:
  NameSwapper(const std::string& folder, const std::string& name, const std::string& linkTo, uid_t user, gid_t group) {
    const std::string target = folder + "/" + name, other = folder + "/.swap-other", link = folder + "/.swap-link";
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0) ::_exit(1);
      ::alarm(600);
      const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, "swapped", 7) != 7 || ::close(fd) != 0 || ::symlink(linkTo.c_str(), other.c_str()) != 0 ||
          ::write(ready[1], "r", 1) != 1 || ::close(ready[1]) != 0) {
        ::_exit(2);
      }
      for (unsigned swaps = 1;; ++swaps) {
        if (::renameat2(AT_FDCWD, target.c_str(), AT_FDCWD, other.c_str(), RENAME_EXCHANGE) != 0) ::_exit(3);
        struct stat a {}, b {};
        if (swaps % 256 == 0 && ::lstat(target.c_str(), &a) == 0 && ::lstat(other.c_str(), &b) == 0 &&
            !S_ISLNK(a.st_mode) && !S_ISLNK(b.st_mode) &&
            (::symlink(linkTo.c_str(), link.c_str()) != 0 || ::rename(link.c_str(), other.c_str()) != 0)) {
          ::_exit(4);
        }
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ok_ = pid_ > 0 && ::read(ready[0], &byte, 1) == 1;
    ::close(ready[0]);
  }
  // Ends the loop; the names are left as the loop left them.
  ~NameSwapper() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  NameSwapper(const NameSwapper&) = delete;
  NameSwapper& operator=(const NameSwapper&) = delete;

  // Whether the loop runs.
  bool ok() const { return ok_ && ::waitpid(pid_, nullptr, WNOHANG) == 0; }

 private:
  pid_t pid_ = -1;
  bool ok_ = false;
};

// What became of a race of writes against a name another user swaps.
struct SwapRace {
  std::string skipped;  // why the race could not be run here; empty when it ran
  bool swapping = false;  // the name was still being swapped at the end
  std::string held;       // what the root process's file holds afterwards
  int written = 0, refused = 0;
};

inline constexpr const char* HeldContent = "root's log";

// Writes to `name` in a folder open to all (fs.protected_symlinks on) with
// `write` (true: written), over and over, up to `most` times or 20 seconds,
// while nobody swaps the name between a file of its own and a link to a
// descriptor of a root process.
inline SwapRace RaceAgainstSwappedName(const std::string& name, int most,
                                       const std::function<bool(const std::string& target)>& write) {
  SwapRace race;
  if (!CanRunAsOtherUsers()) return race.skipped = NotRoot(), race;
  const ProtectedSymlinks protect;
  if (!protect.ok()) return race.skipped = "fs.protected_symlinks is off here and cannot be turned on", race;
  TempFolder shared, hidden;
  const std::string log = hidden.File("log");
  Put(log, HeldContent);
  if (!OpenFolderToAll(shared.path(), 01777) || ::chmod(hidden.path().c_str(), 0700) != 0)
    return race.skipped = "the folders cannot be set up", race;
  const HeldElsewhere held(log);
  if (!held.ok()) return race.skipped = "no process holds the file", race;
  const NameSwapper swapper(shared.path(), name, held.Name(), Nobody, NoGroup);
  if (!swapper.ok()) return race.skipped = "the name cannot be swapped", race;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (race.written + race.refused < most && std::chrono::steady_clock::now() < end)
    ++(write(shared.File(name)) ? race.written : race.refused);
  race.swapping = swapper.ok();
  race.held = Slurp(log);
  return race;
}
