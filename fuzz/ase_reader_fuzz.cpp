// libFuzzer target: any bytes go through the ASE reader and the conversion
// without a crash, a sanitizer report or an unexpected exception.
#include <cstddef>
#include <cstdint>
#include <span>

#include "conversion.h"
#include "errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trivex::Conversion conversion;
  try {
    trivex::Convert(std::span<const uint8_t>(data, size), conversion);
  } catch (const trivex::ConversionError&) {
    // A refusal with a message is a sound ending.
  }
  return 0;
}
