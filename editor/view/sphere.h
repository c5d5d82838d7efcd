// The mesh of the vertex markers: a unit sphere as a list of triangles,
// counter-clockwise seen from outside. The markers are unlit, so a coarse
// mesh looks the same as a fine one and keeps large models fast.
#pragma once

#include <cstdint>
#include <vector>

#include "camera.h"

namespace view {

constexpr int SphereSlices = 10;  // around the axis
constexpr int SphereStacks = 6;   // pole to pole

// Three corners per triangle.
const std::vector<Vec3f>& UnitSphereTriangles();

// The same triangles, in the same order, as indices into the distinct
// corners: corners with the same bits are one, so a marker moved and scaled
// corner by corner has exactly the positions of the triangle list.
struct SphereMesh {
  std::vector<Vec3f> Corners;
  std::vector<uint16_t> Indices;  // three per triangle
};
const SphereMesh& UnitSphereMesh();

}  // namespace view
