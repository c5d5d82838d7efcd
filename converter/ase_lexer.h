// The byte-level tokens of an ASE file. Every reader skips blanks first and
// leaves the byte that ended its token unread; at the end of the input it
// stops with what it has gathered.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace trivex {

// Texts longer than this are cut; the rest of the text is still consumed.
constexpr size_t kMaxQuotedLength = 9999;

class AseStream {
 public:
  explicit AseStream(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  bool AtEnd() const { return position_ >= bytes_.size(); }
  size_t Position() const { return position_; }

  void SkipBlanks();
  void SkipLine();
  // The next byte that is no blank, or -1 at the end of the input.
  int ReadChar();
  std::string ReadWord();
  int32_t ReadInt();
  float ReadFloat();
  std::string ReadQuoted();

 private:
  std::span<const uint8_t> bytes_;
  size_t position_ = 0;
};

}  // namespace trivex
