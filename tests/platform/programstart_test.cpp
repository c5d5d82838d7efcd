/*
 * Tests platform::ProgramWait::StartProgramAndWait and platform::StartDetached against programs
 * written by the StandIn helpers, whose arguments, working folder, signals or descriptors are read
 * back through ReadStandInRecord, WaitForStandIn and related calls. Each test gets a fresh
 * temporary folder holding these programs. The cases cover arguments passed unchanged, working
 * folder inheritance, exit status and captured standard error, start failures, event processing
 * and early stop during a wait, signal state and descriptors in the child, and recognising Windows
 * programs, which are run through a wine found on PATH.
 */
#include "programstart.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "failing_calls.h"
#include "in_child.h"
#include "standin_program.h"
#include "wait_until.h"

namespace {

using platform::ProgramCall;
using platform::ProgramWait;
using platform::StartStatus;

class ProgramStartTest : public ::testing::Test {
 protected:
  // Returns what StandInFolder::Add gives for the name, which the tests use as the program path.
  QString StandIn(const QString& name, const StandInOptions& options = {}) {
    return folder_.Add(name, options);
  }
  // Writes a file with WriteWindowsProgram at dir_/name, passing the executable flag through, and
  // returns that path.
  QString WindowsProgram(const QString& name, bool executable) {
    WriteWindowsProgram(dir_ + "/" + name, executable);
    return dir_ + "/" + name;
  }

  // Declared in this order so tmp_ exists before folder_ is built on its path, and folder_ before
  // dir_ is read from it.
  QTemporaryDir tmp_;
  StandInFolder folder_{tmp_.path()};
  const QString dir_ = folder_.path();
};

// Arguments that a shell would split, expand, quote or run: spaces, an empty string, quotes,
// separators, command substitution, a glob, a backslash, a newline and surrounding blanks.
const QStringList HostileArguments = {
    "plain", "two words", "", "'single'", "\"double\"", "semi;colon", "$(touch injected)",
    "`id`", "back\\slash", "new\nline", "*", "-ko\"abc\"", "  lead and trail  ",
};

TEST_F(ProgramStartTest, ArgumentsReachTheProgramByteForByte) {
  // The program's own name also carries HostileName(), so its path is tested along with the
  // arguments.
  const QString prog = StandIn("prog " + HostileName());
  ProgramWait wait;
  const auto end = wait.StartProgramAndWait({prog, HostileArguments});
  ASSERT_TRUE(end.succeeded());
  const auto rec = ReadStandInRecord(prog);
  ASSERT_TRUE(rec);
  EXPECT_EQ(rec->arguments, HostileArguments);
  // Neither folder may hold the file that the $(touch injected) argument would create if a shell
  // had expanded it.
  EXPECT_FALSE(QFileInfo::exists(dir_ + "/injected"));
  EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/injected"));

  const QString detached = StandIn("detached " + HostileName());
  ASSERT_TRUE(platform::StartDetached({detached, HostileArguments}).started());
  // A detached program is not waited for, so its record is polled with WaitForStandIn instead of
  // read at once.
  const auto drec = WaitForStandIn(detached);
  ASSERT_TRUE(drec);
  EXPECT_EQ(drec->arguments, HostileArguments);
}

TEST_F(ProgramStartTest, WorkingFolderIsInheritedUnlessGiven) {
  const QString prog = StandIn("prog");
  ProgramWait wait;
  ASSERT_TRUE(wait.StartProgramAndWait({prog, {}}).succeeded());
  // Without workingFolder the child runs in the test's current folder; both sides are canonical
  // paths, so symbolic links do not affect the comparison.
  EXPECT_EQ(ReadStandInRecord(prog)->folder, QDir(QDir::currentPath()).canonicalPath());

  ProgramCall call{prog, {}};
  call.workingFolder = dir_;
  ASSERT_TRUE(wait.StartProgramAndWait(call).succeeded());
  EXPECT_EQ(ReadStandInRecord(prog)->folder, QDir(dir_).canonicalPath());

  const QString detached = StandIn("detached");
  // The same call, with the working folder still set, is reused for the detached start.
  call.program = detached;
  ASSERT_TRUE(platform::StartDetached(call).started());
  EXPECT_EQ(WaitForStandIn(detached)->folder, QDir(dir_).canonicalPath());
}

TEST_F(ProgramStartTest, ReportsHowTheProgramEnded) {
  struct Case {
    const char* tail;
    bool crashed;
    int exitCode;
    QByteArray standardError;
  };
  // Each tail is shell code run by the program: a clean exit, an exit with code 3 after writing to
  // standard error, and a kill by SIGSEGV.
  const Case cases[] = {
      {"exit 0", false, 0, ""},
      {"printf 'no input\\n' >&2; exit 3", false, 3, "no input\n"},
      {"kill -SEGV $$", true, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const QString prog = StandIn("prog", {false, c.tail});
    ProgramCall call{prog, {}};
    call.captureStandardError = true;
    ProgramWait wait;
    const auto end = wait.StartProgramAndWait(call);
    EXPECT_TRUE(end.start.started());
    EXPECT_TRUE(end.finished);
    EXPECT_EQ(end.crashed, c.crashed);
    // After a crash the exit code is not compared; the table's -1 only makes succeeded() expected
    // to be false.
    if (!c.crashed) {
      EXPECT_EQ(end.exitCode, c.exitCode);
    }
    EXPECT_EQ(end.standardError, c.standardError);
    // Only the first case, exit 0 without a crash, counts as succeeded.
    EXPECT_EQ(end.succeeded(), c.exitCode == 0 && !c.crashed);
  }
}

TEST_F(ProgramStartTest, ProgramsThatCannotStartAreReported) {
  const QString notExecutable = dir_ + "/plain";
  QFile f(notExecutable);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n");
  f.close();
  // A missing path, a file without execute permission, an empty name and a folder: each must fail
  // in both start functions with an error text, no finish and no wait left pending.
  for (const QString& program : {dir_ + "/missing", notExecutable, QString(), dir_}) {
    SCOPED_TRACE(program.toStdString());
    ProgramWait wait;
    const auto end = wait.StartProgramAndWait({program, {}});
    EXPECT_EQ(end.start.status, StartStatus::Failed);
    EXPECT_FALSE(end.start.errorText.isEmpty());
    EXPECT_FALSE(end.finished);
    EXPECT_FALSE(wait.Waiting());
    EXPECT_EQ(platform::StartDetached({program, {}}).status, StartStatus::Failed);
  }
}

TEST_F(ProgramStartTest, WaitKeepsEventsFlowingAndCanBeStopped) {
  // The program ends only when a timer of ours has released it, so the wait
  // must have processed events.
  const QString prog = StandIn("held", {true, {}});
  ProgramWait wait;
  // A zero timer fires only once an event loop runs, so the held program is released only if
  // StartProgramAndWait processes events.
  QTimer::singleShot(0, [&] { ReleaseStandIn(prog); });
  ASSERT_TRUE(wait.StartProgramAndWait({prog, {}}).succeeded());

  // Stopped early: the wait returns while the program still runs, and it is
  // left running rather than killed.
  const QString still = StandIn("still running", {true, {}});
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // Stop is called from the 10 ms poll once the file still + ".args" exists, so the wait is
    // stopped only after the program has made that file.
    if (QFileInfo::exists(still + ".args")) wait.Stop();
  });
  poll.start(10);
  const auto end = wait.StartProgramAndWait({still, {}});
  poll.stop();
  EXPECT_TRUE(end.start.started());
  EXPECT_FALSE(end.finished);
  EXPECT_FALSE(wait.Waiting());
  // No record is readable yet because the program has not finished; releasing it afterwards lets
  // it finish and write one.
  EXPECT_FALSE(ReadStandInRecord(still));
  ReleaseStandIn(still);
  EXPECT_TRUE(WaitForStandIn(still));
}

// A program we start gets every signal at its default and none blocked,
// whatever we ignore or block: one that writes to a reader that went away
// ends as it expects to, and one that must be interrupted can be.
TEST_F(ProgramStartTest, ProgramsStartWithTheDefaultSignals) {
  const QString waited = StandIn("waited", {.recordSignals = true});
  const QString detached = StandIn("detached", {.recordSignals = true});
  {
    // SignalsIgnoredAndBlocked alters this process's signal state for this scope; both children
    // are started inside it, and their recorded signals are compared after it ends.
    const SignalsIgnoredAndBlocked ours;
    ProgramWait wait;
    ASSERT_TRUE(wait.StartProgramAndWait({waited, {}}).succeeded());
    ASSERT_TRUE(platform::StartDetached({detached, {}}).started());
    ASSERT_TRUE(WaitForStandIn(detached));
  }
  EXPECT_EQ(StandInSignals(waited).toStdString(), DefaultSignals.toStdString());
  EXPECT_EQ(StandInSignals(detached).toStdString(), DefaultSignals.toStdString());
}

// A descriptor of ours without close-on-exec, as one we were given is
// ("5<file" of the shell that started us), for as long as it lives.
class InheritableDescriptor {
 public:
  explicit InheritableDescriptor(const QString& path) {
    // Creates the file if absent; the temporary QFile and its own handle are gone at the end of
    // the statement.
    QFile(path).open(QIODevice::WriteOnly);
    // A plain ::open without O_CLOEXEC leaves the descriptor open across exec, which is the case
    // the test needs.
    fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY);
  }
  ~InheritableDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  InheritableDescriptor(const InheritableDescriptor&) = delete;
  InheritableDescriptor& operator=(const InheritableDescriptor&) = delete;
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A program we start gets no descriptor beyond 0-2 from us, waited for or
// not: neither one of our own nor one we were given without close-on-exec.
TEST_F(ProgramStartTest, StartedProgramsGetNoDescriptorOfOurs) {
  const InheritableDescriptor given(tmp_.path() + "/given");
  ASSERT_TRUE(given.ok());
  // Both start paths are checked, each with its own held program, and found must come back empty
  // for both.
  for (const bool waited : {true, false}) {
    SCOPED_TRACE(waited ? "waited for" : "detached");
    const QString program = StandIn(waited ? "waited" : "detached", {.holdUntilReleased = true});
    QStringList found;
    if (waited) {
      // Looked at from inside the wait.
      QTimer::singleShot(0, [&] { found = DescriptorsOfHeldStandIn(program); });
      ProgramWait wait;
      EXPECT_TRUE(wait.StartProgramAndWait({program, {}}).succeeded());
    } else {
      ASSERT_TRUE(platform::StartDetached({program, {}}).started());
      // The descriptors are read while the detached program is still held, then WaitForStandIn
      // checks that it ran to its end.
      found = DescriptorsOfHeldStandIn(program);
      EXPECT_TRUE(WaitForStandIn(program));
    }
    EXPECT_EQ(found.join(u'\n').toStdString(), "");
  }
}

// Where the kernel cannot mark them all at once (before 5.11), each is
// marked on its own.
TEST_F(ProgramStartTest, WithoutCloseRangeAProgramGetsNoDescriptorOfOursEither) {
  const InheritableDescriptor given(tmp_.path() + "/given");
  ASSERT_TRUE(given.ok());
  const QString program = StandIn("detached", {.holdUntilReleased = true});
  // FailSystemCalls makes close_range fail with ENOSYS, as on a kernel that lacks it; the lambda
  // returns either a reason it could not test or the descriptors found.
  const std::string found = InChild([&] {
    if (!FailSystemCalls({{SYS_close_range, ENOSYS}})) return std::string("no filter");
    if (!platform::StartDetached({program, {}}).started()) return std::string("not started");
    return DescriptorsOfHeldStandIn(program).join(u'\n').toStdString();
  });
  EXPECT_EQ(found, "");
  EXPECT_TRUE(WaitForStandIn(program));
}

TEST_F(ProgramStartTest, WindowsProgramsAreRecognised) {
  struct Case {
    const char* name;
    bool standIn;     // a native script; otherwise a PE file
    bool executable;  // for PE files
    bool windows;
  };
  // An .exe ending in any case is not enough: tool.Exe is a native script and does not count,
  // while a PE file counts with or without the executable flag, but only with that ending.
  const Case cases[] = {
      {"gpl.exe", false, false, true}, {"GPL.EXE", false, true, true},
      {"tool.Exe", true, true, false}, {"gpl", false, true, false},
      {"gpl.exe.txt", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = c.standIn ? StandIn(c.name) : WindowsProgram(c.name, c.executable);
    EXPECT_EQ(platform::IsWindowsProgram(path), c.windows);
  }
  // A missing file with the .exe ending still counts, judged by its name alone.
  EXPECT_TRUE(platform::IsWindowsProgram(dir_ + "/absent.exe"));
}

TEST_F(ProgramStartTest, WindowsProgramsRunThroughWineOrAreRefused) {
  const QString game = WindowsProgram("gpl game.exe", true);
  const QStringList args = {"-ko\"a b\"", "$(x);"};
  {
    const QString empty = tmp_.path() + "/no wine here";
    ASSERT_TRUE(QDir().mkpath(empty));
    // With PathGuard pointing at a folder that holds no wine, both start functions report NoWine
    // instead of trying to run the file.
    PathGuard path(empty);
    ProgramWait wait;
    EXPECT_EQ(wait.StartProgramAndWait({game, args}).start.status, StartStatus::NoWine);
    EXPECT_EQ(platform::StartDetached({game, args}).status, StartStatus::NoWine);
  }
  const QString wineDir = tmp_.path() + "/wine " + HostileName();
  ASSERT_TRUE(QDir().mkpath(wineDir));
  const QString wine = wineDir + "/wine";
  WriteStandIn(wine);
  PathGuard path(wineDir);
  ProgramWait wait;
  ASSERT_TRUE(wait.StartProgramAndWait({game, args}).succeeded());
  // Through wine the program path comes first and the arguments follow unchanged.
  EXPECT_EQ(ReadStandInRecord(wine)->arguments, QStringList{game} + args);

  // wine is written again before the detached start, so the record waited for next comes from that
  // start.
  WriteStandIn(wine);
  ASSERT_TRUE(platform::StartDetached({game, args}).started());
  EXPECT_EQ(WaitForStandIn(wine)->arguments, QStringList{game} + args);
}

}  // namespace
