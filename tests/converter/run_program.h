// Runs a built program with an argument vector in a given folder and
// collects its exit code and output.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

struct ProgramResult {
  int exitCode = -1;  // as the parent sees it, 0..255; 1000 + the signal that ended it
  std::string out;
  std::string err;
};

struct ProgramOptions {
  // Variables set for the program; an empty value removes the variable.
  std::vector<std::pair<std::string, std::string>> environment{};
  // RLIMIT_AS of the program in bytes; 0 leaves it as ours.
  uint64_t addressSpace = 0;
  // When above 0 (and we are root), the program runs as this user, in the
  // group of the same number unless `group` names another, and in the
  // supplementary groups listed.
  uid_t user = 0;
  gid_t group = 0;
  std::vector<gid_t> groups{};
  // A program still running then is killed, so a hang fails instead of blocking.
  int timeoutSeconds = 60;
  // RLIMIT_FSIZE of the program in bytes (ulimit -f); 0 leaves it as ours.
  uint64_t fileSizeLimit = 0;
  // Standard output: a pipe whose bytes become `out`, or, when a path is
  // given, that file opened for appending (as ">>" opens it).
  bool outputThroughPipe = false;
  // With outputThroughPipe: the pipe's reader is gone before the program writes.
  bool readerGone = false;
  std::string appendOutputTo{};
  // Descriptors 0-2 that the program finds closed (">&-").
  std::vector<int> closed{};
  // System calls that fail in the program with the error given, whatever they would do.
  std::vector<std::pair<long, int>> failingCalls{};
  // Run once while the program runs, as soon as its standard error holds
  // `whenErrorHolds`.
  std::string whenErrorHolds{};
  std::function<void()> then{};
};

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& folder, const ProgramOptions& options = {});
