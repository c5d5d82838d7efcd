// libFuzzer target: any bytes as the settings file. Reading never fails; a
// written key reads back, a replaced section reads back as written, and the
// other sections keep their values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "inifile.h"
#include "model_fuzz_support.h"

namespace {

constexpr const char* Options = "General Options";
constexpr const char* Recent = "Recent Used Files";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzz::Folder::Get().Write("input.ini", fuzz::Bytes(data, size));
  IniFile ini(path);

  (void)ini.ReadString(Options, "GPLPath", "");
  (void)ini.ReadInteger(Options, "Zoom", 70);
  (void)ini.ReadBool(Options, "ShowGrid", false);
  // Taken before any write, so that the write into Options below can be checked to leave this
  // section as the fuzzed bytes had it.
  const std::vector<std::string> recent = ini.ReadSectionValues(Recent);
  // Read with the same default as the later check, so a key that is absent compares equal too.
  const std::string grid = ini.ReadString(Options, "GridColor", "clBlack");

  std::string error;
  fuzz::Require(ini.WriteString(Options, "BMPPath", "C:\\GPL\\tex", error), "a key was not written");
  fuzz::Require(ini.ReadString(Options, "BMPPath", "") == "C:\\GPL\\tex", "a written key reads otherwise");
  fuzz::Require(ini.ReadSectionValues(Recent) == recent, "writing a key changed another section");

  // A negative value is used, and the read-back default is 0, so a lost sign or a missing key both
  // fail the check.
  fuzz::Require(ini.WriteInteger(Options, "Zoom", -12, error) && ini.ReadInteger(Options, "Zoom", 0) == -12,
                "a written number reads otherwise");

  // The second value holds a space, so a value must read back whole, not cut at the space.
  const std::vector<std::pair<std::string, std::string>> entries = {{"F0", "a.3dp"}, {"F1", "b b.3dp"}};
  fuzz::Require(ini.ReplaceSection(Recent, entries, error), "a section was not replaced");
  // Only the values are compared, in the order they were written; the keys F0 and F1 are not.
  fuzz::Require(ini.ReadSectionValues(Recent) == std::vector<std::string>{"a.3dp", "b b.3dp"},
                "a replaced section reads otherwise");
  fuzz::Require(ini.ReadString(Options, "GridColor", "clBlack") == grid, "replacing a section changed another");
  return 0;
}
