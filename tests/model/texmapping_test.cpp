/*
 * Checks the texture-mapping helpers on closed vertex loops: the fixed coordinate tables, reading
 * a polygon's work mapping, picking the style the mapping dialog opens with and its repeat counts,
 * formatting coordinate rows, rotating, mirroring and reversing polygons, turning window pixels
 * into texture picks, and applying a texture to selected polygons. Each loop repeats its first
 * index at the end, so Quad has four corners and Triangle three. Coordinates are compared as (U,
 * V) pairs through Pairs.
 */
#include <gtest/gtest.h>

#include "model_builders.h"
#include "polygons.h"
#include "texmapping.h"

namespace {

// Sets exactly the listed pairs as the coordinates, so a caller can give more pairs than corners,
// the way a read project file has a spare entry.
ObjectData Textured(std::vector<int32_t> loop, const Mapping& m, int texture = 0) {
  ObjectData poly = Polygon(std::move(loop));
  poly.TextureIdx = texture;
  poly.TexCoords = TexCoordsOf(m);
  return poly;
}

const std::vector<int32_t> Quad = {4, 5, 6, 7, 4};
const std::vector<int32_t> Triangle = {1, 2, 3, 1};

TEST(Mappings, TheTablesOfEntireRepeatAndDefault) {
  EXPECT_EQ(Pairs(EntireTextureMapping()), (Mapping{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  // The repeat table scales U by the first count and V by the second, so (3, 2) puts (0, 2), (3,
  // 2) and (3, 0) on the last three corners.
  EXPECT_EQ(Pairs(RepeatTextureMapping(3, 2)), (Mapping{{0, 0}, {0, 2}, {3, 2}, {3, 0}}));
  EXPECT_EQ(Pairs(DefaultMapping(3)), (Mapping{{0, 0}, {0, 1}, {1, 1}}));
  // Beyond four corners the default table repeats (1, 1): six corners get the four entire-texture
  // pairs and then (1, 1) twice.
  EXPECT_EQ(Pairs(DefaultMapping(6)), (Mapping{{0, 0}, {0, 1}, {1, 1}, {1, 0}, {1, 1}, {1, 1}}));
  // EnsureWorkMapping keeps the existing first pair and fills only the missing second and third
  // from the default table.
  std::vector<TexCoordData> work = TexCoordsOf({{0.5f, 0.5f}});
  EnsureWorkMapping(work, 3);
  EXPECT_EQ(Pairs(work), (Mapping{{0.5f, 0.5f}, {0, 1}, {1, 1}}));
  EnsureWorkMapping(work, 2);  // never shortens
  EXPECT_EQ(work.size(), 3u);
}

TEST(Mappings, WorkMappingReadFromAPolygon) {
  // An untextured polygon has no coordinates, so its work mapping is the whole default table for
  // its four corners.
  EXPECT_EQ(Pairs(WorkMappingOf(Polygon(Quad))), Pairs(EntireTextureMapping()));
  // A project file's polygon carries one spare entry; it is not part of the mapping.
  EXPECT_EQ(Pairs(WorkMappingOf(Textured(Triangle, {{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}, {0, 0}}))),
            (Mapping{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}));
  // Corners without coordinates of their own get the default ones.
  EXPECT_EQ(Pairs(WorkMappingOf(Textured(Quad, {{0.5f, 0.5f}}))),
            (Mapping{{0.5f, 0.5f}, {0, 1}, {1, 1}, {1, 0}}));
}

TEST(Mappings, StyleShownWhenTheDialogOpens) {
  // Each case names a polygon, the style expected and the repeat counts. The cases show: on a
  // quad, coordinates above 1 give RepeatTexture with counts matching the third corner's U and V,
  // rounded half to even (2.5 gives 2, 3.5 gives 4) and raised to at least 1 (0.2 gives 1);
  // otherwise a corner whose U and V are both neither 0 nor 1 gives TextureArea, and failing that
  // the quad is EntireTexture. Every triangle here, textured or not, comes out TextureArea with
  // counts 1.
  const struct {
    const char* name;
    ObjectData polygon;
    MappingStyle style;
    int x, y;
  } cases[] = {
      {"untextured quad", Polygon(Quad), MappingStyle::EntireTexture, 1, 1},
      {"untextured triangle", Polygon(Triangle), MappingStyle::TextureArea, 1, 1},
      {"entire", Textured(Quad, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}), MappingStyle::EntireTexture, 1, 1},
      {"area", Textured(Quad, {{0.25f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}, {0.75f, 0.25f}}),
       MappingStyle::TextureArea, 1, 1},
      {"half width has no corner off both 0 and 1",
       Textured(Quad, {{0, 0}, {0, 1}, {0.5f, 1}, {0.5f, 0}}), MappingStyle::EntireTexture, 1, 1},
      {"repeat", Textured(Quad, {{0, 0}, {0, 2}, {3, 2}, {3, 0}}), MappingStyle::RepeatTexture, 3, 2},
      {"repeat count halves to even", Textured(Quad, {{0, 0}, {0, 3.5f}, {2.5f, 3.5f}, {2.5f, 0}}),
       MappingStyle::RepeatTexture, 2, 4},
      {"repeat wins over area", Textured(Quad, {{0.5f, 0.5f}, {0, 2}, {2, 2}, {2, 0}}),
       MappingStyle::RepeatTexture, 2, 2},
      {"repeat on a triangle is an area", Textured(Triangle, {{0, 0}, {0, 2}, {3, 2}}),
       MappingStyle::TextureArea, 1, 1},
      {"entire on a triangle is an area", Textured(Triangle, {{0, 0}, {0, 1}, {1, 1}}),
       MappingStyle::TextureArea, 1, 1},
      {"a count below 1 comes out 1", Textured(Quad, {{0, 0}, {0, 5}, {0.2f, 5}, {0.2f, 0}}),
       MappingStyle::RepeatTexture, 1, 5},
  };
  for (const auto& c : cases) {
    const MappingFound found = ClassifyMapping(c.polygon);
    EXPECT_EQ(found.Style, c.style) << c.name;
    EXPECT_EQ(found.RepeatX, c.x) << c.name;
    EXPECT_EQ(found.RepeatY, c.y) << c.name;
  }
}

TEST(Mappings, CoordinateRows) {
  // A row names the vertex index, not the corner's position, and shows each value with three
  // decimals.
  EXPECT_EQ(CoordinateRowText(12, {0.5f, 1}), "Vertex 12: 0.500, 1.000");
  EXPECT_EQ(NotAssignedRowText(7), "Vertex 7: Not assigned");
  EXPECT_EQ(PolygonCoordinateRows(Polygon(Triangle)),
            (std::vector<std::string>{"Vertex 1: Not assigned", "Vertex 2: Not assigned", "Vertex 3: Not assigned"}));
  EXPECT_EQ(PolygonCoordinateRows(Textured(Triangle, {{0, 0}, {0.25f, 1}, {2, 0.125f}})),
            (std::vector<std::string>{"Vertex 1: 0.000, 0.000", "Vertex 2: 0.250, 1.000", "Vertex 3: 2.000, 0.125"}));
  // The one-pair work mapping is padded from the default table, so the fourth corner, vertex 7,
  // shows (1, 0).
  EXPECT_EQ(WorkCoordinateRows(Polygon(Quad), TexCoordsOf({{0.5f, 0.5f}})).back(), "Vertex 7: 1.000, 0.000");
}

TEST(Mappings, RotateMovesEveryCornerToTheNextCornersCoordinates) {
  ObjectData poly = Textured(Quad, {{0, 0}, {0, 1}, {1, 1}, {1, 0}});
  // Each corner takes the next corner's pair and the last corner takes the first's: (0,0), (0,1),
  // (1,1), (1,0) becomes (0,1), (1,1), (1,0), (0,0).
  RotateTexCoords(poly);
  EXPECT_EQ(Pairs(poly.TexCoords), (Mapping{{0, 1}, {1, 1}, {1, 0}, {0, 0}}));
  // Three more turns, four in all, bring a quad back to where it started.
  for (int i = 0; i < 3; ++i) RotateTexCoords(poly);
  EXPECT_EQ(Pairs(poly.TexCoords), (Mapping{{0, 0}, {0, 1}, {1, 1}, {1, 0}}));
  // The spare entry of a read polygon stays where it is.
  ObjectData read = Textured(Triangle, {{1, 0}, {2, 0}, {3, 0}, {9, 9}});
  RotateTexCoords(read);
  EXPECT_EQ(Pairs(read.TexCoords), (Mapping{{2, 0}, {3, 0}, {1, 0}, {9, 9}}));
  ObjectData shorter = Textured(Quad, {{1, 0}, {2, 0}});  // fewer entries than corners: no reach past them
  RotateTexCoords(shorter);
  EXPECT_EQ(Pairs(shorter.TexCoords), (Mapping{{2, 0}, {1, 0}}));
}

TEST(Mappings, FaceOppositeReversesTheCornersAndKeepsTheCoordinates) {
  const Mapping m = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ObjectData poly = Textured({10, 11, 12, 13, 10}, m);
  // The loop is reversed and closed again on its new first index, while the coordinate list keeps
  // its order.
  FaceOpposite(poly);
  EXPECT_EQ(poly.VertexIdx, (std::vector<int32_t>{13, 12, 11, 10, 13}));
  EXPECT_EQ(Pairs(poly.TexCoords), m);
  FaceOpposite(poly);
  EXPECT_EQ(poly.VertexIdx, (std::vector<int32_t>{10, 11, 12, 13, 10}));
  ObjectData tri = Textured(Triangle, {{0, 0}, {0, 1}, {1, 1}});
  FaceOpposite(tri);
  // A triangle reverses the same way: 1, 2, 3 becomes 3, 2, 1, closed by 3.
  EXPECT_EQ(tri.VertexIdx, (std::vector<int32_t>{3, 2, 1, 3}));
}

TEST(Mappings, MirrorsExchangeWholeCoordinatePairs) {
  const Mapping m = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  ObjectData h = Textured(Quad, m), v = Textured(Quad, m);
  MirrorTexCoordsHorizontal(h);
  MirrorTexCoordsVertical(v);
  EXPECT_EQ(Pairs(h.TexCoords), (Mapping{{0, 1}, {0, 0}, {1, 0}, {1, 1}}));  // t1, t0, t3, t2
  EXPECT_EQ(Pairs(v.TexCoords), (Mapping{{1, 0}, {1, 1}, {0, 1}, {0, 0}}));  // t3, t2, t1, t0
  // Mirroring horizontally leaves a triangle's three pairs as they were.
  ObjectData tri = Textured(Triangle, {{0, 0}, {0, 1}, {1, 1}});
  MirrorTexCoordsHorizontal(tri);
  EXPECT_EQ(Pairs(tri.TexCoords), (Mapping{{0, 0}, {0, 1}, {1, 1}}));
}

TEST(TexturePicks, ClientAreaCountsAsTwoFiftySixByOneTwentyEightPixelsFromTheBottom) {
  // Pixel (256, 128) lies at the middle of a 512 by 256 window, so PickedTexCoord gives (0.5,
  // 0.5); the caption shows its own bracketed numbers and three-decimal values, and a pick index
  // of 0 leaves out the "Pick i/n" prefix.
  const PickPixel centre = PickPixelAt(256, 128, 512, 256);
  EXPECT_EQ(Pairs({PickedTexCoord(centre)}), (Mapping{{0.5f, 0.5f}}));
  EXPECT_EQ(PickCaption(centre, 0, 4), "[129,65] --> 0.502, 0.504");
  EXPECT_EQ(PickCaption(centre, 2, 4), "Pick 2/4   [129,65] --> 0.502, 0.504");
  // V is counted up from the bottom, so window row 0 gives V = 1.
  EXPECT_EQ(PickedTexCoord(PickPixelAt(0, 0, 512, 256)).V, 1.0f);  // the top row
  EXPECT_EQ(PickedTexCoord(PickPixelAt(0, 100, 300, 150)).U, 0.0f);  // the leftmost column
  // In a 300-wide window x = 75 is a quarter of the width, so U is 0.25, and y = 150 in a 150-high
  // window is the bottom, V = 0.
  EXPECT_FLOAT_EQ(PickedTexCoord(PickPixelAt(75, 150, 300, 150)).U, 0.25f);
  EXPECT_EQ(PickedTexCoord(PickPixelAt(75, 150, 300, 150)).V, 0.0f);
  const PickPixel none = PickPixelAt(5, 5, 0, 0);  // a window without client area stores nothing odd
  EXPECT_EQ(none.X, 0.0f);
  EXPECT_EQ(none.Y, 0.0f);
}

TEST(TexturePicks, ClientWidthIsAWholeMultipleOfTheHeight) {
  // Each case gives width, height and the expected width, the nearest whole multiple of the height
  // and at least one: 255 by 146 gives 2 × 146 = 292, 641 by 256 gives 768, 640 by 256, exactly
  // 2.5, gives 512, and a height of 0 leaves the width as it is.
  const struct {
    int w, h, snapped;
  } cases[] = {{255, 146, 292}, {512, 256, 512}, {640, 256, 512}, {641, 256, 768}, {100, 300, 300}, {50, 0, 50}};
  for (const auto& c : cases) EXPECT_EQ(SnappedClientWidth(c.w, c.h), c.snapped) << c.w << "x" << c.h;
}

TEST(ApplyTexture, SelectedPolygonsGetTheTextureAndTheWorkMapping) {
  Project p;
  p.Textures.resize(2);
  p.Polygons = {Polygon(Quad), Polygon(Triangle), Polygon({0, 1, 2, 3, 8, 0})};
  p.TexCoordWork = TexCoordsOf({{0.5f, 0.5f}, {0.5f, 1}, {1, 1}, {1, 0.5f}});
  // Index 9 names no polygon and is passed over; the call still returns true.
  EXPECT_TRUE(ApplyTexture(p, {0, 1, 2, 9}, 1));
  for (const ObjectData& poly : p.Polygons) {
    EXPECT_EQ(poly.TextureIdx, 1);
    EXPECT_EQ(poly.ObjectType, ObjectTypeTexturedPolygon);
    // Each textured polygon holds exactly one pair per corner, with no spare entry.
    EXPECT_EQ(static_cast<int>(poly.TexCoords.size()), poly.CornerCount());
  }
  EXPECT_EQ(Pairs(p.Polygons[1].TexCoords), (Mapping{{0.5f, 0.5f}, {0.5f, 1}, {1, 1}}));
  // The five-cornered polygon's extra corner, which the work mapping lacked.
  EXPECT_EQ(Pairs({p.Polygons[2].TexCoords.back()}), (Mapping{{1, 1}}));

  // "Untextured", and an index the library does not have, untexture them.
  EXPECT_TRUE(ApplyTexture(p, {0}, NoTexture));
  EXPECT_EQ(p.Polygons[0].TextureIdx, NoTexture);
  // Index 5 is past the two textures in the library, so the polygons are untextured and the call
  // returns false.
  EXPECT_FALSE(ApplyTexture(p, {1, 2}, 5));
  EXPECT_EQ(p.Polygons[1].TextureIdx, NoTexture);
  EXPECT_EQ(p.Polygons[2].TextureIdx, NoTexture);
}

}  // namespace
