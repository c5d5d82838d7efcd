/*
 * Checks the text-file layer: splitting text into lines at CR, LF or CRLF and joining lines back
 * with CRLF, reading a file into lines, and atomic saves that write a temporary file beside the
 * target and rename it over the target. The save tests check the disk afterwards: the content, the
 * kept permissions, no temporary file left after success or failure, an error naming the path, and
 * the old file kept when a save fails through a missing folder, a directory in the way, a
 * file-size limit or an exception from the caller.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <new>
#include <vector>

#include "file_size_limit.h"
#include "plain_files.h"
#include "temporary_names.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, Table) {
  // A lone CR, a lone LF and a CRLF each end one line, and a line end at the very end adds no
  // empty line; "a\r\r\n" is "a" ended by CR, then an empty line ended by CRLF.
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\n", {"a"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r\n\nc", {"a", "b", "", "c"}},
      {"\r\n", {""}},
      {"a\n\n", {"a", ""}},
      {"a\r\r\n", {"a", ""}},
      {"\n\r", {"", ""}},
      {"x \t\r\ny", {"x \t", "y"}},
      // Line ends on both sides of an eight-byte boundary.
      {"abcdefg\r\nhij", {"abcdefg", "hij"}},
      {"abcdefg\r\rhij\n", {"abcdefg", "", "hij"}},
      {"abcdefgh\r\n\n\r\r\n12345\n", {"abcdefgh", "", "", "", "12345"}},
      {"\r\r\r\r\r\r\r\n\n\n", Lines(9, "")},
      {"0123456789abcdef\r", {"0123456789abcdef"}},
  };
  // CountLines must agree with SplitLines on every case; the nine-line case holds six lone CRs,
  // one CRLF and two LFs, nine line ends in all.
  for (const auto& c : cases) {
    EXPECT_EQ(SplitLines(c.text), c.lines) << testing::PrintToString(c.text);
    EXPECT_EQ(CountLines(c.text), c.lines.size()) << testing::PrintToString(c.text);
  }
}

TEST(JoinCrLf, EndsEveryLineTheLastToo) {
  EXPECT_EQ(JoinCrLf({}), "");
  EXPECT_EQ(JoinCrLf({"a", ""}), "a\r\n\r\n");
  const Lines lines = {"one", "", "three"};
  // Because JoinCrLf ends the last line too and SplitLines adds no line for a final end, the two
  // undo each other, empty lines included.
  EXPECT_EQ(SplitLines(JoinCrLf(lines)), lines);
}

TEST(ReadTextFile, ReadsMixedLineEnds) {
  TempFolder dir;
  // The content ends without a line end, so "d" still counts as a line.
  Put(dir.File("f.txt"), "a\r\nb\nc\rd");
  Lines lines;
  std::string error;
  ASSERT_TRUE(ReadTextFile(dir.File("f.txt"), lines, error)) << error;
  EXPECT_EQ(lines, (Lines{"a", "b", "c", "d"}));
}

TEST(ReadTextFile, RefusesMissingFileAndFolder) {
  TempFolder dir;
  Lines lines = {"kept"};
  std::string error;
  EXPECT_FALSE(ReadTextFile(dir.File("missing.txt"), lines, error));
  EXPECT_NE(error.find(dir.File("missing.txt")), std::string::npos) << error;
  // A directory path is refused just like a missing file.
  EXPECT_FALSE(ReadTextFile(dir.path(), lines, error));
  // Neither failed read touched the output vector.
  EXPECT_EQ(lines, Lines{"kept"});
}

TEST(WriteFileAtomic, CreatesAndReplaces) {
  TempFolder dir;
  const std::string path = dir.File("out.ase");
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(path, "first\r\n", error)) << error;
  EXPECT_EQ(Slurp(path), "first\r\n");
  // Replacing with empty content yields an empty file rather than a failure.
  ASSERT_TRUE(WriteFileAtomic(path, "", error)) << error;
  EXPECT_EQ(Slurp(path), "");
  // Only the target is left in the folder, so no temporary file remains.
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out.ase"});
}

TEST(WriteFileAtomic, KeepsPermissionsOfReplacedFile) {
  TempFolder dir;
  const std::string path = dir.File("p.3dp");
  Put(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(path, "new", error)) << error;
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  // The mask 07777 keeps the permission, setuid, setgid and sticky bits, so the replacement must
  // have exactly mode 0640.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(WriteFileAtomic, MissingFolderFailsWithMessage) {
  TempFolder dir;
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(dir.File("no/such/out.txt"), "x", error));
  EXPECT_NE(error.find("no/such/out.txt"), std::string::npos) << error;
  // Nothing at all is created in the folder.
  EXPECT_TRUE(dir.Entries().empty());
}

TEST(WriteFileAtomic, FailedRenameLeavesTargetAndNoTempFile) {
  TempFolder dir;
  const std::string target = dir.File("taken");
  // A directory at the target's path makes the final rename fail; its contents must survive and
  // the temporary file must be gone.
  std::filesystem::create_directory(target);
  Put(target + "/inside", "keep");
  std::string error;
  EXPECT_FALSE(WriteFileAtomic(target, "x", error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"taken"});
  EXPECT_EQ(Slurp(target + "/inside"), "keep");
}

// A save killed half-way leaves its temporary file; the next save of the same
// file removes it, but nothing that is not ours to remove: a user's files of
// a similar name, another machine's save (a shared folder), the file of a
// save still under way, another file's.
TEST(WriteFileAtomic, RemovesOnlyTheTemporaryFilesOfEndedSavesOnThisMachine) {
  TempFolder dir;
  // The folder gets leftover-looking files beside p.3dp; after the save only those listed by
  // Kept() and p.3dp may remain, so every other one must have been removed.
  const LeftoversBeside beside(dir.path(), "p.3dp");
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(dir.File("p.3dp"), "saved", error)) << error;
  std::set<std::string> expected = beside.Kept();
  expected.insert("p.3dp");
  EXPECT_EQ(dir.Entries(), expected);
  EXPECT_EQ(Slurp(dir.File("p.3dp")), "saved");
}

// Under a file-size limit (ulimit -f) the system ends a process that writes
// past it, unless the process catches the signal: a save must fail with a
// message and leave the older file, and the editor must go on.
TEST(WriteFileAtomic, FileSizeLimitFailsTheSaveInsteadOfEndingTheProgram) {
  TempFolder dir;
  const std::string path = dir.File("project.3dp");
  Put(path, "good old content");
  // The write runs under a 4096-byte limit and the callback's result becomes the exit status: 0
  // when the save failed with a message naming the file, 1 when it succeeded, 2 when the message
  // lacks the path.
  const int status = StatusUnderFileSizeLimit(4096, [&] {
    std::string error;
    const bool saved = WriteFileAtomic(path, std::string(100000, 'x'), error);
    return saved ? 1 : error.find(path) != std::string::npos ? 0 : 2;
  });
  // Ending by a signal, such as SIGXFSZ, would mean the limit killed the process instead of
  // failing the save.
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(Slurp(path), "good old content");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"project.3dp"});
}

TEST(WriteFileAtomicInPieces, WritesEveryPieceInOrder) {
  TempFolder dir;
  const std::string path = dir.File("out.ase");
  std::string error;
  // An empty piece writes nothing and still reports success.
  ASSERT_TRUE(WriteFileAtomicInPieces(
      path, [](const PieceWriter& write) { EXPECT_TRUE(write("a") && write("") && write("bc\r\n")); }, error))
      << error;
  EXPECT_EQ(Slurp(path), "abc\r\n");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"out.ase"});
}

TEST(WriteFileAtomicInPieces, AFailedPieceDropsTheRestAndLeavesTheOldFile) {
  TempFolder dir;
  const std::string path = dir.File("big.ase");
  Put(path, "good old content");
  std::vector<bool> results;
  std::string error;
  bool ok = true;
  {
    // The limit holds only inside this block, so the checks below run without it.
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    ok = WriteFileAtomicInPieces(
        path,
        [&results](const PieceWriter& write) {
          for (int i = 0; i < 10; ++i) results.push_back(write(std::string(1000, 'x')));
        },
        error);
  }
  EXPECT_FALSE(ok);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // Four 1000-byte pieces fit under 4096 bytes; the fifth would pass the limit and fails, and
  // every later piece fails too, so nothing past the failure is written.
  EXPECT_EQ(results, (std::vector<bool>{true, true, true, true, false, false, false, false, false, false}));
  EXPECT_EQ(Slurp(path), "good old content");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"big.ase"});
}

TEST(WriteFileAtomicInPieces, RunningOutOfMemoryHalfWayLeavesNoTemporaryFile) {
  TempFolder dir;
  const std::string path = dir.File("p.3dp");
  Put(path, "old");
  std::string error;
  // The bad_alloc thrown by the callback comes out of the call as it is, and the checks below show
  // the partly written temporary file gone and the old content kept.
  EXPECT_THROW(WriteFileAtomicInPieces(
                   path,
                   [](const PieceWriter& write) {
                     write("half");
                     throw std::bad_alloc();
                   },
                   error),
               std::bad_alloc);
  EXPECT_EQ(Slurp(path), "old");
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"p.3dp"});
}

}  // namespace
