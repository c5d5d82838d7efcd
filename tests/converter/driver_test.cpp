#include <gtest/gtest.h>

#include <filesystem>

#include "run_program.h"

namespace {

const std::string kTrivexc = std::string(KESTRANO_BIN_DIR) + "/trivexc";

}  // namespace

TEST(Trivexc, FewerThanTwoPathsPrintUsageAndCreateNothing) {
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"only.ase"}, {"--stats", "x.ase"}}) {
    TempFolder cwd;
    const ProgramResult r = RunProgram(kTrivexc, args, cwd.Path());
    EXPECT_EQ(r.exitCode, 248);
    EXPECT_NE(r.err.find("usage: trivexc"), std::string::npos);
    EXPECT_TRUE(FolderEntries(cwd.Path()).empty());
  }
}

TEST(Trivexc, MissingInputEndsWithMinusTwoAndAnEmptyReport) {
  TempFolder cwd;
  const ProgramResult r = RunProgram(kTrivexc, {"missing.ase", "out.3do"}, cwd.Path());
  EXPECT_EQ(r.exitCode, 254);
  EXPECT_EQ(r.out, "Error opening file: 'missing.ase'\n");
  EXPECT_NE(r.err.find("missing.ase"), std::string::npos);
  EXPECT_EQ(FolderEntries(cwd.Path()), std::vector<std::string>{"trivexout.txt"});
  EXPECT_EQ(ReadFileBytes(cwd / "trivexout.txt"), "");
}

TEST(Trivexc, UncreatableReportEndsWithMinusOneBeforeTouchingTheInput) {
  TempFolder cwd;
  std::filesystem::create_directory(cwd / "trivexout.txt");
  const ProgramResult r = RunProgram(kTrivexc, {"missing.ase", cwd / "out.3do"}, cwd.Path());
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.out, "could not open output file 'trivexc.txt'\n");
  EXPECT_FALSE(FileExists(cwd / "out.3do"));
}
