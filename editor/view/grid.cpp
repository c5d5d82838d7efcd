#include "grid.h"

#include <algorithm>
#include <cmath>

namespace view {
namespace {

// Far beyond any real object, and small enough that the counts below fit.
constexpr double CoordinateLimit = 1e9;

// Whole units from nint(min) to nint(max); none when the box is empty or not
// a number.
bool snapped(float lo, float hi, int64_t& first, int64_t& span) {
  if (!std::isfinite(lo) || !std::isfinite(hi)) return false;
  const double a = std::clamp(std::nearbyint(double(lo)), -CoordinateLimit, CoordinateLimit);
  const double b = std::clamp(std::nearbyint(double(hi)), -CoordinateLimit, CoordinateLimit);
  if (b < a) return false;
  first = static_cast<int64_t>(a);
  span = static_cast<int64_t>(b) - first;
  return true;
}

}  // namespace

GridLattice GridFor(float minX, float maxX, float minY, float maxY, float minZ, float maxZ,
                    int64_t maxPoints) {
  GridLattice grid;
  int64_t first[3], span[3];
  if (!snapped(minX, maxX, first[0], span[0]) || !snapped(minY, maxY, first[1], span[1]) ||
      !snapped(minZ, maxZ, first[2], span[2]) || maxPoints < 1)
    return grid;
  auto points = [&](int64_t step) {
    double total = 1;
    for (int64_t s : span) total *= double(s / step + 1);
    return total;
  };
  // The smallest step that keeps the grid within the cap; 1 for any box of
  // ordinary size.
  int64_t lo = 1, hi = std::max({span[0], span[1], span[2]}) + 1;
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    if (points(mid) <= double(maxPoints))
      hi = mid;
    else
      lo = mid + 1;
  }
  grid.Step = lo;
  GridAxis* axes[] = {&grid.X, &grid.Y, &grid.Z};
  for (int i = 0; i < 3; ++i) *axes[i] = {first[i], span[i] / lo + 1};
  return grid;
}

}  // namespace view
