// The command scripts, run in a copy of the repository's layout whose set-up
// and programs are stand-ins that record how they were called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "plain_files.h"
#include "run_program.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kScripts = std::string(KESTRANO_FIXTURES) + "/../../scripts";

// A stand-in: writes its folder, its arguments and the two temporary folders
// it was given, one a line, to $RECORD; then leaves a file in each of these.
const std::string kRecorder =
    "#!/bin/sh\n"
    "{ pwd; for a in \"$@\"; do echo \"$a\"; done; } >> \"$RECORD\"\n"
    "for d in \"$XDG_RUNTIME_DIR\" \"$TMPDIR\"; do [ -d \"$d\" ] && echo \"$d\" >> \"$RECORD.folders\" && touch \"$d/left\"; done\n"
    "exit 0\n";

class ScriptsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(top.File("repo/scripts"));
    fs::create_directories(top.File("repo/build/release/bin"));
    fs::create_directories(top.File("bin"));
    fs::create_directories(top.File("elsewhere"));
    for (const char* script : {"run-editor.sh", "run-tests.sh"})
      fs::copy_file(kScripts + "/" + script, top.File("repo/scripts/" + std::string(script)));
    Put(top.File("repo/scripts/setup.sh"),
                   "kestrano_install_missing() { :; }\nkestrano_build() { :; }\nkestrano_ensure_test_locale() { :; }\n");
    Executable(top.File("repo/build/release/bin/Kestrano"));
    Executable(top.File("bin/ctest"));
  }
  void Executable(const std::string& path) {
    Put(path, kRecorder);
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add);
  }
  ProgramResult Run(const std::string& script, const std::vector<std::string>& args) {
    return RunProgram(top.File("repo/scripts/" + script), args, top.File("elsewhere"),
                      {.environment = {{"RECORD", top.File("record")},
                                       {"PATH", top.File("bin:") + std::string(std::getenv("PATH"))}}});
  }
  std::vector<std::string> Recorded(const std::string& name) {
    std::vector<std::string> lines;
    std::string text = Slurp(top.File(name));
    for (size_t at = 0; at < text.size();) {
      const size_t end = text.find('\n', at);
      lines.push_back(text.substr(at, end - at));
      at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
  }

  TempFolder top;
};

// "scripts/run-editor.sh car.3dp" opens the car.3dp of the folder it was started in.
TEST_F(ScriptsTest, EditorScriptOpensAProjectOfTheCallersFolder) {
  const ProgramResult r = Run("run-editor.sh", {"car.3dp"});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> record = Recorded("record");
  ASSERT_EQ(record.size(), 2u);
  EXPECT_EQ(record[1], top.File("elsewhere/car.3dp"));
  // Absolute paths, and options with their values, stay as they are.
  fs::create_directories(top.File("elsewhere/tracks"));
  Put(top.File("elsewhere/tracks/Oval.3DP"), "");
  fs::remove(top.File("record"));
  ASSERT_EQ(Run("run-editor.sh", {"-platform", "offscreen", "/srv/tracks/b.3dp", "tracks/Oval.3DP"}).exitCode, 0);
  EXPECT_EQ(Recorded("record"), (std::vector<std::string>{top.File("repo"), "-platform", "offscreen",
                                                          "/srv/tracks/b.3dp", top.File("elsewhere/tracks/Oval.3DP")}));
}

// The test command's temporary folders go when it ends, with what its tests left in them.
TEST_F(ScriptsTest, TestScriptRemovesTheTemporaryFoldersItMakes) {
  const ProgramResult r = Run("run-tests.sh", {});
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<std::string> folders = Recorded("record.folders");
  ASSERT_FALSE(folders.empty()) << "the tests were given no temporary folder";
  for (const std::string& folder : folders) EXPECT_FALSE(fs::exists(folder)) << folder;
}

// A repository of a tiny program whose benchmarks print the program's value.
// Its revisions: 1 and 2 have no benchmarks and differ in the value; the
// third, checked out, has benchmarks with helpers of their own, and one of
// them needs a header the program got only then.
class BenchScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(repo("scripts"));
    fs::copy_file(kScripts + "/run-bench.sh", repo("scripts/run-bench.sh"));
    Put(repo("scripts/setup.sh"),
        "KESTRANO_BENCH_PACKAGES=()\n"
        "kestrano_install_missing() { :; }\n"
        "kestrano_build() { local dir=$1; shift; cmake -S . -B \"$dir\" -G Ninja \"$@\" >/dev/null && "
        "cmake --build \"$dir\" >/dev/null; }\n");
    Put(repo("CMakeLists.txt"),
        "cmake_minimum_required(VERSION 3.25)\nproject(Tiny LANGUAGES CXX)\n"
        "option(KESTRANO_TESTS \"\" ON)\noption(KESTRANO_BENCH \"\" OFF)\n"
        "add_library(program STATIC program/value.cpp)\n"
        "target_include_directories(program PUBLIC ${CMAKE_SOURCE_DIR}/program)\n"
        "if(KESTRANO_BENCH AND EXISTS ${CMAKE_SOURCE_DIR}/bench)\n  add_subdirectory(bench)\nendif()\n");
    fs::create_directories(repo("program"));
    Put(repo("program/value.h"), "int Value();\n");
    Git({"init", "-q"});
    for (int value : {1, 2, 3}) {
      Put(repo("program/value.cpp"), "int Value() { return " + std::to_string(value) + "; }\n");
      if (value < 3) revisions.push_back(Commit("value " + std::to_string(value)));
    }
    Put(repo("program/newer.h"), "constexpr const char* kNewer = \"newer\";\n");
    fs::create_directories(repo("bench/support"));
    Put(repo("bench/support/label.h"), "constexpr const char* kLabel = \"value\";\n");
    Put(repo("bench/value.cpp"),
        "#include <cstdio>\n#include \"label.h\"\n#include \"value.h\"\n"
        "int main() { std::printf(\"%s %d\\n\", kLabel, Value()); }\n");
    Put(repo("bench/newer.cpp"), "#include <cstdio>\n#include \"newer.h\"\nint main() { std::puts(kNewer); }\n");
    Put(repo("bench/CMakeLists.txt"),
        "foreach(name value newer)\n"
        "  add_executable(bench_${name} ${name}.cpp)\n"
        "  target_include_directories(bench_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)\n"
        "  target_link_libraries(bench_${name} PRIVATE program)\n"
        "  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)\n"
        "endforeach()\n");
    Commit("benchmarks");
  }
  std::string repo(const std::string& name = {}) const { return top.File("repo/" + name); }
  ProgramResult Git(const std::vector<std::string>& args) {
    std::vector<std::string> all = {"-c", "user.name=Tester", "-c", "user.email=tester@example.org"};
    all.insert(all.end(), args.begin(), args.end());
    const ProgramResult r = RunProgram("/usr/bin/git", all, repo());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return r;
  }
  std::string Commit(const std::string& message) {
    Git({"add", "-A"});
    Git({"commit", "-q", "-m", message});
    std::string hash = Git({"rev-parse", "HEAD"}).out;
    return hash.substr(0, hash.find('\n'));
  }
  ProgramResult RunBench(const std::string& before) {
    return RunProgram(repo("scripts/run-bench.sh"), {"--before=" + before}, repo(), {.timeoutSeconds = 240});
  }

  TempFolder top;
  std::vector<std::string> revisions;
};

// Each benchmark runs on the older revision's build and then on this one; one
// that needs what the older program did not have yet runs on this one only.
TEST_F(BenchScriptTest, BenchmarksRunAgainstAnOlderRevisionAndWhatItLacksRunsOnlyNow) {
  const ProgramResult r = RunBench(revisions[1]);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("== bench_value, before (" + revisions[1] + ")\nvalue 2\n== bench_value, now\nvalue 3\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("== bench_newer, now\nnewer\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("bench_newer, before"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("do not build"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("only now: bench_newer\n"), std::string::npos) << r.out;
}

// A revision older than the one built before is built anew, not taken for it.
TEST_F(BenchScriptTest, AnOlderRevisionAfterANewerOneIsItsOwnBuild) {
  ASSERT_EQ(RunBench(revisions[1]).exitCode, 0);
  const ProgramResult r = RunBench(revisions[0]);
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_NE(r.out.find("== bench_value, before (" + revisions[0] + ")\nvalue 1\n"), std::string::npos) << r.out;
}

}  // namespace
