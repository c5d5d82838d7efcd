// Where the converter's 3DO file goes: its own descriptors, a file-size
// limit, a FIFO nobody reads yet, what earlier runs left beside the target,
// and how its messages show the paths they name.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>

#include "descriptors.h"
#include "name_swapper.h"
#include "other_user.h"
#include "plain_files.h"
#include "run_program.h"
#include "temp_folder.h"
#include "temporary_names.h"
#include "up_to_the_top.h"

namespace fs = std::filesystem;

namespace {

const std::string kTrivexc = std::string(KESTRANO_BIN_DIR) + "/trivexc";
const std::string kBox = std::string(KESTRANO_FIXTURES) + "/ase/box.ase";

// The 3DO file of the box, written to a plain file.
std::string BoxBytes() {
  TempFolder cwd;
  const ProgramResult r = RunProgram(kTrivexc, {kBox, "box.3do"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  return Slurp(cwd.File("box.3do"));
}

}  // namespace

// "trivexc a.ase /dev/stdout | wc -c" and "trivexc a.ase /dev/stdout >> bundle":
// the descriptor is written where it stands; a file opened for appending
// keeps what it held, and nothing is renamed over it.
TEST(TrivexcOutput, ItsOwnDescriptorsAreWrittenThroughThem) {
  const std::string box = BoxBytes();
  ASSERT_FALSE(box.empty());
  struct Case {
    std::string output;
    bool pipe;  // else appended to a file
    bool throughLinks = false;  // named by "out.3do" -> "via.3do" -> output, in the current folder
  };
  // Each spelling of a descriptor name that the system resolves.
  for (const Case& c : {Case{"/dev/stdout", true}, Case{"/proc/self/fd/1", true}, Case{"/dev/stdout", false},
                        Case{"/dev/fd/1", false}, Case{"/proc/self/fd/1", false}, Case{"/dev/stdout", true, true},
                        Case{"/dev/fd/1", false, true}, Case{"/proc//self/fd/1", false},
                        Case{"/proc/self/./fd/1", false}, Case{"//proc/self/fd/1", false},
                        Case{UpToTheTop + "proc/self/fd/1", false, true}}) {
    SCOPED_TRACE(c.output + (c.pipe ? " into a pipe" : " appended to a file") +
                 (c.throughLinks ? ", through links" : ""));
    TempFolder cwd, files;
    std::string output = c.output;
    std::set<std::string> made{"trivexout.txt"};
    if (c.throughLinks) {
      fs::create_symlink(c.output, cwd.File("via.3do"));
      fs::create_symlink("via.3do", cwd.File("out.3do"));
      output = "out.3do";
      made.insert({"via.3do", "out.3do"});
    }
    const std::string bundle = files.File("bundle.bin");
    Put(bundle, "earlier content");
    ProgramOptions options;
    if (c.pipe) options.outputThroughPipe = true;
    else options.appendOutputTo = bundle;
    const ProgramResult r = RunProgram(kTrivexc, {kBox, output}, cwd.path(), options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // Compared as a whole: a failure prints sizes, not the bytes.
    if (c.pipe) {
      EXPECT_TRUE(r.out == box) << r.out.size() << " bytes piped, " << box.size() << " expected";
      EXPECT_EQ(Slurp(bundle), "earlier content");
    } else {
      const std::string got = Slurp(bundle);
      EXPECT_TRUE(got == "earlier content" + box)
          << "the file holds " << got.size() << " bytes, beginning " << testing::PrintToString(got.substr(0, 15));
    }
    EXPECT_EQ(files.Entries(), std::set<std::string>{"bundle.bin"});
    EXPECT_EQ(cwd.Entries(), made);
  }
}

// Under "ulimit -f" the run ends with -5 and says why, the older file stays
// and no temporary file is left: a failed write, not a killed program.
TEST(TrivexcOutput, FileSizeLimitEndsWithMinusFiveAndKeepsTheOlderFile) {
  const std::string box = BoxBytes();
  ASSERT_GT(box.size(), 200u);
  for (const bool hardLink : {false, true}) {
    SCOPED_TRACE(hardLink ? "a file with a second hard link" : "a plain file");
    TempFolder cwd;
    Put(cwd.File("out.3do"), "older");
    if (hardLink) fs::create_hard_link(cwd.File("out.3do"), cwd.File("other.3do"));
    const std::set<std::string> before = cwd.Entries();
    const ProgramResult r =
        RunProgram(kTrivexc, {kBox, "out.3do"}, cwd.path(), {.fileSizeLimit = box.size() / 2});
    EXPECT_EQ(r.exitCode, 251) << r.err;
    EXPECT_NE(r.err.find("out.3do"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(cwd.File("out.3do")), "older");
    std::set<std::string> after = before;
    after.insert("trivexout.txt");
    EXPECT_EQ(cwd.Entries(), after);
  }
}

// A FIFO nobody reads yet: a line says that the converter waits for a
// reader, then it waits; the reader that comes gets the whole file.
TEST(TrivexcOutput, FifoWithoutAReaderSaysThatItWaits) {
  const std::string box = BoxBytes();
  TempFolder cwd;
  const std::string fifo = cwd.File("out.3do");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  int reader = -1;
  ProgramOptions options;
  options.timeoutSeconds = 30;  // a converter that waits without a word is ended
  options.whenErrorHolds = "waiting for a reader";
  options.then = [&] { reader = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC); };
  const ProgramResult r = RunProgram(kTrivexc, {kBox, "out.3do"}, cwd.path(), options);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.err.find("out.3do is a FIFO that no program reads yet; waiting for a reader\n"), std::string::npos)
      << r.err;
  ASSERT_GE(reader, 0);
  const std::string got = ReadWaiting(reader);
  ::close(reader);
  EXPECT_TRUE(got == box) << got.size() << " bytes read, " << box.size() << " expected";
  struct stat st {};
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

// A successful conversion removes what killed conversions of this machine
// left beside the target, and nothing else.
TEST(TrivexcOutput, SuccessRemovesOnlyOurLeftoversBesideTheTarget) {
  TempFolder cwd;
  const LeftoversBeside beside(cwd.path(), "out.3do");
  const ProgramResult r = RunProgram(kTrivexc, {kBox, "out.3do"}, cwd.path());
  EXPECT_EQ(r.exitCode, 0) << r.err;
  std::set<std::string> expected = beside.Kept();
  expected.insert({"out.3do", "trivexout.txt"});
  EXPECT_EQ(cwd.Entries(), expected);
}

// Every message names at most 260 characters of a path, and shows control
// characters and bytes that are no UTF-8 as escapes.
TEST(TrivexcOutput, MessagesShowBoundedReadablePaths) {
  TempFolder top;
  // 613 characters of folders, each name within the system's limit.
  std::string deep = top.path();
  while (deep.size() < 600) {
    deep += "/" + std::string(200, 'd');
    fs::create_directory(deep);
  }
  const std::string binaryName = std::string("bad\x01\x1B\xFF\xFEname");
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a long missing input", {deep + "/missing.ase", "out.3do"}},
      {"a long output in a missing folder", {kBox, deep + "/missing/out.3do"}},
      {"an input named with control characters and no UTF-8", {binaryName + ".ase", "out.3do"}},
      {"an output named so, in a missing folder", {kBox, binaryName + "/out.3do"}},
      {"an option with control characters", {"--memory-budget=1\x07\xFF", kBox, "out.3do"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder cwd;
    const ProgramResult r = RunProgram(kTrivexc, c.args, cwd.path());
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(r.err.empty());
    for (const std::string& text : {r.out, r.err}) {
      size_t lineStart = 0;
      for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        EXPECT_LE(i - lineStart, 360u) << text.substr(lineStart, 80);
        lineStart = i + 1;
      }
      for (const char ch : text) {
        const auto b = static_cast<unsigned char>(ch);
        EXPECT_TRUE(b == '\n' || (b >= 0x20 && b < 0x7F)) << "byte " << int{b} << " in: " << text;
      }
    }
  }
}

// "trivexc a.ase /dev/stdout | head -c 10": a reader that goes away is a
// failed write like any other; the run ends with -5 and says why.
TEST(TrivexcOutput, AReaderThatWentAwayEndsTheRunWithMinusFive) {
  TempFolder cwd;
  ProgramOptions options;
  options.outputThroughPipe = true;
  options.readerGone = true;
  const ProgramResult r = RunProgram(kTrivexc, {kBox, "/dev/stdout"}, cwd.path(), options);
  EXPECT_EQ(r.exitCode, 251) << r.err;
  EXPECT_NE(r.err.find("/dev/stdout"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("Broken pipe"), std::string::npos) << r.err;
}

// Descriptors 0-2 that the converter finds closed are opened on nothing at
// its start: its messages cannot land in a file it opens later, and the 3DO
// file cannot go to one that has nothing behind it or to the converter's own
// report file. Such a run ends with -3 and writes nothing anywhere.
TEST(TrivexcOutput, ClosedDescriptorsAndItsOwnFilesTakeNoOutput) {
  const std::string box = BoxBytes();
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::vector<int> closed;
    int exitCode;
    const char* said;  // on standard error; nullptr where that is closed or nothing is said
  };
  const Case cases[] = {
      {"standard output closed, the 3DO file sent there", {kBox, "/dev/stdout"}, {1}, 253,
       "descriptor 1 was closed when the program started"},
      {"standard error closed, the 3DO file sent there", {kBox, "/dev/stderr"}, {2}, 253, nullptr},
      {"the report file named by its descriptor", {kBox, "/dev/fd/3"}, {}, 253,
       "descriptor 3 is one of the program's own files"},
      {"the same through /proc", {kBox, "/proc/self/fd/3"}, {}, 253, "descriptor 3 is one of the program's own files"},
      {"a descriptor that is not open", {kBox, "/dev/fd/7"}, {}, 253, "descriptor 7 is not open"},
      {"standard output closed and the input missing", {"missing.ase", "out.3do"}, {1}, 254, "missing.ase"},
      {"standard error closed and the input missing", {"missing.ase", "out.3do"}, {2}, 254, nullptr},
      {"all three closed, a plain 3DO file", {kBox, "out.3do"}, {0, 1, 2}, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder cwd;
    ProgramOptions options;
    options.closed = c.closed;
    const ProgramResult r = RunProgram(kTrivexc, c.args, cwd.path(), options);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.said) {
      EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
    }
    EXPECT_EQ(Slurp(cwd.File("trivexout.txt")).size(), 0u) << "the report file got what was meant elsewhere";
    const bool written = c.exitCode == 0;
    EXPECT_EQ(cwd.Entries(), written ? (std::set<std::string>{"out.3do", "trivexout.txt"}) : std::set<std::string>{"trivexout.txt"});
    if (written) {
      EXPECT_TRUE(Slurp(cwd.File("out.3do")) == box);
    }
  }
}

// With --stats and the 3DO file on standard output, the figures go to
// standard error, and the other way round: the file stays whole.
TEST(TrivexcOutput, StatisticsBesideADescriptorTargetGoToStandardError) {
  const std::string box = BoxBytes();
  TempFolder cwd;
  ProgramOptions options;
  options.outputThroughPipe = true;
  const ProgramResult piped = RunProgram(kTrivexc, {"--stats", kBox, "/dev/stdout"}, cwd.path(), options);
  EXPECT_EQ(piped.exitCode, 0) << piped.err;
  EXPECT_TRUE(piped.out == box) << piped.out.size() << " bytes piped, " << box.size() << " expected";
  EXPECT_NE(piped.err.find("faces read: "), std::string::npos) << piped.err;
  const ProgramResult onError = RunProgram(kTrivexc, {"--stats", kBox, "/dev/stderr"}, cwd.path());
  EXPECT_EQ(onError.exitCode, 0) << onError.err;
  EXPECT_TRUE(onError.err == box) << onError.err.size() << " bytes on standard error, " << box.size() << " expected";
  EXPECT_NE(onError.out.find("faces read: "), std::string::npos) << onError.out;
  // To a file, they stay on standard output.
  const ProgramResult plain = RunProgram(kTrivexc, {"--stats", kBox, "out.3do"}, cwd.path());
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_NE(plain.out.find("faces read: "), std::string::npos) << plain.out;
  EXPECT_EQ(plain.err, "");
}

// "trivexc --stats a.ase b.3do > /dev/full", or a reader of the figures that
// went away: the run ends with -5 and says so; the 3DO file stays as written.
TEST(TrivexcOutput, StatisticsThatCannotBeWrittenEndTheRunWithMinusFive) {
  const std::string box = BoxBytes();
  struct Case {
    const char* what;
    ProgramOptions options;
    const char* reason;
  };
  const Case cases[] = {
      {"a full disk", {.appendOutputTo = "/dev/full"}, "No space left on device"},
      {"a reader that went away", {.outputThroughPipe = true, .readerGone = true}, "Broken pipe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder cwd;
    const ProgramResult r = RunProgram(kTrivexc, {"--stats", kBox, "out.3do"}, cwd.path(), c.options);
    EXPECT_EQ(r.exitCode, 251) << r.err;
    EXPECT_NE(r.err.find("figures"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    EXPECT_TRUE(Slurp(cwd.File("out.3do")) == box);
  }
}

// "exec >> log; trivexc a.ase /proc/$$/fd/1": the shell's descriptor is
// written through, so the log keeps what it held and grows, however the name
// is spelt; run by another user too. Another user's process lends no descriptor.
TEST(TrivexcOutput, AnotherProcesssDescriptorIsWrittenThroughIt) {
  const std::string box = BoxBytes();
  struct Case {
    const char* what;
    uid_t user;
    const char* output;  // $$ is the shell
  };
  for (const Case& c : {Case{"as the shell's user", 0, "/proc/$$/fd/1"},
                        Case{"as another user, the shell being its own", Nobody, "/proc/$$/fd/1"},
                        Case{"as the shell's user, spelt //proc/<pid>/fd/1", 0, "//proc/$$/fd/1"},
                        Case{"as another user, spelt /proc/<pid>/fd//1", Nobody, "/proc/$$/fd//1"}}) {
    SCOPED_TRACE(c.what);
    const std::string script = "exec >> \"$1\"; \"$2\" \"$3\" " + std::string(c.output) + "; echo \" exit $?\"";
    if (c.user != 0 && !CanRunAsOtherUsers()) GTEST_SKIP() << NotRoot();
    TempFolder cwd;
    ASSERT_TRUE(OpenFolderToAll(cwd.path()));
    const std::string log = cwd.File("log");
    Put(log, "earlier content");
    ::chown(log.c_str(), c.user, c.user);
    const ino_t inode = [&] {
      struct stat st {};
      ::stat(log.c_str(), &st);
      return st.st_ino;
    }();
    const ProgramResult r =
        RunProgram("/bin/sh", {"-c", script, "sh", log, kTrivexc, kBox}, cwd.path(), {.user = c.user});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::string got = Slurp(log);
    EXPECT_TRUE(got == "earlier content" + box + " exit 0\n")
        << "the log holds " << got.size() << " bytes, beginning " << testing::PrintToString(got.substr(0, 15));
    struct stat st {};
    ::stat(log.c_str(), &st);
    EXPECT_EQ(st.st_ino, inode) << "the log was replaced";
    EXPECT_EQ(cwd.Entries(), (std::set<std::string>{"log", "trivexout.txt"}));
  }
  if (!CanRunAsOtherUsers()) return;
  TempFolder cwd;
  ASSERT_TRUE(OpenFolderToAll(cwd.path()));
  const std::string log = cwd.File("log");
  Put(log, "root's log");
  const std::string asNobody = "exec >> \"$1\"; setpriv --reuid=65534 --regid=65534 --clear-groups \"$2\" \"$3\" "
                               "/proc/$$/fd/1; echo \" exit $?\"";
  const ProgramResult r = RunProgram("/bin/sh", {"-c", asNobody, "sh", log, kTrivexc, kBox}, cwd.path());
  // Standard output is the log: it gets the converter's message, and no 3DO file.
  const std::string got = Slurp(log);
  EXPECT_TRUE(got.starts_with("root's logError when opening '/proc/") && got.ends_with("' for output. exit 253\n"))
      << testing::PrintToString(got.substr(0, 80)) << r.err;
  EXPECT_NE(r.err.find("cannot be reached"), std::string::npos) << r.err;
}

// A name the system does not resolve names no descriptor, however close it
// comes to one: the run ends with -3, says why as the system does, and writes
// nothing anywhere.
TEST(TrivexcOutput, NamesTheSystemDoesNotResolveEndWithMinusThree) {
  // $$ is the converter's own process number: the shell becomes the converter.
  for (const std::string output : {"/dev/fd/01", "/proc/self/fd/01", "/proc/0$$/fd/1", "/proc/self/task/1/fd/1",
                                   "/proc/thread-self/task/77/fd/1"}) {
    SCOPED_TRACE(output);
    TempFolder cwd, files;
    const std::string bundle = files.File("bundle.bin");
    Put(bundle, "earlier content");
    const ProgramResult r = RunProgram("/bin/sh", {"-c", "exec \"$0\" \"$1\" " + output, kTrivexc, kBox}, cwd.path(),
                                       {.appendOutputTo = bundle});
    EXPECT_EQ(r.exitCode, 253) << r.err;
    EXPECT_NE(r.err.find(": No such file or directory\n"), std::string::npos) << r.err;
    // Standard output is the file: it gets the converter's message, and no 3DO file.
    const std::string got = Slurp(bundle);
    EXPECT_TRUE(got.starts_with("earlier contentError when opening '") && got.ends_with("' for output.") &&
                got.size() < 200)
        << testing::PrintToString(got.substr(0, 80));
    EXPECT_EQ(files.Entries(), std::set<std::string>{"bundle.bin"});
    EXPECT_EQ(cwd.Entries(), std::set<std::string>{"trivexout.txt"});
  }
}

// No swap of the name makes the converter write through a link that the
// system does not follow for it: another user swaps the target's name in a
// folder open to all (fs.protected_symlinks on) between a file of its own and
// a link to a descriptor of a root process, and that process's file never
// gets a byte, in any run.
TEST(TrivexcOutput, NoSwapOfTheNameWritesThroughALinkTheSystemDoesNotFollow) {
  TempFolder cwd;
  const SwapRace race = RaceAgainstSwappedName("x.3do", 300, [&](const std::string& target) {
    // No restart for large pages: twice the runs in the time.
    return RunProgram(kTrivexc, {kBox, target}, cwd.path(), {.environment = {{"GLIBC_TUNABLES", "glibc.malloc.hugetlb=0"}}})
               .exitCode == 0;
  });
  if (!race.skipped.empty()) GTEST_SKIP() << race.skipped;
  EXPECT_TRUE(race.swapping) << "the name was no longer swapped";
  EXPECT_TRUE(race.held == HeldContent) << "a conversion wrote through the link: the file holds " << race.held.size()
                                        << " bytes";
  // Both kinds of run happened: the name was swapped while the converter looked.
  EXPECT_GT(race.written, 0);
  EXPECT_GT(race.refused, 0);
}
