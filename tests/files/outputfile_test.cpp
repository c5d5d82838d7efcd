#include "outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <set>

#include "descriptors.h"
#include "file_size_limit.h"
#include "plain_files.h"
#include "run_program.h"
#include "temp_folder.h"
#include "temporary_names.h"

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
  const std::string longName(250, 'n');  // no room for a temporary file's longer name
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
      {"name too long for a temporary file beside it",
       [&](const TempFolder& f) {
         Put(f.File(longName), "old");
         return f.File(longName);
       },
       longName, true, [&](const TempFolder& f) { EXPECT_EQ(f.Entries(), std::set<std::string>{longName}); }},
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
}

// Descriptors named as files are written where they stand: a file opened for
// appending grows, a pipe gets the bytes; nothing is renamed or made.
TEST(OutputFileTest, DescriptorNamesAreWrittenThroughTheDescriptor) {
  TempFolder folder;
  const std::string bundle = folder.File("bundle.bin");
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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put(bundle, "old");
    const int fd = ::open(bundle.c_str(), c.flags | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    if (!(c.flags & O_APPEND)) {
      ASSERT_EQ(::lseek(fd, 1, SEEK_SET), 1);
    }
    const ino_t inode = Stat(bundle).st_ino;
    char name[64];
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
  ASSERT_EQ(::pipe2(pipe, O_CLOEXEC | O_NONBLOCK), 0);
  std::string error;
  ASSERT_TRUE(Write("/dev/fd/" + std::to_string(pipe[1]), "new", true, error)) << error;
  ::close(pipe[1]);
  EXPECT_EQ(ReadWaiting(pipe[0]), "new");
  ::close(pipe[0]);
  OutputFile out;
  EXPECT_FALSE(out.Open("/dev/fd/" + std::to_string(pipe[0]), error)) << "a closed descriptor";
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
