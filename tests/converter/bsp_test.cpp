/*
 * Tests polygon geometry (planes, side tests, splits), the BSP builder (splitter choice, coplanar
 * lists, stalls, depth, count and memory limits) and the conversion of a built BSPNode tree into
 * node records. Data goes from BSPNode::polys through Build or BuildFast into a tree of onfront
 * and onback lists and infront and inback children. Create3DO then turns that tree into a Node
 * tree that shares vertex, plane and string tables and a Cupboard of materials, and Write or
 * WriteThreeDo turns it into bytes. WriteRecords is a second route from the same BSP tree, checked
 * against the first for table counts, record counts and bytes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>

#include "bsp.h"
#include "errors.h"
#include "geometry.h"
#include "node_tree.h"
#include "task_pool.h"
#include "threedo_file.h"

using namespace trivex;

namespace {

struct P3 {
  float x, y, z;
};

Poly Polygon(std::initializer_list<P3> corners) {
  Poly p;
  for (const P3& c : corners) p.points.push_back({c.x, c.y, c.z});
  p.CalcPlane();
  return p;
}

Poly Tri(P3 a, P3 b, P3 c) { return Polygon({a, b, c}); }

// A convex fan: every level splits off one triangle, so the tree is as deep
// as the fan has sides.
PolyList ConvexFan(int sides) {
  // Each triangle has its apex at (0, 0, 1) and its base on the unit circle from angle a1 back to
  // a0, so each faces outward from the fan's axis.
  PolyList fan;
  for (int i = 0; i < sides; ++i) {
    const double a0 = 2 * M_PI * i / sides, a1 = 2 * M_PI * (i + 1) / sides;
    fan.push_back(Tri({0, 0, 1}, {float(std::cos(a1)), float(std::sin(a1)), 0}, {float(std::cos(a0)), float(std::sin(a0)), 0}));
  }
  return fan;
}

// Moves the polygons into a fresh root, builds with default limits and copies the stats out only
// when asked.
std::unique_ptr<BSPNode> BuildFrom(PolyList polys, BuildStats* out = nullptr) {
  auto root = std::make_unique<BSPNode>();
  root->polys = std::move(polys);
  BuildStats stats;
  Build(*root, BuildLimits{}, stats);
  if (out) *out = stats;
  return root;
}

// The unit cube as 12 outward-facing triangles, two per side.
PolyList Cube() {
  const P3 c[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  // Each quad lists its corners so that they turn outward, and is cut along its q0–q2 diagonal.
  const int quads[6][4] = {{4, 5, 6, 7}, {0, 3, 2, 1}, {1, 2, 6, 5}, {0, 4, 7, 3}, {3, 7, 6, 2}, {0, 1, 5, 4}};
  PolyList list;
  for (const auto& q : quads) {
    list.push_back(Tri(c[q[0]], c[q[1]], c[q[2]]));
    list.push_back(Tri(c[q[0]], c[q[2]], c[q[3]]));
  }
  return list;
}

// Exact float equality; the split points checked below come out exact.
bool SamePoint(const APoint& p, P3 q) { return p.x == q.x && p.y == q.y && p.z == q.z; }

}  // namespace

TEST(PolygonGeometry, PlanesComeFromTheFirstThreeCorners) {
  struct Case {
    std::vector<P3> corners;
    Plane plane;
  };
  // Planes are compared exactly: (3,0,4) × (0,1,0) = (−4,0,3), scaled by 1/5 to (−0.8, 0, 0.6);
  // fewer than three corners leave all four coefficients 0.
  const Case cases[] = {
      {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 1, 0}},
      {{{0, 0, 5}, {1, 0, 5}, {0, 1, 5}}, {0, 0, 1, -5}},
      {{{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {0, 0, -1, 0}},
      // The offset is taken with the rounded coefficients, so it is not quite 0.
      {{{0, 0, 0}, {3, 0, 4}, {0, 1, 0}}, {-0.8f, 0, 0.6f, -5.96046448e-08f}},
      {{{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 0, 1, 0}},  // collinear: the default plane
      {{{1, 1, 1}, {1, 1, 1}, {5, 0, 0}}, {0, 0, 1, 0}},
      {{{0, 0, 0}, {1, 0, 0}}, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    Poly p;
    for (const P3& q : c.corners) p.points.push_back({q.x, q.y, q.z});
    p.CalcPlane();
    EXPECT_EQ(p.plane, c.plane) << c.corners.size() << " corners from " << c.corners[0].x;
  }
}

TEST(PolygonGeometry, PointsWithinTheToleranceLieOnThePlane) {
  const Plane z0{0, 0, 1, 0};
  struct Case {
    float z;
    Side side;
  };
  // The cases put the on-plane tolerance between 0.0009 and 0.0011, and count it on both sides.
  for (const Case& c : {Case{0.0009f, xdOnEither}, Case{-0.0009f, xdOnEither}, Case{0.0011f, xdInFront},
                        Case{-0.0011f, xdInBack}, Case{0, xdOnEither}}) {
    EXPECT_EQ(z0.SideOfPoint({0, 0, c.z}), c.side) << c.z;
  }
  // A corner on the plane does not make a triangle cross it.
  EXPECT_EQ(Tri({0, 0, 0}, {1, 0, 1}, {0, 1, 2}).SideOfPlane(z0), xdInFront);
}

TEST(PolygonGeometry, OwnPlaneTestCanComeOutOnEither) {
  // The squared length of this normal rounds to just above 1 in single precision.
  Poly p = Tri({-3, 20, 9}, {18, -20, -15}, {-8, 20, -14});
  EXPECT_EQ(p.SideOfPlane(p.plane), xdOnEither);
  // A polygon whose own side test comes out xdOnEither is put on both of the root's lists.
  const auto root = BuildFrom({p});
  EXPECT_EQ(root->onfront.size(), 1u);
  EXPECT_EQ(root->onback.size(), 1u);
}

TEST(PolygonGeometry, SplitsKeepOnPlaneCornersInBothHalves) {
  const Plane x0{1, 0, 0, 0};
  {
    // One corner on the plane, the others on opposite sides.
    Poly t = Tri({0, 0, 0}, {1, 1, 0}, {-1, 1, 0});
    // The new corner (0, 1, 0) lies halfway from corner 1 (u = 1) to corner 2 (u = 0), so its u
    // must come out as 0.5.
    t.points[1].u = 1;
    Poly front, back;
    t.Split(x0, front, back);
    ASSERT_EQ(front.points.size(), 3u);
    ASSERT_EQ(back.points.size(), 3u);
    EXPECT_TRUE(SamePoint(front.points[0], {0, 0, 0}));
    EXPECT_TRUE(SamePoint(front.points[1], {1, 1, 0}));
    EXPECT_TRUE(SamePoint(front.points[2], {0, 1, 0}));
    EXPECT_EQ(front.points[2].u, 0.5f);  // texture coordinates are interpolated too
    EXPECT_TRUE(SamePoint(back.points[0], {0, 0, 0}));
    EXPECT_TRUE(SamePoint(back.points[1], {0, 1, 0}));
    EXPECT_TRUE(SamePoint(back.points[2], {-1, 1, 0}));
  }
  {
    // A quad cut along its diagonal: both halves get both on-plane corners.
    Poly q = Polygon({{0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}});
    Poly front, back;
    q.Split(x0, front, back);
    ASSERT_EQ(front.points.size(), 3u);
    ASSERT_EQ(back.points.size(), 3u);
    EXPECT_TRUE(SamePoint(front.points[0], {0, -1, 0}));
    EXPECT_TRUE(SamePoint(front.points[2], {0, 1, 0}));
    EXPECT_TRUE(SamePoint(back.points[0], {0, -1, 0}));
    EXPECT_TRUE(SamePoint(back.points[1], {0, 1, 0}));
    EXPECT_TRUE(SamePoint(back.points[2], {-1, 0, 0}));
  }
}

TEST(BspBuilder, CoplanarTrianglesStayAtTheRootByTheWayTheyFace) {
  {
    // Both triangles lie in z = 0 and face up, so both go to the root's front list and no child is
    // made.
    const auto root = BuildFrom({Tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Tri({1, 0, 0}, {1, 1, 0}, {0, 1, 0})});
    EXPECT_EQ(root->onfront.size(), 2u);
    EXPECT_TRUE(root->onback.empty());
    EXPECT_FALSE(root->infront || root->inback);
    EXPECT_EQ(root->plane, (Plane{0, 0, 1, 0}));
  }
  {
    // The second triangle winds the other way, so it faces down and goes to the back list.
    const auto root = BuildFrom({Tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0}), Tri({0, 1, 0}, {1, 0, 0}, {0, 0, 0})});
    EXPECT_EQ(root->onfront.size(), 1u);
    EXPECT_EQ(root->onback.size(), 1u);
  }
}

TEST(BspBuilder, ClosedCubeSplitsOffOneSideAtATime) {
  BSPNode node;
  node.polys = Cube();
  // For each cube triangle, the ten on the other five faces lie behind it, its partner is on its
  // front, and none cross.
  CountSides(node);
  for (const Poly& p : node.polys) {
    EXPECT_EQ(p.counters[kCrossing], 0);
    EXPECT_EQ(p.counters[kInBack], 10);
    EXPECT_EQ(p.counters[kOnFront], 1);
    EXPECT_EQ(p.Balance(), 10);
  }
  BuildStats stats;
  const auto root = BuildFrom(Cube(), &stats);
  // The first triangle, on the top face z = 1, is taken; each level then splits off one face with
  // nothing in front, six levels and no cuts.
  EXPECT_EQ(root->plane, (Plane{0, 0, 1, -1}));
  EXPECT_EQ(root->onfront.size(), 2u);
  EXPECT_FALSE(root->infront);
  ASSERT_TRUE(root->inback);
  EXPECT_EQ(stats.depth, 6);
  EXPECT_EQ(stats.splits, 0);
  const BSPNode* n = root.get();
  // Five inback steps reach the last node, which holds the sixth face's two triangles.
  for (int level = 0; level < 5; ++level) n = n->inback.get();
  EXPECT_EQ(n->onfront.size(), 2u);
  EXPECT_FALSE(n->inback);
}

TEST(BspBuilder, SecondPassTakesAPolygonBetterInEitherCount) {
  BSPNode node;
  struct Counts {
    int32_t crossing, front, back;
  };
  const Counts counts[] = {{3, 5, 5}, {1, 9, 0}, {2, 4, 4}, {2, 4, 4}};
  for (size_t i = 0; i < std::size(counts); ++i) {
    Poly p = Tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
    // All four share one triangle; the offset only labels which entry was taken. Entry 3 repeats
    // entry 2, and the earlier one wins.
    p.plane.d = static_cast<float>(i);
    p.counters[kCrossing] = counts[i].crossing;
    p.counters[kInFront] = counts[i].front;
    p.counters[kInBack] = counts[i].back;
    node.polys.push_back(p);
  }
  ASSERT_TRUE(ChooseSplitter(node));
  EXPECT_EQ(node.plane.d, 2.0f);  // neither the fewest crossings nor the first best balance

  // Two triangles that cross each other's planes: the list order decides.
  const Poly flat = Tri({-1, -1, 0}, {1, -1, 0}, {0, 1, 0});
  const Poly upright = Tri({0, -1, -1}, {0, 1, -1}, {0, 0, 1});
  for (const auto& order : {PolyList{flat, upright}, PolyList{upright, flat}}) {
    BSPNode n;
    n.polys = order;
    CountSides(n);
    // Each triangle crosses the other's plane once, so with equal counts the first in the list is
    // taken.
    EXPECT_EQ(n.polys[0].counters[kCrossing], 1);
    ChooseSplitter(n);
    EXPECT_EQ(n.plane, order[0].plane);
  }
  BSPNode empty;
  // With no polygons there is no splitter and the call returns false.
  EXPECT_FALSE(ChooseSplitter(empty));
}

TEST(BspBuilder, SortThatMakesNoProgressStallsAndBecomesAList) {
  // Degenerate triangles get the plane z = 0 and lie in front of it: the
  // child sorts them exactly as the root did.
  BuildStats stats;
  // Both collinear triangles get z = 0 and lie in front, so the front child holds the same pair;
  // the build records one stall and keeps them as a list.
  auto root = BuildFrom({Tri({0, 0, 1}, {1, 0, 1}, {2, 0, 1}), Tri({0, 0, 2}, {1, 0, 2}, {2, 0, 2})}, &stats);
  EXPECT_EQ(stats.stalls, 1);
  ASSERT_TRUE(root->infront);
  EXPECT_EQ(root->infront->stallList.size(), 2u);
  EXPECT_FALSE(root->infront->infront);

  ZertexList vertices, planes;
  GStringList strings;
  Cupboard cupboard;
  const auto tree = Create3DO(std::move(root), {vertices, planes, strings, cupboard});
  ASSERT_EQ(tree->Tag(), kTagNodeB);  // no polygon in the root's plane
  // The root's plane entry has a normal z of 1, the default plane; the front child becomes a Node4
  // list of both triangles.
  EXPECT_EQ(planes.Entries()[static_cast<size_t>(static_cast<const PlaneNode&>(*tree).plane)].value[2], 1.0);
  ASSERT_NE(tree->Link(0), nullptr);
  EXPECT_EQ(tree->Link(0)->Tag(), kTagNode4);
  EXPECT_EQ(tree->Link(0)->EntryCount(), 2);
  EXPECT_EQ(tree->Link(1), nullptr);
}

TEST(BspBuilder, NodeWithPolygonsOnlyBehindItsPlaneKeepsItsSubtree) {
  // The degenerate splitter goes to the front child and the other triangle
  // faces the other way in the splitting plane: no polygon on its front side.
  auto root = BuildFrom({Tri({0, 0, 1}, {1, 0, 1}, {2, 0, 1}), Tri({0, 0, 0}, {0, 1, 0}, {1, 0, 0})});
  ASSERT_TRUE(root->infront);
  EXPECT_TRUE(root->onfront.empty());
  EXPECT_EQ(root->onback.size(), 1u);

  ZertexList vertices, planes;
  GStringList strings;
  Cupboard cupboard;
  const auto tree = Create3DO(std::move(root), {vertices, planes, strings, cupboard});
  ASSERT_NE(tree, nullptr);
  // One plane entry serves both the root and its child because they split on the same plane; links
  // 0 and 2 hold the front child and the back list.
  ASSERT_EQ(tree->Tag(), kTagNode8);
  EXPECT_EQ(static_cast<const Node8&>(*tree).plane, 0);  // the splitting plane z = 0, shared with the child's
  EXPECT_EQ(planes.Count(), 1);
  EXPECT_EQ(tree->Link(0)->Tag(), kTagNode6);
  EXPECT_EQ(tree->Link(1), nullptr);
  EXPECT_EQ(tree->Link(2)->Tag(), kTagNode5);
  EXPECT_EQ(tree->Link(3), nullptr);
}

TEST(BspBuilder, LimitsEndARunawayBuild) {
  constexpr int kSides = 64;
  const PolyList fan = ConvexFan(kSides);
  BuildStats unlimited;
  BuildFrom(fan, &unlimited);
  // Without limits the 64-sided fan builds 64 levels deep.
  EXPECT_EQ(unlimited.depth, kSides);

  // Each pair is under what the fan needs in one field, so Build must throw kExitTooComplex
  // instead of returning.
  for (const BuildLimits limits : {BuildLimits{10, 1000}, BuildLimits{1000, 20}}) {
    BSPNode root;
    root.polys = fan;
    BuildStats stats;
    try {
      Build(root, limits, stats);
      ADD_FAILURE() << "no limit reached";
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.Code(), kExitTooComplex);
    }
  }
}

// Past its memory budget a run ends in the plain build, in the fast one and
// while it makes the records, whatever the count of polygons allows.
TEST(BspBuilder, MemoryBudgetEndsTheBuildAndTheRecords) {
  // Took nothing at the start, and twice the budget whenever asked again.
  const MemoryGauge overBudget(kMiB, [asked = 0]() mutable -> std::optional<uint64_t> { return asked++ ? 2 * kMiB : 0; });
  // Depth and count limits are set out of reach, so only the gauge's budget can end a stage.
  const BuildLimits limits{1000, std::numeric_limits<int64_t>::max(), &overBudget};
  const PolyList fan = ConvexFan(64);
  // Side by side in one plane: one list, two records for each.
  PolyList flat;
  for (int i = 0; i < 2100; ++i) flat.push_back(Tri({float(i), 0, 0}, {float(i), 1, 0}, {float(i) + 1, 0, 0}));
  // Two workers for BuildFast.
  TaskPool pool(2);
  const std::vector<std::pair<const char*, std::function<void()>>> stages = {
      {"plain build",
       [&] {
         BSPNode root;
         root.polys = fan;
         BuildStats stats;
         Build(root, limits, stats);
       }},
      {"fast build",
       [&] {
         BSPNode root;
         root.polys = fan;
         BuildStats stats;
         BuildFast(root, limits, stats, pool);
       }},
      {"records",
       [&] {
         ZertexList vertices, planes;
         GStringList strings;
         Cupboard cupboard;
         // Here the gauge goes to WriteRecords; the build itself runs without it.
         WriteRecords(BuildFrom(flat), {vertices, planes, strings, cupboard}, &overBudget);
       }},
  };
  // Every stage must end in kExitTooComplex; SCOPED_TRACE names the stage in any failure.
  for (const auto& [name, run] : stages) {
    SCOPED_TRACE(name);
    try {
      run();
      ADD_FAILURE() << "the budget did not end it";
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.Code(), kExitTooComplex);
    }
  }
}

TEST(NodeTree, RulesColoursAndSharedVertices) {
  Cupboard cupboard;
  Material white;
  white.index = 0;
  white.bitmap = "wall";
  cupboard.Add(white);
  Material mixed;
  mixed.index = 1;
  mixed.r = 0.5f;
  mixed.g = 0.25f;
  mixed.b = 1.0f;
  cupboard.Add(mixed);
  Material nearly;
  nearly.index = 2;
  nearly.r = 0.00392f;
  nearly.g = 0.86667f;
  nearly.b = 0.25098f;
  cupboard.Add(nearly);
  // Channels scale by 255 and truncate, packed as FF, blue, green, red: 0.5 gives 7F, 0.25 gives
  // 3F and 1.0 gives FF.
  EXPECT_EQ(ColourWord(cupboard.Find(0, 1)), 0xFFFFFFFFu);
  EXPECT_EQ(ColourWord(cupboard.Find(1, 1)), 0xFFFF3F7Fu);
  // 0.00392 × 255 is just under 1, so red is 0; 0.25098 × 255 is just under 64, so blue is 3F.
  EXPECT_EQ(ColourWord(cupboard.Find(2, 1)), 0xFF3FDD00u);  // truncated, not rounded
  // Index 9 is not in the cupboard and yields the word FFFF7FBF.
  EXPECT_EQ(ColourWord(cupboard.Find(9, 1)), 0xFFFF7FBFu);
  Material spill;
  spill.r = 2.0f;  // 510: spills into the next channel
  spill.g = 0;
  spill.b = 0;
  EXPECT_EQ(ColourWord(&spill), 0xFF0001FEu);

  ZertexList vertices, planes;
  GStringList strings;
  const NodeTables tables{vertices, planes, strings, cupboard};
  Poly a = Tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  // The missing material gives this polygon the same word as Find(9, 1) above.
  a.materialRef = 9;  // no such material
  Poly b = Tri({1, 0, 0}, {1, 1, 0}, {0, 1, 0});
  {
    auto node = std::make_unique<BSPNode>();
    // A node with only a back list becomes a Node9 whose middle link is a Node5 over the polygon
    // record.
    node->onback = {a};
    const auto tree = Create3DO(std::move(node), tables);
    ASSERT_EQ(tree->Tag(), kTagNode9);
    EXPECT_EQ(tree->Link(0), nullptr);
    EXPECT_EQ(tree->Link(1)->Tag(), kTagNode5);
    EXPECT_EQ(tree->Link(2), nullptr);
    EXPECT_EQ(static_cast<const Node81F*>(tree->Link(1)->Link(0))->colour, 0xFFFF7FBFu);
    EXPECT_EQ(strings.NameOf(static_cast<const Node5*>(tree->Link(1))->stringId), "0");
  }
  {
    auto node = std::make_unique<BSPNode>();
    // a and b share the corners (1, 0, 0) and (0, 1, 0), so six corners make four vertex entries.
    node->onfront = {a, b};
    const auto tree = Create3DO(std::move(node), tables);
    ASSERT_EQ(tree->Tag(), kTagNode6);
    EXPECT_EQ(tree->Link(0)->Tag(), kTagNode4);
    EXPECT_EQ(vertices.Count(), 4);  // the shared corners share entries
  }
  {
    // Rule 5 appends the plane y = 0 each time, without looking for it.
    const int32_t before = planes.Count();
    for (int i = 0; i < 2; ++i) {
      auto node = std::make_unique<BSPNode>();
      node->inback = std::make_unique<BSPNode>();
      node->inback->onfront = {b};
      Create3DO(std::move(node), tables);
    }
    EXPECT_EQ(planes.Count(), before + 2);
    EXPECT_EQ(planes.Entries().back().value[2], 1.0);
  }
  {
    auto node = std::make_unique<BSPNode>();
    // A node with no polygons and no children converts to nothing.
    EXPECT_EQ(Create3DO(std::move(node), tables), nullptr);
  }
}

TEST(NodeTree, DeepTreesConvertSizeWriteAndFreeWithoutRecursion) {
  // A hundred thousand levels down inback: conversion, TotalSize, Write and freeing must all work
  // without recursing this deep.
  constexpr int kDepth = 100000;
  auto root = std::make_unique<BSPNode>();
  BSPNode* n = root.get();
  for (int i = 0; i < kDepth; ++i) {
    n->onfront = {Tri({0, 0, float(i)}, {1, 0, float(i)}, {0, 1, float(i)})};
    n->inback = std::make_unique<BSPNode>();
    n = n->inback.get();
  }
  n->onfront = {Tri({0, 0, -1}, {1, 0, -1}, {0, 1, -1})};
  ZertexList vertices, planes;
  GStringList strings;
  Cupboard cupboard;
  const auto tree = Create3DO(std::move(root), {vertices, planes, strings, cupboard});
  EXPECT_EQ(planes.Count(), kDepth + 1);
  const int64_t size = tree->TotalSize();
  // Each level adds 20 + 20 + 52 bytes; the last node adds 12 + 20 + 52.
  EXPECT_EQ(size, kDepth * (20 + 20 + 52) + 12 + 20 + 52);
  MemorySink sink;
  EXPECT_EQ(tree->Write(sink, 4, vertices, planes), 4 + size - 20);
  EXPECT_EQ(static_cast<int64_t>(sink.Bytes().size()), size);

  // A deep BSP tree that is dropped unconverted is freed the same way.
  auto chain = std::make_unique<BSPNode>();
  BSPNode* c = chain.get();
  for (int i = 0; i < kDepth; ++i) {
    c->infront = std::make_unique<BSPNode>();
    c = c->infront.get();
  }
}

namespace {

// Walks the tree with an explicit stack, counting every node or only Node81F polygon records.
int64_t CountTags(const Node& root, bool polygonsOnly) {
  int64_t n = 0;
  std::vector<const Node*> pending{&root};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    n += !polygonsOnly || node->Tag() == kTagNode81F;
    for (const auto& link : node->Links()) {
      if (link) pending.push_back(link.get());
    }
  }
  return n;
}

std::unique_ptr<BSPNode> Lists(PolyList onfront, PolyList onback) {
  auto node = std::make_unique<BSPNode>();
  node->onfront = std::move(onfront);
  node->onback = std::move(onback);
  return node;
}

}  // namespace

TEST(NodeRecords, WrittenAsMadeAreTheBytesOfTheRecordTree) {
  // A list whose first polygon has no plane drops its node and whatever was
  // made below it; the tables keep what it added.
  const Poly twoCorners = Polygon({{0, 0, -5}, {1, 0, -5}});
  const Poly up = Tri({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
  const Poly down = Tri({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
  const Poly above = Tri({0, 0, 2}, {2, 0, 2}, {0, 2, 2});
  const PolyList fan = ConvexFan(24);
  const std::vector<std::pair<const char*, std::function<std::unique_ptr<BSPNode>()>>> trees = {
      {"cube", [] { return BuildFrom(Cube()); }},
      {"fan", [&] { return BuildFrom(fan); }},
      {"stall", [] { return BuildFrom({Tri({0, 0, 1}, {1, 0, 1}, {2, 0, 1}), Tri({0, 0, 2}, {1, 0, 2}, {2, 0, 2})}); }},
      {"dropped back child", [&] {
         auto root = Lists({up, up, up}, {down});
         root->inback = Lists({}, {twoCorners, up});
         root->infront = Lists({above}, {});
         return root;
       }},
      {"dropped front child", [&] {
         auto root = Lists({up}, {});
         root->infront = Lists({twoCorners}, {});
         root->infront->inback = Lists({above, above}, {});
         root->inback = Lists({down}, {});
         return root;
       }},
      {"dropped root", [&] { return Lists({}, {twoCorners}); }},
      // Megabytes of records, and a child of more than a megabyte dropped
      // from the middle of them.
      {"many records", [&] { return Lists(PolyList(40000, up), {down}); }},
      {"dropped child of many records", [&] {
         PolyList dropped(30000, up);
         dropped.front() = twoCorners;
         auto root = Lists(PolyList(20000, up), {down});
         root->inback = Lists({}, std::move(dropped));
         root->infront = Lists({above}, {});
         return root;
       }},
  };
  for (const auto& [name, make] : trees) {
    ZertexList vertices, planes;
    GStringList strings;
    Cupboard cupboard;
    // make() runs once for each route because each route consumes the tree it is given.
    const auto tree = Create3DO(make(), {vertices, planes, strings, cupboard});
    ZertexList vertices2, planes2;
    GStringList strings2;
    // Separate vertex, plane and string tables share one cupboard, so each route's table counts
    // can be compared.
    const NodeRecords records = WriteRecords(make(), {vertices2, planes2, strings2, cupboard});
    // The records are empty exactly when Create3DO makes no tree.
    ASSERT_EQ(records.Empty(), tree == nullptr) << name;
    EXPECT_EQ(vertices2.Count(), vertices.Count()) << name;
    EXPECT_EQ(planes2.Count(), planes.Count()) << name;
    if (!tree) continue;
    EXPECT_EQ(records.records, CountTags(*tree, false)) << name;
    EXPECT_EQ(records.polygons, CountTags(*tree, true)) << name;
    MemorySink fromTree, fromRecords;
    WriteThreeDo(fromTree, vertices, planes, strings, *tree, Collisions{});
    WriteThreeDo(fromRecords, vertices2, planes2, strings2, records, Collisions{});
    // Both routes must write identical bytes.
    EXPECT_EQ(fromRecords.Bytes(), fromTree.Bytes()) << name;
  }
}
