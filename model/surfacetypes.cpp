/*
 * Turns collision surface type numbers into the names the dialog lists, and any number without a
 * name into its own text.
 */
#include "surfacetypes.h"

#include "numtext.h"

const std::vector<std::string>& SurfaceTypeNames() {
  static const std::vector<std::string> names = {
      "Undefined", "Asphalt",  "Concrete", "Paint",    "Grass",      "Dirt",
      "Sand",      "Gravel",   "Water",    "Armco",    "TireWall",   "Haybale",
      "ChainFence", "Shrub",   "Forest",   "WoodFence",
  };
  return names;
}

std::string SurfaceTypeText(int characteristic) {
  const auto& names = SurfaceTypeNames();
  // Negative types and those past the last name, such as -1 or 16, fall back to the number's text.
  if (characteristic >= 0 && characteristic < static_cast<int>(names.size()))
    return names[characteristic];
  return FormatInt(characteristic);
}
