/*
 * Tests IniFile against real files in a fresh temporary folder for each test. The cases cover
 * reading keys regardless of case, writes that change only the lines they must, integer parsing,
 * failed and refused writes, and where ChooseSettingsFile places the file. Each test writes its
 * input with Put, builds an IniFile on the path, and checks what the read calls return or, after
 * writes, the whole file text read back with Slurp. The hostile-file test also checks that nothing
 * in the folder is created or changed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "hostile_files.h"
#include "inifile.h"
#include "plain_files.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

class IniFileTest : public ::testing::Test {
 protected:
  TempFolder dir;
  // path is built from dir, so dir must stay declared before it. Members are initialised in
  // declaration order.
  const std::string path = dir.File("Kestrano.ini");
};

// As a user on Windows might have left it: CR LF, blanks in section names,
// backslash paths with a ';', other sections and comments.
const char* const WindowsFile =
    "; written by hand\r\n"
    "[Other Tool]\r\n"
    "Colour=red\r\n"
    "\r\n"
    "[general options]\r\n"
    "GPLPATH=C:\\Sierra\\GPL;old\\gpl.exe\r\n"
    "  GridScale = 0x0A  \r\n"
    "ShowGrid=1\r\n"
    "\r\n"
    "[Recent Used Files]\r\n"
    "F0=C:\\Projects\\barrier.3dp\r\n"
    "F1=\r\n"
    "Anything=D:\\x=y.3dp\r\n";

TEST_F(IniFileTest, ReadsAWindowsFileWithoutRegardToCase) {
  Put(path, WindowsFile);
  IniFile ini(path);
  // Section and key names match regardless of case, so "General Options" finds "[general
  // options]". The value keeps its ';' and everything after the first '='.
  EXPECT_EQ(ini.ReadString("General Options", "GPLPath", ""), "C:\\Sierra\\GPL;old\\gpl.exe");
  // Blanks around the key and the value are ignored, and "0x0A" is read as hexadecimal, giving 10.
  EXPECT_EQ(ini.ReadInteger("General Options", "GridScale", 1), 10);
  EXPECT_TRUE(ini.ReadBool("General Options", "ShowGrid", false));
  EXPECT_EQ(ini.ReadString("General Options", "Missing", "dflt"), "dflt");
  // Values come back in file order, empty ones included, whatever their key names.
  EXPECT_EQ(ini.ReadSectionValues("Recent Used Files"),
            (std::vector<std::string>{"C:\\Projects\\barrier.3dp", "", "D:\\x=y.3dp"}));
}

TEST_F(IniFileTest, AChangedKeyLeavesEverythingElseInPlace) {
  Put(path, WindowsFile);
  IniFile ini(path);
  std::string error;
  ASSERT_TRUE(ini.WriteString("General Options", "ShowGrid", "0", error)) << error;
  ASSERT_TRUE(ini.WriteString("General Options", "MaxOnStartup", "1", error));
  ASSERT_TRUE(ini.WriteString("New Section", "Key", "v", error));
  // The changed key is rewritten in place. The new key goes after the last key of its section,
  // before the blank line. The new section is added at the end with its name as given. Every other
  // line, its CR LF and the comment are kept as they were.
  EXPECT_EQ(Slurp(path),
            "; written by hand\r\n"
            "[Other Tool]\r\n"
            "Colour=red\r\n"
            "\r\n"
            "[general options]\r\n"
            "GPLPATH=C:\\Sierra\\GPL;old\\gpl.exe\r\n"
            "  GridScale = 0x0A  \r\n"
            "ShowGrid=0\r\n"
            "MaxOnStartup=1\r\n"
            "\r\n"
            "[Recent Used Files]\r\n"
            "F0=C:\\Projects\\barrier.3dp\r\n"
            "F1=\r\n"
            "Anything=D:\\x=y.3dp\r\n"
            "[New Section]\r\n"
            "Key=v\r\n");
}

TEST_F(IniFileTest, ReplaceSectionRewritesOnlyThatSection) {
  Put(path, WindowsFile);
  IniFile ini(path);
  std::string error;
  // The section is found regardless of case, and its header keeps the file's spelling. An empty
  // list drops the keys but keeps the header and the blank line after it.
  ASSERT_TRUE(ini.ReplaceSection("recent used files", {{"F0", "/b.3dp"}, {"F1", "/a.3dp"}}, error));
  ASSERT_TRUE(ini.ReplaceSection("Other Tool", {}, error));
  const std::string text = Slurp(path);
  EXPECT_NE(text.find("[Other Tool]\r\n\r\n[general options]"), std::string::npos) << text;
  EXPECT_NE(text.find("[Recent Used Files]\r\nF0=/b.3dp\r\nF1=/a.3dp\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("barrier"), std::string::npos);
}

TEST_F(IniFileTest, IntegerTexts) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {{"12", 12}, {"-3", -3}, {"0x10", 16}, {"0X1f", 31}, {"0x", 7},
               {"abc", 7}, {"", 7},   {"0xZZ", 7},  {"1.5", 7}};
  IniFile ini(path);
  std::string error;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    ASSERT_TRUE(ini.WriteString("S", "K", c.text, error));
    EXPECT_EQ(ini.ReadInteger("S", "K", 7), c.expected);
  }
}

TEST_F(IniFileTest, AFailedWriteNamesTheFile) {
  IniFile ini(dir.File("no such folder/Kestrano.ini"));
  std::string error;
  // The folder does not exist, so the write fails and the error names the path.
  EXPECT_FALSE(ini.WriteString("S", "K", "v", error));
  EXPECT_NE(error.find("no such folder"), std::string::npos);
}

// A settings file that is no regular file or is larger than any settings
// file is not read, and never replaced: a write refuses with a message of
// normal length, so nothing the file held is lost.
TEST_F(IniFileTest, HostileFilesAreNeitherReadNorReplaced) {
  const std::string folder = dir.File("hostile");
  std::filesystem::create_directories(folder);
  // Each hostile file is checked in turn. Reads fall back to their defaults, and both kinds of
  // write fail with that file's wording in a message shorter than NormalMessageLength. The file's
  // kind and size and the folder's entry count stay the same, so no other file is left behind. The
  // watchdog reports whether the file was waited on.
  for (const HostileFile& h : MakeHostileFiles(folder, SettingsKind.MaxBytes)) {
    SCOPED_TRACE(h.what);
    const std::string kindBefore = KindAndSize(h.path);
    const auto entriesBefore = std::distance(std::filesystem::directory_iterator(folder), {});
    PipeWatchdog watchdog(h.path);
    IniFile ini(h.path);
    std::string error;
    EXPECT_FALSE(ini.Readable(error));
    EXPECT_NE(error.find(h.wording), std::string::npos) << error;
    EXPECT_EQ(ini.ReadString("General Options", "GPLPath", "fallback"), "fallback");
    EXPECT_EQ(ini.ReadInteger("General Options", "GridScale", 3), 3);
    EXPECT_TRUE(ini.ReadSectionValues("Recent Used Files").empty());
    std::string writeError, replaceError;
    EXPECT_FALSE(ini.WriteString("General Options", "ShowGrid", "1", writeError));
    EXPECT_FALSE(ini.ReplaceSection("Recent Used Files", {{"F0", "/a.3dp"}}, replaceError));
    for (const std::string* e : {&writeError, &replaceError}) {
      EXPECT_NE(e->find("The settings were not saved"), std::string::npos) << *e;
      EXPECT_NE(e->find(h.wording), std::string::npos) << *e;
      EXPECT_LT(e->size(), NormalMessageLength);
    }
    EXPECT_FALSE(watchdog.fired()) << "the settings file was waited on";
    EXPECT_EQ(KindAndSize(h.path), kindBefore);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), entriesBefore);
  }
}

TEST_F(IniFileTest, SettingsFileMovesToTheConfigFolderWhenTheProgramFolderIsReadOnly) {
  const std::string program = dir.File("bin") + "/";
  std::filesystem::create_directories(program);
  // While the program folder is writable, the file sits next to the program.
  EXPECT_EQ(ChooseSettingsFile(program, "Kestrano"), program + "Kestrano.ini");
  // Root ignores permission bits, so the read-only case cannot be tested as root.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  setenv("XDG_CONFIG_HOME", dir.File("cfg").c_str(), 1);
  // With the folder read-only, the file goes under XDG_CONFIG_HOME in a folder named after the
  // program.
  EXPECT_EQ(ChooseSettingsFile(program, "Kestrano"), dir.File("cfg/Kestrano/Kestrano.ini"));
  // Restores write permission so the folder and its contents can be removed afterwards.
  std::filesystem::permissions(program, std::filesystem::perms::owner_all);
}

}  // namespace
