// Writing the 3DO file so that what the user pointed at stays what it was:
// a symbolic link is written through and stays a link, and a failed run
// never leaves a half-written file where a good one was.
//
// Usually the file is written to a temporary file beside the target and
// renamed over it when complete. Where a rename would not keep the target
// (a FIFO or a device, a file with other hard links) or cannot be done (a
// folder where no file can be made), the whole content is first made in a
// scratch file and then written into the target itself.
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
  // Seekable; the content goes here first.
  std::FILE* Stream() const { return stream_; }
  // Puts the content in place; false with the reason on failure. Then removes
  // what killed runs left beside the target.
  bool Commit(std::string& error);

 private:
  enum class Way {
    Rename,   // temporary file beside the target, renamed over it
    InPlace,  // regular file rewritten in place once the content is ready
    Direct,   // FIFO or device: the content is written to it
  };

  bool OpenTarget(Way way, std::string& error);
  bool CommitRename(std::FILE* stream, std::string& error);
  bool CommitCopy(std::FILE* stream, std::string& error);

  Way way_ = Way::Rename;
  std::string target_;  // symbolic links resolved
  std::string temp_;    // Rename: the temporary file
  int targetFd_ = -1;   // InPlace, Direct
  std::FILE* stream_ = nullptr;
};

// Removes the temporary files that killed conversions left beside `target`
// (".<name>.XXXXXX"); files still being written by a running conversion are
// locked and left alone.
void RemoveLeftoverTemporaries(const std::string& target);

}  // namespace trivex
