/*
 * Builds the BSP builder's polygons from scene faces and does their plane arithmetic: plane
 * fitting, point and polygon classification, edge intersection and splitting. Every intermediate
 * value is computed in double and narrowed through Round at fixed points, so results match the
 * stored 3DO bytes exactly. AppendPolygons turns faces into triangles and calls CalcPlane on each,
 * and Split later uses Intersect to cut them.
 */
#include "geometry.h"

#include <cmath>
#include <cstdlib>

#include "scene.h"

namespace trivex {

namespace {

// The single rounding point: narrowing to float here is what the output bytes depend on.
float Round(double v) { return static_cast<float>(v); }

// Interpolates all eight components at t, so texture coordinates and colour follow the cut exactly
// as position does.
APoint Between(const APoint& A, const APoint& B, float t) {
  auto lerp = [t](float a, float b) { return Round(a + static_cast<double>(t) * (static_cast<double>(b) - a)); };
  return {lerp(A.x, B.x), lerp(A.y, B.y), lerp(A.z, B.z), lerp(A.u, B.u),
          lerp(A.v, B.v), lerp(A.r, B.r), lerp(A.g, B.g), lerp(A.b, B.b)};
}

}  // namespace

// Solves n·(A + t(B − A)) + d = 0, which gives t = num / denom. For z = 0 with A.z = 2 and B.z =
// −2: denom = 4, num = 2, t = 0.5.
std::optional<APoint> Plane::Intersect(const APoint& A, const APoint& B) const {
  const float denom = Round((static_cast<double>(A.x) - B.x) * a + (static_cast<double>(A.y) - B.y) * b +
                            (static_cast<double>(A.z) - B.z) * c);
  const float num = Round(static_cast<double>(a) * A.x + static_cast<double>(b) * A.y +
                          static_cast<double>(c) * A.z + d);
  // A segment parallel to the plane has no single meeting point.
  if (denom == 0) return std::nullopt;
  const float t = Round(static_cast<double>(num) / denom);
  // A rounded t outside the segment yields nothing, and Split then adds no point for that edge.
  if (t < 0 || t > 1) return std::nullopt;
  return Between(A, B, t);
}

double AcosDegrees(double x) { return std::acos(x) * kDegreesPerRadian; }

Side CoplanarSide(const Plane& p, const Plane& q) {
  const float dot = Round(static_cast<double>(p.a) * q.a + static_cast<double>(p.b) * q.b +
                          static_cast<double>(p.c) * q.c);
  // Rounding can push the dot product of two unit normals past ±1, where acos is undefined.
  if (dot > 1 || dot < -1) return xdOnEither;
  // Perpendicular normals (dot 0, 90°) count as back; identical ones (0°) count as front.
  return Round(AcosDegrees(dot)) < 90 ? xdOnFront : xdOnBack;
}

void Poly::CalcPlane() {
  // Fewer than three points give an all-zero plane, whereas collinear points give the default z =
  // 0 plane below.
  if (points.size() < 3) {
    plane = {0, 0, 0, 0};
    return;
  }
  const APoint& p1 = points[0];
  const APoint& p2 = points[1];
  const APoint& p3 = points[2];
  const float e1x = Round(static_cast<double>(p2.x) - p1.x), e1y = Round(static_cast<double>(p2.y) - p1.y),
              e1z = Round(static_cast<double>(p2.z) - p1.z);
  const float e2x = Round(static_cast<double>(p3.x) - p1.x), e2y = Round(static_cast<double>(p3.y) - p1.y),
              e2z = Round(static_cast<double>(p3.z) - p1.z);
  const float nx = Round(static_cast<double>(e1y) * e2z - static_cast<double>(e1z) * e2y);
  const float ny = Round(static_cast<double>(e1z) * e2x - static_cast<double>(e1x) * e2z);
  const float nz = Round(static_cast<double>(e1x) * e2y - static_cast<double>(e1y) * e2x);
  const float len = Round(std::sqrt(static_cast<double>(nx) * nx + static_cast<double>(ny) * ny +
                                    static_cast<double>(nz) * nz));
  if (len == 0) {
    plane = Plane{};
    return;
  }
  plane.a = Round(static_cast<double>(nx) / len);
  plane.b = Round(static_cast<double>(ny) / len);
  plane.c = Round(static_cast<double>(nz) / len);
  plane.d = Round(-(static_cast<double>(plane.a) * p2.x + static_cast<double>(plane.b) * p2.y +
                    static_cast<double>(plane.c) * p2.z));
}

Side Poly::SideOfPoly(const Poly& other) const { return Classify(plane, other); }

Side Poly::SideOfPlane(const Plane& p) const { return Classify(p, *this); }

// Each edge A→B adds A to its own side, or to both when A lies in the plane. The cut point goes to
// both sides only when B lies strictly on the other side. When B lies in the plane, no cut is
// added, because the next step adds B itself to both.
void Poly::Split(const Plane& p, Poly& front, Poly& back) const {
  for (Poly* part : {&front, &back}) {
    part->materialRef = materialRef;
    part->subMaterial = subMaterial;
    part->displayClass = displayClass;
  }
  const size_t n = points.size();
  for (size_t i = 0; i < n; ++i) {
    const APoint& A = points[i];
    const APoint& B = points[(i + 1) % n];
    const Side sA = p.SideOfPoint(A), sB = p.SideOfPoint(B);
    if (sA == xdOnEither) {
      front.points.push_back(A);
      back.points.push_back(A);
      continue;
    }
    (sA == xdInFront ? front : back).points.push_back(A);
    if (sB != xdOnEither && sB != sA) {
      if (auto X = p.Intersect(A, B)) {
        front.points.push_back(*X);
        back.points.push_back(*X);
      }
    }
  }
}

int32_t Poly::Balance() const { return std::abs(counters[kInFront] - counters[kInBack]); }

void AppendPolygons(PolyList& list, const GeomObject& object) {
  for (const Face& f : object.Faces()) {
    const Vertex* a = object.VertexAt(f.a);
    const Vertex* b = object.VertexAt(f.b);
    const Vertex* c = object.VertexAt(f.c);
    // Faces whose corners VertexAt cannot find are skipped, not reported.
    if (!a || !b || !c) continue;
    Poly& poly = list.emplace_back();
    // Per-corner texture coordinates come from the face, but all three corners share the face's
    // wire colour.
    poly.points = {{a->x, a->y, a->z, f.ua, f.va, f.wireR, f.wireG, f.wireB},
                   {b->x, b->y, b->z, f.ub, f.vb, f.wireR, f.wireG, f.wireB},
                   {c->x, c->y, c->z, f.uc, f.vc, f.wireR, f.wireG, f.wireB}};
    poly.materialRef = f.materialRef;
    poly.subMaterial = f.mtlId;
    poly.displayClass = f.displayClass;
    poly.CalcPlane();
  }
}

void CreateFromScene(PolyList& list, const Scene& scene) {
  // The list is replaced, not appended to.
  list.clear();
  for (const GeomObject& object : scene.objects) AppendPolygons(list, object);
}

}  // namespace trivex
