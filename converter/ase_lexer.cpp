#include "ase_lexer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace trivex {

namespace {

// Control bytes, the blank and every byte above 0x7F are blanks, and the
// same bytes end a word or a number; 0x7F belongs to a token.
constexpr std::array<bool, 256> kSeparates = [] {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<size_t>(c)] = c < 0x21 || c > 0x7F;
  return t;
}();

bool Separates(uint8_t c) { return kSeparates[c]; }
bool IsDigit(uint8_t c) { return static_cast<uint8_t>(c - '0') < 10; }

// 10^n, exact in double up to 22.
constexpr std::array<double, 23> kPowersOfTen = [] {
  std::array<double, 23> p{};
  double v = 1;
  for (double& e : p) {
    e = v;
    v *= 10;
  }
  return p;
}();

// While both parts stay at or below 2^24, building them digit by digit in
// single precision rounds nothing, so they are these integers exactly.
constexpr uint64_t kExactInSingle = uint64_t{1} << 24;
constexpr int kMaxDigits = 18;  // no overflow of the 64-bit parts

}  // namespace

void AseStream::SkipBlanks() {
  while (at_ < end_ && Separates(*at_)) ++at_;
}

void AseStream::SkipLine() {
  const void* lineFeed = std::memchr(at_, '\n', static_cast<size_t>(end_ - at_));
  at_ = lineFeed ? static_cast<const uint8_t*>(lineFeed) + 1 : end_;
}

int AseStream::ReadChar() {
  SkipBlanks();
  if (at_ >= end_) return -1;
  return *at_++;
}

std::string_view AseStream::WordView() {
  SkipBlanks();
  const uint8_t* start = at_;
  while (at_ < end_ && !Separates(*at_)) ++at_;
  return {reinterpret_cast<const char*>(start), static_cast<size_t>(at_ - start)};
}

int32_t AseStream::ReadInt() {
  SkipBlanks();
  // The magnitude saturates instead of overflowing: no file has such numbers,
  // and any index this large is out of every list anyway.
  constexpr int64_t kLimit = int64_t{1} << 31;
  int64_t magnitude = 0;
  bool negative = false;
  for (; at_ < end_; ++at_) {
    const uint8_t c = *at_;
    if (IsDigit(c)) {
      magnitude = std::min(kLimit, magnitude * 10 + (c - '0'));
    } else if (c == '-') {
      negative = true;
    } else if (c == '+') {
      negative = false;
    } else {
      break;
    }
  }
  const int64_t value = negative ? -magnitude : std::min(magnitude, kLimit - 1);
  return static_cast<int32_t>(value);
}

float AseStream::ReadFloat() {
  SkipBlanks();
  // The common form, an optional '-', digits and an optional fraction, read
  // at once; anything else goes the way of the rules, byte by byte.
  const uint8_t* token = at_;
  const uint8_t* p = at_;
  const bool negative = p < end_ && *p == '-';
  if (negative) ++p;
  uint64_t integer = 0, fraction = 0;
  int integerDigits = 0, fractionDigits = 0;
  for (; p < end_ && IsDigit(*p) && integerDigits < kMaxDigits; ++p, ++integerDigits) integer = integer * 10 + (*p - '0');
  if (p < end_ && *p == '.') {
    for (++p; p < end_ && IsDigit(*p) && fractionDigits < kMaxDigits; ++p, ++fractionDigits) {
      fraction = fraction * 10 + (*p - '0');
    }
  }
  if ((p == end_ || Separates(*p)) && integer <= kExactInSingle && fraction <= kExactInSingle) {
    at_ = p;
    const auto value = static_cast<float>(static_cast<double>(integer) +
                                          static_cast<double>(fraction) / kPowersOfTen[static_cast<size_t>(fractionDigits)]);
    return negative ? -value : value;
  }
  return ReadFloatByDigits(token);
}

float AseStream::ReadFloatByDigits(const uint8_t* token) {
  at_ = token;
  // Both parts build up in single precision, one rounding per digit; a '-'
  // anywhere makes the value negative, and every other byte is ignored.
  float integerPart = 0, fractionPart = 0;
  int64_t fractionDigits = 0;
  bool inFraction = false, negative = false;
  for (; at_ < end_ && !Separates(*at_); ++at_) {
    const uint8_t c = *at_;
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
  const uint8_t* start = at_;
  while (at_ < end_ && *at_ >= 0x20 && *at_ < 0x80) ++at_;
  std::string text(reinterpret_cast<const char*>(start),
                   std::min(kMaxQuotedLength, static_cast<size_t>(at_ - start)));
  std::erase(text, '"');
  return text;
}

}  // namespace trivex
