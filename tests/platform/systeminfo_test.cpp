/*
 * Tests the parsers of cpuinfo and meminfo text, the facts read from the running system, and how a
 * shared library's real path and version numbers are found from a path or from a dlopen handle.
 * The parser tests feed fixed text, while the others use this machine, a temporary folder with
 * files and a symbolic link, and libGLU when it is installed.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "plain_files.h"
#include "systeminfo.h"
#include "temp_folder.h"

namespace {

using platform::LibraryFacts;

TEST(SystemInfoTest, CpuModelIsTheFirstModelName) {
  struct Case {
    const char* cpuinfo;
    const char* model;
  } cases[] = {
      {"processor\t: 0\nvendor_id\t: GenuineIntel\nmodel\t\t: 85\nmodel name\t: Intel(R) Xeon(R) CPU @ 2.20GHz\n"
       "\nprocessor\t: 1\nmodel name\t: Other\n",
       "Intel(R) Xeon(R) CPU @ 2.20GHz"},
      // "model" alone is not "model name"; processors without one (some ARM kernels) give none.
      {"processor\t: 0\nmodel\t\t: 85\nBogoMIPS\t: 48.00\n", ""},
      {"", ""},
      {"model name:   spaced   \r\n", "spaced"},
  };
  // Only the first "model name" line counts, its value trimmed of blanks and a trailing carriage
  // return; input with no such line, or empty input, gives an empty string.
  for (const Case& c : cases) EXPECT_EQ(platform::CpuModelFromCpuInfo(c.cpuinfo), c.model) << c.cpuinfo;
}

TEST(SystemInfoTest, MemoryTotalAndAvailableInKilobytes) {
  struct Case {
    const char* meminfo;
    bool ok;
    long long total, available;
  } cases[] = {
      {"MemTotal:       16318412 kB\nMemFree:         1000000 kB\nMemAvailable:   12000000 kB\n", true,
       16318412, 12000000},
      // Kernels before MemAvailable: the free memory counts.
      {"MemTotal: 2048 kB\nMemFree: 512 kB\n", true, 2048, 512},
      {"MemTotal: 2048 kB\n", true, 2048, 2048},
      {"MemAvailable: 12 kB\n", false, 0, 0},
      {"MemTotal: lots\n", false, 0, 0},
      // More available than there is would give a negative load.
      {"MemTotal: 100 kB\nMemAvailable: 150 kB\n", true, 100, 100},
  };
  // Failure leaves both at 0; available falls back to MemFree, then to the total, and is capped at
  // the total, as with 150 of 100 giving 100.
  for (const Case& c : cases) {
    long long total = 0, available = 0;
    EXPECT_EQ(platform::MemoryFromMemInfo(c.meminfo, total, available), c.ok) << c.meminfo;
    EXPECT_EQ(total, c.total) << c.meminfo;
    EXPECT_EQ(available, c.available) << c.meminfo;
  }
}

TEST(SystemInfoTest, ThisMachineHasANameAndMemory) {
  const platform::SystemFacts facts = platform::ReadSystemFacts();
  EXPECT_EQ(facts.SystemName, "Linux");
  EXPECT_FALSE(facts.Release.empty());
  EXPECT_GT(facts.MemTotalKB, 0);
  EXPECT_LE(facts.MemAvailableKB, facts.MemTotalKB);
}

TEST(SystemInfoTest, LibraryVersionComesFromTheRealFileName) {
  TempFolder dir;
  auto make = [&](const std::string& name) {
    Put(dir.File(name), "x");
    return dir.File(name);
  };
  const std::string real = make("libFake.so.2.5.11");
  // libFake.so.2 is a link, so the path is resolved to the real file before the version is read
  // from its name: 2.5.11, with the missing fourth number as 0.
  std::filesystem::create_symlink(real, dir.File("libFake.so.2"));
  struct Case {
    std::string path;
    std::string realPath;
    bool hasVersion;
    std::array<int, 4> version;
  } cases[] = {
      {dir.File("libFake.so.2"), real, true, {2, 5, 11, 0}},
      {make("libFive.so.1.2.3.4.5"), dir.File("libFive.so.1.2.3.4.5"), true, {1, 2, 3, 4}},
      {make("libPlain.so"), dir.File("libPlain.so"), false, {}},
      {make("libOdd.so.1.x"), dir.File("libOdd.so.1.x"), false, {}},
      {dir.File("missing.so.1"), "", false, {}},
  };
  // At most four numbers are kept, so 1.2.3.4.5 gives 1, 2, 3, 4; no number after .so, or a part
  // that is not a number, gives no version, and a missing file also gives no path.
  for (const Case& c : cases) {
    const LibraryFacts f = platform::LibraryFactsOfPath(c.path);
    // The expected path is made canonical too, since the temporary folder may itself lie behind a
    // link.
    const std::string expected = c.realPath.empty() ? "" : std::filesystem::canonical(c.realPath).string();
    EXPECT_EQ(f.Path, expected) << c.path;
    EXPECT_EQ(f.HasVersion, c.hasVersion) << c.path;
    if (c.hasVersion) {
      EXPECT_EQ(f.Version, c.version) << c.path;
    }
  }
}

TEST(SystemInfoTest, LoadedLibraryIsFoundThroughItsHandle) {
  // A null handle yields an empty path.
  EXPECT_TRUE(platform::LibraryFactsOfHandle(nullptr).Path.empty());
  void* handle = dlopen("libGLU.so.1", RTLD_NOW | RTLD_LOCAL);
  if (!handle) GTEST_SKIP() << "libGLU.so.1 is not installed";
  const LibraryFacts f = platform::LibraryFactsOfHandle(handle);
  dlclose(handle);
  EXPECT_NE(f.Path.find("libGLU.so.1"), std::string::npos) << f.Path;
  EXPECT_TRUE(f.HasVersion);
  EXPECT_EQ(f.Version[0], 1);
}

}  // namespace
