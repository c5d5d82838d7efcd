// A fresh empty folder under the system's temporary folder, removed with its
// contents when the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrano-test-XXXXXX").string();
    // Without a folder every name below would be one under "/".
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // The names of the entries in the folder, or in the folder `inside` it,
  // for checking what was left.
  std::set<std::string> Entries(const std::string& inside = {}) const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(inside.empty() ? path_ : File(inside)))
      names.insert(e.path().filename().string());
    return names;
  }

 private:
  std::string path_;
};
