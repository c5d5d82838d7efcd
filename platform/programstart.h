// Starting other programs: the converter and the game, which are waited for,
// and the programs that are only started (editor restart, viewer, user program).
// Programs always get an argument vector; nothing ever passes through a shell.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QEventLoop;
class QProcess;

namespace platform {

struct ProgramCall {
  ProgramCall(QString program_, QStringList arguments_ = {})
      : program(std::move(program_)), arguments(std::move(arguments_)) {}

  QString program;
  QStringList arguments;
  // Empty: the program inherits our current folder.
  QString workingFolder;
  // Waited-for programs only: keep what the program writes to standard error.
  bool captureStandardError = false;
};

enum class StartStatus {
  Started,
  // A Windows program and no wine to run it with.
  NoWine,
  // Missing, not executable, or refused by the system.
  Failed,
};

struct StartResult {
  StartStatus status = StartStatus::Failed;
  QString errorText;  // the system's reason, for a log; empty when started
  bool started() const { return status == StartStatus::Started; }
};

struct ProgramEnd {
  StartResult start;
  // False when the wait was stopped while the program still ran; it goes on running.
  bool finished = false;
  bool crashed = false;
  int exitCode = -1;
  QByteArray standardError;
  // Started, ran to its end and returned 0.
  bool succeeded() const { return start.started() && finished && !crashed && exitCode == 0; }
};

// What is actually run for a program path: the path itself, or wine with the
// path in front of the arguments for a Windows program.
struct Invocation {
  StartStatus status = StartStatus::Started;
  QString program;
  QStringList arguments;
};

// A path ending in ".exe" (any case) that is not a native program: not
// executable, or neither an ELF file nor a script.
bool IsWindowsProgram(const QString& path);
Invocation Resolve(const QString& program, const QStringList& arguments);

// Starts a program that is not waited for; it outlives us.
StartResult StartDetached(const ProgramCall& call);

// One waited-for program at a time. The wait runs an event loop, so the
// caller's windows stay responsive; Stop() (from a slot, e.g. a window being
// closed) or the application quitting ends it early.
class ProgramWait {
 public:
  // Must outlive its own wait.
  ProgramWait() = default;
  ProgramWait(const ProgramWait&) = delete;
  ProgramWait& operator=(const ProgramWait&) = delete;

  ProgramEnd StartProgramAndWait(const ProgramCall& call);
  void Stop();
  bool Waiting() const { return process_ != nullptr; }

 private:
  QProcess* process_ = nullptr;
  QEventLoop* loop_ = nullptr;
};

}  // namespace platform
