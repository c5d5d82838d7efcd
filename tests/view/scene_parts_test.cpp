// The grid lattice, pick names, sphere mesh and palette: the parts of the
// drawing that are arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "glbinding.h"
#include "grid.h"
#include "pickname.h"
#include "sphere.h"

namespace view {
namespace {

TEST(Grid, OnePointPerWholeUnitOfTheSnappedBox) {
  // nint(2.5) = 2 and nint(-0.4) = 0: halves go to the even neighbour.
  const GridLattice g = GridFor(-0.4f, 2.5f, -0.4f, 1.5f, 0, 0);
  EXPECT_EQ(g.X.First, 0);
  EXPECT_EQ(g.X.Count, 3);
  EXPECT_EQ(g.Y.First, 0);
  EXPECT_EQ(g.Y.Count, 3);
  EXPECT_EQ(g.Z.Count, 1);
  EXPECT_EQ(g.Step, 1);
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
    const GridLattice g = GridFor(c.Lo, c.Hi, c.Lo, c.Hi, c.ZLo, c.ZHi);
    EXPECT_GT(g.PointCount(), 0) << c.Hi;
    EXPECT_LE(g.PointCount(), MaxGridPoints) << c.Hi;
    EXPECT_GT(g.Step, 1) << c.Hi;
    // Still spans the box: the last point is within one step of its end.
    const double last = double(g.X.First) + double(g.X.Count - 1) * g.Step;
    EXPECT_GT(last + g.Step, std::min<double>(c.Hi, 1e9)) << c.Hi;
  }
}

TEST(Grid, ABoxThatIsNoNumberHasNoPoints) {
  EXPECT_EQ(GridFor(NAN, 1, 0, 1, 0, 1).PointCount(), 0);
  EXPECT_EQ(GridFor(0, INFINITY, 0, 1, 0, 1).PointCount(), 0);
  EXPECT_EQ(GridFor(5, 1, 0, 1, 0, 1).PointCount(), 0);
}

TEST(PickNames, KindsNeverShareANameEvenPastTenThousand) {
  std::set<uint32_t> names;
  for (int i : {0, 1, 9999, 10000, 10001, 20000, 99999, 1000000})
    for (PickKind kind : {PickKind::Vertex, PickKind::Line, PickKind::Polygon}) {
      const uint32_t name = ObjectPickName(kind, i);
      EXPECT_TRUE(names.insert(name).second) << i;
      const PickTarget t = DecodePickName(name);
      EXPECT_EQ(t.Kind, kind);
      EXPECT_EQ(t.Index, i);
    }
  EXPECT_EQ(names.count(NonObjectPickName), 0u);
  EXPECT_EQ(DecodePickName(NonObjectPickName).Kind, PickKind::Other);
}

TEST(PickNames, TheInitialNameZeroIsNoObject) {
  EXPECT_EQ(DecodePickName(0).Kind, PickKind::None);
  EXPECT_EQ(DecodePickName(0xFFFFFFFF).Kind, PickKind::None);
  EXPECT_EQ(ObjectPickName(PickKind::Vertex, -1), NonObjectPickName);
  EXPECT_EQ(ObjectPickName(PickKind::Vertex, int(MaxPickIndex) + 1), NonObjectPickName);
}

TEST(Sphere, TrianglesLieOnTheUnitSphereFacingOutwards) {
  const std::vector<Vec3f>& t = UnitSphereTriangles();
  ASSERT_EQ(t.size() % 3, 0u);
  EXPECT_EQ(t.size() / 3, size_t(SphereSlices) * 2 * (SphereStacks - 1));
  for (size_t i = 0; i < t.size(); i += 3) {
    const Vec3f &a = t[i], &b = t[i + 1], &c = t[i + 2];
    for (const Vec3f& v : {a, b, c})
      EXPECT_NEAR(std::sqrt(v.X * v.X + v.Y * v.Y + v.Z * v.Z), 1, 1e-6);
    const double ux = b.X - a.X, uy = b.Y - a.Y, uz = b.Z - a.Z;
    const double vx = c.X - a.X, vy = c.Y - a.Y, vz = c.Z - a.Z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    // Counter-clockwise seen from outside: the normal points away from the centre.
    EXPECT_GT(nx * (a.X + b.X + c.X) + ny * (a.Y + b.Y + c.Y) + nz * (a.Z + b.Z + c.Z), 0) << i;
  }
}

TEST(Palette, SpreadsEachChannelsBitsOverTheFullRange) {
  const std::vector<gl::PaletteEntry> p = gl::LogicalPalette({8, 3, 0, 3, 3, 2, 6});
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
  EXPECT_EQ(gl::LogicalPalette({16, 5, 0, 6, 5, 5, 11}).size(), 65535u);
  EXPECT_EQ(gl::LogicalPalette({24, 8, 0, 8, 8, 8, 16}).size(), 65535u);
  const std::vector<gl::PaletteEntry> p = gl::LogicalPalette({4, 4, 0, 0, 4, 0, 4});
  ASSERT_EQ(p.size(), 16u);
  EXPECT_EQ(p[15].Red, 255);
  EXPECT_EQ(p[15].Green, 0);
  EXPECT_EQ(p[15].Blue, 0);
}

}  // namespace
}  // namespace view
