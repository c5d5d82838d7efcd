/*
 * Starts a program in a forked child with standard input on /dev/null, standard output on a
 * capture file, a pipe or a file opened for appending, and standard error on a capture file. The
 * child also moves into the given folder, sets resource limits, may switch user, and keeps only
 * descriptors 0-2 before exec. The parent polls every 5 ms until the child ends. Each round it
 * drains the pipe, runs `then` once when the awaited text appears on standard error, and kills the
 * child at the deadline.
 */
#include "run_program.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <utility>

#include "failing_calls.h"
#include "plain_files.h"
#include "temp_folder.h"

extern char** environ;

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& folder, const ProgramOptions& options) {
  // The out and err capture files live here and are read only after the child has ended.
  TempFolder capture;
  const std::string outPath = capture.File("out"), errPath = capture.File("err");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> variables;
  for (char** e = environ; *e; ++e) {
    const std::string_view v = *e;
    // Matching on "NAME=" drops only that exact variable: setting PATH leaves PATHX inherited.
    const bool replaced = std::any_of(options.environment.begin(), options.environment.end(),
                                      [&](const auto& set) { return v.starts_with(set.first + "="); });
    if (!replaced) variables.emplace_back(v);
  }
  for (const auto& [name, value] : options.environment) {
    // An empty value adds nothing, so {"PROBE_CHURNED", ""} only removes the inherited entry.
    if (!value.empty()) variables.push_back(name + "=" + value);
  }
  std::vector<char*> envp;
  for (auto& v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  const rlimit space{options.addressSpace, options.addressSpace};
  const rlimit fileSize{options.fileSizeLimit, options.fileSizeLimit};
  // Without root, `user` is ignored and the program runs as we do.
  const bool switchUser = options.user > 0 && ::geteuid() == 0;
  const gid_t group = options.group > 0 ? options.group : static_cast<gid_t>(options.user);
  int pipeEnds[2] = {-1, -1};
  // O_CLOEXEC closes both originals at exec; the write end survives only as the dup2 copy on
  // descriptor 1.
  if (options.outputThroughPipe && ::pipe2(pipeEnds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");

  // Between fork and exec the child calls only what is safe in a child of a
  // threaded process.
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("cannot start " + program);
  if (pid == 0) {
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = options.outputThroughPipe         ? pipeEnds[1]
                    : !options.appendOutputTo.empty() ? ::open(options.appendOutputTo.c_str(), O_WRONLY | O_APPEND | O_CREAT, 0644)
                                                      : ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Any setup failure ends the child with 126. The folder is entered before the user switch, and
    // groups are set before setuid, which would otherwise forbid changing them.
    if (in < 0 || out < 0 || err < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0 ||
        ::chdir(folder.c_str()) != 0 || (options.addressSpace > 0 && ::setrlimit(RLIMIT_AS, &space) != 0) ||
        (options.fileSizeLimit > 0 && ::setrlimit(RLIMIT_FSIZE, &fileSize) != 0) ||
        (switchUser && (::setgroups(options.groups.size(), options.groups.data()) != 0 || ::setgid(group) != 0 ||
                        ::setuid(options.user) != 0))) {
      ::_exit(126);
    }
    // The program gets 0-2 and nothing else of ours (nor of whoever started us).
    ::close_range(3, ~0u, 0);
    // Closed after close_range, so a listed 0, 1 or 2 is what the program finds closed.
    for (const int fd : options.closed) ::close(fd);
    // 125 and 127 keep a failed call setup and a failed exec apart from the program's own codes.
    if (!options.failingCalls.empty() && !FailSystemCalls(options.failingCalls)) ::_exit(125);
    ::execve(program.c_str(), argv.data(), envp.data());
    ::_exit(127);
  }
  std::string piped;
  // Reads until end of file, or until the nonblocking read reports nothing available yet.
  const auto drainPipe = [&] {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0) piped.append(buffer, static_cast<size_t>(n));
  };
  // Our write end is closed so that end of file comes once the child's copy closes. With
  // readerGone, the read end is closed before the child writes, and -1 marks it gone.
  if (options.outputThroughPipe) {
    ::close(pipeEnds[1]);
    ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    if (options.readerGone) ::close(std::exchange(pipeEnds[0], -1));
  }
  // With nothing awaited, `then` is never called.
  bool thenRun = options.whenErrorHolds.empty();
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    // Draining each round keeps a child that writes more than the pipe holds from blocking until
    // the deadline.
    if (options.outputThroughPipe && pipeEnds[0] >= 0) drainPipe();
    if (!thenRun && Slurp(errPath).find(options.whenErrorHolds) != std::string::npos) {
      thenRun = true;
      if (options.then) options.then();
    }
    // A killed child reports 1000 + 9.
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ProgramResult result;
  // For example, _exit(251) gives 251 and death by SIGKILL gives 1009.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
  if (options.outputThroughPipe && pipeEnds[0] >= 0) {
    ::fcntl(pipeEnds[0], F_SETFL, 0);
    drainPipe();
    ::close(pipeEnds[0]);
  }
  result.out = options.outputThroughPipe ? piped : Slurp(outPath);
  result.err = Slurp(errPath);
  return result;
}
