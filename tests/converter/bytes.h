// Building expected byte sequences of 3DO files by hand.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

// Collects bytes for an expected file. Each 32-bit value goes in least significant byte first, and
// every method returns the object so that calls chain, as in U(tag).I(0).F(1).
class Bytes {
 public:
  Bytes& I(int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // Byte i holds bits 8i to 8i+7, so I(0x01020304) appends 04 03 02 01; Int32At below reads the
    // same order back.
    for (int i = 0; i < 4; ++i) b_.push_back(static_cast<uint8_t>(u >> (8 * i)));
    return *this;
  }
  Bytes& U(uint32_t v) { return I(static_cast<int32_t>(v)); }
  // Writes the float's bit pattern, so -0.0f and 0.0f give different bytes.
  Bytes& F(float v) { return U(std::bit_cast<uint32_t>(v)); }
  Bytes& Raw(const std::string& s) {
    // Copies every char of s, embedded zero bytes included, since the string carries its own
    // length.
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& B(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  const std::vector<uint8_t>& Get() const { return b_; }
  size_t Size() const { return b_.size(); }

 private:
  std::vector<uint8_t> b_;
};

inline int32_t Int32At(std::span<const uint8_t> bytes, size_t at) {
  uint32_t u = 0;
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes[at + i]) << (8 * i);
  return static_cast<int32_t>(u);
}

inline float FloatAt(std::span<const uint8_t> bytes, size_t at) {
  return std::bit_cast<float>(static_cast<uint32_t>(Int32At(bytes, at)));
}

inline std::vector<uint8_t> ToBytes(const std::string& s) { return {s.begin(), s.end()}; }
