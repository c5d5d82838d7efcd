// The command scripts, run in a copy of the repository's layout whose set-up
// and programs are stand-ins that record how they were called.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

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

}  // namespace
