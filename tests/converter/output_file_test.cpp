#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>

#include "binary_io.h"
#include "run_program.h"

using namespace trivex;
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

// The bytes waiting in a FIFO, read through a descriptor that holds it open.
std::string Drain(int fd) {
  std::string bytes;
  char buffer[256];
  ssize_t n = 0;
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<size_t>(n));
  return bytes;
}

}  // namespace

TEST(OutputFileTest, ReplacesTheTargetOnlyWhenCommitted) {
  TempFolder folder;
  const std::string target = folder / "object.3do";
  WriteFileBytes(target, "old");
  {
    OutputFile out;
    std::string error;
    ASSERT_TRUE(out.Open(target, error)) << error;
    std::fputs("half", out.Stream());
    EXPECT_EQ(ReadFileBytes(target), "old");
  }  // dropped without commit, as after a failed run
  EXPECT_EQ(ReadFileBytes(target), "old");
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"object.3do"});

  OutputFile out;
  std::string error;
  ASSERT_TRUE(out.Open(target, error)) << error;
  std::fputs("new", out.Stream());
  ASSERT_TRUE(out.Commit(error)) << error;
  EXPECT_EQ(ReadFileBytes(target), "new");
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"object.3do"});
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
         fs::create_directory(f / "real");
         WriteFileBytes(f / "real/object.3do", "old");
         fs::create_symlink("real/object.3do", f / "object.3do");
         return f / "object.3do";
       },
       "real/object.3do", false,
       [](const TempFolder& f) {
         EXPECT_TRUE(fs::is_symlink(f / "object.3do"));
         EXPECT_EQ(fs::read_symlink(f / "object.3do"), "real/object.3do");
         EXPECT_EQ(FolderEntries(f / "real"), std::vector<std::string>{"object.3do"});
       }},
      {"chain of links ending nowhere yet",
       [](const TempFolder& f) {
         fs::create_directory(f / "real");
         fs::create_symlink(f / "real/new.3do", f / "second.3do");
         fs::create_symlink("second.3do", f / "object.3do");
         return f / "object.3do";
       },
       "real/new.3do", false,
       [](const TempFolder& f) {
         EXPECT_TRUE(fs::is_symlink(f / "object.3do"));
         EXPECT_TRUE(fs::is_symlink(f / "second.3do"));
       }},
      {"file with a second hard link",
       [](const TempFolder& f) {
         WriteFileBytes(f / "object.3do", "old");
         fs::create_hard_link(f / "object.3do", f / "other.3do");
         return f / "object.3do";
       },
       "other.3do", true,
       [](const TempFolder& f) {
         EXPECT_EQ(Stat(f / "object.3do").st_ino, Stat(f / "other.3do").st_ino);
         EXPECT_EQ(Stat(f / "object.3do").st_nlink, 2u);
         EXPECT_EQ(FolderEntries(f.Path()), (std::vector<std::string>{"object.3do", "other.3do"}));
       }},
      {"name too long for a temporary file beside it",
       [&](const TempFolder& f) {
         WriteFileBytes(f / longName, "old");
         return f / longName;
       },
       longName, true, [&](const TempFolder& f) { EXPECT_EQ(FolderEntries(f.Path()), std::vector<std::string>{longName}); }},
      {"device through a link",
       [](const TempFolder& f) {
         fs::create_symlink("/dev/null", f / "object.3do");
         return f / "object.3do";
       },
       "", false,
       [](const TempFolder& f) {
         EXPECT_EQ(fs::read_symlink(f / "object.3do"), "/dev/null");
         EXPECT_TRUE(fs::is_character_file("/dev/null"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string target = c.make(folder);
    const std::string content = c.contentAt.empty() ? "" : folder / c.contentAt;
    const ino_t inode = content.empty() || !FileExists(content) ? 0 : Stat(content).st_ino;
    std::string error;
    ASSERT_TRUE(Write(target, "half", false, error)) << error;
    if (inode) EXPECT_EQ(ReadFileBytes(content), "old");
    ASSERT_TRUE(Write(target, "new", true, error)) << error;
    if (!content.empty()) EXPECT_EQ(ReadFileBytes(content), "new");
    c.check(folder);
    if (c.inPlace) EXPECT_EQ(Stat(content).st_ino, inode);
  }
}

TEST(OutputFileTest, FifoGetsTheContentOnceItIsComplete) {
  TempFolder folder;
  const std::string fifo = folder / "object.3do";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for reading and writing, so that neither side waits.
  const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  std::string error;
  ASSERT_TRUE(Write(fifo, "half", false, error)) << error;
  EXPECT_EQ(Drain(held), "");
  ASSERT_TRUE(Write(fifo, "new", true, error)) << error;
  EXPECT_EQ(Drain(held), "new");
  ::close(held);
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"object.3do"});
}

TEST(OutputFileTest, RefusesTargetsThatCannotBeWritten) {
  TempFolder folder;
  std::string error;
  fs::create_symlink("loop.3do", folder / "loop.3do");
  for (const std::string& target : {folder.Path(), folder / "missing/object.3do", folder / "loop.3do"}) {
    OutputFile out;
    EXPECT_FALSE(out.Open(target, error)) << target;
  }
  EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"loop.3do"});
}

// A killed conversion leaves its temporary file behind; the next conversion
// of that file that succeeds removes it, but nothing else, and not the file
// of a conversion that is still being written.
TEST(OutputFileTest, SuccessRemovesWhatKilledRunsLeftBeside) {
  TempFolder folder;
  const std::string target = folder / "object.3do";
  const std::vector<std::string> kept = {
      ".object.3do.ab12",     // not a temporary file's name
      ".object.3do.ab12_x",   //
      ".other.3do.AbC123",    // another target's
      ".object.3do.Dir123",   // a folder
      ".object.3do.Lnk123",   // a link
      "object.3do.AbC123",    //
  };
  for (const char* name : {".object.3do.ab12", ".object.3do.ab12_x", ".other.3do.AbC123", "object.3do.AbC123"}) {
    WriteFileBytes(folder / name, "x");
  }
  fs::create_directory(folder / ".object.3do.Dir123");
  WriteFileBytes(folder / "victim", "x");
  fs::create_symlink("victim", folder / ".object.3do.Lnk123");
  WriteFileBytes(folder / ".object.3do.Zz9Aa0", "left by a killed run");
  WriteFileBytes(folder / ".object.3do.Q1w2E3", "left by a killed run");

  std::string error;
  ASSERT_TRUE(Write(target, "half", false, error)) << error;
  EXPECT_TRUE(FileExists(folder / ".object.3do.Zz9Aa0")) << "removed by a failed run";

  OutputFile running;  // a second conversion of the same file, still writing
  ASSERT_TRUE(running.Open(target, error)) << error;
  ASSERT_TRUE(Write(target, "new", true, error)) << error;
  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {"object.3do", "victim"});
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> extra;
  for (const std::string& name : FolderEntries(folder.Path())) {
    if (!std::binary_search(expected.begin(), expected.end(), name)) extra.push_back(name);
  }
  ASSERT_EQ(extra.size(), 1u) << "the running conversion's file alone is left";
  EXPECT_NE(extra[0], ".object.3do.Zz9Aa0");
  EXPECT_NE(extra[0], ".object.3do.Q1w2E3");

  std::fputs("second", running.Stream());
  ASSERT_TRUE(running.Commit(error)) << error;
  EXPECT_EQ(ReadFileBytes(target), "second");
  EXPECT_EQ(FolderEntries(folder.Path()), expected);
  EXPECT_EQ(ReadFileBytes(folder / "victim"), "x");
}

TEST(OutputFileTest, FileSinkReportsAFullDevice) {
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full";
  FileSink sink(full);
  const std::vector<uint8_t> block(1 << 20, 0x55);
  sink.Put(block.data(), block.size());
  EXPECT_TRUE(sink.Failed());
  EXPECT_EQ(sink.ErrorNumber(), ENOSPC);
  std::fclose(full);
}
