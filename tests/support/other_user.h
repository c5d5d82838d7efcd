// Another user on this machine, for tests of what one user's save may do to
// another user's files: `nobody`, and a user with no name (only root can run
// a program as either). Folders they work in are opened to them.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

inline constexpr uid_t Nobody = 65534;
inline constexpr gid_t NoGroup = 65534;
// No account has this number; a file can belong to it all the same.
inline constexpr uid_t Nameless = 4242;
// The group "users" of Debian.
inline constexpr gid_t Users = 100;

// Whether programs can be run as another user here.
inline bool CanRunAsOtherUsers() { return ::geteuid() == 0; }
inline const char* NotRoot() { return "needs root to run a program as another user"; }

// `mode` on a folder, 0777 by default (1777 for one that is sticky as /tmp is).
inline bool OpenFolderToAll(const std::string& folder, mode_t mode = 0777) { return ::chmod(folder.c_str(), mode) == 0; }

// fs.protected_symlinks on, as most systems have it, for as long as the
// object lives; ok() false where it is off and cannot be turned on.
class ProtectedSymlinks {
 public:
  ProtectedSymlinks() {
    previous_ = Read();
    if (previous_ == "1") {
      ok_ = true;
    } else if (!previous_.empty() && ::geteuid() == 0) {
      ok_ = Write("1") && Read() == "1";
    }
  }
  ~ProtectedSymlinks() {
    if (!previous_.empty() && previous_ != "1") Write(previous_);
  }
  ProtectedSymlinks(const ProtectedSymlinks&) = delete;
  ProtectedSymlinks& operator=(const ProtectedSymlinks&) = delete;

  bool ok() const { return ok_; }

 private:
  static constexpr const char* Setting = "/proc/sys/fs/protected_symlinks";
  static std::string Read() {
    std::ifstream in(Setting);
    std::string value;
    in >> value;
    return value;
  }
  static bool Write(const std::string& value) {
    std::ofstream out(Setting);
    out << value << "\n";
    out.close();
    return !out.fail();
  }

  std::string previous_;
  bool ok_ = false;
};
