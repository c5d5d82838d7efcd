// Exit codes of trivexc and the error that ends a conversion early.
#pragma once

#include <stdexcept>
#include <string>

namespace trivex {

enum ExitCode : int {
  kExitOk = 0,
  kExitReportFile = -1,   // "trivexout.txt" cannot be created
  kExitInput = -2,        // the ASE file cannot be opened
  kExitOutput = -3,       // the 3DO file cannot be opened
  kExitNoFace = -4,       // the ASE file holds no usable face
  kExitWrite = -5,        // writing, seeking, closing or renaming the 3DO file failed, or the figures of --stats
  kExitBadNumber = -6,    // a coordinate, texture coordinate or plane is not a finite number
  kExitTooComplex = -7,   // the tree grows past the converter's limits or its memory
  kExitUsage = -8,        // fewer than two paths given
};

class ConversionError : public std::runtime_error {
 public:
  ConversionError(ExitCode code, const std::string& message) : std::runtime_error(message), code_(code) {}
  ExitCode Code() const { return code_; }

 private:
  ExitCode code_;
};

}  // namespace trivex
