// Whole files as bytes, for tests without Qt.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// Empty when the file cannot be read.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void Put(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}
