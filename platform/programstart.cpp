#include "programstart.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <vector>

namespace platform {
namespace {

// A runaway program must not fill our memory with its complaints.
constexpr qsizetype StandardErrorKept = 1 << 20;

bool IsNativeProgramFile(const QFileInfo& info) {
  if (!info.isFile() || !info.isExecutable()) return false;
  QFile file(info.absoluteFilePath());
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(4);
  return head == QByteArrayLiteral("\x7f" "ELF") || head.startsWith("#!");
}

// Windows finds a program in the current folder before it searches PATH;
// QProcess would search PATH only for a name without a folder.
QString ProgramPath(const QString& program) {
  const QFileInfo info(program);
  return info.isFile() ? info.absoluteFilePath() : program;
}

void PrepareProcess(QProcess& process, const Invocation& how, const ProgramCall& call) {
  process.setProgram(how.program);
  process.setArguments(how.arguments);
  if (!call.workingFolder.isEmpty()) process.setWorkingDirectory(call.workingFolder);
  // A program started from a desktop has no input; one that reads it gets end of file.
  process.setStandardInputFile(QProcess::nullDevice());
}

void AppendLimited(QByteArray& to, const QByteArray& more) {
  to.append(more.left(StandardErrorKept - to.size()));
}

// Destroying a QProcess kills its program. One we stopped waiting for goes on
// running, as it would had the desktop started it, so its object is kept
// until the program ends or we do.
void KeepRunning(QProcess* process) {
  static auto* const kept = new std::vector<QProcess*>;
  kept->push_back(process);
  QObject::connect(process, &QProcess::readyReadStandardError, process,
                   [process] { process->readAllStandardError(); });
  QObject::connect(process, &QProcess::finished, process, [process] {
    std::erase(*kept, process);
    process->deleteLater();
  });
}

}  // namespace

bool IsWindowsProgram(const QString& path) {
  if (!path.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) return false;
  return !IsNativeProgramFile(QFileInfo(path));
}

Invocation Resolve(const QString& program, const QStringList& arguments) {
  Invocation how;
  how.program = ProgramPath(program);
  how.arguments = arguments;
  if (!IsWindowsProgram(how.program)) return how;
  const QString wine = QStandardPaths::findExecutable(QStringLiteral("wine"));
  if (wine.isEmpty()) {
    how.status = StartStatus::NoWine;
    return how;
  }
  how.arguments.prepend(how.program);
  how.program = wine;
  return how;
}

StartResult StartDetached(const ProgramCall& call) {
  const Invocation how = Resolve(call.program, call.arguments);
  if (how.status != StartStatus::Started) return {how.status, {}};
  QProcess process;
  PrepareProcess(process, how, call);
  if (!process.startDetached()) return {StartStatus::Failed, process.errorString()};
  return {StartStatus::Started, {}};
}

ProgramEnd ProgramWait::StartProgramAndWait(const ProgramCall& call) {
  ProgramEnd end;
  if (process_) {
    end.start = {StartStatus::Failed, QStringLiteral("Another program is still being waited for.")};
    return end;
  }
  const Invocation how = Resolve(call.program, call.arguments);
  if (how.status != StartStatus::Started) {
    end.start.status = how.status;
    return end;
  }

  auto* process = new QProcess;
  PrepareProcess(*process, how, call);
  process->setProcessChannelMode(call.captureStandardError ? QProcess::ForwardedOutputChannel
                                                           : QProcess::ForwardedChannels);
  process->start();
  if (!process->waitForStarted(-1)) {
    end.start = {StartStatus::Failed, process->errorString()};
    delete process;
    return end;
  }
  end.start.status = StartStatus::Started;

  QEventLoop loop;
  bool ended = process->state() == QProcess::NotRunning;
  const auto onFinished = QObject::connect(process, &QProcess::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  const auto onStandardError = QObject::connect(process, &QProcess::readyReadStandardError, &loop,
                                        [&] { AppendLimited(end.standardError, process->readAllStandardError()); });
  process_ = process;
  loop_ = &loop;
  // Returns at once when the application is already quitting.
  if (!ended) loop.exec();
  loop_ = nullptr;
  process_ = nullptr;
  QObject::disconnect(onFinished);
  QObject::disconnect(onStandardError);

  if (!ended) {
    KeepRunning(process);
    return end;
  }
  AppendLimited(end.standardError, process->readAllStandardError());
  end.finished = true;
  end.crashed = process->exitStatus() == QProcess::CrashExit;
  end.exitCode = process->exitCode();
  delete process;
  return end;
}

void ProgramWait::Stop() {
  if (loop_) loop_->quit();
}

}  // namespace platform
