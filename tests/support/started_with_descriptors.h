// Starting a program with the descriptors a shell would give it: some of 0-2
// closed ("<&- >&- 2>&-"), others handed on at set numbers ("5<file"), and
// looking at the descriptors a running process holds.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

struct HandedDescriptor {
  int number;  // where the program finds it
  int ours;    // what it is in this process
};

// The program's process id, or -1. It gets our environment and whatever we
// have open without close-on-exec.
inline pid_t StartWithDescriptors(const std::string& program, const std::vector<std::string>& args,
                                  const std::vector<int>& closed, const std::vector<HandedDescriptor>& handed = {}) {
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) return -1;
  for (const HandedDescriptor& h : handed) ::posix_spawn_file_actions_adddup2(&actions, h.ours, h.number);
  for (const int fd : closed) ::posix_spawn_file_actions_addclose(&actions, fd);
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
  ::posix_spawn_file_actions_destroy(&actions);
  return failed == 0 ? pid : -1;
}

// Waits for the program to end, up to the bound, then kills it. Its exit
// code, or 1000 + the signal that ended it.
inline int WaitForEnd(pid_t pid, std::chrono::seconds bound = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  int status = 0;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
}

// What descriptor `number` of a process names ("/dev/null", "socket:[123]"),
// empty when it is not open.
inline std::string DescriptorTarget(pid_t pid, int number) {
  const std::string link = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(number);
  char target[4096];
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<size_t>(n)) : std::string();
}
