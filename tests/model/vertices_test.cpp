/*
 * Checks the vertex list operations on a Project: row text, exact lookup, merging duplicates,
 * removing selected vertices with what hangs on them, snapshots for undo, removing all, and adding
 * interpolated or midpoint vertices. Merging and removal renumber the vertex references in lines,
 * visualization lines and polygons, and removal also carries collision volumes' polygon indices
 * along. The fast merge and removal are compared with simple one-at-a-time definitions on random
 * models rich in duplicates, -0, NaN and out-of-range references, with coordinates compared bit
 * for bit. Dialog actions ask through a ScriptedPrompter and report through a RecordingLog.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <random>

#include "host_fakes.h"
#include "model_builders.h"
#include "vertices.h"

namespace {

// NaN is unequal to every value, itself included, so a NaN vertex never matches or merges.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// Bit for bit, so a surviving -0 or NaN is told apart.
void ExpectSameVertices(const Project& a, const Project& b) {
  ASSERT_EQ(a.VertexCount(), b.VertexCount());
  for (int i = 0; i < a.VertexCount(); ++i) {
    // Bit patterns are compared because == treats -0 and 0 as equal and NaN as unequal to itself.
    EXPECT_EQ(std::bit_cast<uint32_t>(a.Vertices[i].X), std::bit_cast<uint32_t>(b.Vertices[i].X)) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.Vertices[i].Y), std::bit_cast<uint32_t>(b.Vertices[i].Y)) << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.Vertices[i].Z), std::bit_cast<uint32_t>(b.Vertices[i].Z)) << i;
  }
}

void ExpectSameObjects(const Project& a, const Project& b) {
  // References are compared list by list; collision volumes are not part of this check.
  EXPECT_EQ(Refs(a.Lines), Refs(b.Lines));
  EXPECT_EQ(Refs(a.VisLines), Refs(b.VisLines));
  EXPECT_EQ(Refs(a.Polygons), Refs(b.Polygons));
}

// The one-at-a-time definitions the fast versions must agree with.
void ForEachObject(Project& p, auto f) {
  // Visits lines, visualization lines and polygons, in that order.
  for (auto* list : {&p.Lines, &p.VisLines, &p.Polygons})
    for (ObjectData& o : *list) f(o);
}

// For each vertex i, later equal vertices j are folded into it one at a time. References to j
// become i, references above j drop by one, and then j is erased. j is not advanced after a merge,
// because the next vertex has slid into its place; with {A, B, A}, index 2 merges into 0 and a
// reference to 2 becomes 0.
int MergeOneAtATime(Project& p) {
  int count = 0;
  for (int i = 0; i < p.VertexCount(); ++i) {
    for (int j = i + 1; j < p.VertexCount();) {
      const VertexData &a = p.Vertices[i], &b = p.Vertices[j];
      if (!(a.X == b.X && a.Y == b.Y && a.Z == b.Z)) {
        ++j;
        continue;
      }
      ForEachObject(p, [&](ObjectData& o) {
        // Redirecting comes before lowering; since i is below j, the second pass never lowers i.
        for (auto& e : o.VertexIdx) if (e == j) e = i;
        for (auto& e : o.VertexIdx) if (e > j) --e;
      });
      p.Vertices.erase(p.Vertices.begin() + j);
      ++count;
    }
  }
  return count;
}

// Walks from the highest index down, so erasing v never shifts a lower index still to be tested in
// selected, which is indexed by the original rows. Each object touching v is dropped first, and
// references above v are lowered after the erase.
void RemoveOneAtATime(Project& p, const std::vector<bool>& selected) {
  for (int v = p.VertexCount() - 1; v >= 0; --v) {
    if (!selected[v]) continue;
    for (auto* list : {&p.Lines, &p.VisLines, &p.Polygons}) {
      std::erase_if(*list, [&](const ObjectData& o) {
        return std::find(o.VertexIdx.begin(), o.VertexIdx.end(), v) != o.VertexIdx.end();
      });
    }
    p.Vertices.erase(p.Vertices.begin() + v);
    ForEachObject(p, [&](ObjectData& o) {
      for (auto& e : o.VertexIdx) if (e > v) --e;
    });
  }
}

// Few distinct values, so many duplicates; -0 and NaN among them. References
// reach past both ends of the array.
Project RandomModel(std::mt19937& rng, int vertices, int objects) {
  // Y draws only from the first three values and Z from the first two, so Z is always ±0 and
  // duplicates are frequent.
  const float values[] = {0.0f, -0.0f, 1.0f, 2.5f, -3.0f, NaN};
  std::uniform_int_distribution<int> pick(0, 5), ref(-1, vertices + 1), corners(2, 4);
  Project p;
  for (int i = 0; i < vertices; ++i) {
    p.Vertices.push_back({values[pick(rng)], values[pick(rng) % 3], values[pick(rng) % 2]});
  }
  for (int k = 0; k < objects; ++k) {
    p.Lines.push_back(Line(ref(rng), ref(rng)));
    p.VisLines.push_back(Line(ref(rng), ref(rng)));
    std::vector<int32_t> loop;
    for (int c = corners(rng); c > 0; --c) loop.push_back(ref(rng));
    // Each polygon closes by repeating its first corner.
    loop.push_back(loop.front());
    p.Polygons.push_back(Polygon(loop));
  }
  return p;
}

// Runs an operation on random models of growing size, the fast version on one
// copy and the one-at-a-time definition on the other, then compares them.
void CompareOnRandomModels(unsigned seed, auto run) {
  // A fixed seed keeps every run's models the same; round r builds r + 1 vertices and r / 2
  // objects of each kind.
  std::mt19937 rng(seed);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    Project fast = RandomModel(rng, 1 + round, round / 2);
    Project slow = fast;
    run(fast, slow, rng);
    ExpectSameVertices(fast, slow);
    ExpectSameObjects(fast, slow);
  }
}

// Longer text is cut to width. Shorter text gets whole copies of fill until it reaches width, on
// the right when right is true and else on the left, so fill "ab" can overshoot: "7" at width 3
// becomes "7abab". An empty fill leaves the text as it is, and a width of 0 or below gives an
// empty string.
TEST(PadString, CutsOrFills) {
  struct Case {
    const char *text, *fill;
    int width;
    bool right;
    const char* result;
  } const cases[] = {
      {"12", " ", 4, true, "12  "},
      {"12", " ", 4, false, "  12"},
      {"12345", " ", 3, true, "123"},
      {"abc", " ", 3, false, "abc"},
      {"7", "ab", 3, true, "7abab"},
      {"7", "ab", 3, false, "abab7"},
      {"7", "", 3, true, "7"},
      {"7", " ", 0, true, ""},
      {"7", " ", -2, false, ""},
      {"", " ", 2, true, "  "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PadString(c.text, c.fill, c.width, c.right), c.result)
        << '"' << c.text << "\" fill \"" << c.fill << "\" width " << c.width;
  }
}

// The index is padded or cut to four characters and followed by a colon. Each coordinate fills
// nine columns with three decimals, or fewer when the integer part is wide, so 123456.5 shows as
// 123456.50. Values that round to zero, -0 included, print as 0.000.
TEST(VertexRowText, FixedColumns) {
  struct Case {
    int index;
    VertexData v;
    const char* row;
  } const cases[] = {
      {0, {1, -2.5f, 1000}, "0   :    1.000   -2.500 1000.000"},
      {3, {123456.5f, 0, -12345.678f}, "3   :123456.50    0.000-12345.68"},
      {12, {-0.0f, 0.0004f, -0.0004f}, "12  :    0.000    0.000    0.000"},
      {12345, {1, 2, 3}, "1234:    1.000    2.000    3.000"},
  };
  for (const auto& c : cases) EXPECT_EQ(VertexRowText(c.index, c.v), c.row);
}

TEST(FindVertex, FirstExactMatch) {
  // An empty project gives -1. Otherwise the result is the first index equal under float ==, so -0
  // finds 0 at row 1 and a NaN probe finds nothing.
  EXPECT_EQ(FindVertex(Project{}, 0, 0, 0), -1);
  const Project p = WithVertices({{1, 2, 3}, {0, 0, 0}, {1, 2, 3}, {NaN, 0, 0}, {-0.0f, 0, 5}});
  EXPECT_EQ(FindVertex(p, 1, 2, 3), 0);
  EXPECT_EQ(FindVertex(p, -0.0f, -0.0f, 0), 1);
  EXPECT_EQ(FindVertex(p, 0, 0, 5), 4);
  EXPECT_EQ(FindVertex(p, NaN, 0, 0), -1);
  EXPECT_EQ(FindVertex(p, 1, 2, 3.0001f), -1);
}

TEST(VertexLookup, AgreesWithTheScanWhileTheArrayGrowsAndAfterItShrinks) {
  std::mt19937 rng(7);
  Project p = RandomModel(rng, 40, 0);
  // The lookup must keep returning the scan's answer, first index included, as the array grows at
  // its end and loses its front.
  VertexLookup lookup(p.Vertices);
  const float probes[] = {0.0f, -0.0f, 1.0f, 2.5f, -3.0f, NaN, 9.0f};
  auto check = [&] {
    for (float x : probes)
      for (float y : probes)
        for (float z : {0.0f, 1.0f, 7.0f})
          ASSERT_EQ(lookup.FindVertex(x, y, z), FindVertex(p, x, y, z)) << x << ' ' << y << ' ' << z;
  };
  check();
  // Importers append what they did not find.
  p.Vertices.push_back({9, 9, 7});
  p.Vertices.push_back({-3, 2.5f, 7});
  // The second {9, 9, 7} must still report the first one's index.
  p.Vertices.push_back({9, 9, 7});
  check();
  p.Vertices.erase(p.Vertices.begin(), p.Vertices.begin() + 30);
  check();
}

TEST(MergeDuplicateVertices, RenumbersLinesAndPolygons) {
  Project p = WithVertices({{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {1, 0, 0}});
  p.Lines = {Line(2, 3)};
  p.Polygons = {Polygon({1, 2, 3, 1})};
  // Vertex 2 folds into 0 and 3 into 1, so Line(2, 3) becomes (0, 1) and the polygon (1, 2, 3, 1)
  // becomes (1, 0, 1, 1); the return value counts removed vertices.
  EXPECT_EQ(MergeDuplicateVertices(p), 2);
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {1, 0, 0}}));
  EXPECT_EQ(Refs(p.Lines), (std::vector<std::vector<int32_t>>{{0, 1}}));
  EXPECT_EQ(Refs(p.Polygons), (std::vector<std::vector<int32_t>>{{1, 0, 1, 1}}));
}

TEST(MergeDuplicateVertices, ZeroSignsMeetNaNNeverDoes) {
  Project p = WithVertices({{-0.0f, 0, 0}, {NaN, 1, 1}, {0, -0.0f, 0}, {NaN, 1, 1}, {0, 0, 0}});
  // (-0, 0, 0), (0, -0, 0) and (0, 0, 0) are equal under ==, so two of them merge into the first,
  // while the NaN rows stay apart.
  EXPECT_EQ(MergeDuplicateVertices(p), 2);
  ASSERT_EQ(p.VertexCount(), 3);
  EXPECT_TRUE(std::signbit(p.Vertices[0].X));  // the survivor keeps its own coordinates
  EXPECT_TRUE(std::isnan(p.Vertices[1].X) && std::isnan(p.Vertices[2].X));
}

TEST(MergeDuplicateVertices, UpdatesTheBoundsOnlyWhenItRemovedSomething) {
  Project p = WithVertices({{5, 5, 5}, {-1, 0, 0}, {5, 5, 5}});
  p.GeometryShown = false;
  const uint64_t revision = p.KindRevision(ObjectKind::Vertex);
  Project unchanged = WithVertices({{5, 5, 5}, {-1, 0, 0}});
  // With nothing merged, the bounds are not recomputed, so MinX keeps its starting 0, and the
  // revision stays.
  EXPECT_EQ(MergeDuplicateVertices(unchanged), 0);
  EXPECT_EQ(unchanged.MinX, 0);
  EXPECT_EQ(unchanged.KindRevision(ObjectKind::Vertex), revision);

  // A merge recomputes the bounds, shows the geometry and moves the vertex revision.
  EXPECT_EQ(MergeDuplicateVertices(p), 1);
  EXPECT_EQ(p.MinX, -1);
  EXPECT_EQ(p.MaxZ, 5);
  EXPECT_TRUE(p.GeometryShown);
  EXPECT_NE(p.KindRevision(ObjectKind::Vertex), revision);
}

TEST(MergeDuplicateVertices, SameResultAsMergingOnePairAtATime) {
  CompareOnRandomModels(2024, [](Project& fast, Project& slow, std::mt19937&) {
    EXPECT_EQ(MergeDuplicateVertices(fast), MergeOneAtATime(slow));
  });
}

TEST(RemoveSelectedVertices, TakesLinesAndPolygonsOnTheVertex) {
  Project p = WithVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  p.Polygons = {Polygon({0, 1, 2, 0})};
  p.Lines = {Line(2, 3)};
  p.SelectedPolygon = 0;
  const Project before = p;
  VertexSnapshot undo;
  // Vertex 1 takes the polygon with it, which clears the polygon selection. Line(2, 3) becomes (1,
  // 2), and the bounds are recomputed.
  EXPECT_EQ(RemoveSelectedVertices(p, {1}, &undo), 1);
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {2, 0, 0}, {3, 0, 0}}));
  EXPECT_EQ(p.PolygonCount(), 0);
  EXPECT_EQ(Refs(p.Lines), (std::vector<std::vector<int32_t>>{{1, 2}}));
  EXPECT_EQ(p.SelectedPolygon, NoSelection);
  EXPECT_EQ(p.MinX, 0);
  EXPECT_EQ(p.MaxX, 3);

  ASSERT_TRUE(undo.Fits(p));
  // Restoring brings back vertices and objects exactly and releases the snapshot's stamp.
  EXPECT_TRUE(RestoreVertexSnapshot(p, undo));
  ExpectSameVertices(p, before);
  ExpectSameObjects(p, before);
  EXPECT_FALSE(undo.Stamp.Held);
}

TEST(RemoveSelectedVertices, RowsOneAndThreeOfFive) {
  Project p = WithVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
  p.Lines = {Line(0, 2), Line(4, 2), Line(1, 2)};
  p.Polygons = {Polygon({0, 2, 4, 0}), Polygon({2, 3, 4, 2})};
  EXPECT_EQ(RemoveSelectedVertices(p, {3, 1, 3}), 2);
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {2, 0, 0}, {4, 0, 0}}));
  EXPECT_EQ(Refs(p.Lines), (std::vector<std::vector<int32_t>>{{0, 1}, {2, 1}}));
  EXPECT_EQ(Refs(p.Polygons), (std::vector<std::vector<int32_t>>{{0, 1, 2, 0}}));
  EXPECT_EQ(p.SelectedLine, NoSelection);
}

TEST(RemoveSelectedVertices, NoRowsChangesNothingAndKeepsTheSnapshot) {
  Project p = WithVertices({{0, 0, 0}, {1, 0, 0}});
  VertexSnapshot undo = TakeVertexSnapshot(p);
  undo.Vertices.clear();  // tell it apart from a fresh one
  const uint64_t revision = p.KindRevision(ObjectKind::Vertex);
  // Empty or out-of-range rows remove nothing. The caller's snapshot is neither replaced nor
  // released, and the revision stays.
  EXPECT_EQ(RemoveSelectedVertices(p, {}, &undo), 0);
  EXPECT_EQ(RemoveSelectedVertices(p, {2, -1}, &undo), 0);
  EXPECT_EQ(p.VertexCount(), 2);
  EXPECT_TRUE(undo.Stamp.Held);
  EXPECT_TRUE(undo.Vertices.empty());
  EXPECT_EQ(p.KindRevision(ObjectKind::Vertex), revision);
}

TEST(RemoveSelectedVertices, LastVertexClearsGeometryAndKeepsTheBox) {
  Project p = WithVertices({{-2, 0, 5}, {4, 1, 5}});
  UpdateBounds(p);
  // Removing every vertex clears both geometry flags but leaves the bounds at their last values.
  EXPECT_EQ(RemoveSelectedVertices(p, {0, 1}), 2);
  EXPECT_EQ(p.VertexCount(), 0);
  EXPECT_FALSE(p.HasGeometry);
  EXPECT_FALSE(p.GeometryShown);
  EXPECT_EQ(p.MinX, -2);
  EXPECT_EQ(p.MaxX, 4);
}

TEST(RemoveSelectedVertices, CollisionVolumesFollowAndComeBackWithUndo) {
  Project p = WithVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}});
  p.Polygons = {Polygon({0, 1, 2, 0}), Polygon({1, 3, 2, 1}), Polygon({0, 2, 3, 0})};
  p.CollisionVolumes = {{{0, 1}, {4, 4}}, {{2}, {9}}};
  VertexSnapshot undo;
  // Vertex 1 lies in polygons 0 and 1, so only polygon 2 survives, as index 0. Volume 0 loses both
  // its polygons and is dropped, while volume 1 follows its polygon to index 0 and keeps
  // characteristic 9.
  EXPECT_EQ(RemoveSelectedVertices(p, {1}, &undo), 1);
  ASSERT_EQ(p.PolygonCount(), 1);
  ASSERT_EQ(p.CollisionVolumeCount(), 1);
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, std::vector<int32_t>{0});
  EXPECT_EQ(p.CollisionVolumes[0].Characteristic, std::vector<int32_t>{9});

  ASSERT_TRUE(RestoreVertexSnapshot(p, undo));
  ASSERT_EQ(p.CollisionVolumeCount(), 2);
  EXPECT_EQ(p.CollisionVolumes[0].PolygonIdx, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(p.CollisionVolumes[1].PolygonIdx, std::vector<int32_t>{2});
}

TEST(RemoveSelectedVertices, SameResultAsRemovingOneAtATime) {
  CompareOnRandomModels(99, [](Project& fast, Project& slow, std::mt19937& rng) {
    std::vector<bool> selected(fast.Vertices.size());
    std::vector<int> rows;
    std::bernoulli_distribution coin(0.3);
    for (size_t i = 0; i < selected.size(); ++i) {
      if (coin(rng)) {
        selected[i] = true;
        rows.push_back(static_cast<int>(i));
      }
    }
    // The rows are shuffled, so the result must not depend on their order.
    std::shuffle(rows.begin(), rows.end(), rng);
    RemoveSelectedVertices(fast, rows);
    RemoveOneAtATime(slow, selected);
  });
}

TEST(DeleteVertex, LeavesObjectsToTheCaller) {
  Project p = WithVertices({{7, 0, 0}, {1, 0, 0}});
  p.Lines = {Line(0, 1)};
  // Only the vertex is erased: Line(0, 1) keeps its numbers and now reaches past the end. The
  // bounds are recomputed from what is left.
  DeleteVertex(p, 0);
  EXPECT_EQ(CoordsOf(p), (Coords{{1, 0, 0}}));
  EXPECT_EQ(Refs(p.Lines), (std::vector<std::vector<int32_t>>{{0, 1}}));
  EXPECT_EQ(p.MaxX, 1);
  // Index 1 is past the end of a one-vertex list and removes nothing.
  DeleteVertex(p, 1);
  EXPECT_EQ(p.VertexCount(), 1);
  // Removing the last vertex clears HasGeometry and keeps the old bounds.
  DeleteVertex(p, 0);
  EXPECT_FALSE(p.HasGeometry);
  EXPECT_EQ(p.MaxX, 1);
}

TEST(VertexSnapshot, RefusedOnceTheStructureMoved) {
  Project p = WithVertices({{1, 2, 3}});
  VertexSnapshot s = TakeVertexSnapshot(p);
  p.Vertices.push_back({4, 5, 6});
  // Recording an added vertex moves the structure on, so the snapshot no longer fits. The restore
  // refuses, and the stamp stays held.
  ObjectsAdded(p, ObjectKind::Vertex);
  EXPECT_FALSE(s.Fits(p));
  EXPECT_FALSE(RestoreVertexSnapshot(p, s));
  EXPECT_EQ(p.VertexCount(), 2);
  EXPECT_TRUE(s.Stamp.Held);
  VertexSnapshot none;
  // A default snapshot never fits.
  EXPECT_FALSE(none.Fits(p));
}

TEST(VertexSnapshot, RestoresOnlyWhatItHolds) {
  Project p = WithVertices({{1, 2, 3, 0, 1}});
  p.Vertices[0].Reserved = 5;
  ObjectData textured = Polygon({0, 0, 0, 0});
  textured.TextureIdx = 0;
  textured.TexCoords = {{0, 0}, {1, 0}, {1, 1}};
  textured.Selected = 1;
  ObjectData flat = Polygon({0, 0, 0, 0});
  flat.TexCoords = {{5, 5}};
  flat.SpareValues = {1};
  p.Polygons = {textured, flat};
  p.Lines = {Line(0, 0)};
  p.Lines[0].Selected = 1;
  VertexSnapshot s = TakeVertexSnapshot(p);
  p.Vertices[0].X = 9;
  // Marks and Reserved come back as 0, and the untextured polygon loses its texture coordinates
  // and spare values, while the textured one keeps its three.
  ASSERT_TRUE(RestoreVertexSnapshot(p, s));
  EXPECT_EQ(p.Vertices[0].X, 1);
  EXPECT_EQ(p.Vertices[0].Selected, 0);
  EXPECT_EQ(p.Vertices[0].Reserved, 0);
  EXPECT_EQ(p.Polygons[0].TexCoords.size(), 3u);
  EXPECT_EQ(p.Polygons[0].Selected, 0);
  EXPECT_TRUE(p.Polygons[1].TexCoords.empty());
  EXPECT_TRUE(p.Polygons[1].SpareValues.empty());
  EXPECT_EQ(p.Lines[0].Selected, 0);
}

TEST(RemoveAllVertices, AsksThenEmptiesAllButLogsOnce) {
  Project p = WithVertices({{1, 1, 1}, {2, 2, 2}, {3, 3, 3}});
  p.Lines = {Line(0, 1)};
  p.VisLines = {Line(0, 1)};
  p.Polygons = {Polygon({0, 1, 2, 0})};
  p.Textures.resize(1);
  p.GLTextureNames.resize(1);
  p.CollisionVolumes = {{{0}, {1}}};
  p.SelectedTexture = 0;
  UpdateBounds(p);
  ScriptedPrompter ask;
  RecordingLog log;
  ask.answers = {Answer::No};
  // A No answer leaves the project as it was.
  EXPECT_FALSE(RemoveAllVertices(p, ask, log));
  EXPECT_EQ(p.VertexCount(), 3);
  EXPECT_EQ(ask.asked.back(), "Remove all Vertices: OK to remove all vertices and associated lines/polygons ?");

  ask.answers = {Answer::Yes};
  // A Yes empties the vertices, every object list, the textures, the texture names and the
  // collision volumes. It also clears the selected texture, keeps the bounds and logs one line.
  EXPECT_TRUE(RemoveAllVertices(p, ask, log));
  EXPECT_EQ(p.VertexCount() + p.LineCount() + p.VisLineCount() + p.PolygonCount() + p.TextureCount() +
                p.CollisionVolumeCount(),
            0);
  EXPECT_TRUE(p.GLTextureNames.empty());
  EXPECT_EQ(p.SelectedTexture, NoSelection);
  EXPECT_FALSE(p.HasGeometry);
  EXPECT_EQ(p.MaxX, 3);
  EXPECT_EQ(log.lines, std::vector<std::string>{"All Vertices removed !"});
  // The dialog's snapshot, taken afterwards, brings nothing back.
  VertexSnapshot s = TakeVertexSnapshot(p);
  EXPECT_TRUE(RestoreVertexSnapshot(p, s));
  EXPECT_EQ(p.VertexCount(), 0);
}

// A midpoint goes after each vertex except the last, so n vertices become 2n - 1: (0,0,0),
// (2,0,0), (2,2,0) gain (1,0,0) and (2,1,0). Marks are cleared, and nothing is asked when no lines
// or polygons exist. Two vertices at 3e38 must give a midpoint of 3e38, not infinity.
TEST(InterpolateVertices, MidpointAfterEveryVertexButTheLast) {
  struct Case {
    const char* name;
    std::vector<VertexData> before;
    Coords after;
    const char* log;
  } const cases[] = {
      {"three", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}},
       {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 2, 0}}, "2 interpolated Vertices added"},
      {"two", {{0, 0, 0}, {1, 3, -1}}, {{0, 0, 0}, {0.5f, 1.5f, -0.5f}, {1, 3, -1}}, "1 interpolated Vertices added"},
      {"no overflow", {{3e38f, -3e38f, 0}, {3e38f, -3e38f, 0}},
       {{3e38f, -3e38f, 0}, {3e38f, -3e38f, 0}, {3e38f, -3e38f, 0}}, "1 interpolated Vertices added"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = WithVertices(c.before);
    p.Vertices[0].Selected = 1;
    ScriptedPrompter ask;
    RecordingLog log;
    EXPECT_TRUE(InterpolateVertices(p, ask, log));
    EXPECT_EQ(CoordsOf(p), c.after);
    EXPECT_EQ(p.Vertices[0].Selected, 0);
    EXPECT_TRUE(ask.asked.empty());
    EXPECT_EQ(log.lines, std::vector<std::string>{c.log});
  }
}

TEST(InterpolateVertices, RefusesOrAsksFirst) {
  ScriptedPrompter ask;
  RecordingLog log;
  Project one = WithVertices({{1, 1, 1}});
  // A single vertex is refused with a message and no change.
  EXPECT_FALSE(InterpolateVertices(one, ask, log));
  EXPECT_EQ(ask.asked, std::vector<std::string>{"Not enough Vertices !"});
  EXPECT_EQ(one.VertexCount(), 1);

  Project p = WithVertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  p.Lines = {Line(0, 1)};
  p.Polygons = {Polygon({0, 1, 2, 0})};
  p.Textures.resize(2);
  p.CollisionVolumes = {{{0}, {3}}};
  ask.asked.clear();
  ask.answers = {Answer::No};
  // With lines or polygons present, a question comes first; No changes nothing and logs nothing.
  EXPECT_FALSE(InterpolateVertices(p, ask, log));
  EXPECT_EQ(ask.asked, std::vector<std::string>{"Add Interpolated Vertices: OK to remove all associated polygons and lines ?"});
  EXPECT_EQ(p.VertexCount(), 3);
  EXPECT_EQ(p.LineCount() + p.PolygonCount(), 2);
  EXPECT_TRUE(log.lines.empty());

  ask.answers = {Answer::Yes};
  // Yes removes lines, polygons, textures and collision volumes and logs that, then inserts the
  // two midpoints.
  EXPECT_TRUE(InterpolateVertices(p, ask, log));
  EXPECT_EQ(p.VertexCount(), 5);
  EXPECT_EQ(p.LineCount() + p.PolygonCount() + p.TextureCount() + p.CollisionVolumeCount(), 0);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"All associated Polygons/Lines removed !",
                                                 "2 interpolated Vertices added"}));
}

TEST(InterpolateVertices, VisualizationLinesFollowTheOldVertices) {
  Project p = WithVertices({{0, 0, 0}, {2, 0, 0}, {2, 2, 0}});
  p.VisLines = {Line(0, 1), Line(1, 2), Line(2, 0)};
  ScriptedPrompter ask;
  RecordingLog log;
  EXPECT_TRUE(InterpolateVertices(p, ask, log));
  // Visualization lines stay and are renumbered: old vertex i now sits at 2i, so (1, 2) becomes
  // (2, 4).
  EXPECT_EQ(Refs(p.VisLines), (std::vector<std::vector<int32_t>>{{0, 2}, {2, 4}, {4, 0}}));
}

TEST(AddMidpointVertex, BetweenTheTwoMarkedVertices) {
  Project p = WithVertices({{0, 0, 0}, {0, 0, 0}, {1, 2, 3}, {0, 0, 0}, {0, 0, 0}, {3, -2, 4}, {0, 0, 0}});
  p.Vertices[2].Selected = p.Vertices[5].Selected = 1;
  UpdateBounds(p);
  ScriptedPrompter ask;
  RecordingLog log;
  // The midpoint of vertices 2 and 5 is ((1+3)/2, (2-2)/2, (3+4)/2) = (2, 0, 3.5). It is appended
  // as vertex 7 and is the only one left marked.
  EXPECT_TRUE(AddMidpointVertex(p, ask, log));
  ASSERT_EQ(p.VertexCount(), 8);
  EXPECT_EQ(CoordsOf(p)[7], (std::array<float, 3>{2, 0, 3.5f}));
  EXPECT_EQ(p.Vertices[7].Selected, 1);
  EXPECT_EQ(p.Vertices[2].Selected + p.Vertices[5].Selected, 0);
  EXPECT_EQ(log.lines, std::vector<std::string>{"Created Vertex 7, located between Vertices 2 and 5"});
  EXPECT_EQ(p.MaxZ, 4);  // the box waits for the dialog to close
}

// Fewer than two vertices gives "Not enough Vertices !". Otherwise any mark count other than two,
// zero included, gives the selection message.
TEST(AddMidpointVertex, RefusesWithoutExactlyTwoMarks) {
  struct Case {
    std::vector<VertexData> vertices;
    const char* message;
  } const cases[] = {
      {{{0, 0, 0, 0, 1}}, "Not enough Vertices !"},
      {{{0, 0, 0, 0, 1}, {1, 0, 0}, {2, 0, 0}}, "Only 2 Vertices can be selected !"},
      {{{0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}, {2, 0, 0, 0, 1}}, "Only 2 Vertices can be selected !"},
      {{{0, 0, 0}, {1, 0, 0}}, "Only 2 Vertices can be selected !"},
  };
  for (const auto& c : cases) {
    Project p = WithVertices(c.vertices);
    ScriptedPrompter ask;
    RecordingLog log;
    EXPECT_FALSE(AddMidpointVertex(p, ask, log));
    EXPECT_EQ(ask.asked, std::vector<std::string>{c.message});
    EXPECT_EQ(p.VertexCount(), static_cast<int>(c.vertices.size()));
    EXPECT_TRUE(log.lines.empty());
  }
}

TEST(ClearVertexSelection, UnmarksEveryVertex) {
  Project p = WithVertices({{0, 0, 0, 0, 1}, {1, 0, 0, 0, 1}});
  // Clears Selected on every vertex.
  ClearVertexSelection(p);
  EXPECT_EQ(p.Vertices[0].Selected + p.Vertices[1].Selected, 0);
}

}  // namespace
