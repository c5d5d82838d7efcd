/*
 * Reproduces in double precision the transform that the view sets up through OpenGL. ProjectionFor
 * turns zoom and client size into perspective or parallel parameters, and PlaceCamera turns view
 * type and pan into look-at arguments. SceneMatrix then multiplies projection, look-at and the X,
 * Y and Z rotations into one column-major matrix. ProjectToWindow and ClipVolume use that matrix
 * to map points to client pixels and to rule boxes out.
 */
#include "camera.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace view {

int ClampedZoom(int zoom) { return std::clamp(zoom, MinZoom, MaxZoom); }

Projection ProjectionFor(bool perspective, int zoom, int clientWidth, int clientHeight) {
  Projection p;
  p.Perspective = perspective;
  // A client area without width or height leaves Valid false, and SceneMatrix then returns
  // nullopt.
  if (clientWidth <= 0 || clientHeight <= 0) return p;
  p.Valid = true;
  const int z = ClampedZoom(zoom);
  if (perspective) {
    // The whole vertical angle is half the zoom: zoom 70 gives 35 degrees, and zoom 400 gives 200,
    // which is capped at 179.
    p.FieldOfView = std::min(z / 2.0, MaxFieldOfView);
    p.Aspect = static_cast<double>(clientWidth) / clientHeight;
    p.Near = PerspectiveNear;
    p.Far = PerspectiveFar;
  } else {
    // The width spans 12 units per zoom step and the height follows the window's shape: zoom 10 on
    // 800 x 600 gives x from -60 to 60 and y from -45 to 45.
    const double halfHeight = 6.0 * z * clientHeight / clientWidth;
    p.Left = -6.0 * z;
    p.Right = 6.0 * z;
    p.Bottom = -halfHeight;
    p.Top = halfHeight;
    p.Near = ParallelNear;
    p.Far = ParallelFar;
  }
  return p;
}

CameraPlacement PlaceCamera(int viewType, bool perspective, const Vec3f& c, int panX, int panY,
                            int panScale) {
  CameraPlacement cam;
  // An unknown view type leaves Placed false, and SceneMatrix then applies no camera at all.
  if (viewType < ViewLeft || viewType > ViewCustom) return cam;
  const float px = static_cast<float>(panX);
  const float py2 = static_cast<float>(2 * static_cast<int64_t>(panY));
  // The Custom view's pans: integer products, then a floating division.
  const float fx = static_cast<float>(static_cast<int64_t>(panScale) * panX) / 10.0f;
  const float fy = static_cast<float>(static_cast<int64_t>(panScale) * 2 * panY) / 10.0f;
  constexpr float D = CameraDistance;
  // Per placement: where the pan moves the point looked at, and where the
  // eye stands from it.
  struct Offsets {
    Vec3f Pan, Eye, Up;
  };
  const Vec3f zUp{0, 0, 1}, yUp{0, 1, 0};
  const Offsets table[] = {
      {{0, px, py2}, {-D, 0, 0}, zUp},    // Left
      {{0, -px, py2}, {D, 0, 0}, zUp},    // Right
      {{-px, 0, py2}, {0, -D, 0}, zUp},   // Front
      {{px, 0, py2}, {0, D, 0}, zUp},     // Back
      {{-px, py2, 0}, {0, 0, D}, yUp},    // Top
      {{px, py2, 0}, {0, 0, -D}, yUp},    // Bottom
      {{fx, -fy, 0}, {0, D, D}, zUp},     // Custom
  };
  const Offsets& o = table[viewType - 1];
  cam.Placed = true;
  cam.Centre = {c.X + o.Pan.X, c.Y + o.Pan.Y, c.Z + o.Pan.Z};
  // The perspective axis views keep the eye on the box centre, so the pan
  // turns the camera; everywhere else the eye moves with the centre.
  const bool eyeFollowsPan = !perspective || viewType == ViewCustom;
  // For example, a perspective Front view panned sideways: the centre moves along X, but the eye
  // stays 1000 below the box centre in Y, so the view turns instead of sliding.
  const Vec3f base = eyeFollowsPan ? cam.Centre : c;
  cam.Eye = {base.X + o.Eye.X, base.Y + o.Eye.Y, base.Z + o.Eye.Z};
  cam.Up = o.Up;
  return cam;
}

Matrix4 IdentityMatrix() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

// Computes r = a b with both matrices column-major, element (row, col) sitting at col * 4 + row.
// The order matters, because a is applied to a vertex last.
Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
  Matrix4 r{};
  for (int col = 0; col < 4; ++col)
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
      r[col * 4 + row] = sum;
    }
  return r;
}

Matrix4 PerspectiveMatrix(double fieldOfView, double aspect, double zNear, double zFar) {
  // As in gluPerspective, f is the cotangent of half the vertical angle; that half angle in
  // radians is the angle in degrees times pi / 360.
  const double f = 1.0 / std::tan(fieldOfView * std::numbers::pi / 360.0);
  Matrix4 m{};
  m[0] = f / aspect;
  m[5] = f;
  m[10] = (zFar + zNear) / (zNear - zFar);
  m[11] = -1;
  m[14] = 2 * zFar * zNear / (zNear - zFar);
  return m;
}

Matrix4 OrthoMatrix(double left, double right, double bottom, double top, double zNear,
                    double zFar) {
  Matrix4 m = IdentityMatrix();
  m[0] = 2 / (right - left);
  m[5] = 2 / (top - bottom);
  m[10] = -2 / (zFar - zNear);
  m[12] = -(right + left) / (right - left);
  m[13] = -(top + bottom) / (top - bottom);
  m[14] = -(zFar + zNear) / (zFar - zNear);
  return m;
}

namespace {

struct Vec3d {
  double X, Y, Z;
};
Vec3d cross(const Vec3d& a, const Vec3d& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}
Vec3d normalised(const Vec3d& v) {
  const double length = std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z);
  return length > 0 ? Vec3d{v.X / length, v.Y / length, v.Z / length} : v;
}

}  // namespace

Matrix4 LookAtMatrix(const CameraPlacement& cam) {
  const Vec3d forward = normalised({double(cam.Centre.X) - cam.Eye.X,
                                    double(cam.Centre.Y) - cam.Eye.Y,
                                    double(cam.Centre.Z) - cam.Eye.Z});
  // Side, up and -forward become the rotation rows, as in gluLookAt; up is rebuilt from side and
  // forward so that it is perpendicular even when cam.Up is not.
  const Vec3d side = normalised(cross(forward, {cam.Up.X, cam.Up.Y, cam.Up.Z}));
  const Vec3d up = cross(side, forward);
  Matrix4 m = IdentityMatrix();
  m[0] = side.X, m[4] = side.Y, m[8] = side.Z;
  m[1] = up.X, m[5] = up.Y, m[9] = up.Z;
  m[2] = -forward.X, m[6] = -forward.Y, m[10] = -forward.Z;
  Matrix4 t = IdentityMatrix();
  t[12] = -cam.Eye.X, t[13] = -cam.Eye.Y, t[14] = -cam.Eye.Z;
  return Multiply(m, t);
}

Matrix4 RotationMatrix(double degrees, double x, double y, double z) {
  const Vec3d a = normalised({x, y, z});
  const double angle = degrees * std::numbers::pi / 180.0;
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  Matrix4 m = IdentityMatrix();
  m[0] = t * a.X * a.X + c, m[4] = t * a.X * a.Y - s * a.Z, m[8] = t * a.X * a.Z + s * a.Y;
  m[1] = t * a.X * a.Y + s * a.Z, m[5] = t * a.Y * a.Y + c, m[9] = t * a.Y * a.Z - s * a.X;
  m[2] = t * a.X * a.Z - s * a.Y, m[6] = t * a.Y * a.Z + s * a.X, m[10] = t * a.Z * a.Z + c;
  return m;
}

std::optional<Matrix4> SceneMatrix(const CameraInput& in) {
  const Projection p = ProjectionFor(in.Perspective, in.Zoom, in.ClientWidth, in.ClientHeight);
  if (!p.Valid) return std::nullopt;
  Matrix4 m = p.Perspective ? PerspectiveMatrix(p.FieldOfView, p.Aspect, p.Near, p.Far)
                            : OrthoMatrix(p.Left, p.Right, p.Bottom, p.Top, p.Near, p.Far);
  const CameraPlacement cam =
      PlaceCamera(in.ViewType, in.Perspective, in.BoxCentre, in.PanX, in.PanY, in.PanScale);
  if (cam.Placed) m = Multiply(m, LookAtMatrix(cam));
  // Multiplying by X, then Y, then Z on the right turns a vertex about Z first, just as the same
  // glRotate calls in that order would.
  m = Multiply(m, RotationMatrix(in.RotX, 1, 0, 0));
  m = Multiply(m, RotationMatrix(in.RotY, 0, 1, 0));
  return Multiply(m, RotationMatrix(in.RotZ, 0, 0, 1));
}

std::optional<WindowPoint> ProjectToWindow(const Matrix4& m, int clientWidth, int clientHeight,
                                           const Vec3f& v) {
  double clip[4];
  for (int row = 0; row < 4; ++row)
    clip[row] = m[row] * v.X + m[4 + row] * v.Y + m[8 + row] * v.Z + m[12 + row];
  // A w at or below zero lies at or behind the eye plane, where the division would mirror the
  // point.
  if (clip[3] <= 0) return std::nullopt;
  const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
  // Window Y is flipped so that 0 is the top: normalised (0, 0, 0) on 800 x 600 lands at (400,
  // 300) with depth 0.5.
  return WindowPoint{(x + 1) / 2 * clientWidth, clientHeight - (y + 1) / 2 * clientHeight,
                     (z + 1) / 2};
}

bool BoxMayReachClipVolume(const Matrix4& m, const Vec3f& lo, const Vec3f& hi) {
  return ClipVolume(m).BoxMayReach(lo, hi);
}

ClipVolume::ClipVolume(const Matrix4& m) {
  // Each plane is row 3 of the matrix minus or plus the axis's row, kept as the coefficients of x,
  // y, z and 1. A point lies inside when all six values are non-negative.
  for (int axis = 0; axis < 3; ++axis)
    for (int side = 0; side < 2; ++side)
      for (int k = 0; k < 4; ++k)
        planes_[2 * axis + side][k] = m[4 * k + 3] + (side == 0 ? -1 : 1) * m[4 * k + axis];
}

bool ClipVolume::BoxMayReach(const Vec3f& lo, const Vec3f& hi) const {
  // Well above single precision's rounding of the same sums.
  constexpr double Rounding = 1e-6;
  const double c[3] = {(double(lo.X) + hi.X) / 2, (double(lo.Y) + hi.Y) / 2,
                       (double(lo.Z) + hi.Z) / 2};
  const double h[3] = {(double(hi.X) - lo.X) / 2, (double(hi.Y) - lo.Y) / 2,
                       (double(hi.Z) - lo.Z) / 2};
  for (const auto& p : planes_) {
    // The plane function is affine: its largest value over the box is the
    // centre's plus the reach of the half sizes.
    double value = p[3], reach = 0, size = std::abs(p[3]);
    for (int k = 0; k < 3; ++k) {
      value += p[k] * c[k];
      reach += std::abs(p[k]) * h[k];
      size += std::abs(p[k] * c[k]);
    }
    // Even the box's highest value for this plane lies beyond it, so every corner does. A box that
    // lies outside only across two planes at once still returns true.
    if (value + reach < -Rounding * (size + reach)) return false;
  }
  return true;
}

}  // namespace view
