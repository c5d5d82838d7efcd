/*
 * Tests the model's collision volumes: the fixed-width list rows for volumes and polygons, the
 * surface-type names, adding volumes with their refusals and prompts, re-typing, removing and
 * tidying, when the project revision moves, and marking a volume's polygons. WithQuads and Volume
 * build bare projects and volumes. The projects hold no vertices, since these tests go by polygon
 * numbers only.
 */
#include <gtest/gtest.h>

#include "collision.h"
#include "host_fakes.h"
#include "model_builders.h"

namespace {

Project WithQuads(int count) {
  Project p;
  for (int i = 0; i < count; ++i) p.Polygons.push_back(Polygon({0, 1, 2, 3, 0}));
  return p;
}

CollVol Volume(std::vector<int32_t> polygons, std::vector<int32_t> types) {
  CollVol v;
  v.PolygonIdx = std::move(polygons);
  v.Characteristic = std::move(types);
  return v;
}

TEST(CollisionRows, VolumeAndPolygonRowsAreFixedWidth) {
  ObjectData textured = Polygon({4, 5, 6, 7, 4});
  textured.TextureIdx = 0;
  const ObjectData untextured = Polygon({4, 5, 6, 7, 4});
  struct Case {
    const char* name;
    std::string row, expected;
  } cases[] = {
      {"volume on Asphalt", VolumeRowText(0, Volume({3, 4, 5}, {1, 1, 1})), "0  : Asphalt      3,4,5"},
      {"volume on Armco", VolumeRowText(0, Volume({3, 5}, {9, 9})), "0  : Armco        3,5"},
      {"longest name fits", VolumeRowText(12, Volume({1}, {12})), "12 : ChainFence   1"},
      {"index cut to 3", VolumeRowText(1234, Volume({1}, {0})), "123: Undefined    1"},
      // Only a project file can hold these; the row still shows what there is.
      {"volume without planes", VolumeRowText(2, Volume({}, {})), "2  :              "},
      {"surface type out of range", VolumeRowText(0, Volume({7}, {17})), "0  : 17           7"},
      {"negative surface type", VolumeRowText(0, Volume({7}, {-1})), "0  : -1           7"},
      {"textured polygon", CollisionPolygonRowText(12, textured), "12 :  0   4,5,6,7"},
      {"untextured polygon", CollisionPolygonRowText(12, untextured), "12 :  None  4,5,6,7"},
  };
  // A volume row is the index padded or cut to three characters, then ": ", then the surface name
  // padded to 13 columns, then its polygons joined by commas. For example, "Asphalt" has 7
  // characters and gets 6 spaces. A type without a name is shown as its number. A polygon row
  // drops the repeated closing corner, so {4,5,6,7,4} lists 4,5,6,7.
  for (const Case& c : cases) EXPECT_EQ(c.row, c.expected) << c.name;
}

TEST(CollisionRows, EverySurfaceNameFitsItsColumn) {
  // Sixteen names make 0 to 15 the valid surface types, which is why re-typing to 16 is refused
  // below. The 13-character bound matches the name column's width.
  ASSERT_EQ(SurfaceTypeNames().size(), 16u);
  EXPECT_EQ(SurfaceTypeNames()[9], "Armco");
  for (const std::string& name : SurfaceTypeNames()) EXPECT_LE(name.size(), 13u) << name;
}

TEST(AddCollisionVolume, StoresPolygonsAscendingWithOneSurfaceType) {
  Project p = WithQuads(6);
  ScriptedPrompter ask;
  ASSERT_TRUE(AddCollisionVolume(p, {5, 3}, 9, ask));
  ASSERT_EQ(p.CollisionVolumeCount(), 1);
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{3, 5}));
  EXPECT_EQ(p.CollisionVolumes[0].Characteristic, (std::vector<int32_t>{9, 9}));
  EXPECT_EQ(VolumeRowText(0, p.CollisionVolumes[0]), "0  : Armco        3,5");
  EXPECT_TRUE(ask.asked.empty());
}

TEST(AddCollisionVolume, RefusesPolygonsAlreadyInAVolumeOneBoxPerPlane) {
  Project p = WithQuads(6);
  p.CollisionVolumes = {Volume({1, 2}, {0, 0}), Volume({4, 2}, {3, 3})};
  ScriptedPrompter ask;
  // There is one prompt for each pair of a polygon and a volume it already belongs to, in
  // ascending polygon order and then volume order. Polygon 5 is free and gets no prompt, yet the
  // whole add is refused.
  EXPECT_FALSE(AddCollisionVolume(p, {4, 2, 5}, 1, ask));
  EXPECT_EQ(ask.asked, (std::vector<std::string>{"Polygon No. 2 already used by Volume No.0",
                                                  "Polygon No. 2 already used by Volume No.1",
                                                  "Polygon No. 4 already used by Volume No.1"}));
  EXPECT_EQ(p.CollisionVolumeCount(), 2);
}

TEST(AddCollisionVolume, RefusesAnEmptySelection) {
  Project p = WithQuads(2);
  ScriptedPrompter ask;
  EXPECT_FALSE(AddCollisionVolume(p, {}, 1, ask));
  // Rows that no longer name a polygon count as no selection.
  EXPECT_FALSE(AddCollisionVolume(p, {2, 7}, 1, ask));
  EXPECT_EQ(ask.asked, (std::vector<std::string>(2, "Select one or more Polygons from the list !")));
  EXPECT_EQ(p.CollisionVolumeCount(), 0);
}

TEST(CollisionVolumes, EditRemoveAndTidy) {
  Project p = WithQuads(6);
  p.CollisionVolumes = {Volume({0}, {1}), Volume({1, 2}, {2, 2}), Volume({3}, {3})};

  EXPECT_TRUE(SetVolumeSurfaceType(p, 1, 14));
  EXPECT_EQ(p.CollisionVolumes[1].Characteristic, (std::vector<int32_t>{14, 14}));
  // Only volumes 0 to 2 exist, and 16 is past the last surface type; a refused re-type leaves the
  // types unchanged.
  EXPECT_FALSE(SetVolumeSurfaceType(p, 3, 1));
  EXPECT_FALSE(SetVolumeSurfaceType(p, 0, 16));
  EXPECT_EQ(p.CollisionVolumes[0].Characteristic, (std::vector<int32_t>{1}));

  EXPECT_TRUE(RemoveCollisionVolume(p, 1));
  ASSERT_EQ(p.CollisionVolumeCount(), 2);
  // Removal shifts later volumes down, so the old volume 2 on polygon 3 becomes volume 1.
  EXPECT_EQ(p.CollisionVolumes[1].PolygonIdx, (std::vector<int32_t>{3}));
  EXPECT_FALSE(RemoveCollisionVolume(p, 2));
  EXPECT_FALSE(RemoveCollisionVolume(p, -1));

  p.CollisionVolumes.push_back(Volume({}, {}));
  // Only an empty last volume is dropped, so the second call has nothing to do.
  DropEmptyLastVolume(p);
  EXPECT_EQ(p.CollisionVolumeCount(), 2);
  DropEmptyLastVolume(p);
  EXPECT_EQ(p.CollisionVolumeCount(), 2);

  RemoveAllCollisionVolumes(p);
  EXPECT_EQ(p.CollisionVolumeCount(), 0);
}

TEST(CollisionVolumes, EveryEditThatChangesAVolumeMovesTheRevisionOn) {
  const struct {
    const char* name;
    bool (*edit)(Project&);
    bool moves;
  } cases[] = {
      {"add", [](Project& p) { ScriptedPrompter a; return AddCollisionVolume(p, {3}, 2, a); }, true},
      {"add refused", [](Project& p) { ScriptedPrompter a; return AddCollisionVolume(p, {0}, 2, a); }, false},
      {"re-type", [](Project& p) { return SetVolumeSurfaceType(p, 0, 7); }, true},
      {"re-type to the same", [](Project& p) { return SetVolumeSurfaceType(p, 0, 1); }, false},
      {"re-type refused", [](Project& p) { return SetVolumeSurfaceType(p, 0, 16); }, false},
      {"remove", [](Project& p) { return RemoveCollisionVolume(p, 1); }, true},
      {"remove refused", [](Project& p) { return RemoveCollisionVolume(p, 2); }, false},
      {"remove all", [](Project& p) { RemoveAllCollisionVolumes(p); return true; }, true},
      {"drop the empty last", [](Project& p) {
         p.CollisionVolumes.push_back(Volume({}, {}));
         DropEmptyLastVolume(p);
         return true;
       }, true},
      {"nothing to drop", [](Project& p) { DropEmptyLastVolume(p); return true; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = WithQuads(4);
    p.CollisionVolumes = {Volume({0}, {1}), Volume({1, 2}, {2, 2})};
    // Every edit starts from the same two volumes. "add refused" picks polygon 0, which is already
    // in volume 0, and "re-type to the same" keeps type 1, so neither of them moves the revision.
    // A change moves it by exactly one, whatever the edit returns.
    const uint64_t revision = p.Revision;
    const auto kinds = p.KindRevisions;
    c.edit(p);
    EXPECT_EQ(p.Revision, revision + (c.moves ? 1u : 0u));
    // Polygons, lines and vertices keep their numbers: their lists stay.
    for (ObjectKind k : {ObjectKind::Vertex, ObjectKind::Line, ObjectKind::Polygon})
      EXPECT_EQ(p.KindRevision(k), kinds[static_cast<size_t>(k)]);
  }
  Project empty;
  // Removing all volumes from a project that has none changes nothing, so the revision stays at 0.
  RemoveAllCollisionVolumes(empty);
  EXPECT_EQ(empty.Revision, 0u);
}

TEST(CollisionVolumes, MarkingSkipsPlanesOnPolygonsThatAreGone) {
  Project p = WithQuads(3);
  p.CollisionVolumes = {Volume({2, 0, 9, -1}, {0, 0, 0, 0})};
  // Among three polygons, 9 and -1 name none and are skipped. Volume 1 does not exist, so marking
  // it marks nothing and polygon 1 stays unmarked.
  MarkVolumePolygons(p, 0);
  MarkVolumePolygons(p, 1);
  EXPECT_EQ(p.Polygons[0].Selected, 1);
  EXPECT_EQ(p.Polygons[1].Selected, 0);
  EXPECT_EQ(p.Polygons[2].Selected, 1);
}

}  // namespace
