// The grid lattice, pick names, sphere mesh, footprints and palette: the
// parts of the drawing that are arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <set>

#include "footprint.h"
#include "glbinding.h"
#include "grid.h"
#include "pickname.h"
#include "sphere.h"

namespace view {
namespace {

// GridFor rounds each end of the box to a whole number and puts one point on every whole unit
// between the rounded ends.
TEST(Grid, OnePointPerWholeUnitOfTheSnappedBox) {
  // nint(2.5) = 2 and nint(-0.4) = 0: halves go to the even neighbour.
  const GridLattice g = GridFor(-0.4f, 2.5f, -0.4f, 1.5f, 0, 0);
  EXPECT_EQ(g.X.First, 0);
  EXPECT_EQ(g.X.Count, 3);
  // Y ends at 1.5, which rounds to the even 2, so Y holds 0, 1 and 2 like X.
  EXPECT_EQ(g.Y.First, 0);
  EXPECT_EQ(g.Y.Count, 3);
  EXPECT_EQ(g.Z.Count, 1);
  EXPECT_EQ(g.Step, 1);
  // The point count is the product of the three axis counts: 3 * 3 * 1.
  EXPECT_EQ(g.PointCount(), 9);
}

TEST(Grid, LargeBoxesAreThinnedToTheCap) {
  struct Case {
    float Lo, Hi, ZLo, ZHi;
  };
  const Case cases[] = {
      {0, 1000, 0, 1000},       // a billion points unthinned
      {-5e5f, 5e5f, 0, 0},      // flat, a trillion
      {-1e30f, 1e30f, -1e30f, 1e30f},  // beyond any whole number type
  };
  for (const Case& c : cases) {
    // X and Y take the same range, so each box is a square, or a cube when Z is not flat.
    const GridLattice g = GridFor(c.Lo, c.Hi, c.Lo, c.Hi, c.ZLo, c.ZHi);
    EXPECT_GT(g.PointCount(), 0) << c.Hi;
    EXPECT_LE(g.PointCount(), MaxGridPoints) << c.Hi;
    // A step above 1 shows the lattice was thinned rather than kept at one point per unit.
    EXPECT_GT(g.Step, 1) << c.Hi;
    // Still spans the box: the last point is within one step of its end.
    const double last = double(g.X.First) + double(g.X.Count - 1) * g.Step;
    // For the 1e30 box the lattice only has to reach 1e9.
    EXPECT_GT(last + g.Step, std::min<double>(c.Hi, 1e9)) << c.Hi;
  }
}

TEST(Grid, ABoxThatIsNoNumberHasNoPoints) {
  // A NaN end, an infinite end, or a low end above the high end (5 against 1) each give an empty
  // lattice.
  EXPECT_EQ(GridFor(NAN, 1, 0, 1, 0, 1).PointCount(), 0);
  EXPECT_EQ(GridFor(0, INFINITY, 0, 1, 0, 1).PointCount(), 0);
  EXPECT_EQ(GridFor(5, 1, 0, 1, 0, 1).PointCount(), 0);
}

TEST(PickNames, KindsNeverShareANameEvenPastTenThousand) {
  std::set<uint32_t> names;
  // The indices straddle 10000 and run up to a million, and each one is named under all three
  // kinds.
  for (int i : {0, 1, 9999, 10000, 10001, 20000, 99999, 1000000})
    for (PickKind kind : {PickKind::Vertex, PickKind::Line, PickKind::Polygon}) {
      const uint32_t name = ObjectPickName(kind, i);
      // A name must not repeat across kinds or indices, and it must decode back to the same kind
      // and index.
      EXPECT_TRUE(names.insert(name).second) << i;
      const PickTarget t = DecodePickName(name);
      EXPECT_EQ(t.Kind, kind);
      EXPECT_EQ(t.Index, i);
    }
  // NonObjectPickName is none of the object names and decodes as Other.
  EXPECT_EQ(names.count(NonObjectPickName), 0u);
  EXPECT_EQ(DecodePickName(NonObjectPickName).Kind, PickKind::Other);
}

TEST(PickNames, TheInitialNameZeroIsNoObject) {
  EXPECT_EQ(DecodePickName(0).Kind, PickKind::None);
  EXPECT_EQ(DecodePickName(0xFFFFFFFF).Kind, PickKind::None);
  // An index below 0 or above MaxPickIndex gets NonObjectPickName, not an object name.
  EXPECT_EQ(ObjectPickName(PickKind::Vertex, -1), NonObjectPickName);
  EXPECT_EQ(ObjectPickName(PickKind::Vertex, int(MaxPickIndex) + 1), NonObjectPickName);
}

TEST(Sphere, TrianglesLieOnTheUnitSphereFacingOutwards) {
  const std::vector<Vec3f>& t = UnitSphereTriangles();
  // The list must hold whole triangles, two for each slice on every band between stacks.
  ASSERT_EQ(t.size() % 3, 0u);
  EXPECT_EQ(t.size() / 3, size_t(SphereSlices) * 2 * (SphereStacks - 1));
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vec3f &a = t[i], &b = t[i + 1], &c = t[i + 2];
    for (const Vec3f& v : {a, b, c})
      EXPECT_NEAR(std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z), 1, 1e-6);
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    // The cross product of edges ab and ac gives the face normal.
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // Counter-clockwise seen from outside: the normal points away from the centre.
    EXPECT_GT(nx * (a.X + b.X + c.X) + ny * (a.Y + b.Y + c.Y) + nz * (a.Z + b.Z + c.Z), 0) << i;
  }
}

TEST(Sphere, IndexedMeshGivesTheTriangleListBitForBit) {
  const std::vector<Vec3f>& t = UnitSphereTriangles();
  const SphereMesh& mesh = UnitSphereMesh();
  ASSERT_EQ(mesh.Indices.size(), t.size());
  // Shared corners make the corner table less than a quarter the size of the triangle list.
  EXPECT_LT(mesh.Corners.size(), t.size() / 4);
  for (size_t i = 0; i < t.size(); ++i)
    EXPECT_EQ(std::memcmp(&mesh.Corners.at(mesh.Indices[i]), &t[i], sizeof(Vec3f)), 0) << i;
}

// Window positions with the least margin: a mapping whose clip
// coordinates are the window's.
WindowMapping PixelMapping(int width, int height) {
  Matrix4 m = IdentityMatrix();
  // Scaling by 2/width and shifting by -1 maps x = 0 to clip -1 and x = width to +1; with width
  // 64, x = 32 lands at 0.
  m[0] = 2.0 / width, m[5] = 2.0 / height, m[12] = -1, m[13] = -1;
  return WindowMapping(m, width, height, SnapMargin(8));
}

TEST(Footprint, ConvexOnlyWhenEveryCornerTurnsTheSameWayClearly) {
  struct Case {
    std::vector<std::array<double, 2>> Corners;
    bool Convex;
    const char* What;
  };
  // The bow tie's edges cross. Corners in a line make a turn of zero. Two corners enclose nothing.
  // None of the three counts as convex.
  const Case cases[] = {
      {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, true, "a square"},
      {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, true, "a square the other way round"},
      {{{0, 0}, {10, 0}, {5, 3}}, true, "a triangle"},
      {{{0, 0}, {10, 0}, {4, 2}, {5, 8}}, false, "a dent"},
      {{{0, 0}, {5, 0}, {10, 0}, {10, 10}}, false, "three corners in a line"},
      {{{0, 0}, {10, 0}, {0, 10}, {10, 10}}, false, "a bow tie"},
      {{{0, 0}, {10, 0}}, false, "two corners"},
  };
  for (const Case& c : cases) {
    std::vector<WindowPos> w;
    for (const auto& xy : c.Corners) w.push_back({xy[0], xy[1], 0});
    EXPECT_EQ(ClearlyConvex(w), c.Convex) << c.What;
  }
}

// Distance from a point to a triangle, 0 inside it.
double distanceTo(double x, double y, const WindowPos& a, const WindowPos& b, const WindowPos& c) {
  auto side = [&](const WindowPos& p, const WindowPos& q) {
    // The sign of this cross product tells which side of pq the point is on.
    return (q.X - p.X) * (y - p.Y) - (q.Y - p.Y) * (x - p.X);
  };
  const double s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
  // The point is inside when all three signs agree, whichever way the triangle winds; a point on
  // an edge counts as inside.
  if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) return 0;
  auto toSegment = [&](const WindowPos& p, const WindowPos& q) {
    const double dx = q.X - p.X, dy = q.Y - p.Y, l = dx * dx + dy * dy;
    // The point is projected onto the segment and clamped to its ends; a segment of zero length
    // measures to p.
    const double t = l > 0 ? std::clamp(((x - p.X) * dx + (y - p.Y) * dy) / l, 0.0, 1.0) : 0;
    return std::hypot(x - p.X - t * dx, y - p.Y - t * dy);
  };
  return std::min({toSegment(a, b), toSegment(b, c), toSegment(c, a)});
}

TEST(Footprint, FanSamplesAreTheSamplesWithinTheMarginOfTheFan) {
  constexpr int W = 64, H = 48;
  const WindowMapping window = PixelMapping(W, H);
  // A fixed seed gives the same 300 polygons on every run.
  std::mt19937 random(3);
  // Each draw takes one of 10001 evenly spaced values from lo to hi, both ends included.
  auto between = [&](double lo, double hi) { return lo + (hi - lo) * (random() % 10001) / 10000.0; };
  for (int n = 0; n < 300; ++n) {
    // Convex, concave and sliver polygons, some reaching out of the window.
    std::vector<WindowPos> corners;
    const int count = 3 + int(random() % 5);
    const double cx = between(-10, W + 10), cy = between(-10, H + 10), size = between(0.2, 30);
    double angle = between(0, 6.3);
    for (int k = 0; k < count; ++k) {
      // Each step is at most 9/count radians, so the turns add up to at most 9, more than a full
      // circle, and a polygon can fold over itself.
      angle += between(0.05, 9.0 / count);
      // Corners at different distances from the centre give concave polygons.
      const double d = size * between(0.1, 1);
      const auto p = window.Project(float(cx + d * std::cos(angle)), float(cy + d * std::sin(angle)), 0);
      ASSERT_TRUE(p);
      corners.push_back(*p);
    }
    std::vector<SampleSpan> spans;
    window.FanSamples(corners, spans);
    std::vector<bool> in(W * H, false);
    for (const SampleSpan& s : spans) {
      // Every span must lie inside the window, with First no greater than Last.
      ASSERT_TRUE(s.Row >= 0 && s.Row < H && s.First >= 0 && s.First <= s.Last && s.Last < W);
      for (int x = s.First; x <= s.Last; ++x) in[s.Row * W + x] = true;
    }
    const double margin = corners[0].Margin;
    for (int j = 0; j < H; ++j)
      for (int i = 0; i < W; ++i) {
        double d = INFINITY;
        // The fan is the triangles (0, k, k+1) for k from 1 to count - 2, and the sample's
        // distance is its least distance to any of them.
        for (int k = 1; k + 1 < count; ++k)
          d = std::min(d, distanceTo(i + 0.5, j + 0.5, corners[0], corners[k], corners[k + 1]));
        // Every sample the fan covers is named; none far beyond the margin
        // is, but for slivers whose box stands in for them.
        if (d == 0) {
          EXPECT_TRUE(in[j * W + i]) << "polygon " << n << " sample " << i << ", " << j;
        }
        // A sample named more than twice the margin away from the fan is allowed only when the
        // polygon has zero area.
        if (in[j * W + i] && d > 2 * margin) {
          double area = 0;
          for (int k = 0; k < count; ++k) {
            const WindowPos &p = corners[k], &q = corners[(k + 1) % count];
            // The shoelace sum gives twice the signed area.
            area += p.X * q.Y - q.X * p.Y;
          }
          EXPECT_LT(std::abs(area), 1e-6) << "polygon " << n << " names " << i << ", " << j;
        }
      }
  }
}

TEST(Palette, SpreadsEachChannelsBitsOverTheFullRange) {
  const std::vector<gl::PaletteEntry> p = gl::LogicalPalette({8, 3, 0, 3, 3, 2, 6});
  // The expected values fit red in bits 0 to 2, green in bits 3 to 5 and blue in bits 6 and 7.
  // Entry 9 is binary 00 001 001, so red and green are at level 1 of 7, which gives 36, and blue
  // is 0. Entry 0x80 puts blue at level 2 of 3, which gives 170.
  ASSERT_EQ(p.size(), 256u);
  EXPECT_EQ(p[255].Red, 255);
  EXPECT_EQ(p[255].Green, 255);
  EXPECT_EQ(p[255].Blue, 255);
  EXPECT_EQ(p[9].Red, 36);  // 1 * 255 div 7
  EXPECT_EQ(p[9].Green, 36);
  EXPECT_EQ(p[9].Blue, 0);
  EXPECT_EQ(p[0x80].Blue, 170);  // 2 * 255 div 3
}

TEST(Palette, CountIsCappedAndChannelsWithoutBitsStayDark) {
  // Both the 16-bit and the 24-bit requests stop at 65535 entries.
  EXPECT_EQ(gl::LogicalPalette({16, 5, 0, 6, 5, 5, 11}).size(), 65535u);
  EXPECT_EQ(gl::LogicalPalette({24, 8, 0, 8, 8, 8, 16}).size(), 65535u);
  const std::vector<gl::PaletteEntry> p = gl::LogicalPalette({4, 4, 0, 0, 4, 0, 4});
  ASSERT_EQ(p.size(), 16u);
  // With 16 entries only red gets bits, so entry 15 is full red while green and blue stay at 0.
  EXPECT_EQ(p[15].Red, 255);
  EXPECT_EQ(p[15].Green, 0);
  EXPECT_EQ(p[15].Blue, 0);
}

}  // namespace
}  // namespace view
