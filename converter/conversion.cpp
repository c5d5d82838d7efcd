#include "conversion.h"

namespace trivex {

std::vector<std::pair<std::string, int64_t>> ConversionStats::Lines() const {
  return {
      {"faces read", faces},
      {"polygons", polygons},
      {"node records", nodeRecords},
      {"vertices", vertices},
      {"planes", planes},
      {"strings", strings},
      {"collision volumes", volumes},
      {"3DO bytes", fileBytes},
  };
}

void Convert(std::span<const uint8_t>, Conversion& conversion) {
  if (conversion.collisions.Count() > 0) conversion.collisions.RegisterPlanes(conversion.planes);
}

}  // namespace trivex
