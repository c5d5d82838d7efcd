// libFuzzer target: any bytes as a vertex text file (".vtx"), read into an
// empty model and then added to the model it gave.
#include <cstddef>
#include <cstdint>

#include "model_fuzz_support.h"
#include "textformats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::CheckTextImport(fuzz::Bytes(data, size), "input.vtx", ReadVertexTextFile, BuildVertexText);
  return 0;
}
