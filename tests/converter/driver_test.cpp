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

TEST(Trivexc, InputsThatGiveNoFileEndWithTheirOwnCodes) {
  struct Case {
    const char* what;
    std::string ase;
    int exitCode;
    const char* says;
  };
  const Case cases[] = {
      {"no face", "*COMMENT \"empty\"\r\n*GEOMOBJECT\r\n*MESH_VERTEX 0 1 2 3\r\n", 252, "no usable face"},
      {"a face with a missing corner",
       "*GEOMOBJECT\r\n*MESH_VERTEX 0 1 2 3\r\n*MESH_FACE 0 A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 "
       "*MESH_MTLID 1\r\n",
       252, "no usable face"},
      {"a corner beyond single precision",
       "*GEOMOBJECT\r\n*MESH_VERTEX 0 1 2 3\r\n*MESH_VERTEX 1 1 2 " + std::string(45, '9') +
           "\r\n*MESH_VERTEX 2 0 0 0\r\n*MESH_FACE 0 A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 "
           "*MESH_MTLID 1\r\n",
       250, "not a finite number"},
  };
  for (const Case& c : cases) {
    TempFolder cwd;
    WriteFileBytes(cwd / "in.ase", c.ase);
    WriteFileBytes(cwd / "out.3do", "older");
    const ProgramResult r = RunProgram(kTrivexc, {"in.ase", "out.3do"}, cwd.Path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(ReadFileBytes(cwd / "out.3do"), "older") << c.what;
    if (c.exitCode == 252) EXPECT_EQ(r.err.rfind("ARSE!\n", 0), 0u) << r.err;
    EXPECT_EQ(FolderEntries(cwd.Path()), (std::vector<std::string>{"in.ase", "out.3do", "trivexout.txt"}));
  }
}
