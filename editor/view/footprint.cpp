#include "footprint.h"

#include <algorithm>
#include <cmath>

#include "glbinding.h"

namespace view {
namespace {

// OpenGL guarantees at least this many bits of sub-pixel precision.
constexpr int FewestSubpixelBits = 4;
constexpr int MostSubpixelBits = 12;
// Bound of single precision's relative rounding error, taken generously
// for the handful of operations from a world position to a window one.
constexpr double FloatError = 16.0 / (1 << 24);
// Past this many viewports beside the viewport a position is far enough
// out to be left to clipping alone. Nearer, the margin grows with the
// distance, as the error of the points clipping makes does.
constexpr double FarOut = 16;

// One row of the matrix applied to a point, and the sum of the terms'
// magnitudes, which bounds the single-precision error of the same sum.
struct Term {
  double Value, Magnitude;
};
Term row(const Matrix4& m, int r, double x, double y, double z) {
  const double a = m[r] * x, b = m[4 + r] * y, c = m[8 + r] * z, d = m[12 + r];
  return {a + b + c + d, std::abs(a) + std::abs(b) + std::abs(c) + std::abs(d)};
}

int firstSample(double lo) { return static_cast<int>(std::ceil(lo - 0.5)); }
int lastSample(double hi) { return static_cast<int>(std::floor(hi - 0.5)); }

}  // namespace

double SnapMargin(int subpixelBits) {
  // Snapping moves a position by at most half a sub-pixel step; twice that
  // leaves room to spare.
  return std::ldexp(1.0, -std::clamp(subpixelBits, FewestSubpixelBits, MostSubpixelBits));
}

WindowMapping::WindowMapping(const Matrix4& scene, int viewportWidth, int viewportHeight,
                             double snapMargin)
    : m_(scene),
      width_(std::max(viewportWidth, 0)),
      height_(std::max(viewportHeight, 0)),
      snap_(snapMargin) {}

WindowMapping WindowMapping::Current() {
  Matrix4 projection{}, modelView{};
  gl::glGetDoublev(gl::GL_PROJECTION_MATRIX, projection.data());
  gl::glGetDoublev(gl::GL_MODELVIEW_MATRIX, modelView.data());
  const Matrix4 m = Multiply(projection, modelView);
  gl::GLint viewport[4] = {};
  gl::glGetIntegerv(gl::GL_VIEWPORT, viewport);
  gl::GLint bits = 0;
  gl::glGetIntegerv(gl::GL_SUBPIXEL_BITS, &bits);
  return WindowMapping(m, viewport[2], viewport[3], SnapMargin(bits));
}

std::optional<WindowPos> WindowMapping::Project(float x, float y, float z) const {
  const Term cx = row(m_, 0, x, y, z), cy = row(m_, 1, x, y, z), cw = row(m_, 3, x, y, z);
  // In front of the eye by more than the error of w itself.
  if (!(cw.Value > FloatError * cw.Magnitude)) return std::nullopt;
  const double nx = cx.Value / cw.Value, ny = cy.Value / cw.Value;
  WindowPos p{(nx + 1) * width_ / 2, (ny + 1) * height_ / 2, 0};
  if (!(std::abs(p.X - width_ / 2.0) <= (FarOut + 0.5) * width_ + 1) ||
      !(std::abs(p.Y - height_ / 2.0) <= (FarOut + 0.5) * height_ + 1))
    return std::nullopt;
  const double ex = FloatError * (cx.Magnitude + std::abs(nx) * cw.Magnitude) / cw.Value;
  const double ey = FloatError * (cy.Magnitude + std::abs(ny) * cw.Magnitude) / cw.Value;
  p.Margin = snap_ + std::max(ex * width_, ey * height_) / 2 +
             FloatError * (std::abs(p.X) + std::abs(p.Y));
  return p;
}

std::optional<MarkerImage> WindowMapping::MarkerOf(float x, float y, float z,
                                                  float radius) const {
  const double h = std::abs(double(radius));
  // Per clip coordinate: the value at the centre, how far the box's
  // corners take it, and the error of single precision on top (of the
  // corners' own positions and of the matrix product).
  double lo[3], hi[3], error[3];
  MarkerImage image;
  const int rows[3] = {0, 1, 3};
  for (int i = 0; i < 3; ++i) {
    const int r = rows[i];
    const Term c = row(m_, r, x, y, z);
    const double reach = h * (std::abs(m_[r]) + std::abs(m_[4 + r]) + std::abs(m_[8 + r]));
    error[i] = FloatError * (c.Magnitude + reach);
    lo[i] = c.Value - reach - error[i];
    hi[i] = c.Value + reach + error[i];
    image.Clip[i] = c.Value;
  }
  // Behind the eye in part, or no number at all: nothing can be said.
  if (!(lo[2] > 0) || !std::isfinite(lo[0] + hi[0] + lo[1] + hi[1] + hi[2])) return std::nullopt;
  // x / w over the box: the extremes lie at the corners of the two ranges.
  const double r0 = 1 / lo[2], r1 = 1 / hi[2];
  double n0[2], n1[2], margin = snap_;
  const int size[2] = {width_, height_};
  for (int i = 0; i < 2; ++i) {
    n0[i] = std::min(lo[i] * r0, lo[i] * r1);
    n1[i] = std::max(hi[i] * r0, hi[i] * r1);
    const double most = std::max(std::abs(n0[i]), std::abs(n1[i]));
    margin = std::max(margin, snap_ + (error[i] + most * error[2]) * r0 * size[i] / 2 +
                                  FloatError * size[i] * (most + 1));
  }
  image.Box = {(n0[0] + 1) * width_ / 2 - margin, (n0[1] + 1) * height_ / 2 - margin,
               (n1[0] + 1) * width_ / 2 + margin, (n1[1] + 1) * height_ / 2 + margin};
  image.Samples = SamplesIn(image.Box);
  image.Margin = margin;
  image.Radius = radius;
  const SampleRect& s = image.Samples;
  auto ndcX = [&](double windowX) { return 2 * windowX / width_ - 1; };
  auto ndcY = [&](double windowY) { return 2 * windowY / height_ - 1; };
  image.Reach[0] = ndcX(s.X0 + 0.5 - margin);
  image.Reach[1] = ndcX(s.X1 + 0.5 + margin);
  image.Reach[2] = ndcY(s.Y0 + 0.5 - margin);
  image.Reach[3] = ndcY(s.Y1 + 0.5 + margin);
  return image;
}

std::array<double, 3> WindowMapping::ClipStep(const Vec3f& u) const {
  std::array<double, 3> step{};
  const int rows[3] = {0, 1, 3};
  for (int i = 0; i < 3; ++i)
    step[i] = m_[rows[i]] * u.X + m_[4 + rows[i]] * u.Y + m_[8 + rows[i]] * u.Z;
  return step;
}

unsigned WindowMapping::CornerSides(const MarkerImage& image,
                                    const std::array<double, 3>& step) const {
  // x / w < a is x < a w for w > 0, which every corner of the marker has.
  const double x = image.Clip[0] + image.Radius * step[0];
  const double y = image.Clip[1] + image.Radius * step[1];
  const double w = image.Clip[2] + image.Radius * step[2];
  unsigned sides = 0;
  if (x < image.Reach[0] * w) sides |= CornerLeft;
  if (x > image.Reach[1] * w) sides |= CornerRight;
  if (y < image.Reach[2] * w) sides |= CornerBelow;
  if (y > image.Reach[3] * w) sides |= CornerAbove;
  return sides;
}

SampleRect WindowMapping::SamplesIn(const WindowBox& box) const {
  // Clamped before the conversion, which a far position would overflow; a
  // bound that is no number gives the whole width.
  auto low = [](double v, int size) { return v > -1 ? std::min(v, size + 1.0) : -1.0; };
  auto high = [](double v, int size) { return v < size + 1 ? std::max(v, -1.0) : size + 1.0; };
  SampleRect r;
  r.X0 = std::max(firstSample(low(box.X0, width_)), 0);
  r.X1 = std::min(lastSample(high(box.X1, width_)), width_ - 1);
  r.Y0 = std::max(firstSample(low(box.Y0, height_)), 0);
  r.Y1 = std::min(lastSample(high(box.Y1, height_)), height_ - 1);
  if (r.Empty()) return {};
  return r;
}

namespace {

double turn(const WindowPos& a, const WindowPos& b, const WindowPos& c) {
  return (b.X - a.X) * (c.Y - b.Y) - (b.Y - a.Y) * (c.X - b.X);
}

}  // namespace

bool ClearlyConvex(std::span<const WindowPos> c) {
  const size_t n = c.size();
  if (n < 3) return false;
  double lo = c[0].X, hi = c[0].X;
  for (const WindowPos& p : c) lo = std::min({lo, p.X, p.Y}), hi = std::max({hi, p.X, p.Y});
  const double tolerance = 1e-9 * (hi - lo) * (hi - lo);
  int sign = 0;
  for (size_t k = 0, k1 = 1, k2 = 2; k < n; ++k, k1 = k1 + 1 == n ? 0 : k1 + 1,
              k2 = k2 + 1 == n ? 0 : k2 + 1) {
    const double t = turn(c[k], c[k1], c[k2]);
    if (!(std::abs(t) > tolerance)) return false;
    const int s = t > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  return true;
}

void WindowMapping::FanSamples(std::span<const WindowPos> c, std::vector<SampleSpan>& out) const {
  if (c.size() < 3) return;  // a fan of no triangle
  if (ClearlyConvex(c)) return ConvexSamples(c, out);
  for (size_t k = 1; k + 1 < c.size(); ++k) {
    const WindowPos triangle[3] = {c[0], c[k], c[k + 1]};
    ConvexSamples(triangle, out);
  }
}

void WindowMapping::LineSamples(const WindowPos& a, const WindowPos& b, double width,
                                std::vector<SampleSpan>& out) const {
  const double reach = width / 2 + 1 + std::max(a.Margin, b.Margin);
  const double dx = b.X - a.X, dy = b.Y - a.Y, length = std::sqrt(dx * dx + dy * dy);
  // Steps of one reach along the segment (u) and across it (v).
  const double ux = length > 0 ? dx / length * reach : reach;
  const double uy = length > 0 ? dy / length * reach : 0;
  const double vx = -uy, vy = ux;
  const WindowPos box[4] = {{a.X - ux - vx, a.Y - uy - vy, 0},
                            {b.X + ux - vx, b.Y + uy - vy, 0},
                            {b.X + ux + vx, b.Y + uy + vy, 0},
                            {a.X - ux + vx, a.Y - uy + vy, 0}};
  ConvexSamples(box, out);
}

void WindowMapping::ConvexSamples(std::span<const WindowPos> c, std::vector<SampleSpan>& out) const {
  const size_t n = c.size();
  if (n == 0) return;
  double m = 0;
  WindowBox box{c[0].X, c[0].Y, c[0].X, c[0].Y};
  double area = 0;
  for (size_t k = 0; k < n; ++k) {
    const WindowPos& p = c[k];
    const WindowPos& q = c[k + 1 == n ? 0 : k + 1];
    m = std::max(m, p.Margin);
    box = {std::min(box.X0, p.X), std::min(box.Y0, p.Y), std::max(box.X1, p.X),
           std::max(box.Y1, p.Y)};
    area += p.X * q.Y - q.X * p.Y;
  }
  box = {box.X0 - m, box.Y0 - m, box.X1 + m, box.Y1 + m};
  const SampleRect rect = SamplesIn(box);
  if (rect.Empty()) return;
  // Too thin to tell its winding: all of its box.
  const double longest = std::max(box.X1 - box.X0, box.Y1 - box.Y0);
  if (n < 3 || !(std::abs(area) > 1e-9 * longest * longest)) {
    for (int j = rect.Y0; j <= rect.Y1; ++j) out.push_back({j, rect.X0, rect.X1});
    return;
  }
  // A sample s is near enough to an edge p -> q, taken counter-clockwise,
  // when dx (sy - py) - dy (sx - px) >= -m L, L at least the edge's length:
  // on the row y a bound sx <= or >= (dx y + k) / dy, with
  // k = m L + dy px - dx py, or for a level edge (dy 0) a condition on the
  // row alone.
  struct Bound {
    double Slope, Offset;
  };
  constexpr size_t Inline = 8;
  Bound lefts[Inline], rights[Inline];
  std::vector<Bound> moreLefts, moreRights;
  size_t nl = 0, nr = 0;
  double levelLo = box.Y0, levelHi = box.Y1;  // rows the level edges allow
  for (size_t k = 0; k < n; ++k) {
    const size_t next = k + 1 == n ? 0 : k + 1;
    const WindowPos& p = area > 0 ? c[k] : c[next];
    const WindowPos& q = area > 0 ? c[next] : c[k];
    const double dx = q.X - p.X, dy = q.Y - p.Y;
    // |dx| + |dy| is at least the edge's length: a little more room.
    const double slack = m * (std::abs(dx) + std::abs(dy)) + dy * p.X - dx * p.Y;
    if (dy == 0) {
      // dx y + slack >= 0
      if (dx > 0)
        levelLo = std::max(levelLo, -slack / dx);
      else if (dx < 0)
        levelHi = std::min(levelHi, -slack / dx);
      continue;
    }
    const Bound b{dx / dy, slack / dy};
    if (dy > 0) {
      if (nr < Inline) rights[nr++] = b; else moreRights.push_back(b);
    } else {
      if (nl < Inline) lefts[nl++] = b; else moreLefts.push_back(b);
    }
  }
  const int firstRow = std::max(rect.Y0, firstSample(std::max(levelLo, -1.0)));
  const int lastRow = std::min(rect.Y1, lastSample(std::min(levelHi, height_ + 1.0)));
  for (int j = firstRow; j <= lastRow; ++j) {
    const double y = j + 0.5;
    double lo = box.X0, hi = box.X1;
    for (size_t k = 0; k < nr; ++k) hi = std::min(hi, rights[k].Slope * y + rights[k].Offset);
    for (const Bound& b : moreRights) hi = std::min(hi, b.Slope * y + b.Offset);
    for (size_t k = 0; k < nl; ++k) lo = std::max(lo, lefts[k].Slope * y + lefts[k].Offset);
    for (const Bound& b : moreLefts) lo = std::max(lo, b.Slope * y + b.Offset);
    if (!(lo <= hi)) continue;
    const int first = std::max(firstSample(std::max(lo, -1.0)), rect.X0);
    const int last = std::min(lastSample(std::min(hi, width_ + 1.0)), rect.X1);
    if (first <= last) out.push_back({j, first, last});
  }
}

}  // namespace view
