// The mesh of the vertex markers: a unit sphere as a list of triangles,
// counter-clockwise seen from outside. The markers are unlit, so a coarse
// mesh looks the same as a fine one and keeps large models fast.
#pragma once

#include <vector>

#include "camera.h"

namespace view {

constexpr int SphereSlices = 10;  // around the axis
constexpr int SphereStacks = 6;   // pole to pole

// Three corners per triangle.
const std::vector<Vec3f>& UnitSphereTriangles();

}  // namespace view
