// libFuzzer target: any bytes go through the ASE reader, the BSP builder and
// the node tree to a 3DO file without a crash, a sanitizer report or an
// unexpected exception, and the file written reads back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "binary_io.h"
#include "conversion.h"
#include "errors.h"
#include "threedo_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trivex::Conversion conversion;
  // Small inputs that split badly must stay quick to fuzz.
  conversion.limits.maxPolygons = 20000;
  try {
    trivex::Convert(std::span<const uint8_t>(data, size), conversion);
    if (!conversion.root) return 0;
    trivex::MemorySink sink;
    trivex::WriteThreeDo(sink, conversion.vertices, conversion.planes, conversion.strings, *conversion.root,
                         conversion.collisions);
    try {
      trivex::ReadThreeDo(sink.Bytes());
    } catch (const trivex::MalformedFile&) {
      std::abort();  // our own file must read back
    }
  } catch (const trivex::ConversionError&) {
    // A refusal with a message is a sound ending.
  }
  return 0;
}
