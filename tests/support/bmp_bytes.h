// BMP files as bytes, for the tests of the bitmap readers: a 24-bit picture
// in one grey, with the header the test asks for.
#pragma once

#include <cstdint>
#include <string>

// A negative height makes a top-down bitmap. infoBytes picks the header:
// 12 (core header, 16-bit sides), 40 (info header) or more (its successors).
inline std::string BmpBytes(int32_t width, int32_t height, uint32_t infoBytes = 40) {
  auto put = [](std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  const uint32_t rows = height < 0 ? 0u - static_cast<uint32_t>(height) : static_cast<uint32_t>(height);
  const uint32_t rowBytes = (static_cast<uint32_t>(width) * 3 + 3) / 4 * 4;
  const uint32_t offset = 14 + infoBytes, size = offset + rowBytes * rows;
  std::string s = "BM";
  put(s, size, 4);
  put(s, 0, 4);
  put(s, offset, 4);
  put(s, infoBytes, 4);
  if (infoBytes == 12) {
    put(s, static_cast<uint32_t>(width), 2);
    put(s, static_cast<uint32_t>(height), 2);
    put(s, 1, 2);   // planes
    put(s, 24, 2);  // bits per pixel
  } else {
    put(s, static_cast<uint32_t>(width), 4);
    put(s, static_cast<uint32_t>(height), 4);
    put(s, 1, 2);
    put(s, 24, 2);
    put(s, 0, 4);  // no compression
    put(s, rowBytes * rows, 4);
    put(s, 2835, 4);  // 72 dpi
    put(s, 2835, 4);
    put(s, 0, 4);
    put(s, 0, 4);
    if (infoBytes > 40) s.append(infoBytes - 40, '\0');  // a short header stays short
  }
  s.append(rowBytes * rows, '\x80');
  return s;
}
