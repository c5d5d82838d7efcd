// Reads an ASE file into the scene, the cupboard and the collision volumes.
// The reader knows 27 keywords and skips the rest line by line; it reports
// nothing and reads any input to its end.
#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace trivex {

struct Conversion;

void ReadAseFile(std::span<const uint8_t> bytes, Conversion& conversion);
// The same for a conversion, keeping no scene: every object becomes its
// polygons once it is complete, its faces are counted, and a usable face
// with a coordinate that is not finite is refused as CheckFiniteInput does.
// `read`, when given, learns now and then how far the bytes have been read:
// the reader never looks at bytes before that again.
void ReadAsePolygons(std::span<const uint8_t> bytes, Conversion& conversion,
                     const std::function<void(size_t)>& read = {});

}  // namespace trivex
