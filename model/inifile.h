// The settings file: an ini file read and written key by key, like the
// profile functions of the system the file format comes from. Every read
// looks at the file as it is now and every write reaches it at once
// (atomically), so two ini objects on one file see each other's changes.
// Section and key names are matched without regard to case; other sections,
// keys, comments and their order are kept.
#pragma once

#include <string>
#include <vector>

class IniFile {
 public:
  explicit IniFile(std::string path) : path_(std::move(path)) {}

  const std::string& FileName() const { return path_; }

  std::string ReadString(const std::string& section, const std::string& key,
                         const std::string& fallback) const;
  // Decimal, or hexadecimal after "0x"/"0X" when the text is longer than two
  // characters; absent or unreadable gives the fallback.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) const;
  // An integer, non-zero meaning true.
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) const;
  // The text after the first '=' of every line of the section, in file order.
  std::vector<std::string> ReadSectionValues(const std::string& section) const;

  // False with a message naming the file when it could not be written.
  bool WriteString(const std::string& section, const std::string& key, const std::string& value,
                   std::string& error);
  bool WriteInteger(const std::string& section, const std::string& key, int value,
                    std::string& error);
  bool WriteBool(const std::string& section, const std::string& key, bool value,
                 std::string& error);
  // Erases the section and writes it anew with these keys and values.
  bool ReplaceSection(const std::string& section,
                      const std::vector<std::pair<std::string, std::string>>& entries,
                      std::string& error);

  // False, with the message, when the file exists but can not be read (no
  // regular file, larger than a settings file, no permission). Reads then
  // give their fallbacks and writes refuse, so the file is never replaced by
  // one that lacks what it held.
  bool Readable(std::string& error) const;

 private:
  // The file's lines, none when it does not exist; false as for Readable.
  bool Load(std::vector<std::string>& lines, std::string& error) const;
  std::vector<std::string> LoadOrNothing() const;
  bool Save(const std::vector<std::string>& lines, std::string& error) const;

  std::string path_;
};

// Where the settings file lives: "<program folder><product>.ini" when that can
// be written, else the same name under $XDG_CONFIG_HOME/<product>/ (or
// ~/.config/<product>/), whose folder is created.
std::string ChooseSettingsFile(const std::string& programFolder, const std::string& productName);
