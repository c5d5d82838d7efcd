/*
 * Gathers facts about the running machine for display: uname's system name, release and machine,
 * the first processor model from /proc/cpuinfo, and total and available memory from /proc/meminfo.
 * The text parsers take any given text, so they can be run on samples, while ReadSystemFacts feeds
 * them the real files. LibraryFactsOfPath resolves a library path to its real file and reads up to
 * four version numbers from the name after ".so."; LibraryFactsOfHandle finds that path through a
 * dlopen handle's link map. A failed read leaves the affected fields at their defaults.
 */
#include "systeminfo.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/utsname.h>

#include <algorithm>
#include <filesystem>

#include "numtext.h"
#include "textfile.h"

namespace platform {
namespace {

// Only spaces and tabs are cut at the front, but a trailing '\r' is cut too, so lines of CRLF text
// trim the same as LF lines; an all-blank text gives an empty view.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// The value of "Key: value" lines, for the first line whose key is `key`.
bool FieldValue(std::string_view text, std::string_view key, std::string_view& value) {
  // Lines without a colon are skipped, and the key is compared after trimming, so "model name\t:
  // X" matches "model name".
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = text.substr(0, end);
    // With no '\n' left, this line is the last one and the loop ends after it.
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != key) continue;
    value = Trim(line.substr(colon + 1));
    return true;
  }
  return false;
}

// "16318412 kB" as kilobytes.
bool KiloBytes(std::string_view meminfo, std::string_view key, long long& kb) {
  std::string_view value;
  if (!FieldValue(meminfo, key, value)) return false;
  // The unit is dropped when present; a value without it goes to ParseInt64 as it stands.
  if (value.ends_with("kB")) value.remove_suffix(2);
  return ParseInt64(value, kb);
}

// The /proc files report a size of 0; they are read to their end.
std::string FileText(const char* path) {
  // The error text is dropped: an unreadable file gives empty text, in which the parsers find no
  // fields.
  std::string text, error;
  if (!ReadFileBytes(path, text, error)) return {};
  return text;
}

}  // namespace

std::string CpuModelFromCpuInfo(std::string_view cpuinfo) {
  std::string_view value;
  return FieldValue(cpuinfo, "model name", value) ? std::string(value) : std::string();
}

bool MemoryFromMemInfo(std::string_view meminfo, long long& totalKB, long long& availableKB) {
  long long total = 0, available = 0;
  if (!KiloBytes(meminfo, "MemTotal", total) || total < 0) return false;
  // Fallbacks in order: MemAvailable, then MemFree, then the total itself.
  if (!KiloBytes(meminfo, "MemAvailable", available) && !KiloBytes(meminfo, "MemFree", available))
    available = total;
  totalKB = total;
  // Available memory is held within 0..total, e.g. MemAvailable 20000 with MemTotal 16000 gives
  // 16000.
  availableKB = std::clamp(available, 0LL, total);
  return true;
}

SystemFacts ReadSystemFacts() {
  SystemFacts facts;
  utsname names{};
  if (uname(&names) == 0) {
    facts.SystemName = names.sysname;
    facts.Release = names.release;
    facts.Machine = names.machine;
  }
  facts.CpuModel = CpuModelFromCpuInfo(FileText("/proc/cpuinfo"));
  // The result is ignored; on failure both memory fields keep 0, since MemoryFromMemInfo writes
  // them only on success.
  MemoryFromMemInfo(FileText("/proc/meminfo"), facts.MemTotalKB, facts.MemAvailableKB);
  return facts;
}

LibraryFacts LibraryFactsOfPath(const std::string& path) {
  LibraryFacts facts;
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(path, ec);
  if (ec) return facts;
  facts.Path = real.string();
  // libGL.so.1.7.0: the numbers after ".so.", at most four of them.
  const std::string name = real.filename().string();
  // The last ".so." counts: "libGL.so.1.7.0" leaves "1.7.0" to parse.
  const size_t so = name.rfind(".so.");
  if (so == std::string::npos) return facts;
  std::string_view rest = std::string_view(name).substr(so + 4);
  std::array<int, 4> version{};
  size_t n = 0;
  // "1.7.0" gives 1, 7, 0 with n = 3, so Version is {1, 7, 0, 0}; numbers past the fourth are
  // ignored, and a trailing dot ends the loop with no extra number.
  while (!rest.empty() && n < version.size()) {
    const size_t dot = rest.find('.');
    // A part that is not a non-negative number ("1.x") returns facts with the path but no version.
    if (!ParseInt(rest.substr(0, dot), version[n]) || version[n] < 0) return facts;
    ++n;
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
  }
  facts.HasVersion = n > 0;
  facts.Version = version;
  return facts;
}

LibraryFacts LibraryFactsOfHandle(void* handle) {
  link_map* map = nullptr;
  // Any missing step (null handle, failed dlinfo, no map or no name) gives empty facts.
  if (!handle || dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
  return LibraryFactsOfPath(map->l_name);
}

}  // namespace platform
