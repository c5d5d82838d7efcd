// The byte-level tokens of an ASE file. Every reader skips blanks first and
// leaves the byte that ended its token unread; at the end of the input it
// stops with what it has gathered. Tokens are read in place from the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace trivex {

// Texts longer than this are cut; the rest of the text is still consumed.
constexpr size_t kMaxQuotedLength = 9999;

class AseStream {
 public:
  explicit AseStream(std::span<const uint8_t> bytes)
      : at_(bytes.data()), end_(bytes.data() + bytes.size()), begin_(bytes.data()) {}
  bool AtEnd() const { return at_ >= end_; }
  size_t Position() const { return static_cast<size_t>(at_ - begin_); }

  void SkipBlanks();
  void SkipLine();
  // The next byte that is no blank, or -1 at the end of the input.
  int ReadChar();
  std::string ReadWord() { return std::string(WordView()); }
  // The word's bytes in the input, valid while the input is.
  std::string_view WordView();
  int32_t ReadInt();
  float ReadFloat();
  std::string ReadQuoted();

 private:
  float ReadFloatByDigits(const uint8_t* token);

  const uint8_t* at_;
  const uint8_t* end_;
  const uint8_t* begin_;
};

}  // namespace trivex
