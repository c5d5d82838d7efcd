// The 3DO file is written to a temporary file beside the target and renamed
// over it only when complete, so a failed run never spoils an older file.
#pragma once

#include <cstdio>
#include <string>

namespace trivex {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  ~OutputFile();  // removes the temporary file unless committed

  // False, with the reason, when the target cannot be written.
  bool Open(const std::string& target, std::string& error);
  std::FILE* Stream() const { return stream_; }
  // Flushes, closes and renames over the target; false with the reason on failure.
  bool Commit(std::string& error);

 private:
  std::string target_;
  std::string temp_;
  std::FILE* stream_ = nullptr;
};

}  // namespace trivex
