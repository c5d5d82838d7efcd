// Stand-in programs for tests that start other programs: small shell scripts
// that record how they were started, byte for byte, next to themselves.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct StandInRecord {
  QString folder;  // the folder it ran in, links resolved
  QStringList arguments;
};

struct StandInOptions {
  // Keep running until <script>.release exists (or a minute passed: long
  // enough for a test on a busy machine to see it run).
  bool holdUntilReleased = false;
  // Shell code run last, after everything is recorded ("exit 3").
  QString tail;
  // Also record the signals it found blocked and ignored (StandInSignals).
  bool recordSignals = false;
};

// Writes an executable script at path. When it runs it appends "<name> start"
// to order.log in its folder, writes its process id to <path>.pid and its
// folder and arguments to <path>.args,
// appends "<name> end", creates <path>.done and runs the tail. Only shell
// built-ins are used, so the script works whatever PATH holds, except that
// holding needs sleep.
void WriteStandIn(const QString& path, const StandInOptions& options = {});

// The record of a finished run, empty when the stand-in has not finished.
std::optional<StandInRecord> ReadStandInRecord(const QString& path);
// Processes events until the stand-in has finished, up to a generous bound.
std::optional<StandInRecord> WaitForStandIn(const QString& path);
// The lines "SigBlk:" and "SigIgn:" of the stand-in's status when it ran
// (recordSignals): the signals it found blocked and ignored, in hexadecimal.
QByteArray StandInSignals(const QString& path);
// What a stand-in finds that was started with every signal at its default.
inline const QByteArray DefaultSignals = "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n";

// For as long as it lives, this process ignores SIGPIPE and SIGHUP and
// blocks SIGUSR1 and SIGTERM, as a program started by some shells, or by one
// that writes to pipes, may.
class SignalsIgnoredAndBlocked {
 public:
  SignalsIgnoredAndBlocked();
  ~SignalsIgnoredAndBlocked();
  SignalsIgnoredAndBlocked(const SignalsIgnoredAndBlocked&) = delete;
  SignalsIgnoredAndBlocked& operator=(const SignalsIgnoredAndBlocked&) = delete;

 private:
  struct Saved;
  Saved* saved_;
};

// Waits until a held stand-in has written its arguments (when its shell's
// own pipes of their command substitution are gone), then releases it, and
// gives what it held beyond descriptors 0-2 that its shell did not open
// itself (the script, the records it writes), as "N -> target". Waits
// without the event loop, so that it serves in a child process too.
QStringList DescriptorsOfHeldStandIn(const QString& path);

// Lines of order.log in a folder.
QStringList OrderLog(const QString& folder);
void ReleaseStandIn(const QString& path);
// True while a program started from the stand-in runs (a held one runs until
// it is released).
bool StandInRunning(const QString& path);

// A folder name holding blanks, quotes, ';' and a command substitution, for
// proving that nothing passes through a shell.
QString HostileName();

// A file that looks like a Windows program to us: an "MZ" header.
void WriteWindowsProgram(const QString& path, bool executable);

// A folder with a hostile name for stand-ins; the ones still held are
// released when it goes, so none outlives its test by long.
class StandInFolder {
 public:
  explicit StandInFolder(const QString& parent);
  ~StandInFolder();
  StandInFolder(const StandInFolder&) = delete;
  StandInFolder& operator=(const StandInFolder&) = delete;

  // Writes the stand-in <folder>/<name> and returns its path.
  QString Add(const QString& name, const StandInOptions& options = {});
  const QString& path() const { return path_; }

 private:
  QString path_;
  QStringList held_;
};

// Sets PATH for the life of the guard.
class PathGuard {
 public:
  explicit PathGuard(const QString& path);
  ~PathGuard();
  PathGuard(const PathGuard&) = delete;
  PathGuard& operator=(const PathGuard&) = delete;

 private:
  QByteArray previous_;
};
