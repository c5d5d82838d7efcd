/*
 * Recolours the listed in-range rows; the project is marked changed once, and only when some
 * object took a colour different from before.
 */
#include "objectcolor.h"

bool ColorObjects(Project& p, std::vector<ObjectData>& objects, const std::vector<int>& rows, float r, float g,
                  float b) {
  bool changed = false;
  for (int row : rows) {
    if (row < 0 || row >= static_cast<int>(objects.size())) continue;
    ObjectData& o = objects[row];
    if (o.R == r && o.G == g && o.B == b) continue;
    o.R = r, o.G = g, o.B = b;
    changed = true;
  }
  if (changed) p.Changed();
  return changed;
}
