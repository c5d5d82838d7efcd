#include "outputfile.h"

#include <acl/libacl.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <thread>

#include "descriptors.h"
#include "failing_calls.h"
#include "file_size_limit.h"
#include "in_child.h"
#include "other_user.h"
#include "plain_files.h"
#include "run_program.h"
#include "temp_folder.h"
#include "temporaries.h"
#include "temporary_names.h"
#include "up_to_the_top.h"

namespace fs = std::filesystem;

namespace {

struct stat Stat(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st;
}

// Writes `text` through an OutputFile; commits when asked, else drops it as a failed run does.
bool Write(const std::string& target, const std::string& text, bool commit, std::string& error) {
  OutputFile out;
  if (!out.Open(target, error)) return false;
  std::fputs(text.c_str(), out.Stream());
  return !commit || out.Commit(error);
}

// A second thread of this process, alive as long as the object.
class OtherThread {
 public:
  OtherThread() : thread_([this] {
                    id_.set_value(::gettid());
                    end_.get_future().wait();
                  }) {}
  ~OtherThread() {
    end_.set_value();
    thread_.join();
  }
  std::string Id() const { return std::to_string(tid_); }

 private:
  std::promise<pid_t> id_;
  std::promise<void> end_;
  std::thread thread_;
  pid_t tid_ = id_.get_future().get();
};

}  // namespace

TEST(OutputFileTest, ReplacesTheTargetOnlyWhenCommitted) {
  TempFolder folder;
  const std::string target = folder.File("object.3do");
  Put(target, "old");
  {
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(target, error)) << error;
    std::fputs("half", out.Stream());
    EXPECT_EQ(Slurp(target), "old");
  }  // dropped without commit, as after a failed run
  EXPECT_EQ(Slurp(target), "old");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"object.3do"});

  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(target, error)) << error;
  std::fputs("new", out.Stream());
  ASSERT_TRUE(out.Commit(error)) << error;
  EXPECT_EQ(Slurp(target), "new");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"object.3do"});
}

// What the user pointed at stays what it was: links stay links, other names
// of the file keep seeing it, FIFOs and devices are written to, not replaced.
TEST(OutputFileTest, KeepsWhatTheTargetIs) {
  struct Case {
    const char* what;
    // Makes the target in the folder and returns the path to hand over.
    std::function<std::string(const TempFolder&)> make;
    // Where the content must arrive; empty where it cannot be read back.
    std::string contentAt;
    bool inPlace;  // the file there stays the same file
    std::function<void(const TempFolder&)> check;
  };
  const std::string longName(255, 'n');  // as long as a name can be
  const Case cases[] = {
      {"symbolic link into another folder",
       [](const TempFolder& f) {
         fs::create_directory(f.File("real"));
         Put(f.File("real/object.3do"), "old");
         fs::create_symlink("real/object.3do", f.File("object.3do"));
         return f.File("object.3do");
       },
       "real/object.3do", false,
       [](const TempFolder& f) {
         EXPECT_TRUE(fs::is_symlink(f.File("object.3do")));
         EXPECT_EQ(fs::read_symlink(f.File("object.3do")), "real/object.3do");
         EXPECT_EQ(f.Entries("real"), std::set<std::string>{"object.3do"});
       }},
      {"chain of links ending nowhere yet",
       [](const TempFolder& f) {
         fs::create_directory(f.File("real"));
         fs::create_symlink(f.File("real/new.3do"), f.File("second.3do"));
         fs::create_symlink("second.3do", f.File("object.3do"));
         return f.File("object.3do");
       },
       "real/new.3do", false,
       [](const TempFolder& f) {
         EXPECT_TRUE(fs::is_symlink(f.File("object.3do")));
         EXPECT_TRUE(fs::is_symlink(f.File("second.3do")));
       }},
      {"file with a second hard link",
       [](const TempFolder& f) {
         Put(f.File("object.3do"), "old");
         fs::create_hard_link(f.File("object.3do"), f.File("other.3do"));
         return f.File("object.3do");
       },
       "other.3do", true,
       [](const TempFolder& f) {
         EXPECT_EQ(Stat(f.File("object.3do")).st_ino, Stat(f.File("other.3do")).st_ino);
         EXPECT_EQ(Stat(f.File("object.3do")).st_nlink, 2u);
         EXPECT_EQ(f.Entries(), (std::set<std::string>{"object.3do", "other.3do"}));
       }},
      {"name as long as a name can be",
       [&](const TempFolder& f) {
         Put(f.File(longName), "old");
         return f.File(longName);
       },
       longName, false, [&](const TempFolder& f) { EXPECT_EQ(f.Entries(), std::set<std::string>{longName}); }},
      {"device through a link",
       [](const TempFolder& f) {
         fs::create_symlink("/dev/null", f.File("object.3do"));
         return f.File("object.3do");
       },
       "", false,
       [](const TempFolder& f) {
         EXPECT_EQ(fs::read_symlink(f.File("object.3do")), "/dev/null");
         EXPECT_TRUE(fs::is_character_file("/dev/null"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string target = c.make(folder);
    const std::string content = c.contentAt.empty() ? "" : folder.File(c.contentAt);
    const ino_t inode = content.empty() || !fs::exists(content) ? 0 : Stat(content).st_ino;
    std::string error;
    ASSERT_TRUE(Write(target, "half", false, error)) << error;
    if (inode) {
      EXPECT_EQ(Slurp(content), "old");
    }
    ASSERT_TRUE(Write(target, "new", true, error)) << error;
    if (!content.empty()) {
      EXPECT_EQ(Slurp(content), "new");
    }
    c.check(folder);
    if (c.inPlace) {
      EXPECT_EQ(Stat(content).st_ino, inode);
    }
  }
}

TEST(OutputFileTest, FifoGetsTheContentOnceItIsComplete) {
  TempFolder folder;
  const std::string fifo = folder.File("object.3do");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for reading and writing, so that neither side waits.
  const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  std::string error;
  ASSERT_TRUE(Write(fifo, "half", false, error)) << error;
  EXPECT_EQ(ReadWaiting(held), "");
  ASSERT_TRUE(Write(fifo, "new", true, error)) << error;
  EXPECT_EQ(ReadWaiting(held), "new");
  ::close(held);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"object.3do"});
}

TEST(OutputFileTest, RefusesTargetsThatCannotBeWritten) {
  TempFolder folder;
  std::string error;
  fs::create_symlink("loop.3do", folder.File("loop.3do"));
  for (const std::string& target : {folder.path(), folder.File("missing/object.3do"), folder.File("loop.3do")}) {
    OutputFile out;
    EXPECT_FALSE(out.Open(target, error)) << target;
  }
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"loop.3do"});
}

// A killed write leaves its temporary file behind; the next write of that
// file that succeeds removes it, but nothing else: not a user's look-alike,
// not another machine's, not the file of a write that is still under way.
TEST(OutputFileTest, SuccessRemovesOnlyWhatEndedWritesOfThisMachineLeft) {
  TempFolder folder;
  const std::string target = folder.File("object.3do");
  const LeftoversBeside beside(folder.path(), "object.3do");
  std::set<std::string> before = beside.Kept();
  before.insert(beside.Ours().begin(), beside.Ours().end());

  std::string error;
  ASSERT_TRUE(Write(target, "half", false, error)) << error;
  EXPECT_EQ(folder.Entries(), before) << "a failed write removes nothing";

  OutputFile running;  // a second write of the same file, under way
  ASSERT_TRUE(running.Open(target, error)) << error;
  ASSERT_TRUE(Write(target, "new", true, error)) << error;
  std::set<std::string> after = beside.Kept();
  after.insert("object.3do");
  std::set<std::string> extra;
  for (const std::string& name : folder.Entries())
    if (!after.contains(name)) extra.insert(name);
  ASSERT_EQ(extra.size(), 1u) << "the running write's file alone is left";
  EXPECT_TRUE(extra.begin()->starts_with(".object.3do.kestrano-temp." + MachineName() + "." +
                                         std::to_string(::getpid()) + "."))
      << *extra.begin();

  std::fputs("second", running.Stream());
  ASSERT_TRUE(running.Commit(error)) << error;
  EXPECT_EQ(Slurp(target), "second");
  EXPECT_EQ(folder.Entries(), after);
  EXPECT_EQ(Slurp(folder.File("victim")), "kept");
  EXPECT_TRUE(beside.Locked());
  EXPECT_FALSE(beside.SpecialFilesOpened()) << "a FIFO or device named like a leftover was opened";
}

// Descriptors named as files are written where they stand: a file opened for
// appending grows, a pipe gets the bytes; nothing is renamed or made.
TEST(OutputFileTest, DescriptorNamesAreWrittenThroughTheDescriptor) {
  TempFolder folder;
  const std::string bundle = folder.File("bundle.bin");
  // A thread other than the first, whose name the system resolves as well.
  const OtherThread thread;
  const std::string pid = std::to_string(::getpid());
  struct Case {
    const char* what;
    int flags;
    std::string name;  // with %d for the descriptor
    bool throughLink;
  };
  const Case cases[] = {
      {"appending, /proc/self/fd/N", O_WRONLY | O_APPEND, "/proc/self/fd/%d", false},
      {"appending, /dev/fd/N", O_WRONLY | O_APPEND, "/dev/fd/%d", false},
      {"at its position, /dev/fd/N", O_WRONLY, "/dev/fd/%d", false},
      {"appending, a link to /proc/self/fd/N", O_WRONLY | O_APPEND, "/proc/self/fd/%d", true},
      {"appending, /proc/<pid>/task/<tid>/fd/N", O_WRONLY | O_APPEND, "/proc/" + pid + "/task/" +
                                                                          std::to_string(::gettid()) + "/fd/%d", false},
      {"appending, /proc//self/fd/N", O_WRONLY | O_APPEND, "/proc//self/fd/%d", false},
      {"appending, /proc/self/./fd/N", O_WRONLY | O_APPEND, "/proc/self/./fd/%d", false},
      {"appending, //proc/self/fd/N", O_WRONLY | O_APPEND, "//proc/self/fd/%d", false},
      {"at its position, /proc/self/fd/../fd/N", O_WRONLY, "/proc/self/fd/../fd/%d", false},
      {"appending, a relative link to ../../proc/self/fd/N", O_WRONLY | O_APPEND, UpToTheTop + "proc/self/fd/%d", true},
      {"appending, /proc/<another thread>/fd/N", O_WRONLY | O_APPEND, "/proc/" + thread.Id() + "/fd/%d", false},
      {"appending, /proc/thread-self/fd/N", O_WRONLY | O_APPEND, "/proc/thread-self/fd/%d", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(bundle, "old");
    // As a program is given it: open across the start of a program.
    const int fd = ::open(bundle.c_str(), c.flags);
    ASSERT_GE(fd, 0);
    if (!(c.flags & O_APPEND)) {
      ASSERT_EQ(::lseek(fd, 1, SEEK_SET), 1);
    }
    const ino_t inode = Stat(bundle).st_ino;
    char name[512];
    std::snprintf(name, sizeof name, c.name.c_str(), fd);
    std::string target = name;
    if (c.throughLink) {
      fs::create_symlink(name, folder.File("link"));
      target = folder.File("link");
    }
    std::string error;
    ASSERT_TRUE(Write(target, "half", false, error)) << error;
    EXPECT_EQ(Slurp(bundle), "old");
    ASSERT_TRUE(Write(target, "new", true, error)) << error;
    ::close(fd);
    EXPECT_EQ(Slurp(bundle), c.flags & O_APPEND ? "oldnew" : "onew");
    EXPECT_EQ(Stat(bundle).st_ino, inode);
    EXPECT_EQ(folder.Entries(),
              c.throughLink ? (std::set<std::string>{"bundle.bin", "link"}) : std::set<std::string>{"bundle.bin"});
    fs::remove(folder.File("link"));
  }

  int pipe[2];
  ASSERT_EQ(::pipe2(pipe, O_NONBLOCK), 0);
  std::string error;
  ASSERT_TRUE(Write("/dev/fd/" + std::to_string(pipe[1]), "new", true, error)) << error;
  ::close(pipe[1]);
  EXPECT_EQ(ReadWaiting(pipe[0]), "new");
  ::close(pipe[0]);
  OutputFile out;
  EXPECT_FALSE(out.Open("/dev/fd/" + std::to_string(pipe[0]), error)) << "a closed descriptor";
}

// A descriptor the program opened itself (close-on-exec, as every file of
// ours is) is none a user can mean: the 3DO file must not land in the
// program's own report file or settings.
TEST(OutputFileTest, TheProgramsOwnDescriptorsAreRefused) {
  TempFolder folder;
  Put(folder.File("own.txt"), "own");
  const int own = ::open(folder.File("own.txt").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(own, 0);
  for (const std::string& name : {"/dev/fd/" + std::to_string(own), "/proc/self/fd/" + std::to_string(own)}) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(Write(name, "new", true, error));
    EXPECT_NE(error.find("one of the program's own files"), std::string::npos) << error;
  }
  ::close(own);
  EXPECT_EQ(Slurp(folder.File("own.txt")), "own");
}

// A FIFO that nobody reads: refused at once, or waited for after saying so.
TEST(OutputFileTest, FifoWithoutAReaderIsRefusedOrWaitedForAfterAWord) {
  TempFolder folder;
  const std::string fifo = folder.File("object.3do");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  {
    OutputFile out;
    EXPECT_FALSE(out.Open(fifo, error));
    EXPECT_NE(error.find("FIFO"), std::string::npos) << error;
  }
  int reader = -1;
  std::vector<std::string> told;
  OutputFile out;
  // Told first; a reader that comes then lets the wait end.
  ASSERT_TRUE(out.Open(fifo, error, [&](const std::string& path) {
    told.push_back(path);
    reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  })) << error;
  EXPECT_EQ(told, std::vector<std::string>{fifo});
  ASSERT_GE(reader, 0);
  std::fputs("new", out.Stream());
  ASSERT_TRUE(out.Commit(error)) << error;
  EXPECT_EQ(ReadWaiting(reader), "new");
  ::close(reader);
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"object.3do"});
}

// Past the file-size limit (ulimit -f) a write fails like one on a full
// disk, in a process that keeps the signal's default: the older file stays,
// no temporary is left, the process goes on.
TEST(OutputFileTest, FileSizeLimitFailsTheWriteAndKeepsTheOlderFile) {
  struct Case {
    const char* what;
    bool hardLink;  // rewritten in place
  };
  for (const Case& c : {Case{"a plain file", false}, Case{"a file with a second hard link", true}}) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string target = folder.File("object.3do");
    Put(target, "old");
    if (c.hardLink) fs::create_hard_link(target, folder.File("other.3do"));
    const std::set<std::string> entries = folder.Entries();
    const int status = StatusUnderFileSizeLimit(4096, [&] {
      std::string error;
      const bool written = WriteFileAtomic(target, std::string(100000, 'x'), error);
      return written ? 1 : error.find("File too large") != std::string::npos ? 0 : 2;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(folder.Entries(), entries);
  }
}

namespace {

const std::string WriteFileProgram = KESTRANO_WRITE_FILE;

// Saves `content` to `target` as another user, through the file layer.
ProgramResult WriteAs(uid_t user, std::vector<gid_t> groups, const std::string& target, const std::string& content,
                      const std::string& folder) {
  ProgramOptions options;
  options.user = user;
  options.groups = std::move(groups);
  return RunProgram(WriteFileProgram, {target, content}, folder, options);
}

// Saves `content` to `target` as `user`, in this process for root; what
// went wrong, empty when it was saved.
std::string SaveAs(uid_t user, std::vector<gid_t> groups, const std::string& target, const std::string& content) {
  std::string error;
  if (user == 0) return WriteFileAtomic(target, content, error) ? "" : error;
  const ProgramResult r = WriteAs(user, std::move(groups), target, content, "/");
  return r.exitCode == 0 ? "" : "exit " + std::to_string(r.exitCode) + ": " + r.err;
}

// The one temporary file in the folder; empty when there is none.
std::string TheTemporary(const TempFolder& folder) {
  std::string found;
  for (const std::string& name : folder.Entries())
    if (IsOurTemporary(name)) {
      EXPECT_TRUE(found.empty()) << "more than one: " << found << ", " << name;
      found = name;
    }
  return found;
}

mode_t Umask() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return mask;
}

}  // namespace

// The new content is nobody's business but the saver's until it is complete
// and takes the mode of the file it replaces (or a new file's mode).
TEST(OutputFileTest, TheTemporaryIsTheOwnersAloneUntilItIsComplete) {
  struct Case {
    const char* what;
    int oldMode;  // -1: no file yet
  };
  for (const Case& c : {Case{"a new file", -1}, Case{"a file of mode 0600", 0600}, Case{"a file of mode 0640", 0640},
                        Case{"a file of mode 0644", 0644}}) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ASSERT_TRUE(OpenFolderToAll(folder.path()));
    const std::string target = folder.File("object.3do");
    if (c.oldMode >= 0) {
      Put(target, "old");
      ASSERT_EQ(::chmod(target.c_str(), static_cast<mode_t>(c.oldMode)), 0);
    }
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(target, error)) << error;
    std::fputs("the new secret", out.Stream());
    std::fflush(out.Stream());
    const std::string temporary = TheTemporary(folder);
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(Stat(folder.File(temporary)).st_mode & 077, 0u) << std::oct << Stat(folder.File(temporary)).st_mode;
    if (CanRunAsOtherUsers()) {
      const ProgramResult r = RunProgram("/bin/cat", {folder.File(temporary)}, "/", {.user = Nobody});
      EXPECT_NE(r.exitCode, 0);
      EXPECT_EQ(r.out, "") << "another user read the content being written";
    }
    ASSERT_TRUE(out.Commit(error)) << error;
    const mode_t expected = c.oldMode >= 0 ? static_cast<mode_t>(c.oldMode) : 0666 & ~Umask();
    EXPECT_EQ(Stat(target).st_mode & 07777, expected) << std::oct << Stat(target).st_mode;
  }
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << "modes checked; reading as another user " << NotRoot();
}

// Links are followed as the system follows them for the user who saves: a
// link of another user in a folder open to all (such as /tmp) leads nowhere
// (fs.protected_symlinks), so it cannot make a save replace a file elsewhere;
// one's own link there is followed.
TEST(OutputFileTest, LinksAreFollowedAsTheSystemFollowsThemForTheUserWhoSaves) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << NotRoot() << ", and to make links of other users";
  const ProtectedSymlinks protect;
  if (!protect.ok()) GTEST_SKIP() << "fs.protected_symlinks is off here and cannot be turned on";
  TempFolder shared, elsewhere;
  ASSERT_TRUE(OpenFolderToAll(shared.path(), 01777));
  ASSERT_TRUE(OpenFolderToAll(elsewhere.path()));
  const std::string rootsFile = elsewhere.File("secret.3do"), nobodysFile = elsewhere.File("nobodys.3do");
  Put(rootsFile, "root's");
  ::chmod(rootsFile.c_str(), 0600);
  Put(nobodysFile, "nobody's");
  ASSERT_EQ(::chown(nobodysFile.c_str(), Nobody, NoGroup), 0);
  struct Link {
    const char* name;
    std::string to;
    uid_t owner;
  };
  const Link links[] = {{"to-roots.3do", rootsFile, Nobody},
                        {"to-nowhere.3do", elsewhere.File("new.3do"), Nobody},
                        {"namelesss.3do", nobodysFile, Nameless},
                        {"nobodys-own.3do", nobodysFile, Nobody}};
  for (const Link& l : links) {
    ASSERT_EQ(::symlink(l.to.c_str(), shared.File(l.name).c_str()), 0);
    ASSERT_EQ(::lchown(shared.File(l.name).c_str(), l.owner, l.owner), 0);
  }
  const std::set<std::string> sharedBefore = shared.Entries();
  for (const char* refused : {"to-roots.3do", "to-nowhere.3do"}) {
    SCOPED_TRACE(std::string("root saving through nobody's ") + refused);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(shared.File(refused), "root's new", error));
    EXPECT_NE(error.find("does not follow this symbolic link"), std::string::npos) << error;
  }
  {
    SCOPED_TRACE("nobody saving through another user's link");
    const ProgramResult r = WriteAs(Nobody, {}, shared.File("namelesss.3do"), "nobody's new", "/");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("does not follow this symbolic link"), std::string::npos) << r.err;
  }
  EXPECT_EQ(Slurp(rootsFile), "root's");
  EXPECT_EQ(Slurp(nobodysFile), "nobody's");
  EXPECT_EQ(elsewhere.Entries(), (std::set<std::string>{"secret.3do", "nobodys.3do"}));
  {
    SCOPED_TRACE("nobody saving through a link of its own");
    const ProgramResult r = WriteAs(Nobody, {}, shared.File("nobodys-own.3do"), "nobody's new", "/");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(Slurp(nobodysFile), "nobody's new");
  }
  EXPECT_EQ(shared.Entries(), sharedBefore);
  for (const Link& l : links) EXPECT_TRUE(fs::is_symlink(shared.File(l.name))) << l.name;
}

// However long the target's name, the new content goes to a temporary file
// of a short name beside it and is renamed over it, so that a killed save
// leaves the older file whole.
TEST(OutputFileTest, EveryPlainFileIsReplacedByARenameWhateverTheLengthOfItsName) {
  for (const size_t length : {size_t{10}, size_t{200}, size_t{240}, size_t{255}}) {
    SCOPED_TRACE(std::to_string(length) + " bytes");
    TempFolder folder;
    const std::string name = std::string(length - 4, 'n') + ".3do";
    const std::string target = folder.File(name);
    Put(target, "old");
    const ino_t before = Stat(target).st_ino;
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(target, error)) << error;
    std::fputs("new", out.Stream());
    const std::string temporary = TheTemporary(folder);
    ASSERT_FALSE(temporary.empty()) << "no temporary file beside the target";
    EXPECT_LE(temporary.size(), 140u) << temporary;
    EXPECT_EQ(Slurp(target), "old");
    ASSERT_TRUE(out.Commit(error)) << error;
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_NE(Stat(target).st_ino, before) << "rewritten in place";
    EXPECT_EQ(folder.Entries(), std::set<std::string>{name});
  }
}

// Another user who made, beforehand, the names of temporary files a save of
// ours would once have chosen (a count after our process id) changes nothing:
// names cannot be foreseen, and a save still goes through a rename.
TEST(OutputFileTest, NamesTakenBeforehandByAnotherUserDoNotChangeASave) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << NotRoot();
  TempFolder folder;
  ASSERT_TRUE(OpenFolderToAll(folder.path(), 01777));
  Put(folder.File("existing.3do"), "old");
  const ino_t before = Stat(folder.File("existing.3do")).st_ino;
  for (const std::string target : {"existing.3do", "new.3do"}) {
    const ProgramResult taken = RunProgram(
        "/bin/sh",
        {"-c", "n=0; while [ $n -lt 1000 ]; do : > \"$1/.$2.kestrano-temp.$3.$4.$n\"; n=$((n+1)); done", "sh",
         folder.path(), target, ThisHost(), std::to_string(::getpid())},
        "/", {.user = Nobody});
    ASSERT_EQ(taken.exitCode, 0) << taken.err;
  }
  const std::set<std::string> others = folder.Entries();
  for (const std::string target : {"existing.3do", "new.3do"}) {
    SCOPED_TRACE(target);
    std::string error;
    ASSERT_TRUE(WriteFileAtomic(folder.File(target), "new", error)) << error;
    EXPECT_EQ(Slurp(folder.File(target)), "new");
  }
  EXPECT_NE(Stat(folder.File("existing.3do")).st_ino, before) << "rewritten in place";
  std::set<std::string> after = others;
  after.insert("new.3do");
  EXPECT_EQ(folder.Entries(), after);
}

// A save keeps who may read the file: owner and group where it may (root),
// else the group (a member of it saves), else the file is rewritten in place
// rather than change hands. In a folder open to all (sticky, as /tmp) only
// the file's owner may replace it.
TEST(OutputFileTest, ASaveKeepsWhoMayReadTheFile) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << NotRoot();
  struct Case {
    const char* what;
    uid_t saver;  // 0: root
    std::vector<gid_t> groups;
    uid_t owner;
    gid_t group;
    mode_t mode;
    mode_t folderMode;
    uid_t ownerAfter;
    bool renamed;
  };
  const Case cases[] = {
      {"root saving another user's file", 0, {}, Nobody, Users, 0640, 0755, Nobody, true},
      {"a member of the file's group", Nobody, {Users}, 0, Users, 0660, 0777, Nobody, true},
      {"one who may write it but is not in its group", Nobody, {}, 0, 0, 0666, 0777, 0, false},
      {"a member of its group, in a sticky folder", Nobody, {Users}, 0, Users, 0666, 01777, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ASSERT_TRUE(OpenFolderToAll(folder.path(), c.folderMode));
    const std::string target = folder.File("shared.3dp");
    Put(target, "old content");
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    const ino_t before = Stat(target).st_ino;
    ASSERT_EQ(SaveAs(c.saver, c.groups, target, "new"), "");
    const struct stat after = Stat(target);
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(after.st_uid, c.ownerAfter);
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_mode & 07777, c.mode) << std::oct << after.st_mode;
    EXPECT_EQ(after.st_ino != before, c.renamed);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shared.3dp"});
  }
}

// Run by another user, the clean-up takes that user's leftovers only, and
// leaves the locked ones and special files alone just the same.
TEST(OutputFileTest, AnotherUsersSaveRemovesOnlyThatUsersLeftovers) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << NotRoot();
  TempFolder folder;
  ASSERT_TRUE(OpenFolderToAll(folder.path()));
  const LeftoversBeside beside(folder.path(), "object.3do");
  ASSERT_TRUE(beside.Locked());
  ASSERT_FALSE(beside.Nobodys().empty());
  const ProgramResult r = WriteAs(Nobody, {}, folder.File("object.3do"), "nobody's", "/");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::set<std::string> expected = beside.Kept();
  expected.insert(beside.Ours().begin(), beside.Ours().end());  // root's
  for (const std::string& name : beside.Nobodys()) expected.erase(name);
  expected.insert("object.3do");
  EXPECT_EQ(folder.Entries(), expected);
  EXPECT_FALSE(beside.SpecialFilesOpened()) << "a FIFO or device named like a leftover was opened";
}

// /proc/<pid>/fd/N names a descriptor of another process: it is written
// through that descriptor, the same open file, so a file opened for
// appending keeps what it held. Where the system does not let us take the
// descriptor, a descriptor of ours that is the same open file serves.
TEST(OutputFileTest, AnotherProcesssDescriptorIsWrittenThroughIt) {
  for (const bool mayTake : {true, false}) {
    SCOPED_TRACE(mayTake ? "taken from the process" : "found among our own");
    TempFolder folder;
    const std::string log = folder.File("log");
    Put(log, "earlier ");
    const ino_t inode = Stat(log).st_ino;
    const std::string result = InChild([&] {
      // As a shell hands it down after "exec >> log": to the process and to us.
      const int shared = ::open(log.c_str(), O_WRONLY | O_APPEND);
      int release[2];
      if (shared < 0 || ::pipe(release) != 0) return std::string("no descriptor");
      const pid_t holder = ::fork();
      if (holder == 0) {
        ::close(release[1]);
        char ignored;
        [[maybe_unused]] const ssize_t n = ::read(release[0], &ignored, 1);
        ::_exit(0);
      }
      ::close(release[0]);
      if (!mayTake && !FailSystemCalls({{SYS_pidfd_getfd, EPERM}})) return std::string("no filter");
      std::string error;
      const bool written = WriteFileAtomic(
          "/proc/" + std::to_string(holder) + "/fd/" + std::to_string(shared), "new", error);
      ::close(release[1]);
      ::waitpid(holder, nullptr, 0);
      return written ? std::string("written") : error;
    });
    EXPECT_EQ(result, "written");
    EXPECT_EQ(Slurp(log), "earlier new");
    EXPECT_EQ(Stat(log).st_ino, inode);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"log"});
  }
}

// A reader that goes away ends the write with a message, not the program:
// a broken pipe is a write error like any other.
TEST(OutputFileTest, AReaderThatWentAwayFailsTheWriteAndEndsNothing) {
  TempFolder folder;
  const std::string fifo = folder.File("object.3do");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string result = InChild([&] {
    std::signal(SIGPIPE, SIG_DFL);
    int pipe[2];
    if (::pipe(pipe) != 0) return std::string("no pipe");
    ::close(pipe[0]);
    std::string throughDescriptor, throughFifo;
    WriteFileAtomic("/dev/fd/" + std::to_string(pipe[1]), "new", throughDescriptor);
    {
      const ReaderThatGoes reader(fifo);
      WriteFileAtomic(fifo, std::string(1 << 20, 'x'), throughFifo);
    }
    return "/dev/fd/" + std::to_string(pipe[1]) + "\n" + throughDescriptor + "\n" + throughFifo;
  });
  const std::string descriptor = result.substr(0, result.find('\n'));
  EXPECT_EQ(result, descriptor + "\nCannot write file " + descriptor +
                        ": Broken pipe; what was written to it is incomplete\nCannot write file " + fifo +
                        ": Broken pipe; what was written to it is incomplete");
}

// Every failed write says what became of the file, and only that: the older
// file kept, no file made, or a file left incomplete where it was rewritten
// in place and the system failed half-way.
TEST(OutputFileTest, AFailedWriteSaysWhatBecameOfTheFile) {
  struct Case {
    const char* what;
    bool exists;
    bool hardLink;  // rewritten in place
    rlim_t sizeLimit;
    long failingCall;
    const char* ending;
  };
  const Case cases[] = {
      {"a plain file past the file-size limit", true, false, 4096, -1, "; the earlier file is unchanged"},
      {"a new file past the file-size limit", false, false, 4096, -1, "; no file was made"},
      {"in place, past the file-size limit", true, true, 4096, -1, "; the earlier file is unchanged"},
      {"in place, the disk failing half-way", true, true, 0, SYS_ftruncate, "; the file is incomplete"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string target = folder.File("object.3do");
    if (c.exists) Put(target, std::string(50000, 'o'));
    if (c.hardLink) fs::create_hard_link(target, folder.File("other.3do"));
    const std::string message = InChild([&] {
      std::signal(SIGXFSZ, SIG_DFL);
      const rlimit small{c.sizeLimit, c.sizeLimit};
      if (c.sizeLimit > 0 && ::setrlimit(RLIMIT_FSIZE, &small) != 0) return std::string("no limit");
      if (c.failingCall >= 0 && !FailSystemCalls({{c.failingCall, EIO}})) return std::string("no filter");
      std::string error;
      return WriteFileAtomic(target, std::string(20000, 'n'), error) ? std::string("written") : error;
    });
    EXPECT_TRUE(message.starts_with("Cannot write file " + target + ": ")) << message;
    EXPECT_TRUE(message.ends_with(c.ending)) << message;
    EXPECT_EQ(message.find("unchanged") != std::string::npos, std::string_view(c.ending).find("unchanged") != std::string::npos)
        << message;
  }
}

// Where the content is made in the scratch folder first (a file rewritten in
// place, a FIFO, a descriptor), a full scratch folder is no full target: the
// message names it.
TEST(OutputFileTest, AFullScratchFolderIsNamed) {
  TempFolder folder, scratch;
  const std::string target = folder.File("object.3do");
  Put(target, "old");
  fs::create_hard_link(target, folder.File("other.3do"));
  const std::string message = InChild([&] {
    // A small file system of its own, seen by this process alone.
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("tmpfs", scratch.path().c_str(), "tmpfs", 0, "size=64k") != 0) {
      return std::string("no mount");
    }
    ::setenv("TMPDIR", scratch.path().c_str(), 1);
    std::string error;
    return WriteFileAtomic(target, std::string(1 << 20, 'n'), error) ? std::string("written") : error;
  });
  if (message == "no mount") GTEST_SKIP() << "a file system of its own needs root";
  EXPECT_EQ(message, "Cannot write file " + target + ": No space left on device in the scratch folder " +
                         scratch.path() + ", where the content is made first; the earlier file is unchanged");
  EXPECT_EQ(Slurp(target), "old");
}

// A name the system does not resolve names no descriptor, however close it
// comes to one: the write fails as the system fails the name, and nothing is
// written anywhere.
TEST(OutputFileTest, NamesTheSystemDoesNotResolveFailAsItFailsThem) {
  TempFolder folder;
  const std::string bundle = folder.File("bundle.bin");
  Put(bundle, "old");
  const int fd = ::open(bundle.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const std::string n = std::to_string(fd), pid = std::to_string(::getpid());
  for (const std::string& name : {"/dev/fd/0" + n, "/proc/self/fd/0" + n, "/proc/0" + pid + "/fd/" + n,
                                  "/proc/self/task/1/fd/" + n, "/proc/thread-self/task/77/fd/" + n}) {
    SCOPED_TRACE(name);
    const int system = ::open(name.c_str(), O_WRONLY | O_CREAT, 0666) < 0 ? errno : 0;
    ASSERT_NE(system, 0) << "the system resolves it";
    std::string error;
    EXPECT_FALSE(Write(name, "new", true, error));
    EXPECT_EQ(error, std::strerror(system));
  }
  ::close(fd);
  EXPECT_EQ(Slurp(bundle), "old");
  EXPECT_EQ(folder.Entries(), std::set<std::string>{"bundle.bin"});
}

namespace {

// A file's ACL in short text with numbers for names ("u::rw-,u:65534:---,...").
std::string AclOf(const std::string& path, acl_type_t type = ACL_TYPE_ACCESS) {
  const acl_t acl = ::acl_get_file(path.c_str(), type);
  if (!acl) return std::string("no ACL: ") + std::strerror(errno);
  char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
  const std::string shown = text ? text : "unreadable";
  ::acl_free(text);
  ::acl_free(acl);
  return shown;
}

bool SetAcl(const std::string& path, const char* text, acl_type_t type = ACL_TYPE_ACCESS) {
  const acl_t acl = ::acl_from_text(text);
  const bool set = acl && ::acl_set_file(path.c_str(), type, acl) == 0;
  if (acl) ::acl_free(acl);
  return set;
}

// A file's extended attributes other than its ACL, by name.
std::map<std::string, std::string> AttributesOf(const std::string& path) {
  std::map<std::string, std::string> attributes;
  std::string names(65536, '\0');
  const ssize_t size = ::listxattr(path.c_str(), names.data(), names.size());
  for (size_t at = 0; size > 0 && at < static_cast<size_t>(size); at = names.find('\0', at) + 1) {
    const std::string name = names.c_str() + at;
    if (name == "system.posix_acl_access") continue;
    std::string value(65536, '\0');
    const ssize_t length = ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
    attributes[name] = length >= 0 ? value.substr(0, static_cast<size_t>(length)) : "unreadable";
  }
  return attributes;
}

}  // namespace

// A save keeps who may read the file, also where its ACL says so, and the
// other extended attributes it holds: the new file gets exactly the earlier
// file's, and where they cannot be given to a new file (an attribute that
// only root may set, saved by the file's owner) the file is rewritten in
// place and keeps them.
TEST(OutputFileTest, ASaveKeepsTheFilesAclAndExtendedAttributes) {
  if (!CanRunAsOtherUsers()) GTEST_SKIP() << NotRoot();
  struct Reader {
    uid_t user;
    std::vector<gid_t> groups;
  };
  struct Case {
    const char* what;
    uid_t saver;  // 0: root
    std::vector<gid_t> groups;
    uid_t owner;
    gid_t group;
    mode_t mode;
    const char* acl;            // nullptr: none
    const char* folderDefault;  // the folder's default ACL, set once the file is there; nullptr: none
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Reader> shutOut;  // who may not read it, before and after
    bool renamed;
  };
  const Case cases[] = {
      {"an entry that keeps one user out", 0, {}, 0, 0, 0644, "u::rw-,u:65534:---,g::r--,m::r--,o::r--", nullptr,
       {}, {{Nobody, {}}}, true},
      {"a file of mode 0600 opened to one member of its group, saved by that member", Nobody, {Users}, 0, Users, 0600,
       "u::rw-,u:65534:rw-,g::---,m::rw-,o::---", nullptr, {}, {{Nameless, {Users}}}, true},
      {"a file without an ACL in a folder with a default ACL", 0, {}, 0, 0, 0640, nullptr,
       "u::rwx,u:65534:rw-,g::r-x,m::rwx,o::---", {}, {{Nobody, {}}}, true},
      {"attributes of every kind", 0, {}, 0, 0, 0644, nullptr, nullptr,
       {{"user.note", "a note"}, {"trusted.kestrano", "trusted"}, {"security.kestrano", "labelled"}}, {}, true},
      {"a user's attribute, saved by the user", Nobody, {}, Nobody, NoGroup, 0644, "u::rw-,g::r--,g:100:rw-,m::rw-,o::r--",
       nullptr, {{"user.note", "nobody's note"}}, {}, true},
      {"an attribute only root may set, saved by the file's owner", Nobody, {}, Nobody, NoGroup, 0644, nullptr, nullptr,
       {{"security.kestrano", "labelled"}, {"user.note", "nobody's note"}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    ASSERT_TRUE(OpenFolderToAll(folder.path(), c.saver == 0 ? 0755 : 0777));
    const std::string target = folder.File("shared.3do");
    Put(target, "old content");
    ASSERT_EQ(::chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
    if (c.acl) {
      ASSERT_TRUE(SetAcl(target, c.acl)) << c.acl;
    }
    if (c.folderDefault) {
      ASSERT_TRUE(SetAcl(folder.path(), c.folderDefault, ACL_TYPE_DEFAULT)) << c.folderDefault;
    }
    for (const auto& [name, value] : c.attributes)
      ASSERT_EQ(::setxattr(target.c_str(), name.c_str(), value.data(), value.size(), 0), 0) << name;
    const std::string acl = AclOf(target);
    const std::map<std::string, std::string> attributes = AttributesOf(target);
    const struct stat before = Stat(target);
    ASSERT_EQ(attributes.size(), c.attributes.size());
    const auto shutOut = [&](const std::string& when) {
      for (const Reader& r : c.shutOut) {
        const ProgramResult read = RunProgram("/bin/cat", {target}, "/", {.user = r.user, .groups = r.groups});
        EXPECT_NE(read.exitCode, 0) << "user " << r.user << " reads the file " << when;
      }
    };
    shutOut("before the save");
    ASSERT_EQ(SaveAs(c.saver, c.groups, target, "new"), "");
    const struct stat after = Stat(target);
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(AclOf(target), acl);
    EXPECT_EQ(AttributesOf(target), attributes);
    EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777) << std::oct << after.st_mode;
    EXPECT_EQ(after.st_gid, c.group);
    EXPECT_EQ(after.st_ino != before.st_ino, c.renamed);
    EXPECT_EQ(folder.Entries(), std::set<std::string>{"shared.3do"});
    shutOut("after the save");
  }
}

// A new file in a folder with a default ACL gets what the system gives any
// new file there: the folder's entries, limited as for mode 0666, and no umask.
TEST(OutputFileTest, ANewFileGetsTheFoldersDefaultAclAsAnyNewFileThere) {
  TempFolder folder;
  ASSERT_TRUE(SetAcl(folder.path(), "u::rwx,u:65534:rw-,g::r-x,m::rwx,o::---", ACL_TYPE_DEFAULT));
  const std::string made = folder.File("made.3do"), saved = folder.File("saved.3do");
  ::close(::open(made.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(saved, "new", error)) << error;
  EXPECT_EQ(AclOf(saved), AclOf(made));
  EXPECT_EQ(Stat(saved).st_mode & 07777, Stat(made).st_mode & 07777) << std::oct << Stat(saved).st_mode;
  EXPECT_EQ(Slurp(saved), "new");
}

// A save that finds no room for its temporary file (no free inode, a used-up
// quota) fails and leaves the earlier file as it was: it never turns into a
// rewrite in place, which a full disk could leave half done.
TEST(OutputFileTest, NoRoomForTheTemporaryFailsTheSaveAndKeepsTheEarlierFile) {
  struct Case {
    const char* what;
    int number;
    bool fullFileSystem;  // else the system refuses every exclusive creation so
  };
  for (const Case& c : {Case{"a file system without a free inode", ENOSPC, true},
                        Case{"a quota that is used up", EDQUOT, false}}) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string target = folder.File("object.3do");
    const std::string result = InChild([&] {
      // The folder's root takes one inode, the file the other.
      if (c.fullFileSystem && (::unshare(CLONE_NEWNS) != 0 ||
                               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                               ::mount("tmpfs", folder.path().c_str(), "tmpfs", 0, "nr_inodes=2") != 0)) {
        return std::string("no mount");
      }
      if (!Put(target, "old")) return std::string("no file");
      if (!c.fullFileSystem && !FailSystemCallWithFlag(SYS_openat, 2, O_EXCL, c.number)) return std::string("no filter");
      std::string error;
      const bool written = WriteFileAtomic(target, std::string(100000, 'n'), error);
      std::string entries;
      for (const std::string& name : folder.Entries()) entries += name + " ";
      const std::string now = Slurp(target);
      return (written ? std::string("written") : error) + "\n" + (now == "old" ? now : "changed") + "\n" + entries;
    });
    if (result == "no mount") GTEST_SKIP() << "a file system of its own needs root";
    EXPECT_EQ(result, "Cannot write file " + target + ": " + std::strerror(c.number) +
                          "; the earlier file is unchanged\nold\nobject.3do ");
  }
}
