/*
 * Splits paths at the last '/' or '\', takes the extension only from the final name, and joins a
 * folder and a name with '/'. IsSafeFolderName checks one typed path element.
 */
#include "paths.h"

namespace {

constexpr std::string_view Separators = "/\\";

size_t NameStart(std::string_view path) {
  const size_t sep = path.find_last_of(Separators);
  return sep == std::string_view::npos ? 0 : sep + 1;
}

// A dot before the name start, as in "my.dir/road", means there is no extension. The start is then
// path.size(), so ExtensionOf gives "".
size_t ExtensionStart(std::string_view path) {
  const size_t name = NameStart(path);
  const size_t dot = path.rfind('.');
  return dot == std::string_view::npos || dot < name ? path.size() : dot;
}

}  // namespace

std::string FileNameOf(std::string_view path) { return std::string(path.substr(NameStart(path))); }

std::string FolderOf(std::string_view path) { return std::string(path.substr(0, NameStart(path))); }

std::string ExtensionOf(std::string_view path) {
  return std::string(path.substr(ExtensionStart(path)));
}

std::string StripExtension(std::string_view path) {
  return std::string(path.substr(0, ExtensionStart(path)));
}

std::string ChangeExtension(std::string_view path, std::string_view ext) {
  return StripExtension(path) + std::string(ext);
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  std::string out(folder);
  // A folder that already ends in either separator gets none added: "C:\tex\" plus "a.bmp" gives
  // "C:\tex\a.bmp".
  if (!out.empty() && Separators.find(out.back()) == std::string_view::npos) out += '/';
  out += name;
  return out;
}

bool IsSafeFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (const char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}
