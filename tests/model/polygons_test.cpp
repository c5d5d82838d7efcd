#include <gtest/gtest.h>

#include "polygons.h"

namespace {

// Polygon i is tagged by its R value, so tests can tell which ones are left.
Project WithPolygons(int count) {
  Project p;
  for (int i = 0; i < count; ++i) {
    ObjectData o;
    o.R = static_cast<float>(i);
    o.VertexIdx = {0, 1, 2, 0};
    o.TextureIdx = NoTexture;
    p.Polygons.push_back(o);
  }
  return p;
}

std::vector<float> Tags(const Project& p) {
  std::vector<float> tags;
  for (const auto& o : p.Polygons) tags.push_back(o.R);
  return tags;
}

struct VolumeCase {
  const char* name;
  int polygons;
  std::vector<int> remove;
  std::vector<CollVol> before;
  std::vector<float> tagsAfter;
  std::vector<CollVol> after;
};

TEST(DeletePolygons, RenumbersOrDropsCollisionPlanes) {
  const VolumeCase cases[] = {
      {"later planes renumbered", 4, {1}, {{{0, 2, 3}, {1, 2, 3}}}, {0, 2, 3}, {{{0, 1, 2}, {1, 2, 3}}}},
      {"plane on a removed polygon dropped with its type",
       4, {2}, {{{1, 2, 3}, {4, 5, 6}}}, {0, 1, 3}, {{{1, 2}, {4, 6}}}},
      {"volume losing its last plane goes",
       3, {0, 1}, {{{0, 1}, {9, 9}}, {{2}, {3}}}, {2}, {{{0}, {3}}}},
      {"volume that had no planes stays", 2, {0}, {{{}, {}}, {{1}, {7}}}, {1}, {{{}, {}}, {{0}, {7}}}},
      {"entries naming no polygon are left", 3, {0}, {{{-1, 5, 2}, {1, 2, 3}}}, {1, 2}, {{{-1, 5, 1}, {1, 2, 3}}}},
      {"unsorted, repeated and foreign indices", 3, {2, 0, 2, 7, -1}, {}, {1}, {}},
      {"rows 0 and 2 of three leave old polygon 1", 3, {0, 2}, {}, {1}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = WithPolygons(c.polygons);
    p.CollisionVolumes = c.before;
    p.SelectedPolygon = 0;
    const uint64_t revision = p.StructureRevision;
    EXPECT_EQ(DeletePolygons(p, c.remove), c.polygons - static_cast<int>(c.tagsAfter.size()));
    EXPECT_EQ(Tags(p), c.tagsAfter);
    ASSERT_EQ(p.CollisionVolumeCount(), static_cast<int>(c.after.size()));
    for (size_t v = 0; v < c.after.size(); ++v) {
      EXPECT_EQ(p.CollisionVolumes[v].PolygonIdx, c.after[v].PolygonIdx);
      EXPECT_EQ(p.CollisionVolumes[v].Characteristic, c.after[v].Characteristic);
    }
    EXPECT_EQ(p.SelectedPolygon, NoSelection);
    EXPECT_NE(p.StructureRevision, revision);
  }
}

TEST(DeletePolygons, NothingToRemoveChangesNothing) {
  Project p = WithPolygons(2);
  p.SelectedPolygon = 1;
  p.CollisionVolumes = {{{1}, {2}}};
  const uint64_t revision = p.StructureRevision;
  EXPECT_EQ(DeletePolygons(p, {5, -3}), 0);
  DeletePolygon(p, 2);
  EXPECT_EQ(p.PolygonCount(), 2);
  EXPECT_EQ(p.SelectedPolygon, 1);
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, std::vector<int32_t>{1});
  EXPECT_EQ(p.StructureRevision, revision);
}

TEST(DeletePolygons, PlanesWaitForTheNextBuild) {
  Project p = WithPolygons(3);
  p.Planes.resize(3);
  DeletePolygon(p, 0);
  EXPECT_EQ(p.PolygonCount(), 2);
  EXPECT_EQ(p.PlaneCount(), 3);
}

TEST(DeleteAllPolygons, TakesTheVolumesMadeOfThem) {
  Project p = WithPolygons(3);
  p.CollisionVolumes = {{{0, 1}, {1, 1}}, {{2}, {4}}, {{}, {}}};
  DeleteAllPolygons(p);
  EXPECT_EQ(p.PolygonCount(), 0);
  ASSERT_EQ(p.CollisionVolumeCount(), 1);
  EXPECT_EQ(p.CollisionVolumes[0].NumPlanes(), 0);
}

}  // namespace
