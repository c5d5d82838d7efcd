// Polygon geometry of the BSP builder. All arithmetic follows fixed rounding
// points: between them values are evaluated in double, left to right, and at
// each of them rounded to single precision. The 3DO file keeps the results
// bit for bit, so moving a rounding point changes its bytes.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

namespace trivex {

struct Scene;

// The result of every classification; a single point is xdInFront,
// xdInBack or xdOnEither.
enum Side : int32_t {
  xdInFront = 0,
  xdInBack = 1,
  xdOnFront = 2,
  xdOnBack = 3,
  xdOnEither = 4,
  xdCrossing = 5,
};

// Points this close to a plane count as lying in it.
constexpr float kOnPlaneEpsilon = 0.001f;
constexpr double kDegreesPerRadian = 57.295779513;

struct APoint {
  float x = 0, y = 0, z = 0;
  float u = 0, v = 0;
  float r = 0, g = 0, b = 0;
};

// a·x + b·y + c·z + d = 0; points with a positive value lie in front.
struct Plane {
  float a = 0, b = 0, c = 1, d = 0;

  Side SideOfPoint(const APoint& p) const { return SideOf(p.x, p.y, p.z); }
  Side SideOf(float x, float y, float z) const {
    const auto s = static_cast<float>(static_cast<double>(a) * x + static_cast<double>(b) * y +
                                      static_cast<double>(c) * z + d);
    if (std::fabs(s) < kOnPlaneEpsilon) return xdOnEither;
    return s > 0 ? xdInFront : xdInBack;
  }
  // Where segment A–B meets the plane, or nothing.
  std::optional<APoint> Intersect(const APoint& A, const APoint& B) const;
  bool operator==(const Plane&) const = default;
};

// The angle test of two coplanar polygons: the dot product of their normals,
// rounded to single, decides xdOnFront, xdOnBack or xdOnEither.
Side CoplanarSide(const Plane& p, const Plane& q);
double AcosDegrees(double x);

enum Counter { kInFront = 0, kInBack, kOnFront, kOnBack, kCrossing, kCounterCount };

struct Poly {
  std::vector<APoint> points;
  Plane plane;
  int32_t materialRef = 0, subMaterial = 0, displayClass = 0;
  int32_t counters[kCounterCount] = {0, 0, 0, 0, 0};

  // The plane through the first three points: the normal faces the side from
  // which they run counter-clockwise, and the offset is taken at the second.
  void CalcPlane();
  Side SideOfPoint(const APoint& p) const { return plane.SideOfPoint(p); }
  // other's points against this polygon's plane.
  Side SideOfPoly(const Poly& other) const;
  // This polygon's points against the plane.
  Side SideOfPlane(const Plane& p) const;
  // Fills two empty polygons with the parts in front of and behind the plane.
  void Split(const Plane& p, Poly& front, Poly& back) const;
  int32_t Balance() const;
};

// The classification behind Classify, for n corners whose coordinates
// at(k) gives as {x, y, z}; callers that keep their own copy of the points
// classify exactly as Classify does.
template <class CornerAt>
Side ClassifyCorners(const Plane& plane, size_t n, CornerAt at, const Plane& own) {
  int front = 0, back = 0;
  for (size_t k = 0; k < n; ++k) {
    const auto [x, y, z] = at(k);
    const Side s = plane.SideOf(x, y, z);
    front += s == xdInFront;
    back += s == xdInBack;
  }
  if (front == 0 && back == 0) return n > 0 ? CoplanarSide(own, plane) : xdCrossing;
  if (back == 0) return xdInFront;
  if (front == 0) return xdInBack;
  return xdCrossing;
}

// A polygon's points against a plane; when they all lie in it, the angle
// between the plane and the polygon's own plane decides. No points: crossing.
inline Side Classify(const Plane& plane, const Poly& poly) {
  return ClassifyCorners(
      plane, poly.points.size(),
      [&](size_t k) {
        const APoint& p = poly.points[k];
        return std::array<float, 3>{p.x, p.y, p.z};
      },
      poly.plane);
}

using PolyList = std::vector<Poly>;

class GeomObject;

// One triangle per face whose three corners exist, in scene order.
void CreateFromScene(PolyList& list, const Scene& scene);
// The same for one object, appended to the list.
void AppendPolygons(PolyList& list, const GeomObject& object);

}  // namespace trivex
