#include "programstart.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <vector>

extern char** environ;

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

// Runs in the started program before it is executed, so only calls that are
// safe there: it gets every signal's default and none blocked, whatever we
// ignore or block (a broken pipe must end a program that expects it to).
void DefaultSignals() {
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  for (int number = 1; number < NSIG; ++number) {
    if (number != SIGKILL && number != SIGSTOP) ::sigaction(number, &standard, nullptr);
  }
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
}

// Runs in the started program before it is executed, as DefaultSignals does:
// it gets no descriptor beyond 0-2, neither ours nor one we were given
// without close-on-exec. They are marked rather than closed: until the exec
// QProcess needs the pipe that tells it of a failed start, and so do we.
void NoDescriptorsBeyondStandard() {
  if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
  // Kernels before 5.11: each descriptor listed in /proc, read without the
  // allocations that are not safe here.
  const int list = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (list < 0) return;
  alignas(dirent64) char entries[4096];
  ssize_t got = 0;
  while ((got = ::getdents64(list, entries, sizeof entries)) > 0) {
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      int fd = 0;
      const char* digit = entry->d_name;
      for (; *digit >= '0' && *digit <= '9'; ++digit) fd = fd * 10 + (*digit - '0');
      if (*digit != '\0' || digit == entry->d_name || fd <= 2) continue;
      const int flags = ::fcntl(fd, F_GETFD);
      if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
  }
  ::close(list);
}

void PrepareChild() {
  DefaultSignals();
  NoDescriptorsBeyondStandard();
}

void PrepareProcess(QProcess& process, const Invocation& how, const ProgramCall& call) {
  process.setProgram(how.program);
  process.setArguments(how.arguments);
  process.setChildProcessModifier(PrepareChild);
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
  // Started by us rather than by QProcess::startDetached, which would hand
  // the program the signals we ignore and block. Everything the child needs
  // is made before it is forked: there it may only call what is safe in a
  // child of a threaded process.
  const QString path = how.program.contains(QLatin1Char('/')) ? how.program
                                                              : QStandardPaths::findExecutable(how.program);
  if (path.isEmpty()) return {StartStatus::Failed, QString::fromLocal8Bit(std::strerror(ENOENT))};
  std::vector<QByteArray> words{QFile::encodeName(path)};
  for (const QString& a : how.arguments) words.push_back(QFile::encodeName(a));
  std::vector<char*> argv;
  for (QByteArray& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const QByteArray folder = QFile::encodeName(call.workingFolder);
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return {StartStatus::Failed, QString::fromLocal8Bit(std::strerror(errno))};

  const pid_t middle = ::fork();
  if (middle == 0) {
    // The program's parent ends at once, so that the program is nobody's
    // child of ours and outlives us, in a session of its own as a program
    // the desktop starts.
    ::setsid();
    // _Fork: no fork handlers, which may wait on locks held by threads that
    // the first fork left behind.
    const pid_t program = ::_Fork();
    if (program > 0) ::_exit(0);
    int failure = 0;
    if (program < 0) {
      failure = errno;
    } else {
      PrepareChild();
      // A program started from a desktop has no input.
      const int input = ::open("/dev/null", O_RDONLY);
      if (input < 0 || (input != 0 && (::dup2(input, 0) < 0 || ::close(input) != 0)) ||
          (!folder.isEmpty() && ::chdir(folder.constData()) != 0)) {
        failure = errno;
      } else {
        ::execve(argv[0], argv.data(), environ);
        failure = errno;
      }
    }
    [[maybe_unused]] const ssize_t told = ::write(report[1], &failure, sizeof failure);
    ::_exit(127);
  }
  ::close(report[1]);
  if (middle < 0) {
    const int failure = errno;
    ::close(report[0]);
    return {StartStatus::Failed, QString::fromLocal8Bit(std::strerror(failure))};
  }
  while (::waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Nothing comes through once the program runs: the pipe closes with exec.
  int failure = 0;
  ssize_t got = 0;
  do {
    got = ::read(report[0], &failure, sizeof failure);
  } while (got < 0 && errno == EINTR);
  ::close(report[0]);
  if (got == static_cast<ssize_t>(sizeof failure)) return {StartStatus::Failed, QString::fromLocal8Bit(std::strerror(failure))};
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
