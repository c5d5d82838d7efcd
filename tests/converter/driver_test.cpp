/*
 * Runs the trivexc converter as a child process, each case in a fresh temporary folder, and checks
 * its exit code, its output and error text, and the files it leaves behind. Cases cover too few
 * paths, missing and hostile inputs, a report file that is a folder or a link, a capped address
 * space, the memory budget given by option and by environment variable, and writing into a folder
 * that takes no new file. Most cases first put an "older" 3DO file in place, so that a failing run
 * can be shown to leave it untouched. Inputs are ASE text built here: triangles scattered at
 * random through a cube, or triangles side by side in one plane.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>

#include "input_file.h"
#include "memory_budget.h"
#include "plain_files.h"
#include "run_program.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kTrivexc = std::string(KESTRANO_BIN_DIR) + "/trivexc";
// Built without the sanitizers, which cannot run under a small address-space limit.
const std::string kPlainTrivexc = KESTRANO_PLAIN_TRIVEXC;
const std::string kBox = std::string(KESTRANO_FIXTURES) + "/ase/box.ase";
// A user that owns none of the test's files, for runs that must meet file permissions.
constexpr uid_t kNobody = 65534;
// Longer than any message about one input needs.
constexpr size_t kBoundedMessage = 400;

// Triangles across the whole of a cube: nearly every plane cuts nearly every
// triangle, so the BSP tree grows without bounds worth waiting for.
std::string CrossingTriangles(int count) {
  // The fixed seed 7 makes every run build the same file, so a failure repeats.
  std::mt19937 rng(7);
  // rng() % 201 is 0 to 200, so each coordinate is an integer from -100 to 100; a draw of 305
  // gives 104 - 100 = 4.
  auto coordinate = [&] { return std::to_string(static_cast<int>(rng() % 201) - 100); };
  std::string ase = "*GEOMOBJECT {\r\n";
  // Three vertices per face, so face f uses 3f, 3f+1 and 3f+2 and no corner is shared.
  for (int v = 0; v < 3 * count; ++v) {
    ase += "*MESH_VERTEX " + std::to_string(v) + " " + coordinate() + " " + coordinate() + " " + coordinate() + "\r\n";
  }
  for (int f = 0; f < count; ++f) {
    ase += "*MESH_FACE " + std::to_string(f) + " A: " + std::to_string(3 * f) + " B: " + std::to_string(3 * f + 1) +
           " C: " + std::to_string(3 * f + 2) + " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 0 *MESH_MTLID 0\r\n";
  }
  return ase + "}\r\n";
}

// Runs that must not see a budget set in the test's own environment.
ProgramOptions WithoutBudget() { return {.environment = {{trivex::kMemoryBudgetVariable, ""}}}; }

}  // namespace

TEST(Trivexc, FewerThanTwoPathsPrintUsageAndCreateNothing) {
  // The last case has two arguments but only one path, since an option is not a path.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"only.ase"}, {"--stats", "x.ase"}}) {
    TempFolder cwd;
    const ProgramResult r = RunProgram(kTrivexc, args, cwd.path());
    // 248 is -8 as seen through the low 8 bits that an exit status keeps.
    EXPECT_EQ(r.exitCode, 248);
    EXPECT_NE(r.err.find("usage: trivexc"), std::string::npos);
    // An empty folder shows that not even the report file is made.
    EXPECT_TRUE(cwd.Entries().empty());
  }
}

TEST(Trivexc, MissingInputEndsWithMinusTwoAndAnEmptyReport) {
  TempFolder cwd;
  const ProgramResult r = RunProgram(kTrivexc, {"missing.ase", "out.3do"}, cwd.path());
  // An exit of -2 arrives as 254, by the same low 8 bits.
  EXPECT_EQ(r.exitCode, 254);
  EXPECT_EQ(r.out, "Error opening file: 'missing.ase'\n");
  EXPECT_NE(r.err.find("missing.ase"), std::string::npos);
  // The report exists yet is empty, since it is created before the input is opened.
  EXPECT_EQ(cwd.Entries(), std::set<std::string>{"trivexout.txt"});
  EXPECT_EQ(Slurp(cwd.File("trivexout.txt")), "");
}

TEST(Trivexc, UncreatableReportEndsWithMinusOneBeforeTouchingTheInput) {
  TempFolder cwd;
  // A folder under the report's name makes creating the report fail.
  std::filesystem::create_directory(cwd.File("trivexout.txt"));
  const ProgramResult r = RunProgram(kTrivexc, {"missing.ase", cwd.File("out.3do")}, cwd.path());
  EXPECT_EQ(r.exitCode, 255);
  EXPECT_EQ(r.out, "could not open output file 'trivexc.txt'\n");
  // The absence of out.3do shows that the run stopped at the report.
  EXPECT_FALSE(fs::exists(cwd.File("out.3do")));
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
    Put(cwd.File("in.ase"), c.ase);
    // Existing content that a refused input must leave exactly as it was.
    Put(cwd.File("out.3do"), "older");
    const ProgramResult r = RunProgram(kTrivexc, {"in.ase", "out.3do"}, cwd.path());
    EXPECT_EQ(r.exitCode, c.exitCode) << c.what;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
    EXPECT_EQ(Slurp(cwd.File("out.3do")), "older") << c.what;
    if (c.exitCode == 252) {
      // rfind with start 0 only matches at the front, so the message must begin with this prefix.
      EXPECT_EQ(r.err.rfind("ARSE!\n", 0), 0u) << r.err;
    }
    // There is no fourth entry, so a failed run leaves no temporary or partial file.
    EXPECT_EQ(cwd.Entries(), (std::set<std::string>{"in.ase", "out.3do", "trivexout.txt"}));
  }
}

TEST(Trivexc, ReportFileIsNeverOpenedThroughALink) {
  // One link points to an existing file and one to a missing file; writing through either is
  // refused.
  for (const char* pointsTo : {"precious.txt", "created.txt"}) {
    SCOPED_TRACE(pointsTo);
    TempFolder cwd;
    Put(cwd.File("precious.txt"), "precious");
    // A relative target resolves inside cwd, next to the link.
    fs::create_symlink(pointsTo, cwd.File("trivexout.txt"));
    const ProgramResult r = RunProgram(kTrivexc, {kBox, "out.3do"}, cwd.path());
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.out, "could not open output file 'trivexc.txt'\n");
    EXPECT_NE(r.err.find("symbolic link"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(cwd.File("precious.txt")), "precious");
    // No created.txt appears, so the dangling link was not followed to create its target.
    EXPECT_EQ(cwd.Entries(), (std::set<std::string>{"precious.txt", "trivexout.txt"}));
  }
}

// Input hostile by its kind or size is refused before it is read, at once,
// with a message of normal size; an older 3DO file stays as it was.
TEST(Trivexc, HostileInputsAreRefusedPromptlyWithABoundedMessage) {
  struct Case {
    const char* what;
    std::function<std::string(const TempFolder&)> make;  // returns the input path
    int exitCode;
  };
  const Case cases[] = {
      {"FIFO without a writer",
       [](const TempFolder& f) {
         EXPECT_EQ(::mkfifo(f.File("in.ase").c_str(), 0600), 0);
         return f.File("in.ase");
       },
       254},
      {"endless device", [](const TempFolder&) { return std::string("/dev/zero"); }, 254},
      {"folder", [](const TempFolder& f) { return f.path(); }, 254},
      {"file larger than any object's",
       [](const TempFolder& f) {
         Put(f.File("in.ase"), "*GEOMOBJECT\r\n");
         // One byte over the limit is enough for the input to be refused unread.
         fs::resize_file(f.File("in.ase"), trivex::kMaxInputBytes + 1);  // sparse: takes no room on the disk
         return f.File("in.ase");
       },
       254},
      {"a 1 MB line and no face",
       [](const TempFolder& f) {
         // Two lines of 1,048,576 characters each, an unclosed quote and a vertex line with no
         // numbers, and no face at all: the run ends with 252, yet its message stays short.
         Put(f.File("in.ase"), "*BITMAP \"" + std::string(1 << 20, 'x') + "\r\n*MESH_VERTEX " +
                                          std::string(1 << 20, '9') + "\r\n");
         return f.File("in.ase");
       },
       252},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder cwd;
    const std::string input = c.make(cwd);
    Put(cwd.File("out.3do"), "older");
    // A run that blocks, as opening a FIFO with no writer can, is cut off after 20 seconds rather
    // than stalling the suite.
    const ProgramResult r = RunProgram(kTrivexc, {input, "out.3do"}, cwd.path(), {.timeoutSeconds = 20});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode == 254) {
      EXPECT_EQ(r.out, "Error opening file: '" + input + "'\n");
    }
    EXPECT_FALSE(r.err.empty());
    // Printing at most 1000 characters keeps a failing report readable.
    EXPECT_LT(r.err.size(), kBoundedMessage) << r.err.substr(0, 1000);
    EXPECT_EQ(Slurp(cwd.File("out.3do")), "older");
  }
}

TEST(Trivexc, RunningOutOfMemoryEndsWithMinusSevenAndKeepsTheOlderFile) {
  TempFolder cwd;
  // 1000 scattered triangles make the BSP tree outgrow the address-space cap set below.
  Put(cwd.File("in.ase"), CrossingTriangles(1000));
  Put(cwd.File("out.3do"), "older");
  // Clears any budget in the environment, so that the address-space cap, and not a budget, ends
  // the run.
  ProgramOptions limited = WithoutBudget();
  limited.addressSpace = 256 * trivex::kMiB;
  const ProgramResult r = RunProgram(kPlainTrivexc, {"in.ase", "out.3do"}, cwd.path(), limited);
  // 249 is -7 in the low 8 bits.
  EXPECT_EQ(r.exitCode, 249) << r.err;
  EXPECT_NE(r.err.find("out of memory"), std::string::npos) << r.err;
  EXPECT_EQ(Slurp(cwd.File("out.3do")), "older");
  EXPECT_EQ(cwd.Entries(), (std::set<std::string>{"in.ase", "out.3do", "trivexout.txt"}));
}

TEST(Trivexc, MemoryBudgetBoundsTheSplitting) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::string variable;  // TRIVEXC_MEMORY_BUDGET, empty: unset
    std::string input;
    int exitCode;
    const char* says;
  };
  // The option always wins: a variable that is too large, zero or not a number is ignored when the
  // option is given, and a bad variable fails with 248 only when there is no option.
  const Case cases[] = {
      {"option", {"--memory-budget=16"}, "", "soup.ase", 249, "memory budget 16 MiB"},
      {"variable", {}, "16", "soup.ase", 249, "memory budget 16 MiB"},
      {"option over variable", {"--memory-budget=16"}, "100000", "soup.ase", 249, "memory budget 16 MiB"},
      {"option over a variable that is no number", {"--memory-budget=16"}, "lots", "soup.ase", 249,
       "memory budget 16 MiB"},
      {"option over a variable of zero", {"--memory-budget=16"}, "0", "soup.ase", 249, "memory budget 16 MiB"},
      {"option over a variable too large", {"--memory-budget=16"}, "99999999999999999999", "soup.ase", 249,
       "memory budget 16 MiB"},
      {"variable no number, with a budget the object fits in", {"--memory-budget=64"}, "2G", kBox, 0, ""},
      {"option no number over a good variable", {"--memory-budget=lots"}, "16", kBox, 248, "whole number of MiB"},
      {"a budget the object fits in", {"--memory-budget=16"}, "", kBox, 0, ""},
      {"no whole number", {"--memory-budget=2G"}, "", kBox, 248, "whole number of MiB"},
      {"zero", {"--memory-budget=0"}, "", kBox, 248, "whole number of MiB"},
      {"variable no number", {}, "lots", kBox, 248, "TRIVEXC_MEMORY_BUDGET='lots'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder cwd;
    // 200 scattered triangles split past a 16 MiB budget, while the box fixture fits in it.
    Put(cwd.File("soup.ase"), CrossingTriangles(200));
    Put(cwd.File("out.3do"), "older");
    std::vector<std::string> args = c.options;
    // The paths come after the options.
    args.insert(args.end(), {c.input, "out.3do"});
    const ProgramResult r =
        RunProgram(kTrivexc, args, cwd.path(), {.environment = {{trivex::kMemoryBudgetVariable, c.variable}}});
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    // The older content stays exactly when the run fails.
    EXPECT_EQ(Slurp(cwd.File("out.3do")) == "older", c.exitCode != 0);
  }
}

// Triangles side by side in one plane: nothing splits, every polygon stays.
std::string FlatTriangles(int count) {
  // Each row has 200 quads and so 201 vertices, spaced 4 units apart.
  constexpr int kRow = 200;  // quads
  // Rounds up: 80000 triangles are 40000 quads, which fill 200 rows.
  const int rows = (count / 2 + kRow - 1) / kRow;
  std::string ase = "*GEOMOBJECT {\r\n";
  // j runs up to and including rows, because a row of quads needs a line of vertices on both
  // sides; 200 rows use 201 lines.
  for (int j = 0; j <= rows; ++j) {
    for (int i = 0; i <= kRow; ++i) {
      ase += "*MESH_VERTEX " + std::to_string(j * (kRow + 1) + i) + " " + std::to_string(4 * i) + " " +
             std::to_string(4 * j) + " 0\r\n";
    }
  }
  for (int f = 0; f < count; ++f) {
    // q is the quad, a its corner with the lowest x and y, b the next corner along x, c the one
    // above a and d the one above b; for q = 201, a = 1·201 + 1 = 202, b = 203, c = 403 and d =
    // 404.
    const int q = f / 2, a = q / kRow * (kRow + 1) + q % kRow, b = a + 1, c = a + kRow + 1, d = c + 1;
    // Both triangles, a-c-d and a-d-b, turn the same way, so all faces lie in z = 0 and face
    // alike.
    const int corners[2][3] = {{a, c, d}, {a, d, b}};
    const int* k = corners[f % 2];
    ase += "*MESH_FACE " + std::to_string(f) + " A: " + std::to_string(k[0]) + " B: " + std::to_string(k[1]) +
           " C: " + std::to_string(k[2]) + " AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 0 *MESH_MTLID 0\r\n";
  }
  return ase + "}\r\n";
}

// The budget is held against what the run takes, not against a guess per
// polygon: 80,000 polygons that stay as they are take some 40 MiB.
TEST(Trivexc, MemoryBudgetRefusesOnlyWhatNeedsMore) {
  struct Case {
    int budgetMiB;
    int exitCode;
  };
  TempFolder cwd;
  Put(cwd.File("flat.ase"), FlatTriangles(80000));
  // The roughly 40 MiB these polygons take fits within 64 and 400 MiB but not within 24.
  for (const Case c : {Case{64, 0}, Case{400, 0}, Case{24, 249}}) {
    SCOPED_TRACE(c.budgetMiB);
    Put(cwd.File("out.3do"), "older");
    const std::string budget = "--memory-budget=" + std::to_string(c.budgetMiB);
    // Sanitizers take memory of their own on every allocation.
    const ProgramResult r = RunProgram(kPlainTrivexc, {budget, "flat.ase", "out.3do"}, cwd.path(), WithoutBudget());
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    if (c.exitCode == 0) {
      // A good run writes nothing to standard error.
      EXPECT_EQ(r.err, "");
      EXPECT_NE(Slurp(cwd.File("out.3do")), "older");
    } else {
      EXPECT_NE(r.err.find("memory budget " + std::to_string(c.budgetMiB) + " MiB"), std::string::npos) << r.err;
      EXPECT_EQ(Slurp(cwd.File("out.3do")), "older");
    }
  }
}

// A folder that takes no new file, holding a 3DO file its user may write:
// the file is rewritten in place, once the whole content is ready.
TEST(Trivexc, ReadOnlyFolderGetsItsWritableFileRewrittenInPlace) {
  TempFolder top;
  // The expected bytes come from an ordinary run in a writable folder.
  const std::string expected = [&] {
    const ProgramResult r = RunProgram(kTrivexc, {kBox, "expected.3do"}, top.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    return Slurp(top.File("expected.3do"));
  }();
  // Run as another user when we are root, whom permissions would not stop.
  fs::copy_file(kTrivexc, top.File("trivexc"));
  fs::copy_file(kBox, top.File("in.ase"));
  fs::create_directories(top.File("cwd"));
  fs::create_directories(top.File("locked"));
  Put(top.File("locked/object.3do"), "older");
  // Others may enter and read top but not write in it.
  fs::permissions(top.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  // cwd is writable by all, so the report file can be made there.
  fs::permissions(top.File("cwd"), fs::perms::all);
  // The 3DO file itself stays writable by anyone.
  fs::permissions(top.File("locked/object.3do"), fs::perms::all);
  // No one may write in locked, so no new or temporary file can be made there.
  fs::permissions(top.File("locked"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  struct stat before {};
  // Records the inode before the run, to compare with the one after.
  ASSERT_EQ(::stat(top.File("locked/object.3do").c_str(), &before), 0);

  ProgramOptions asUser = WithoutBudget();
  asUser.user = kNobody;
  // The leak checker's suppressions may lie where that user cannot read them.
  asUser.environment.insert(asUser.environment.end(), {{"LSAN_OPTIONS", ""}, {"ASAN_OPTIONS", "detect_leaks=0"}});
  const ProgramResult r =
      RunProgram(top.File("trivexc"), {top.File("in.ase"), top.File("locked/object.3do")}, top.File("cwd"), asUser);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(Slurp(top.File("locked/object.3do")), expected);
  struct stat after {};
  ASSERT_EQ(::stat(top.File("locked/object.3do").c_str(), &after), 0);
  // The same inode shows that the file was rewritten, not replaced by another file.
  EXPECT_EQ(after.st_ino, before.st_ino);
  // No temporary file is left beside it.
  EXPECT_EQ(top.Entries("locked"), std::set<std::string>{"object.3do"});

  // Without a file there, there is nothing to write in place.
  const ProgramResult refused =
      RunProgram(top.File("trivexc"), {top.File("in.ase"), top.File("locked/new.3do")}, top.File("cwd"), asUser);
  // 253 is -3 in the low 8 bits, the same code the driver gives for an output it cannot open.
  EXPECT_EQ(refused.exitCode, 253) << refused.err;
  EXPECT_EQ(top.Entries("locked"), std::set<std::string>{"object.3do"});
}
