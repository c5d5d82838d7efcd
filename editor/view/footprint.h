// Which pixel centres of the window a primitive can touch, worked out ahead
// of OpenGL and always on the safe side: every sample the rasterizer could
// cover is among them. The drawing leaves out what touches no sample, and
// it reorders only primitives that share none, so the picture stays the
// same to the last bit.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "camera.h"

namespace view {

// A position in window pixels (OpenGL's: y counted from the bottom,
// relative to the viewport's corner), with how far OpenGL's own single-
// precision arithmetic and snapping may put it from this one.
struct WindowPos {
  double X = 0, Y = 0;
  double Margin = 0;
};

// A window box, already widened by its margin.
struct WindowBox {
  double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
};

// Samples are the pixel centres (i + 0.5, j + 0.5) of the viewport,
// 0 <= i < width, 0 <= j < height. A span is the samples First..Last of a
// row.
struct SampleSpan {
  int Row = 0, First = 0, Last = 0;
};

// The samples of a box; empty when it holds none.
struct SampleRect {
  int X0 = 0, Y0 = 0, X1 = -1, Y1 = -1;
  bool Empty() const { return X1 < X0 || Y1 < Y0; }
};

// Whether the corners, in order, turn the same way at every corner by more
// than rounding could undo: the polygon is convex, and the fan OpenGL draws
// of it covers the polygon and nothing beyond.
bool ClearlyConvex(std::span<const WindowPos> corners);

// Where a marker (a mesh within centre +- radius along each axis) lands.
struct MarkerImage {
  WindowBox Box;
  SampleRect Samples;
  double Margin = 0;    // of every corner's window position
  double Clip[3] = {};  // x, y, w of the centre
  double Radius = 0;
  // The samples' extent widened by the margin, in normalized device
  // coordinates: x0, x1, y0, y1.
  double Reach[4] = {};
};

constexpr unsigned CornerLeft = 1, CornerRight = 2, CornerBelow = 4, CornerAbove = 8;

// How far OpenGL may move a window position when it snaps it to its
// sub-pixel grid of that many bits (fewer than OpenGL's least count as
// that least).
double SnapMargin(int subpixelBits);

class WindowMapping {
 public:
  // `scene` maps world coordinates to clip coordinates.
  WindowMapping(const Matrix4& scene, int viewportWidth, int viewportHeight, double snapMargin);
  // The matrices, viewport size and sub-pixel precision of the current
  // context.
  static WindowMapping Current();

  int Width() const { return width_; }
  int Height() const { return height_; }

  // Nullopt where OpenGL would clip the point against the plane through
  // the eye, or where the window position would be too far out to be sure
  // of: then nothing can be said of what the primitive touches.
  std::optional<WindowPos> Project(float x, float y, float z) const;
  // Where a marker within centre +- radius along each axis lands; nullopt
  // where part of it may lie behind the eye.
  std::optional<MarkerImage> MarkerOf(float x, float y, float z, float radius) const;
  // The clip-coordinate step (x, y, w) of a unit offset from a marker's
  // centre; the same for every marker of a frame.
  std::array<double, 3> ClipStep(const Vec3f& unit) const;
  // Where the marker's corner at centre + radius * unit lies from the
  // marker's samples, with its margin: bits CornerLeft, CornerRight,
  // CornerBelow, CornerAbove. A triangle whose three corners share a bit
  // covers none of the samples.
  unsigned CornerSides(const MarkerImage& marker, const std::array<double, 3>& step) const;

  SampleRect SamplesIn(const WindowBox& box) const;
  // Appends, row by row, the samples that a convex polygon with these
  // corners (in either winding) can cover. A triangle is always convex; a
  // polygon too thin to tell its winding gives its whole box.
  void ConvexSamples(std::span<const WindowPos> corners, std::vector<SampleSpan>& out) const;
  // Appends the samples a polygon can cover as OpenGL draws it: a fan of
  // triangles from its first corner. Spans may overlap.
  void FanSamples(std::span<const WindowPos> corners, std::vector<SampleSpan>& out) const;
  // Appends the samples a line of that width in pixels from a to b can
  // cover: within half the width of the segment, and a pixel more for how
  // OpenGL ends and widens lines.
  void LineSamples(const WindowPos& a, const WindowPos& b, double width,
                   std::vector<SampleSpan>& out) const;

 private:
  Matrix4 m_;
  int width_, height_;
  double snap_;
};

}  // namespace view
