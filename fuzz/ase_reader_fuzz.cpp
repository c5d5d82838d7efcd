// libFuzzer target: any bytes go through the ASE reader, the BSP builder and
// the node tree to a 3DO file without a crash, a sanitizer report or an
// unexpected exception; the file written reads back, and on small objects
// the plain builder writes the same bytes as the fast one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "binary_io.h"
#include "conversion.h"
#include "errors.h"
#include "threedo_file.h"

namespace {

// The 3DO bytes, or nothing when the conversion refuses or finds no face.
std::vector<uint8_t> Convert(std::span<const uint8_t> input, bool reference, int64_t maxPolygons) {
  trivex::Conversion conversion;
  conversion.referenceBuild = reference;
  conversion.limits.maxPolygons = maxPolygons;
  try {
    trivex::Convert(input, conversion);
    if (conversion.records.Empty()) return {};
    trivex::MemorySink sink;
    trivex::WriteThreeDo(sink, conversion.vertices, conversion.planes, conversion.strings, conversion.records,
                         conversion.collisions);
    return sink.Bytes();
  } catch (const trivex::ConversionError&) {
    return {};  // a refusal with a message is a sound ending
  }
}

// Small inputs that split badly must stay quick to fuzz; the plain builder
// is compared only where its pairwise counting stays cheap.
constexpr int64_t kMaxPolygons = 20000;
constexpr int64_t kMaxComparedPolygons = 2000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> input(data, size);
  const std::vector<uint8_t> fast = Convert(input, false, kMaxPolygons);
  if (fast.empty()) return 0;
  try {
    trivex::ReadThreeDo(fast);
  } catch (const trivex::MalformedFile&) {
    std::abort();  // our own file must read back
  }
  const std::vector<uint8_t> plain = Convert(input, true, kMaxComparedPolygons);
  if (!plain.empty() && plain != fast) std::abort();
  return 0;
}
