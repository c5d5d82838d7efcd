/*
 * Reads and edits a settings file made of [section] headers and key=value lines, leaving every
 * other line, comments and blank lines included, as it was. Every read and every write loads the
 * whole file again through Load, so nothing is cached between calls. Reads go through
 * LoadOrNothing and return their fallback when the file cannot be read, while writes refuse to
 * save a file they could not read. Section and key names match ignoring case as std::tolower sees
 * it. A write saves the whole edited list through WriteFileAtomic.
 */
#include "inifile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include "numtext.h"
#include "textfile.h"

namespace {

// Strips only spaces and tabs from both ends; other white space, such as a stray CR, stays.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return std::string(s.substr(b, e - b));
}

bool SameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// The section name when the line is a section header.
std::optional<std::string> SectionOf(const std::string& line) {
  // Both the line and the name inside the brackets are trimmed, so "  [ Main ]" gives "Main" and
  // "[]" gives an empty name.
  const std::string t = Trim(line);
  if (t.size() >= 2 && t.front() == '[' && t.back() == ']')
    return Trim(std::string_view(t).substr(1, t.size() - 2));
  return std::nullopt;
}

bool IsComment(const std::string& line) {
  const std::string t = Trim(line);
  // Blank lines count as comments too, so key searches and value lists skip both kinds.
  return t.empty() || t[0] == ';';
}

// [begin, end) of the section's body lines; begin == npos when absent.
struct Range {
  size_t header = std::string::npos;
  size_t begin = 0, end = 0;
};

// Takes the first header whose name matches, and its body ends at the next header of any name. A
// later section with the same name is never seen. For the lines "[A]", "x=1", "[B]" and section A,
// the result is header 0, begin 1, end 2.
Range FindSection(const std::vector<std::string>& lines, const std::string& section) {
  Range r;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto s = SectionOf(lines[i]);
    if (!s) continue;
    if (r.header != std::string::npos) {
      r.end = i;
      return r;
    }
    if (SameName(*s, section)) {
      r.header = i;
      r.begin = i + 1;
    }
  }
  // Reached when the matched section is the file's last one, or when none matched; header tells
  // the two cases apart.
  r.end = lines.size();
  return r;
}

// Returns the first body line whose text before its first '=' trims to the key. Comment lines,
// blank lines and lines without '=' are passed over, and when a key appears twice the first one
// wins.
std::optional<size_t> FindKey(const std::vector<std::string>& lines, const Range& r,
                              const std::string& key) {
  if (r.header == std::string::npos) return std::nullopt;
  for (size_t i = r.begin; i < r.end; ++i) {
    if (IsComment(lines[i])) continue;
    const size_t eq = lines[i].find('=');
    if (eq != std::string::npos && SameName(Trim(std::string_view(lines[i]).substr(0, eq)), key))
      return i;
  }
  return std::nullopt;
}

// Takes everything after the first '=', so a value may itself hold '='. For example, the line Path
// = "a=b" gives a=b after trimming and removing one pair of enclosing quotes. Callers pass only
// lines that hold '='.
std::string ValueOf(const std::string& line) {
  std::string v = Trim(std::string_view(line).substr(line.find('=') + 1));
  if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
  return v;
}

// A file that was not read is not written either: what it holds would be lost.
bool NotWritten(std::string& error) {
  // The reader's message is kept after the prefix, joined to it by a CR.
  error = "The settings were not saved, as the settings file could not be read:\r" + error;
  return false;
}

// Where new keys go: after the section's last non-blank line.
size_t InsertPoint(const std::vector<std::string>& lines, const Range& r) {
  // Backs up over whitespace-only lines at the end of the body, so a new key lands before them;
  // comment lines are not backed over. For the lines "[A]", "x=1", "", "[B]", the range runs from
  // 1 to 3 and the point is 2.
  size_t at = r.end;
  while (at > r.begin && Trim(lines[at - 1]).empty()) --at;
  return at;
}

}  // namespace

bool IniFile::Load(std::vector<std::string>& lines, std::string& error) const {
  lines.clear();
  struct stat st {};
  // A file that does not exist counts as an empty settings file rather than an error. Any other
  // stat failure goes on to ReadTextFile, which reports it.
  if (::stat(path_.c_str(), &st) != 0 && errno == ENOENT) return true;
  if (ReadTextFile(path_, SettingsKind, lines, error)) return true;
  // Lines read only in part are not handed back on failure.
  lines.clear();
  return false;
}

std::vector<std::string> IniFile::LoadOrNothing() const {
  std::vector<std::string> lines;
  std::string error;
  // The error is dropped: an unreadable file reads as empty, so each Read call returns its
  // fallback.
  Load(lines, error);
  return lines;
}

// Lets a caller learn, before any write, whether writes would be refused by NotWritten.
bool IniFile::Readable(std::string& error) const {
  std::vector<std::string> lines;
  return Load(lines, error);
}

bool IniFile::Save(const std::vector<std::string>& lines, std::string& error) const {
  std::string why;
  if (WriteFileAtomic(path_, JoinCrLf(lines), why)) return true;
  error = "Unable to write the settings file:\r" + why;
  return false;
}

std::string IniFile::ReadString(const std::string& section, const std::string& key,
                                const std::string& fallback) const {
  const auto lines = LoadOrNothing();
  const auto at = FindKey(lines, FindSection(lines, section), key);
  // A key present with an empty value gives the empty string, not the fallback.
  return at ? ValueOf(lines[*at]) : fallback;
}

int IniFile::ReadInteger(const std::string& section, const std::string& key, int fallback) const {
  const std::string text = ReadString(section, key, std::string());
  // A 0x or 0X prefix followed by at least one character is read as hexadecimal of up to 32 bits,
  // and any non-hex character gives the fallback. Values past 0x7FFFFFFF wrap through uint32_t, so
  // 0xFFFFFFFF reads as -1.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    unsigned long long v = 0;
    for (size_t i = 2; i < text.size(); ++i) {
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else return fallback;
      v = v * 16 + static_cast<unsigned>(d);
      // Checked after every digit, so v stays within 36 bits and the multiply cannot overflow
      // however many digits follow.
      if (v > 0xFFFFFFFFull) return fallback;
    }
    return static_cast<int>(static_cast<uint32_t>(v));
  }
  int value = fallback;
  return ParseInt(text, value) ? value : fallback;
}

bool IniFile::ReadBool(const std::string& section, const std::string& key, bool fallback) const {
  // Any nonzero integer is true, and text that does not parse, such as "yes", gives the fallback.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

// Returns only the values of the section's key lines, in file order, without their keys; a missing
// section gives an empty list.
std::vector<std::string> IniFile::ReadSectionValues(const std::string& section) const {
  const auto lines = LoadOrNothing();
  const Range r = FindSection(lines, section);
  std::vector<std::string> out;
  if (r.header == std::string::npos) return out;
  for (size_t i = r.begin; i < r.end; ++i)
    if (!IsComment(lines[i]) && lines[i].find('=') != std::string::npos)
      out.push_back(ValueOf(lines[i]));
  return out;
}

bool IniFile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value, std::string& error) {
  std::vector<std::string> lines;
  if (!Load(lines, error)) return NotWritten(error);
  const Range r = FindSection(lines, section);
  const std::string entry = key + "=" + value;
  if (auto at = FindKey(lines, r, key)) {
    // An entry already written exactly this way is left alone and the file is not rewritten. "Key
    // = v" differs from "Key=v", though, so such a line is rewritten in the compact form.
    if (lines[*at] == entry) return true;
    lines[*at] = entry;
  } else if (r.header == std::string::npos) {
    // A missing section is appended at the end of the file holding just this one key.
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  } else {
    // An existing section gets the new key after its last non-blank line, which keeps the blank
    // lines that separate it from the next section.
    lines.insert(lines.begin() + static_cast<long>(InsertPoint(lines, r)), entry);
  }
  return Save(lines, error);
}

bool IniFile::WriteInteger(const std::string& section, const std::string& key, int value,
                           std::string& error) {
  return WriteString(section, key, FormatInt(value), error);
}

bool IniFile::WriteBool(const std::string& section, const std::string& key, bool value,
                        std::string& error) {
  return WriteString(section, key, value ? "1" : "0", error);
}

bool IniFile::ReplaceSection(const std::string& section,
                             const std::vector<std::pair<std::string, std::string>>& entries,
                             std::string& error) {
  std::vector<std::string> lines;
  if (!Load(lines, error)) return NotWritten(error);
  const Range r = FindSection(lines, section);
  std::vector<std::string> body;
  for (const auto& [k, v] : entries) body.push_back(k + "=" + v);
  if (r.header == std::string::npos) {
    lines.push_back("[" + section + "]");
    lines.insert(lines.end(), body.begin(), body.end());
  } else {
    const size_t keepFrom = InsertPoint(lines, r);  // blank lines before the next section stay
    // Everything in the old body up to that point goes, comments included, and the entries take
    // its place in the order given.
    lines.erase(lines.begin() + static_cast<long>(r.begin), lines.begin() + static_cast<long>(keepFrom));
    lines.insert(lines.begin() + static_cast<long>(r.begin), body.begin(), body.end());
  }
  return Save(lines, error);
}

// programFolder is joined without a separator, so it must end with one. The program folder wins
// when its settings file exists and is writable, or when the file does not exist and the folder is
// writable. Otherwise an absolute XDG_CONFIG_HOME, or failing that HOME plus /.config, gives the
// base. With neither, the program folder path is returned anyway.
std::string ChooseSettingsFile(const std::string& programFolder, const std::string& productName) {
  const std::string inProgramFolder = programFolder + productName + ".ini";
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(inProgramFolder, ec) ? access(inProgramFolder.c_str(), W_OK) == 0
                                      : access(programFolder.c_str(), W_OK) == 0)
    return inProgramFolder;
  std::string base;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home) base = std::string(home) + "/.config";
  else return inProgramFolder;
  const std::string folder = base + "/" + productName;
  // Creates the folder with any missing parents and ignores a failure here, which then shows when
  // the file is written. For example, product Editor with HOME /home/u gives
  // /home/u/.config/Editor/Editor.ini.
  fs::create_directories(folder, ec);
  return folder + "/" + productName + ".ini";
}
