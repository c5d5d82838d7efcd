// The lattice of the view's point grid: one point per whole unit of the
// bounding box, snapped to whole units (halves to even). A large box would
// give millions of points and freeze the editor, so past a cap the grid
// thins to every k-th unit along each axis.
#pragma once

#include <cstdint>

namespace view {

constexpr int64_t MaxGridPoints = 100000;

struct GridAxis {
  int64_t First = 0;
  int64_t Count = 0;  // points along the axis
};

struct GridLattice {
  GridAxis X, Y, Z;
  int64_t Step = 1;  // in whole units, the same along every axis
  int64_t PointCount() const { return X.Count * Y.Count * Z.Count; }
};

GridLattice GridFor(float minX, float maxX, float minY, float maxY, float minZ, float maxZ,
                    int64_t maxPoints = MaxGridPoints);

}  // namespace view
