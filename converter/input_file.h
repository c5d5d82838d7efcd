// Reading the ASE file: only a regular file, only of a size that an object
// for the game can have, checked before anything is read, then read at once
// into one buffer of its size.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace trivex {

// The editor writes about 300 bytes per face, so this holds some 3.4 million
// faces: far past any object for the game (some thousands), yet still within
// what the default memory budget converts where they split little (a closed
// box of them peaks at 1.3 GiB).
constexpr uint64_t kMaxInputBytes = uint64_t{1} << 30;

struct Unmap {
  size_t length = 0;
  void operator()(uint8_t* p) const;
};

// The file's bytes in memory of their own, so that the part already read
// can be given back while the rest is still being read.
struct InputBytes {
  std::unique_ptr<uint8_t[], Unmap> data;
  size_t size = 0;
  std::span<const uint8_t> Span() const { return {data.get(), size}; }
  // Gives the whole large pages before `offset` back to the system; they
  // read as zeros from then on.
  void Release(size_t offset);
  size_t released = 0;
};

// False with the reason when the file cannot be opened or read, is not a
// regular file, or is larger than kMaxInputBytes.
bool ReadInputFile(const std::string& path, InputBytes& bytes, std::string& error);

}  // namespace trivex
