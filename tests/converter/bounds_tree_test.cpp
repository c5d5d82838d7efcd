// The bounding-box counting the fast builder's choices rest on: at every
// step the counts so far and the open count must bound the true counts, and
// the finished count, the whole-set classification and the collection of
// polygons off one side must equal the one-polygon test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "bounds_tree.h"
#include "geometry.h"

using namespace trivex;

namespace {

// Fills the corners in order and calls CalcPlane, so every polygon built here carries its plane
// before Classify or the tree reads it.
Poly Polygon(std::initializer_list<std::array<float, 3>> corners) {
  Poly p;
  for (const auto& c : corners) p.points.push_back({c[0], c[1], c[2]});
  p.CalcPlane();
  return p;
}

// A bit of everything the builder meets: a bumpy grid, loose triangles,
// planes shared bit for bit, parts with more corners, degenerate triangles
// whose default plane they cross, polygons with too few corners, and one
// with more corners than a leaf classifies at once.
PolyList Mixture() {
  PolyList list;
  // Fixed seed, so the random triangles, and with them every count checked below, are the same on
  // each run.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> place(-20, 20), size(-4, 4);
  // The modulo term adds a step of 0 to 0.2 in 0.05s, e.g. i = 1, j = 2 gives (7 + 6) % 5 = 3 and
  // 0.15, so neighbouring grid triangles rarely share a plane.
  auto height = [](int i, int j) { return std::sin(i * 0.7f) * std::cos(j * 0.5f) + 0.05f * ((i * 7 + j * 3) % 5); };
  // 14 by 14 cells, two triangles each: 392 triangles sharing edges.
  for (int i = 0; i < 14; ++i) {
    for (int j = 0; j < 14; ++j) {
      const float x = 2.0f * i, y = 2.0f * j;
      list.push_back(Polygon({{x, y, height(i, j)}, {x, y + 2, height(i, j + 1)}, {x + 2, y + 2, height(i + 1, j + 1)}}));
      list.push_back(Polygon({{x, y, height(i, j)}, {x + 2, y + 2, height(i + 1, j + 1)}, {x + 2, y, height(i + 1, j)}}));
    }
  }
  // 120 triangles, each with corners within 4 of a point in the cube from −20 to 20 on each axis.
  for (int k = 0; k < 120; ++k) {
    const float x = place(rng), y = place(rng), z = place(rng);
    list.push_back(Polygon({{x, y, z}, {x + size(rng), y + size(rng), z + size(rng)}, {x + size(rng), y + size(rng), z + size(rng)}}));
  }
  // k % 4 gives four heights, each taken three times, so every plane here appears three times
  // facing up and three times facing down with identical bits.
  for (int k = 0; k < 12; ++k) {
    const float z = 0.25f * (k % 4);
    list.push_back(Polygon({{0, 0, z}, {1, 0, z}, {0, 1, z}}));  // shared planes, facing up
    list.push_back(Polygon({{0, 1, z}, {1, 0, z}, {0, 0, z}}));  // and down
  }
  // Cuts entries 0, 7, …, 63 by the plane 0.6x + 0.8y = 10 + k; parts with fewer than three
  // corners are left out, and each kept part gets its plane from its own corners.
  for (int k = 0; k < 10; ++k) {
    Poly parts[2];
    list[static_cast<size_t>(7 * k)].Split(Plane{0.6f, 0.8f, 0, -10.0f - k}, parts[0], parts[1]);
    for (Poly& part : parts) {
      if (part.points.size() < 3) continue;
      part.CalcPlane();
      list.push_back(part);
    }
  }
  list.push_back(Polygon({{0, 0, -1}, {1, 0, 0}, {2, 0, 1}}));  // collinear across z = 0
  list.push_back(Polygon({{0, 0, 2}, {1, 0, 2}, {2, 0, 2}}));   // collinear above it
  list.push_back(Polygon({{3, 3, 3}, {4, 4, 4}}));
  list.push_back(Poly{});
  Poly round;
  // z = 0.3 cos a and x = 10 cos a, so all 70 corners lie in the plane z = 0.03x.
  for (int k = 0; k < 70; ++k) {
    const float a = static_cast<float>(2 * M_PI * k / 70);
    round.points.push_back({10 * std::cos(a), 10 * std::sin(a), 0.3f * std::cos(a)});
  }
  round.CalcPlane();
  list.push_back(round);
  return list;
}

// The brute-force side counts; xdOnEither has no field, so the five may add up to fewer than the
// polygons counted.
struct Truth {
  int64_t front = 0, back = 0, onFront = 0, onBack = 0, crossing = 0;
};

// Classifies each polygon not marked in gone, one at a time, against the plane.
Truth Count(const PolyList& list, const std::vector<uint8_t>& gone, const Plane& plane) {
  Truth t;
  for (size_t i = 0; i < list.size(); ++i) {
    if (gone[i]) continue;
    switch (Classify(plane, list[i])) {
      case xdInFront: ++t.front; break;
      case xdInBack: ++t.back; break;
      case xdOnFront: ++t.onFront; break;
      case xdOnBack: ++t.onBack; break;
      case xdCrossing: ++t.crossing; break;
      case xdOnEither: break;
    }
  }
  return t;
}

// counted must be a lower bound and counted + open an upper bound: counted 3 with open 4 accepts
// any truth from 3 to 7.
void ExpectWithin(int64_t counted, int64_t open, int64_t truth, const char* what, size_t plane) {
  EXPECT_LE(counted, truth) << what << " of plane " << plane;
  EXPECT_GE(counted + open, truth) << what << " of plane " << plane;
}

// Compares bytes instead of values, so planes that are equal as numbers but differ in bits, such
// as 0 and −0, count as different.
bool SameBits(const Plane& a, const Plane& b) {
  return std::memcmp(&a, &b, sizeof(Plane)) == 0;
}

}  // namespace

TEST(BoundsTree, CountsSoFarBoundTheTrueCountsAtEveryStep) {
  const PolyList list = Mixture();
  std::vector<const Poly*> polys;
  for (const Poly& p : list) polys.push_back(&p);
  BoundsTree tree(polys);
  std::vector<uint8_t> gone(list.size(), 0);
  std::mt19937 rng(5);
  // Round 0 counts the whole set; round 1 counts it again after every third polygon is removed.
  for (int round = 0; round < 2; ++round) {
    if (round == 1) {
      // The counts follow the polygons taken out of the set.
      for (size_t i = 0; i < list.size(); i += 3) {
        gone[i] = 1;
        // SlotOf maps a list index to the tree's slot; Remove takes the slot.
        tree.Remove(tree.SlotOf(i));
      }
    }
    // Every fifth polygon's own plane is the test plane, so coplanar, shared-plane and crossing
    // cases all come up.
    for (size_t k = 0; k < list.size(); k += 5) {
      const Plane& plane = list[k].plane;
      const Truth truth = Count(list, gone, plane);
      Tally t;
      // Even k start from the whole tree, odd k near a random polygon's slot; both starts must end
      // in the same exact counts.
      if (k % 2 == 0) {
        tree.Start(t, plane);
      } else {
        tree.StartNear(t, plane, tree.SlotOf(rng() % list.size()));
      }
      bool breadth = false;
      do {
        ExpectWithin(t.front, t.open, truth.front, "in front", k);
        ExpectWithin(t.back, t.open, truth.back, "behind", k);
        ExpectWithin(t.onFront, t.open, truth.onFront, "on front", k);
        ExpectWithin(t.onBack, t.open, truth.onBack, "on back", k);
        ExpectWithin(t.crossing, t.open, truth.crossing, "crossing", k);
        // Toggling breadth makes successive steps alternate between the two kinds, and the bounds
        // are checked before the first step and after each one.
        breadth = !breadth;
      } while (tree.Step(t, breadth));
      // Once Step returns false the tally must have nothing open left.
      ASSERT_TRUE(t.Exact());
      EXPECT_EQ(t.front, truth.front) << k;
      EXPECT_EQ(t.back, truth.back) << k;
      EXPECT_EQ(t.onFront, truth.onFront) << k;
      EXPECT_EQ(t.onBack, truth.onBack) << k;
      EXPECT_EQ(t.crossing, truth.crossing) << k;
      // Each witness slot must map back to a polygon still in the set that truly crosses the plane
      // and does not share its bits.
      for (int w = 0; w < t.witnesses; ++w) {
        const size_t i = tree.IndexOf(static_cast<uint32_t>(t.witness[w]));
        EXPECT_FALSE(gone[i]);
        EXPECT_EQ(Classify(plane, list[i]), xdCrossing);
        EXPECT_FALSE(SameBits(list[i].plane, plane));
      }
    }
  }
}

TEST(BoundsTree, WholeSetSidesAndCollectionsMatchTheOnePolygonTest) {
  const PolyList list = Mixture();
  std::vector<const Poly*> polys;
  for (const Poly& p : list) polys.push_back(&p);
  BoundsTree tree(polys);
  // Removes every fourth polygon starting at index 1, so index i is gone exactly when i % 4 == 1.
  for (size_t i = 1; i < list.size(); i += 4) tree.Remove(tree.SlotOf(i));
  for (size_t k = 0; k < list.size(); k += 7) {
    const Plane& plane = list[k].plane;
    std::vector<uint8_t> bySlot;
    // Sides fills one classification per slot for the whole set at once.
    tree.Sides(plane, bySlot);
    for (const Side keep : {xdInFront, xdInBack}) {
      std::vector<std::pair<uint32_t, Side>> off;
      // Collect reports, by slot, the polygons that are not on the keep side, with their sides.
      tree.Collect(plane, keep, off);
      // Starting every entry at keep and overwriting the reported ones lets one comparison catch
      // both a wrong reported side and an off-side polygon left out.
      std::vector<Side> collected(list.size(), keep);
      for (const auto& [slot, side] : off) collected[tree.IndexOf(slot)] = side;
      for (size_t i = 0; i < list.size(); ++i) {
        if (i % 4 == 1) continue;  // taken out
        const Side truth = Classify(plane, list[i]);
        EXPECT_EQ(bySlot[tree.SlotOf(i)], truth) << "polygon " << i << " against plane " << k;
        EXPECT_EQ(collected[i], truth) << "polygon " << i << " against plane " << k;
      }
    }
  }
}
