/*
 * Builds the marker sphere once, on first use. buildSphere lays out three corners per triangle,
 * row by row from the north pole, and indexSphere folds that list into distinct corners plus
 * indices in the same order. Each result is kept in a function-local static.
 */
#include "sphere.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace view {
namespace {

Vec3f onSphere(int stack, int slice) {
  // Stack 0 gives theta 0, which is the pole (0, 0, 1). Stack 3 of 6 gives theta pi/2, which is
  // the equator.
  const double theta = std::numbers::pi * stack / SphereStacks;      // from the north pole
  const double phi = 2 * std::numbers::pi * slice / SphereSlices;    // around Z
  return {static_cast<float>(std::sin(theta) * std::cos(phi)),
          static_cast<float>(std::sin(theta) * std::sin(phi)),
          static_cast<float>(std::cos(theta))};
}

std::vector<Vec3f> buildSphere() {
  std::vector<Vec3f> corners;
  for (int stack = 0; stack < SphereStacks; ++stack)
    for (int slice = 0; slice < SphereSlices; ++slice) {
      const Vec3f a = onSphere(stack, slice), b = onSphere(stack + 1, slice),
                  c = onSphere(stack + 1, slice + 1), d = onSphere(stack, slice + 1);
      // Rows touching a pole have one triangle per slice, the others two.
      if (stack > 0) corners.insert(corners.end(), {a, b, d});
      // At stack 0, a and d both lie at the north pole; on the last row, b and c both lie at the
      // south pole. The pole rows therefore keep only the other triangle, which gives 10 + 4 × 20
      // + 10 = 100 triangles.
      if (stack < SphereStacks - 1) corners.insert(corners.end(), {d, b, c});
    }
  return corners;
}

bool sameBits(const Vec3f& a, const Vec3f& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

SphereMesh indexSphere(const std::vector<Vec3f>& triangles) {
  SphereMesh mesh;
  for (const Vec3f& c : triangles) {
    size_t at = 0;
    while (at < mesh.Corners.size() && !sameBits(mesh.Corners[at], c)) ++at;
    // This is a linear search over the corners found so far, so each corner's index is the order
    // in which it first appears.
    if (at == mesh.Corners.size()) mesh.Corners.push_back(c);
    mesh.Indices.push_back(static_cast<uint16_t>(at));
  }
  return mesh;
}

}  // namespace

const SphereMesh& UnitSphereMesh() {
  static const SphereMesh mesh = indexSphere(UnitSphereTriangles());
  return mesh;
}

const std::vector<Vec3f>& UnitSphereTriangles() {
  static const std::vector<Vec3f> triangles = buildSphere();
  return triangles;
}

}  // namespace view
