#include "ase_lexer.h"

#include <cmath>
#include <limits>

namespace trivex {

namespace {

// Control bytes, the blank and every byte above 0x7F separate tokens.
bool IsBlank(uint8_t c) { return c < 0x21 || c > 0x7F; }
// A word or number runs up to the first blank or control byte, or a byte of
// 0x80 or above; 0x7F belongs to it.
bool EndsToken(uint8_t c) { return c <= 0x20 || c >= 0x80; }
bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

void AseStream::SkipBlanks() {
  while (!AtEnd() && IsBlank(bytes_[position_])) ++position_;
}

void AseStream::SkipLine() {
  while (!AtEnd()) {
    if (bytes_[position_++] == '\n') return;
  }
}

int AseStream::ReadChar() {
  SkipBlanks();
  if (AtEnd()) return -1;
  return bytes_[position_++];
}

std::string AseStream::ReadWord() {
  SkipBlanks();
  const size_t start = position_;
  while (!AtEnd() && !EndsToken(bytes_[position_])) ++position_;
  return std::string(reinterpret_cast<const char*>(bytes_.data()) + start, position_ - start);
}

int32_t AseStream::ReadInt() {
  SkipBlanks();
  // The magnitude saturates instead of overflowing: no file has such numbers,
  // and any index this large is out of every list anyway.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t magnitude = 0;
  bool negative = false;
  while (!AtEnd()) {
    const uint8_t c = bytes_[position_];
    if (IsDigit(c)) {
      magnitude = std::min(kLimit, magnitude * 10 + (c - '0'));
    } else if (c == '-') {
      negative = true;
    } else if (c == '+') {
      negative = false;
    } else {
      break;
    }
    ++position_;
  }
  const int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  return static_cast<int32_t>(value);
}

float AseStream::ReadFloat() {
  SkipBlanks();
  // Both parts build up in single precision, one rounding per digit; a '-'
  // anywhere makes the value negative, and every other byte is ignored.
  float integerPart = 0, fractionPart = 0;
  int64_t fractionDigits = 0;
  bool inFraction = false, negative = false;
  while (!AtEnd() && !EndsToken(bytes_[position_])) {
    const uint8_t c = bytes_[position_++];
    if (IsDigit(c)) {
      if (inFraction) {
        fractionPart = static_cast<float>(static_cast<double>(fractionPart) * 10 + (c - '0'));
        ++fractionDigits;
      } else {
        integerPart = static_cast<float>(static_cast<double>(integerPart) * 10 + (c - '0'));
      }
    } else if (c == '.') {
      inFraction = true;
    } else if (c == '-') {
      negative = true;
    }
  }
  const double divisor = std::pow(10.0, static_cast<double>(fractionDigits));
  float value = static_cast<float>(static_cast<double>(integerPart) + fractionPart / divisor);
  if (negative) value = -value;
  return value;
}

std::string AseStream::ReadQuoted() {
  SkipBlanks();
  std::string text;
  while (!AtEnd()) {
    const uint8_t c = bytes_[position_];
    if (c < 0x20 || c >= 0x80) break;
    if (text.size() < kMaxQuotedLength) text.push_back(static_cast<char>(c));
    ++position_;
  }
  std::erase(text, '"');
  return text;
}

}  // namespace trivex
