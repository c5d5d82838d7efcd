/*
 * Tests copying and moving chosen polygons on small in-memory projects: the rows of the copy and
 * move lists, reading the offset boxes, the side and texture-orientation choices of a copy, and
 * the one-step undo records both operations return. Each undo test runs the operation and then
 * checks that undo restores the earlier counts, but only while no later change has been recorded,
 * for example through ObjectsAdded or AddCollisionVolume. Square and TwoTriangles build a fresh
 * project for every case, so no case sees another's changes.
 */
#include <gtest/gtest.h>

#include "collision.h"
#include "host_fakes.h"
#include "model_builders.h"
#include "polycopy.h"
#include "polygons.h"

namespace {

// A unit square a, b, c, d = vertices 0..3 in the plane z = 0, textured.
Project Square() {
  Project p;
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  // The loop repeats its first corner at the end, so the square has five loop entries but four
  // texture coordinates, one per distinct corner.
  ObjectData poly = Polygon({0, 1, 2, 3, 0});
  // Texture index 2 is valid only because Textures is resized to three entries below.
  poly.TextureIdx = 2;
  poly.ObjectType = ObjectTypeTexturedPolygon;
  poly.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The source starts selected so the copy tests can check that the mark passes to the copy and
  // leaves the source.
  poly.Selected = 1;
  p.Polygons.push_back(poly);
  p.Textures.resize(3);
  return p;
}

// Two triangles sharing the edge 1-2.
Project TwoTriangles() {
  Project p;
  // Vertex 3 sits at (1, 1); the second triangle 1-3-2 shares vertices 1 and 2 with the first.
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
  p.Polygons = {Polygon({0, 1, 2, 0}), Polygon({1, 3, 2, 1})};
  return p;
}

// Flattens the texture coordinates into (U, V) pairs so they compare with EXPECT_EQ against brace
// lists.
std::vector<std::array<float, 2>> Tex(const ObjectData& o) {
  std::vector<std::array<float, 2>> t;
  for (const TexCoordData& c : o.TexCoords) t.push_back({c.U, c.V});
  return t;
}

TEST(PolygonRows, IndexTextureAndCorners) {
  ObjectData textured = Polygon({4, 5, 6, 7, 4});
  textured.TextureIdx = 2;
  // The copy list pads the index to four columns before the colon and the move list to three, and
  // a longer index is cut to that width, so 1234 shows as 123 and 12345 as 1234. The texture shows
  // as its number or None, and the corners are listed without the closing repeat of the first.
  struct Case {
    const char* name;
    std::string row, expected;
  } cases[] = {
      {"copy list", PolygonRowText(3, textured, PolyCopyIndexWidth), "3   :  2     4, 5, 6, 7"},
      {"move list", PolygonRowText(3, textured, PolyMoveIndexWidth), "3  :  2     4, 5, 6, 7"},
      {"untextured triangle", PolygonRowText(0, Polygon({0, 1, 2, 0}), PolyMoveIndexWidth), "0  :  None  0, 1, 2"},
      {"move list cuts 1234", PolygonRowText(1234, textured, PolyMoveIndexWidth), "123:  2     4, 5, 6, 7"},
      {"copy list cuts 12345", PolygonRowText(12345, textured, PolyCopyIndexWidth), "1234:  2     4, 5, 6, 7"},
  };
  // Streaming the case name labels which row failed.
  for (const Case& c : cases) EXPECT_EQ(c.row, c.expected) << c.name;
}

TEST(PolygonOffset, RefusedOnlyWhenEveryBoxReadsExactlyZeroPointZero) {
  // Only the exact text "0.0" in all three boxes counts as untouched; "0" or "0.00" count as
  // entered even though their value is zero.
  EXPECT_TRUE(OffsetTextsUntouched({"0.0", "0.0", "0.0"}));
  EXPECT_FALSE(OffsetTextsUntouched({"0", "0.0", "0.0"}));
  EXPECT_FALSE(OffsetTextsUntouched({"0.0", "0.00", "0.0"}));

  PolygonOffset o;
  std::string error;
  // Parsing fills the offset only when all three boxes read as numbers; a negative or zero
  // component is accepted.
  ASSERT_TRUE(ParseOffsetTexts({"10", "-2.5", "0.0"}, o, error));
  EXPECT_EQ(o.X, 10);
  EXPECT_EQ(o.Y, -2.5f);
  EXPECT_EQ(o.Z, 0);
  EXPECT_FALSE(ParseOffsetTexts({"1", "x", "0"}, o, error));
  EXPECT_FALSE(error.empty());
  // An empty box is refused like a non-number, and the offset keeps X = 10 from the last
  // successful parse.
  EXPECT_FALSE(ParseOffsetTexts({"1", "1", ""}, o, error));
  EXPECT_EQ(o.X, 10) << "a refused box changes nothing";
}

TEST(CopyPolygons, SideAndOrientationRules) {
  // Every case copies the square by (10, 0, 0). Opposite keeps the first corner and reverses the
  // rest of the loop (4, 7, 6, 5, 4). Mirrored also flips V on the first four coordinates, so (0,
  // 0) becomes (0, 1). The copy always carries five coordinates, the fifth being (0, 0).
  // Untextured sets NoTexture but keeps the coordinates.
  struct Case {
    const char* name;
    VisibleSide side;
    TextureOrientation orientation;
    std::vector<int32_t> loop;
    std::vector<std::array<float, 2>> tex;
    int32_t texture;
  } cases[] = {
      // New vertices a'..d' are 4..7.
      {"opposite, same orientation", VisibleSide::Opposite, TextureOrientation::Same,
       {4, 7, 6, 5, 4}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 2},
      {"same side", VisibleSide::Same, TextureOrientation::Same,
       {4, 5, 6, 7, 4}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 2},
      {"mirrored", VisibleSide::Opposite, TextureOrientation::Mirrored,
       {4, 7, 6, 5, 4}, {{0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 0}}, 2},
      {"no texture", VisibleSide::Same, TextureOrientation::Untextured,
       {4, 5, 6, 7, 4}, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, NoTexture},
  };
  for (const Case& c : cases) {
    Project p = Square();
    // Only polygon 0 is chosen; the returned undo records how many vertices and polygons were
    // appended.
    const PolyCopyUndo undo = CopyPolygons(p, {0}, {10, 0, 0}, c.side, c.orientation);
    ASSERT_EQ(p.PolygonCount(), 2) << c.name;
    const ObjectData& copy = p.Polygons[1];
    EXPECT_EQ(copy.VertexIdx, c.loop) << c.name;
    EXPECT_EQ(Tex(copy), c.tex) << c.name;
    EXPECT_EQ(copy.TextureIdx, c.texture) << c.name;
    // The source vertices stay put, and four new ones are appended from index 4, each shifted by
    // the offset whatever the side.
    EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                   {10, 0, 0}, {11, 0, 0}, {11, 1, 0}, {10, 1, 0}}))
        << c.name;
    // The selection mark moves from the source to the copy, while SelectedPolygon stays on the
    // source index 0.
    EXPECT_EQ(copy.Selected, 1) << c.name;
    EXPECT_EQ(p.Polygons[0].Selected, 0) << c.name;
    EXPECT_EQ(undo.CopiedVertexCount, 4) << c.name;
    EXPECT_EQ(undo.CopiedPolygonCount, 1) << c.name;
    EXPECT_EQ(p.SelectedPolygon, 0) << c.name;
  }
}

TEST(CopyPolygons, ZeroOffsetPutsCopiesOnNewVerticesInPlace) {
  Project p = Square();
  PolygonOffset zero;
  std::string error;
  // "0" is not untouched, so the zero offset is accepted, and the copy lands on four new vertices
  // that sit on the source coordinates.
  ASSERT_FALSE(OffsetTextsUntouched({"0", "0.0", "0.0"}));
  ASSERT_TRUE(ParseOffsetTexts({"0", "0.0", "0.0"}, zero, error));
  CopyPolygons(p, {0}, zero, VisibleSide::Same, TextureOrientation::Same);
  EXPECT_EQ(p.VertexCount(), 8);
  EXPECT_EQ(p.Polygons[1].VertexIdx, (std::vector<int32_t>{4, 5, 6, 7, 4}));
  EXPECT_EQ(p.Vertices[6].X, 1);
  EXPECT_EQ(p.Vertices[6].Y, 1);
}

TEST(CopyPolygons, CopiesShareNoVerticesUntilTheNextCopyMergesThem) {
  Project p = TwoTriangles();
  // Each copied triangle gets its own three new vertices, so the shared edge becomes two pairs of
  // coincident vertices, 4 + 6 = 10 in all.
  CopyPolygons(p, {1, 0}, {0, 0, 5}, VisibleSide::Same, TextureOrientation::Untextured);
  ASSERT_EQ(p.PolygonCount(), 4);
  EXPECT_EQ(p.VertexCount(), 10);
  EXPECT_EQ(p.Polygons[2].VertexIdx, (std::vector<int32_t>{4, 5, 6, 4}));
  EXPECT_EQ(p.Polygons[3].VertexIdx, (std::vector<int32_t>{7, 8, 9, 7}));

  // The next copy merges the two pairs of duplicates (5/7 and 6/9) first.
  CopyPolygons(p, {}, {1, 0, 0}, VisibleSide::Same, TextureOrientation::Untextured);
  // Ten minus the two merged duplicates leaves eight; indices above a removed vertex shift down,
  // so 7, 8, 9 becomes 5, 7, 6.
  EXPECT_EQ(p.VertexCount(), 8);
  EXPECT_EQ(p.Polygons[3].VertexIdx, (std::vector<int32_t>{5, 7, 6, 5}));
}

TEST(CopyPolygons, SourceWithoutCoordinatesGivesZeros) {
  Project p = Square();
  p.Polygons[0].TexCoords.clear();
  CopyPolygons(p, {0}, {1, 0, 0}, VisibleSide::Same, TextureOrientation::Mirrored);
  // With no source coordinates, the copy still gets one zero pair per loop entry, five for the
  // square.
  EXPECT_EQ(Tex(p.Polygons[1]), (std::vector<std::array<float, 2>>(5, {0, 0})));
}

TEST(CopyPolygons, SkipsPolygonsThatCannotBeCopied) {
  Project p = Square();
  p.Polygons.push_back(Polygon({0, 9, 2, 0}));  // names a vertex that does not exist
  p.Polygons.push_back(ObjectData{});           // no corners
  // Index 1 names the missing vertex 9, index 2 has no corners and 7 is past the end, so only
  // polygon 0 is copied: one polygon and four vertices are appended to the three polygons.
  const PolyCopyUndo undo = CopyPolygons(p, {0, 1, 2, 7}, {1, 0, 0}, VisibleSide::Same, TextureOrientation::Same);
  EXPECT_EQ(p.PolygonCount(), 4);
  EXPECT_EQ(undo.CopiedPolygonCount, 1);
  EXPECT_EQ(undo.CopiedVertexCount, 4);
}

TEST(UndoPolygonCopy, RemovesWhatTheCopyAppended) {
  Project p = TwoTriangles();
  // Copying both triangles appends six vertices, 4 + 6 = 10.
  PolyCopyUndo undo = CopyPolygons(p, {0, 1}, {3, 0, 0}, VisibleSide::Opposite, TextureOrientation::Same);
  EXPECT_EQ(p.VertexCount(), 10);
  // Undo cuts both arrays back to their earlier counts, leaving the original loops.
  ASSERT_TRUE(UndoPolygonCopy(p, undo));
  EXPECT_EQ(p.VertexCount(), 4);
  EXPECT_EQ(Refs(p.Polygons), (std::vector<std::vector<int32_t>>{{0, 1, 2, 0}, {1, 3, 2, 1}}));
  // A successful undo releases the stamp, so a second call is refused.
  EXPECT_FALSE(undo.Stamp.Held);
  EXPECT_FALSE(UndoPolygonCopy(p, undo)) << "one step only";
}

TEST(UndoPolygonCopy, RefusedOnceTheModelMovedOn) {
  Project p = TwoTriangles();
  PolyCopyUndo undo = CopyPolygons(p, {0}, {3, 0, 0}, VisibleSide::Same, TextureOrientation::Same);
  // A polygon appended after the copy would otherwise be cut off in its place.
  p.Polygons.push_back(Polygon({0, 1, 3, 0}));
  // Recording the added polygon counts as a later change, so the undo is refused, leaving 3 + 1
  // polygons and 4 + 3 = 7 vertices.
  ObjectsAdded(p, ObjectKind::Polygon);
  EXPECT_FALSE(UndoPolygonCopy(p, undo));
  EXPECT_EQ(p.PolygonCount(), 4);
  EXPECT_EQ(p.VertexCount(), 7);
}

TEST(UndoPolygonCopy, DropsCollisionPlanesOnTheRemovedCopies) {
  Project p = TwoTriangles();
  PolyCopyUndo undo = CopyPolygons(p, {0}, {3, 0, 0}, VisibleSide::Same, TextureOrientation::Same);
  CollVol v;
  v.PolygonIdx = {0, 2};
  v.Characteristic = {4, 4};
  p.CollisionVolumes = {v};  // set directly: the undo copy still fits
  // Undo removes polygon 2, the copy, so the volume keeps only its plane on polygon 0 together
  // with the matching Characteristic entry.
  ASSERT_TRUE(UndoPolygonCopy(p, undo));
  ASSERT_EQ(p.CollisionVolumeCount(), 1);
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{0}));
  EXPECT_EQ(p.CollisionVolumes[0].Characteristic, (std::vector<int32_t>{4}));
}

TEST(UndoPolygonCopy, RefusedOnceAVolumeWasMadeSince) {
  Project p = TwoTriangles();
  PolyCopyUndo undo = CopyPolygons(p, {0}, {3, 0, 0}, VisibleSide::Same, TextureOrientation::Same);
  ScriptedPrompter ask;
  ASSERT_TRUE(AddCollisionVolume(p, {2}, 4, ask));  // on the copy
  // The new volume counts as a later change, so the copy and the volume on it both stay.
  EXPECT_FALSE(UndoPolygonCopy(p, undo));
  EXPECT_EQ(p.PolygonCount(), 3);
  ASSERT_EQ(p.CollisionVolumeCount(), 1);
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{2}));
}

TEST(MovePolygons, SharedVertexMovesOnceAndUndoPutsEveryVertexBack) {
  Project p = TwoTriangles();
  p.Vertices.push_back({7, 7, 7});  // used by no polygon
  p.Vertices[0].Selected = 1;
  p.Vertices[4].Selected = 1;
  const Coords before = CoordsOf(p);
  // The vertices of the chosen polygons come back sorted and without repeats, so the shared
  // vertices 1 and 2 appear once.
  EXPECT_EQ(VerticesOfPolygons(p, {1, 0}), (std::vector<int>{0, 1, 2, 3}));

  // Each of vertices 0 to 3 is shifted by (0, 2, 0) exactly once; vertex 4 stays at (7, 7, 7).
  PolyMoveUndo undo = MovePolygons(p, {0, 1}, {0, 2, 0});
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 2, 0}, {1, 2, 0}, {0, 3, 0}, {1, 3, 0}, {7, 7, 7}}));
  ASSERT_TRUE(UndoPolygonMove(p, undo));
  EXPECT_EQ(CoordsOf(p), before);
  // After undo no vertex is marked, including vertices 0 and 4, which were marked before the move.
  for (const VertexData& v : p.Vertices) EXPECT_EQ(v.Selected, 0);
  EXPECT_FALSE(UndoPolygonMove(p, undo)) << "one step only";
}

TEST(MovePolygons, OnlyTheSelectedPolygonsVerticesMove) {
  Project p = TwoTriangles();
  // Only triangle 1's vertices 1, 3 and 2 rise by one in z; vertex 0 stays.
  MovePolygons(p, {1}, {0, 0, 1});
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}));
}

TEST(UndoPolygonMove, RefusedOnceTheModelMovedOn) {
  Project p = TwoTriangles();
  PolyMoveUndo undo = MovePolygons(p, {0}, {1, 0, 0});
  // A vertex added since would vanish with the restored array.
  p.Vertices.push_back({5, 5, 5});
  // The recorded vertex addition makes the undo refuse, so the moved coordinates stay, with vertex
  // 0 at x = 1.
  ObjectsAdded(p, ObjectKind::Vertex);
  EXPECT_FALSE(UndoPolygonMove(p, undo));
  EXPECT_EQ(p.VertexCount(), 5);
  EXPECT_EQ(p.Vertices[0].X, 1);
}

TEST(CopyPolygons, UntexturedSelectionIsSeen) {
  Project p = Square();
  p.Polygons.push_back(Polygon({0, 1, 2, 0}));
  // Polygon 0 is textured and polygon 1 is not; the index 5, past the end, finds no untextured
  // polygon.
  EXPECT_FALSE(AnyUntexturedPolygon(p, {0}));
  EXPECT_TRUE(AnyUntexturedPolygon(p, {0, 1}));
  EXPECT_FALSE(AnyUntexturedPolygon(p, {5}));
}

}  // namespace
