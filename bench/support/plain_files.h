// Whole files as bytes, read and written plainly: not through the program's
// own reading and saving, which the tests check and the benchmarks time.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

// Empty when the file cannot be read.
inline std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// False when the file could not be written whole.
inline bool Put(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  out.close();
  return !out.fail();
}
