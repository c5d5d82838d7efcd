/*
 * Tests deleting polygons, the polygon list text, texturing, snapshot undo and the random colour
 * helper, using projects built from tagged polygons. The deletion cases check how collision
 * volumes follow removed polygons. Later plane indices shift down, and a plane on a removed
 * polygon goes with its Characteristic entry. A volume left with no planes is dropped, unless it
 * had none to start with. The undo cases seal the snapshot stamp after the dialog's own deletion,
 * then check that any further change to textures or vertices makes the restore refuse.
 */
#include "polygons.h"

#include <gtest/gtest.h>

#include "model_builders.h"

namespace {

// Polygon i is tagged by its R value.
Project WithPolygons(int count) {
  Project p;
  // Every polygon uses corners 0, 1, 2, so only the tag from Tagged tells them apart.
  p.Polygons = Tagged(count, [](int) { return Polygon({0, 1, 2, 0}); });
  return p;
}

// Reads the tag of each polygon in order, so a deletion can be checked by which old polygons
// survive.
std::vector<float> Tags(const Project& p) { return Tags(p.Polygons); }

// In each CollVol brace pair the first list is PolygonIdx and the second is the matching
// Characteristic list.
struct VolumeCase {
  const char* name;
  int polygons;
  std::vector<int> remove;
  std::vector<CollVol> before;
  std::vector<float> tagsAfter;
  std::vector<CollVol> after;
};

TEST(DeletePolygons, RenumbersOrDropsCollisionPlanes) {
  // Removing polygon 1 of four turns planes 0, 2, 3 into 0, 1, 2. Entries such as -1 or 5 that
  // name no polygon are kept unchanged. In the remove list, repeats, negative values and indices
  // past the end are ignored, so {2, 0, 2, 7, -1} removes polygons 0 and 2 only.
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
    // Every case checks that a deletion clears SelectedPolygon to NoSelection and moves the
    // polygon revision.
    p.SelectedPolygon = 0;
    const uint64_t revision = p.KindRevision(ObjectKind::Polygon);
    // The return value is the number actually removed, for example 3 - 1 = 2 for the
    // repeated-index case.
    EXPECT_EQ(DeletePolygons(p, c.remove), c.polygons - static_cast<int>(c.tagsAfter.size()));
    EXPECT_EQ(Tags(p), c.tagsAfter);
    ASSERT_EQ(p.CollisionVolumeCount(), static_cast<int>(c.after.size()));
    for (size_t v = 0; v < c.after.size(); ++v) {
      EXPECT_EQ(p.CollisionVolumes[v].PolygonIdx, c.after[v].PolygonIdx);
      EXPECT_EQ(p.CollisionVolumes[v].Characteristic, c.after[v].Characteristic);
    }
    EXPECT_EQ(p.SelectedPolygon, NoSelection);
    EXPECT_NE(p.KindRevision(ObjectKind::Polygon), revision);
  }
}

TEST(DeletePolygons, NothingToRemoveChangesNothing) {
  Project p = WithPolygons(2);
  p.SelectedPolygon = 1;
  p.CollisionVolumes = {{{1}, {2}}};
  const uint64_t revision = p.KindRevision(ObjectKind::Polygon);
  // When no index names a polygon, nothing changes: the count is 0, and the selection, volumes and
  // revision stay. DeletePolygon with index 2 of two is likewise ignored.
  EXPECT_EQ(DeletePolygons(p, {5, -3}), 0);
  DeletePolygon(p, 2);
  EXPECT_EQ(p.PolygonCount(), 2);
  EXPECT_EQ(p.SelectedPolygon, 1);
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, std::vector<int32_t>{1});
  EXPECT_EQ(p.KindRevision(ObjectKind::Polygon), revision);
}

TEST(DeletePolygons, PlanesWaitForTheNextBuild) {
  Project p = WithPolygons(3);
  p.Planes.resize(3);
  DeletePolygon(p, 0);
  EXPECT_EQ(p.PolygonCount(), 2);
  // The plane array keeps its old count after a polygon is deleted.
  EXPECT_EQ(p.PlaneCount(), 3);
}

TEST(DeleteAllPolygons, TakesTheVolumesMadeOfThem) {
  Project p = WithPolygons(3);
  p.CollisionVolumes = {{{0, 1}, {1, 1}}, {{2}, {4}}, {{}, {}}};
  // Volumes whose planes all lay on the deleted polygons go, and the volume that had no planes
  // stays.
  DeleteAllPolygons(p);
  EXPECT_EQ(p.PolygonCount(), 0);
  ASSERT_EQ(p.CollisionVolumeCount(), 1);
  EXPECT_EQ(p.CollisionVolumes[0].NumPlanes(), 0);
}

TEST(PolygonRowText, ShowsIndexTextureAndCornersInFixedColumns) {
  struct Case {
    int index;
    int texture;
    std::vector<int32_t> corners;
    const char* row;
  };
  // The index is padded to three columns and cut when longer (1234 shows 123), and the texture is
  // padded to six columns. Corners omit the closing repeat, and an empty loop leaves only the
  // trailing spaces.
  const Case cases[] = {
      {0, NoTexture, {0, 1, 2, 0}, "0  :  None  0, 1, 2"},
      {0, 3, {0, 1, 2, 0}, "0  :  3     0, 1, 2"},
      {12, 998, {7, 100, 5, 9, 7}, "12 :  998   7, 100, 5, 9"},
      {1234, NoTexture, {1, 2, 1}, "123:  None  1, 2"},  // cut to its columns
      {5, NoTexture, {}, "5  :  None  "},            // no corners at all
  };
  for (const Case& c : cases) {
    ObjectData poly;
    poly.TextureIdx = c.texture;
    poly.VertexIdx = c.corners;
    EXPECT_EQ(PolygonRowText(c.index, poly, PolygonListIndexWidth), c.row);
  }
  Project p = WithPolygons(2);
  // FillPolygonList gives one such row per polygon, in order.
  EXPECT_EQ(FillPolygonList(p), (std::vector<std::string>{"0  :  None  0, 1, 2", "1  :  None  0, 1, 2"}));
}

TEST(SetPolygonTexture, CopiesOneCoordinatePerCornerOrRefuses) {
  Project p = WithPolygons(2);
  p.Polygons[1].VertexIdx = {0, 1, 2, 3, 0};
  p.Textures.resize(3);
  // The work list holds five pairs, but only the first four are copied, one per distinct corner of
  // the quad, so (9, 9) is dropped.
  p.TexCoordWork = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {9, 9}};
  ASSERT_TRUE(SetPolygonTexture(p, 1, 2));
  const ObjectData& quad = p.Polygons[1];
  EXPECT_EQ(quad.ObjectType, ObjectTypeTexturedPolygon);
  EXPECT_EQ(quad.TextureIdx, 2);
  ASSERT_EQ(quad.TexCoords.size(), 4u);
  EXPECT_EQ(quad.TexCoords[3].U, 0);
  EXPECT_EQ(quad.TexCoords[3].V, 1);

  struct Refusal {
    const char* name;
    int index, texture;
    size_t work;
  };
  // Each refusal leaves polygon 0 unchanged. The cases are an index out of range either way, a
  // texture not below the three textures, NoTexture itself, and fewer work coordinates than the
  // triangle's three corners.
  const Refusal refusals[] = {
      {"no such polygon", 2, 0, 5}, {"negative polygon", -1, 0, 5}, {"no such texture", 0, 3, 5},
      {"untextured sentinel", 0, NoTexture, 5}, {"too few coordinates", 0, 0, 2},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    p.TexCoordWork.resize(r.work);
    EXPECT_FALSE(SetPolygonTexture(p, r.index, r.texture));
    EXPECT_EQ(p.Polygons[0].TextureIdx, NoTexture);
    EXPECT_TRUE(p.Polygons[0].TexCoords.empty());
  }
}

TEST(RetexturePolygons, MovesTexturedOnesAndReportsTheOthers) {
  Project p = WithPolygons(4);
  p.Textures.resize(3);
  p.Polygons[0].TextureIdx = 0;
  p.Polygons[2].TextureIdx = 1;
  p.Polygons[3].TextureIdx = 1;
  p.Polygons[3].Selected = 1;  // a mark is no choice
  // Textured polygons 0 and 2 move to texture 2, the untextured polygon 1 is returned as left out,
  // and 9, past the end, is ignored.
  EXPECT_EQ(RetexturePolygons(p, {0, 1, 2, 9}, 2), std::vector<int>{1});
  EXPECT_EQ(p.Polygons[0].TextureIdx, 2);
  EXPECT_EQ(p.Polygons[1].TextureIdx, NoTexture);
  EXPECT_EQ(p.Polygons[2].TextureIdx, 2);
  EXPECT_EQ(p.Polygons[3].TextureIdx, 1);  // not chosen
  EXPECT_TRUE(RetexturePolygons(p, {0}, 3).empty());  // no such texture
  EXPECT_EQ(p.Polygons[0].TextureIdx, 2);
}

TEST(PolygonUndo, BringsBackPolygonsAndTheirVolumesOnlyWhileTheModelFits) {
  Project p = WithPolygons(3);
  p.Vertices.resize(3);
  p.CollisionVolumes = {{{1, 2}, {4, 5}}};
  p.Polygons[2].Selected = 1;
  ObjectSnapshot undo = SnapshotPolygons(p);
  DeletePolygons(p, {1, 2});
  undo.Stamp.Seal(p);  // the dialog's own removal
  ASSERT_EQ(p.CollisionVolumeCount(), 0);
  // Restore brings back the three polygons in order with the volume on them, but clears the mark
  // that polygon 2 had.
  ASSERT_TRUE(RestorePolygons(p, undo));
  EXPECT_EQ(Tags(p), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(p.Polygons[2].Selected, 0);
  ASSERT_EQ(p.CollisionVolumeCount(), 1);
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{1, 2}));
  // A restore succeeds once only.
  EXPECT_FALSE(RestorePolygons(p, undo));

  struct Stale {
    const char* name;
    void (*change)(Project&);
  };
  const Stale stale[] = {
      {"a texture went", [](Project& q) { q.Textures.clear(); }},
      {"a vertex went", [](Project& q) { q.Vertices.pop_back(); }},
  };
  for (const Stale& s : stale) {
    SCOPED_TRACE(s.name);
    Project q = WithPolygons(2);
    q.Vertices.resize(3);
    q.Textures.resize(1);
    q.Polygons[1].TextureIdx = 0;
    // Polygon 1 uses texture 0 and every polygon uses vertices 0 to 2, so dropping either leaves
    // the snapshot naming something that no longer exists.
    ObjectSnapshot copy = SnapshotPolygons(q);
    DeletePolygon(q, 0);
    s.change(q);
    EXPECT_FALSE(RestorePolygons(q, copy));  // the revision moved on
    copy.Stamp.Seal(q);                      // and past the revision, the indices
    EXPECT_FALSE(RestorePolygons(q, copy));
    // Both refusals leave only the polygon that survived the deletion.
    EXPECT_EQ(q.PolygonCount(), 1);
  }
}

TEST(RandomColorComponent, StaysBelowOne) {
  // A fixed generator declaring the full 32-bit range lets the test feed in the extreme draws.
  struct Fixed {
    uint32_t value;
    static constexpr uint32_t min() { return 0; }
    static constexpr uint32_t max() { return 0xFFFFFFFF; }
    uint32_t operator()() const { return value; }
  };
  Fixed highest{0xFFFFFFFF}, lowest{0};
  // The largest draw stays strictly below one but above 0.999, and zero maps to exactly zero.
  EXPECT_LT(RandomColorComponent(highest), 1.0f);
  EXPECT_GT(RandomColorComponent(highest), 0.999f);
  EXPECT_EQ(RandomColorComponent(lowest), 0.0f);
}

}  // namespace
