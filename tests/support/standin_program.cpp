#include "standin_program.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "wait_until.h"

namespace {

// Waits bounded by this return empty or "it never ran" rather than blocking a test forever.
constexpr std::chrono::milliseconds StandInBound{20000};  // only reached when something is broken

bool WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

void WriteStandIn(const QString& path, const StandInOptions& options) {
  // The log's folder comes from $0, so order.log sits beside the script. The .args file holds
  // NUL-separated fields: the physical working folder, the argument count, then each argument
  // exactly as passed.
  QByteArray script =
      "#!/bin/sh\n"
      "log=\"${0%/*}/order.log\"\n"
      "printf '%s start\\n' \"${0##*/}\" >> \"$log\"\n"
      "printf '%s' \"$$\" > \"$0.pid\"\n"
      "printf '%s\\0' \"$(pwd -P)\" \"$#\" \"$@\" > \"$0.args\"\n";
  // 2400 polls of 0.025 s give the one-minute cap on holding.
  if (options.holdUntilReleased)
    script +=
        "n=0\n"
        "while [ ! -e \"$0.release\" ] && [ $n -lt 2400 ]; do sleep 0.025; n=$((n+1)); done\n";
  if (options.recordSignals)
    script +=
        "while IFS= read -r line; do case $line in SigBlk*|SigIgn*) printf '%s\\n' \"$line\";; esac; "
        "done < /proc/self/status > \"$0.signals\"\n";
  // The tail runs after .done exists, so a tail such as "exit 3" cannot stop the run from being
  // recorded.
  script +=
      "printf '%s end\\n' \"${0##*/}\" >> \"$log\"\n"
      "printf '' > \"$0.done\"\n" +
      options.tail.toUtf8() + "\n";
  // Records from an earlier run are removed so they cannot be read as this run's.
  QFile::remove(path + ".args");
  QFile::remove(path + ".done");
  QFile::remove(path + ".release");
  QFile::remove(path + ".signals");
  QFile::remove(path + ".pid");
  if (!WriteFile(path, script)) qFatal("cannot write stand-in %s", qPrintable(path));
  QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner | QFile::ExeGroup);
}

// .done is checked first because .args is only complete once the script got that far. For
// arguments "a" and "b" the file is "dir\0" "2\0" "a\0" "b\0", which splits into five parts with
// an empty last one. The count of 2 reads parts 2 and 3 only.
std::optional<StandInRecord> ReadStandInRecord(const QString& path) {
  if (!QFileInfo::exists(path + ".done")) return std::nullopt;
  QFile f(path + ".args");
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  const QList<QByteArray> parts = f.readAll().split('\0');
  if (parts.size() < 2) return std::nullopt;
  StandInRecord r;
  r.folder = QString::fromUtf8(parts[0]);
  const int count = parts[1].toInt();
  for (int i = 0; i < count && 2 + i < parts.size(); ++i) r.arguments << QString::fromUtf8(parts[2 + i]);
  return r;
}

std::optional<StandInRecord> WaitForStandIn(const QString& path) {
  if (!WaitUntil([&] { return QFileInfo::exists(path + ".done"); }, StandInBound))
    return std::nullopt;
  return ReadStandInRecord(path);
}

QByteArray StandInSignals(const QString& path) {
  QFile f(path + ".signals");
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct SignalsIgnoredAndBlocked::Saved {
  struct sigaction pipe {}, hangUp {};
  sigset_t mask;
};

// The previous dispositions and mask are saved into saved_ so the destructor can restore exactly
// what was there.
SignalsIgnoredAndBlocked::SignalsIgnoredAndBlocked() : saved_(new Saved) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &saved_->pipe);
  ::sigaction(SIGHUP, &ignore, &saved_->hangUp);
  sigset_t blocked;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGUSR1);
  sigaddset(&blocked, SIGTERM);
  ::pthread_sigmask(SIG_BLOCK, &blocked, &saved_->mask);
}

SignalsIgnoredAndBlocked::~SignalsIgnoredAndBlocked() {
  ::pthread_sigmask(SIG_SETMASK, &saved_->mask, nullptr);
  ::sigaction(SIGPIPE, &saved_->pipe, nullptr);
  ::sigaction(SIGHUP, &saved_->hangUp, nullptr);
  delete saved_;
}

QStringList OrderLog(const QString& folder) {
  QFile f(folder + "/order.log");
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
}

QStringList DescriptorsOfHeldStandIn(const QString& path) {
  struct Release {
    const QString& path;
    ~Release() { ReleaseStandIn(path); }
  } release{path};
  const auto deadline = std::chrono::steady_clock::now() + StandInBound;
  while (!QFileInfo::exists(path + ".args")) {
    if (std::chrono::steady_clock::now() > deadline) return {QStringLiteral("it never ran")};
    ::usleep(10'000);
  }
  QFile pidFile(path + ".pid");
  if (!pidFile.open(QIODevice::ReadOnly)) return {QStringLiteral("no process id")};
  // The script writes its pid with no newline, so the file can be pasted straight into the /proc
  // path.
  const QString fds = QStringLiteral("/proc/") + QString::fromLatin1(pidFile.readAll()) + QStringLiteral("/fd/");
  const QString own = QFileInfo(path).canonicalFilePath();
  QStringList found;
  for (const QString& n : QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
    // Names that are not numbers convert to 0 and are skipped along with the standard descriptors.
    if (n.toInt() <= 2) continue;
    char target[4096];
    const ssize_t length = ::readlink(QFile::encodeName(fds + n).constData(), target, sizeof target);
    const QString shown = length > 0 ? QFile::decodeName(QByteArray(target, static_cast<int>(length))) : QString();
    // The script and its record files can show up under the given path or its resolved form, so
    // both prefixes are excluded.
    if (shown.startsWith(path) || (!own.isEmpty() && shown.startsWith(own))) continue;
    found << n + QStringLiteral(" -> ") + shown;
  }
  return found;
}

void ReleaseStandIn(const QString& path) { WriteFile(path + ".release", {}); }

bool StandInRunning(const QString& path) {
  // The shell that runs the script has its path among its arguments.
  const QByteArray script = QFile::encodeName(path);
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    // Only numeric /proc entries are processes.
    if (!pid.front().isDigit()) continue;
    QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    // The command line's NUL-separated words must contain the script path exactly as a whole word.
    if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains(script)) return true;
  }
  return false;
}

QString HostileName() { return QStringLiteral("a b 'q' \"dq\" ;x; $(touch injected) `id` \\"); }

void WriteWindowsProgram(const QString& path, bool executable) {
  if (!WriteFile(path, QByteArray("MZ\x90\0", 4))) qFatal("cannot write %s", qPrintable(path));
  if (executable) QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
}

StandInFolder::StandInFolder(const QString& parent) : path_(parent + "/" + HostileName()) {
  if (!QDir().mkpath(path_)) qFatal("cannot make %s", qPrintable(path_));
}

StandInFolder::~StandInFolder() {
  for (const QString& p : held_) ReleaseStandIn(p);
}

QString StandInFolder::Add(const QString& name, const StandInOptions& options) {
  const QString p = path_ + "/" + name;
  WriteStandIn(p, options);
  if (options.holdUntilReleased) held_ << p;
  return p;
}

PathGuard::PathGuard(const QString& path) : previous_(qgetenv("PATH")) {
  qputenv("PATH", QFile::encodeName(path));
}
PathGuard::~PathGuard() { qputenv("PATH", previous_); }
