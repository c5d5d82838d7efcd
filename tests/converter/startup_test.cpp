// How trivexc starts: its restart for large pages, however it was started,
// and the threads it runs.
#include <elf.h>
#include <sched.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "large_pages.h"
#include "plain_files.h"
#include "run_program.h"
#include "temp_folder.h"

using trivex::PlanLargePageRestart;
using trivex::ProcessStart;

namespace {

const std::string kTrivexc = std::string(KESTRANO_BIN_DIR) + "/trivexc";
const std::string kProbe = KESTRANO_STARTUP_PROBE;
const std::string kBox = std::string(KESTRANO_FIXTURES) + "/ase/box.ase";
// The kernel's transparent huge page mode; the chosen mode is the bracketed word.
constexpr const char* kLargePageMode = "/sys/kernel/mm/transparent_hugepage/enabled";
constexpr const char* kTaskset = "/usr/bin/taskset";

// The dynamic loader an executable names in its program headers.
std::string Interpreter(const std::string& program) {
  const std::string elf = Slurp(program);
  Elf64_Ehdr header{};
  if (elf.size() < sizeof header) return {};
  std::memcpy(&header, elf.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  for (size_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment{};
    // Program headers start at e_phoff, one every e_phentsize bytes.
    const size_t at = header.e_phoff + i * header.e_phentsize;
    if (at + sizeof segment > elf.size()) return {};
    std::memcpy(&segment, elf.data() + at, sizeof segment);
    if (segment.p_type == PT_INTERP && segment.p_offset + segment.p_filesz <= elf.size()) {
      // p_filesz counts the zero byte, and the string stops there.
      return std::string(elf.c_str() + segment.p_offset);  // ends at its zero byte
    }
  }
  return {};
}

// Whether this machine hands out large pages, so that a restart is made.
bool MachineGivesLargePages() {
  const std::string mode = Slurp(kLargePageMode);
  // "always madvise [never]" gives false, so the probe is expected to print "start" only once.
  return mode.find("[always]") != std::string::npos || mode.find("[madvise]") != std::string::npos;
}

// A final newline adds no empty line: "a\nb\n" gives {"a", "b"}, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t begin = 0; begin < text.size();) {
    const size_t end = text.find('\n', begin);
    lines.push_back(text.substr(begin, end - begin));
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  return lines;
}

// The command line equals the arguments and the mode is madvise, so an unchanged start is planned,
// as the first case expects.
ProcessStart Ordinary() {
  ProcessStart s;
  s.args = {"trivexc", "in.ase", "out.3do"};
  s.commandLine = s.args;
  s.environment = {"HOME=/home/builder", "LANG=de_DE.UTF-8"};
  s.hugePages = "always [madvise] never";
  return s;
}

}  // namespace

TEST(LargePageRestart, IsPlannedOnlyWhenItCanBeMadeAsTheProgramWasStarted) {
  struct Case {
    const char* what;
    std::function<void(ProcessStart&)> change;
    std::optional<std::vector<std::string>> args;  // nothing: no restart
    std::vector<std::string> environment;          // when restarted
  };
  const std::vector<std::string> programArgs = {"trivexc", "in.ase", "out.3do"};
  const std::vector<std::string> withLargePages = {"HOME=/home/builder", "LANG=de_DE.UTF-8",
                                                   "GLIBC_TUNABLES=glibc.malloc.hugetlb=1"};
  // The restart reuses the command line, loader and its options included, and adds hugetlb=1 to
  // any other tunables, keeping the variable's place. No plan is expected when the command line is
  // unknown or differs from the arguments, when large pages are off or absent, when hugetlb is
  // already given, or under raised privileges.
  const Case cases[] = {
      {"started directly", [](ProcessStart&) {}, programArgs, withLargePages},
      {"large pages always given", [](ProcessStart& s) { s.hugePages = "[always] madvise never\n"; }, programArgs,
       withLargePages},
      {"large pages switched off", [](ProcessStart& s) { s.hugePages = "always madvise [never]\n"; }, std::nullopt, {}},
      {"no large pages in the system", [](ProcessStart& s) { s.hugePages = ""; }, std::nullopt, {}},
      {"through the loader",
       [](ProcessStart& s) { s.commandLine = {"/lib64/ld-linux-x86-64.so.2", "./trivexc", "in.ase", "out.3do"}; },
       std::vector<std::string>{"/lib64/ld-linux-x86-64.so.2", "./trivexc", "in.ase", "out.3do"}, withLargePages},
      {"through the loader, with options of its own",
       [](ProcessStart& s) {
         // args[0] is changed as --argv0 would change it, yet the plan still equals the command
         // line.
         s.args[0] = "converter";
         s.commandLine = {"/lib64/ld-linux-x86-64.so.2", "--argv0", "converter", "/opt/trivexc", "in.ase", "out.3do"};
       },
       std::vector<std::string>{"/lib64/ld-linux-x86-64.so.2", "--argv0", "converter", "/opt/trivexc", "in.ase",
                                "out.3do"},
       withLargePages},
      {"empty and blank arguments",
       [](ProcessStart& s) { s.args = s.commandLine = {"trivexc", "", "a b", "out.3do"}; },
       std::vector<std::string>{"trivexc", "", "a b", "out.3do"}, withLargePages},
      {"command line unknown", [](ProcessStart& s) { s.commandLine.clear(); }, std::nullopt, {}},
      {"command line other than the arguments", [](ProcessStart& s) { s.commandLine = {"trivexc", "x.ase", "out.3do"}; },
       std::nullopt, {}},
      {"other tunables kept, in their place",
       [](ProcessStart& s) { s.environment.insert(s.environment.begin() + 1, "GLIBC_TUNABLES=glibc.malloc.arena_max=2"); },
       programArgs,
       {"HOME=/home/builder", "GLIBC_TUNABLES=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", "LANG=de_DE.UTF-8"}},
      {"tunables empty", [](ProcessStart& s) { s.environment.push_back("GLIBC_TUNABLES="); }, programArgs,
       withLargePages},
      {"default allocator asked for",
       [](ProcessStart& s) { s.environment.push_back("GLIBC_TUNABLES=glibc.malloc.hugetlb=0"); }, std::nullopt, {}},
      {"large pages set already, among others",
       [](ProcessStart& s) { s.environment.push_back("GLIBC_TUNABLES=glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"); },
       std::nullopt, {}},
      {"tunables given twice",
       [](ProcessStart& s) {
         // Two GLIBC_TUNABLES entries: no restart is expected.
         s.environment.push_back("GLIBC_TUNABLES=glibc.malloc.arena_max=2");
         s.environment.push_back("GLIBC_TUNABLES=glibc.malloc.arena_max=4");
       },
       std::nullopt, {}},
      {"raised privileges", [](ProcessStart& s) { s.secure = true; }, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProcessStart start = Ordinary();
    c.change(start);
    const auto restart = PlanLargePageRestart(start);
    // Whether a plan is made is checked first; its contents are compared only when both sides have
    // one.
    ASSERT_EQ(restart.has_value(), c.args.has_value());
    if (!restart) continue;
    EXPECT_EQ(restart->args, *c.args);
    EXPECT_EQ(restart->environment, c.environment);
  }
}

// The restarted program gets the arguments it was started with and the
// whole environment of the moment, however it was started.
TEST(LargePageRestart, ArgumentsAndEnvironmentReachTheRestartedProgram) {
  // The probe's own loader, so the second case starts the probe as the loader's first argument.
  const std::string loader = Interpreter(kProbe);
  ASSERT_FALSE(loader.empty());
  // When a restart happens the probe runs twice, and its "start", printed before the restart,
  // appears twice.
  const bool restarts = MachineGivesLargePages();
  struct Case {
    const char* what;
    std::string program;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"directly", kProbe, {"restart", "in.ase", "", "a b"}},
      {"through the loader", loader, {kProbe, "restart", "in.ase", "", "a b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder cwd;
    const ProgramResult r =
        RunProgram(c.program, c.args, cwd.path(),
                   {.environment = {{"GLIBC_TUNABLES", "glibc.malloc.arena_max=4"}, {"PROBE_KEEP", "kept: yes"},
                                    {"PROBE_CHURNED", ""}}});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> starts, args, variables, rest;
    for (const std::string& line : Lines(r.out)) {
      (line == "start" ? starts : line.starts_with("arg ") ? args : line.starts_with("env ") ? variables : rest)
          .push_back(line);
    }
    EXPECT_EQ(starts.size(), restarts ? 2u : 1u) << r.out;
    // Empty and blank arguments arrive once each, in order, after the restart.
    EXPECT_EQ(args, (std::vector<std::string>{"arg 'in.ase'", "arg ''", "arg 'a b'"}));
    // Sorted, since the order of the environment is not part of what is checked.
    std::sort(variables.begin(), variables.end());
    // PROBE_CHURNED=1 is set by Churn before the restart, so the restarted probe does not churn
    // again.
    EXPECT_EQ(variables, (std::vector<std::string>{
                             "env GLIBC_TUNABLES=glibc.malloc.arena_max=4" +
                                 std::string(restarts ? ":glibc.malloc.hugetlb=1" : ""),
                             "env PROBE_CHURNED=1", "env PROBE_KEEP=kept: yes"}));
    // Churn sets 200 variables and unsets the even ones, leaving 100. Seeing all 100 after the
    // restart shows the environment was taken as it stood then, not as the probe started.
    EXPECT_EQ(rest, std::vector<std::string>{"churned 100"});
  }
}

TEST(LargePageRestart, TrivexcStartedThroughTheLoaderWritesWhatADirectRunWrites) {
  const std::string loader = Interpreter(kTrivexc);
  ASSERT_FALSE(loader.empty());
  TempFolder cwd;
  const ProgramResult direct = RunProgram(kTrivexc, {kBox, "direct.3do"}, cwd.path());
  ASSERT_EQ(direct.exitCode, 0) << direct.err;
  const ProgramResult loaded = RunProgram(loader, {kTrivexc, kBox, "loaded.3do"}, cwd.path());
  // The loader run must also print nothing on standard error.
  EXPECT_EQ(loaded.exitCode, 0) << loaded.err;
  EXPECT_EQ(loaded.err, "");
  EXPECT_TRUE(Slurp(cwd.File("loaded.3do")) == Slurp(cwd.File("direct.3do")));
}

// As taskset or a container limits the CPUs, so many threads work: the
// caller and one worker less than the CPUs.
TEST(TaskPool, StartsAWorkerForEveryCpuItMayUseButOne) {
  cpu_set_t own;
  CPU_ZERO(&own);
  // The CPUs this test may use, as taskset or a container limited them.
  ASSERT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
  std::vector<int> cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c) {
    if (CPU_ISSET(c, &own)) cpus.push_back(c);
  }
  // Tries one CPU, two, and all of them. With one or two CPUs, a size repeats and that case simply
  // runs twice.
  for (size_t allowed : {size_t{1}, size_t{2}, cpus.size()}) {
    if (allowed > cpus.size()) continue;
    std::string list;
    // The first allowed CPUs as a list, for example "0,1".
    for (size_t k = 0; k < allowed; ++k) list += (k ? "," : "") + std::to_string(cpus[k]);
    SCOPED_TRACE("CPUs " + list);
    TempFolder cwd;
    const ProgramResult r = RunProgram(kTaskset, {"-c", list, kProbe, "workers"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The probe counts entries of /proc/self/task before and after the pool starts. One CPU gives
    // 0 workers, and four give 3.
    EXPECT_EQ(r.out, std::to_string(allowed - 1) + "\n");
  }
}
