/*
 * Checks the path helpers in paths.h against tables of expected results. It covers splitting a
 * path into file name, folder, extension and the path without its extension, replacing or
 * appending an extension, joining a folder and a name, and deciding which folder names are safe.
 * Slash and backslash both count as separators, and a dot inside a folder name is never taken for
 * an extension.
 */
#include <gtest/gtest.h>

#include "paths.h"

namespace {

// Each row gives a path and its four expected pieces. An empty path yields four empty strings, and
// a trailing separator leaves the name empty.
TEST(Paths, PiecesTable) {
  const struct {
    const char* path;
    const char* name;
    const char* folder;
    const char* ext;
    const char* stripped;
  } cases[] = {
      {"C:\\tex\\road.bmp", "road.bmp", "C:\\tex\\", ".bmp", "C:\\tex\\road"},
      {"/home/u/proj/wall.old.bmp", "wall.old.bmp", "/home/u/proj/", ".bmp", "/home/u/proj/wall.old"},
      {"C:\\my.folder\\readme", "readme", "C:\\my.folder\\", "", "C:\\my.folder\\readme"},
      {"mixed/sep\\x.jpeg", "x.jpeg", "mixed/sep\\", ".jpeg", "mixed/sep\\x"},
      {"plain", "plain", "", "", "plain"},
      {"folder/", "", "folder/", "", "folder/"},
      {"a.b", "a.b", "", ".b", "a"},
      {"", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(FileNameOf(c.path), c.name);
    EXPECT_EQ(FolderOf(c.path), c.folder);
    EXPECT_EQ(ExtensionOf(c.path), c.ext);
    EXPECT_EQ(StripExtension(c.path), c.stripped);
  }
}

TEST(Paths, ChangeExtensionReplacesOrAppends) {
  EXPECT_EQ(ChangeExtension("C:\\p\\proj.3dp", ".ase"), "C:\\p\\proj.ase");
  // Not the last four characters: a long extension goes whole.
  EXPECT_EQ(ChangeExtension("/p/proj.jpeg", ".ase"), "/p/proj.ase");
  EXPECT_EQ(ChangeExtension("/p.d/proj", ".ase"), "/p.d/proj.ase");
}

TEST(Paths, JoinPathAddsOneSeparator) {
  EXPECT_EQ(JoinPath("/a/b", "c.txt"), "/a/b/c.txt");
  EXPECT_EQ(JoinPath("/a/b/", "c.txt"), "/a/b/c.txt");
  EXPECT_EQ(JoinPath("C:\\x\\", "c.txt"), "C:\\x\\c.txt");
  EXPECT_EQ(JoinPath("", "c.txt"), "c.txt");
}

// Empty names, "." and "..", either separator and control characters such as tab, newline and 0x7f
// are refused. Spaces and inner dots are kept.
TEST(Paths, SafeFolderNameTable) {
  const struct {
    const char* name;
    bool safe;
  } cases[] = {
      {"monza", true},  {"my track", true}, {"a.b", true},   {"", false},     {".", false},
      {"..", false},    {"a/b", false},     {"a\\b", false}, {"a\tb", false}, {"a\x7f", false},
      {"\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSafeFolderName(c.name), c.safe) << c.name;
}

}  // namespace
