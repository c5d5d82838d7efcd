// Writes the default mask that ships beside the editor: a 16 x 16 bitmap,
// all white, since white marks the parts of a texture that are not
// transparent. A texture without a mask of its own uses it.
#include <array>
#include <cstdint>
#include <cstdio>

namespace {

constexpr int Side = 16;                    // the smallest texture side
constexpr int RowBytes = Side * 3;          // 24 bits a pixel, already a multiple of 4
constexpr int PixelBytes = RowBytes * Side;
constexpr int HeaderBytes = 14 + 40;        // file header and BITMAPINFOHEADER

void Put16(std::array<uint8_t, HeaderBytes>& h, int at, uint32_t v) {
  h[at] = v & 0xFF;
  h[at + 1] = (v >> 8) & 0xFF;
}
void Put32(std::array<uint8_t, HeaderBytes>& h, int at, uint32_t v) {
  Put16(h, at, v & 0xFFFF);
  Put16(h, at + 2, v >> 16);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <mask.bmp>\n", argv[0]);
    return 2;
  }
  std::array<uint8_t, HeaderBytes> h{};
  h[0] = 'B';
  h[1] = 'M';
  Put32(h, 2, HeaderBytes + PixelBytes);
  Put32(h, 10, HeaderBytes);
  Put32(h, 14, 40);
  Put32(h, 18, Side);
  Put32(h, 22, Side);
  Put16(h, 26, 1);   // planes
  Put16(h, 28, 24);  // bits a pixel
  Put32(h, 34, PixelBytes);
  Put32(h, 38, 2835);  // 72 dots an inch, as metres
  Put32(h, 42, 2835);
  std::array<uint8_t, PixelBytes> pixels;
  pixels.fill(0xFF);
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  const bool written = std::fwrite(h.data(), 1, h.size(), f) == h.size() &&
                       std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
  if (std::fclose(f) != 0 || !written) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
