/*
 * Checks the vertex transforms applied to a Project and the undo copies taken around them. A
 * rotation step comes from a list item through FixedAngleStep or from OneDegreeStep. It turns one
 * vertex, all vertices or the given rows about an axis through the origin or through the current
 * pivot. Moves and scales return -1 and change nothing when any result would leave the float
 * range, and mirrors either negate in place or append copies. An undo copy is sealed once its edit
 * is done, is offered only while the project still matches, and is used at most once.
 */
#include "transforms.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

#include "model_builders.h"

namespace {

// Marks the given vertices so that Applies::Marked picks them.
void Mark(Project& p, std::initializer_list<int> indices) {
  for (int i : indices) p.Vertices[i].Selected = 1;
}

// Finds a caption's item index, or -1, so that FixedAngleStep yields nothing and the ASSERT stops
// the case.
int Item(const char* caption) {
  const auto& items = FixedAngleItems();
  for (int i = 0; i < static_cast<int>(items.size()); ++i)
    if (items[i] == caption) return i;
  return -1;
}

TEST(RotateTest, FixedAnglesAboutEachAxisAndPivot) {
  struct Case {
    const char* item;
    Axis axis;
    std::optional<PivotPoint> pivot;
    std::array<float, 3> from, to;
  };
  // About pivot (1, 1, 9), vertex (2, 1, 5) sits at (1, 0) from it in the XY plane. A 90° turn
  // about Z gives (0, 1), so the vertex lands on (1, 2, 5), and the pivot's own Z plays no part.
  const Case cases[] = {
      {"90°", Axis::Z, {}, {1, 0, 0}, {0, 1, 0}},
      {"90°", Axis::Y, {}, {1, 0, 0}, {0, 0, 1}},
      {"90°", Axis::X, {}, {0, 1, 0}, {0, 0, 1}},
      {"180°", Axis::Z, {}, {1, 2, 3}, {-1, -2, 3}},
      {"270°", Axis::Z, {}, {1, 0, 7}, {0, -1, 7}},
      {"30°", Axis::Z, {}, {2, 0, 0}, {std::sqrt(3.0f), 1, 0}},
      {"60°", Axis::X, {}, {5, 2, 0}, {5, 1, std::sqrt(3.0f)}},
      {"45°", Axis::Z, {}, {1, 0, 0}, {std::sqrt(0.5f), std::sqrt(0.5f), 0}},
      // About a pivot the turn is about the axis through it.
      {"90°", Axis::Z, PivotPoint{1, 1, 9}, {2, 1, 5}, {1, 2, 5}},
      {"90°", Axis::Y, PivotPoint{1, 1, 1}, {2, 0, 1}, {1, 0, 2}},
      {"180°", Axis::X, PivotPoint{0, 1, 1}, {4, 1, 3}, {4, 1, -1}},
      // The pivot itself stays where it is.
      {"30°", Axis::Z, PivotPoint{3.3f, -1.7f, 0}, {3.3f, -1.7f, 0}, {3.3f, -1.7f, 0}},
  };
  for (const Case& c : cases) {
    const auto step = FixedAngleStep(Item(c.item));
    ASSERT_TRUE(step) << c.item;
    VertexData v{c.from[0], c.from[1], c.from[2]};
    RotateVertex(v, c.axis, *step, c.pivot);
    SCOPED_TRACE(c.item);
    ExpectNear({{v.X, v.Y, v.Z}}, {c.to});
  }
  // The pivot vertex comes back bit for bit.
  VertexData pivot{3.3f, -1.7f, 0.25f};
  // Compared exactly rather than with ExpectNear: the pivot's offset from itself is zero, so any
  // step must leave its coordinates unchanged.
  RotateVertex(pivot, Axis::Z, *FixedAngleStep(0), PivotPoint{3.3f, -1.7f, 0.25f});
  EXPECT_EQ(pivot.X, 3.3f);
  EXPECT_EQ(pivot.Y, -1.7f);
}

TEST(RotateTest, SelectAngleTurnsNothingAndTwice45Is90) {
  EXPECT_EQ(FixedAngleItems()[SelectAngleItem], "Select Angle!");
  // The placeholder item and indices outside the list all give no step, so a caller must check the
  // optional before turning.
  EXPECT_FALSE(FixedAngleStep(SelectAngleItem));
  EXPECT_FALSE(FixedAngleStep(-1));
  EXPECT_FALSE(FixedAngleStep(7));

  Project p = WithVertices({{1, 0, 0}, {0, 2, 0}});
  const auto step45 = FixedAngleStep(Item("45°"));
  // Two 45° steps compose to 90°, taking (0, 2, 0) to (-2, 0, 0).
  RotateVertices(p, Axis::Z, *step45, std::nullopt);
  RotateVertices(p, Axis::Z, *step45, std::nullopt);
  ExpectNear(CoordsOf(p), {{0, 1, 0}, {-2, 0, 0}});
}

TEST(RotateTest, FreeAngleStepsByOneDegreeEachWay) {
  Project p = WithVertices({{10, 0, 0}});
  // Three up and one down: two degrees.
  for (bool up : {true, true, true, false}) RotateVertices(p, Axis::Z, OneDegreeStep(up), std::nullopt);
  // Three steps up and one down leave 2°, so (10, 0, 0) ends at (10 cos 2°, 10 sin 2°, 0).
  const double a = 2 * M_PI / 180;
  ExpectNear(CoordsOf(p), {{static_cast<float>(10 * std::cos(a)), static_cast<float>(10 * std::sin(a)), 0}});
  // The step holds cos 1° and ±sin 1° as these exact double constants.
  EXPECT_EQ(OneDegreeStep(true).Cos, 0.9998476952);
  EXPECT_EQ(OneDegreeStep(false).Sin, -0.01745240644);
}

TEST(RotateTest, OnlyTheGivenRowsTurn) {
  Project p = WithVertices({{1, 0, 0}, {1, 0, 0}, {1, 0, 0}});
  const std::vector<int> rows = {0, 2, 5, -1};  // rows that name no vertex are skipped
  RotateVertices(p, Axis::Z, *FixedAngleStep(Item("90°")), std::nullopt, &rows);
  // Row 1 is not listed and stays at (1, 0, 0).
  ExpectNear(CoordsOf(p), {{0, 1, 0}, {1, 0, 0}, {0, 1, 0}});
}

TEST(RotateTest, CurrentPivotChecksThatTheVertexExists) {
  Project p = WithVertices({{1, 2, 3}, {4, 5, 6}});
  // With no pivot picked there is none, and PivotVertex stays NoSelection.
  EXPECT_FALSE(CurrentPivot(p));
  EXPECT_EQ(p.PivotVertex, NoSelection);

  p.PivotVertex = 1;
  const auto pivot = CurrentPivot(p);
  ASSERT_TRUE(pivot);
  EXPECT_EQ(pivot->X, 4);
  EXPECT_EQ(pivot->Z, 6);

  // Removed since it was picked: back to the origin.
  for (int gone : {2, 500, -3}) {
    // An index outside the vertex list yields no pivot and resets PivotVertex to NoSelection, so
    // later turns fall back to the origin.
    p.PivotVertex = gone;
    EXPECT_FALSE(CurrentPivot(p)) << gone;
    EXPECT_EQ(p.PivotVertex, NoSelection) << gone;
  }
}

TEST(MoveTest, AddsOffsetsToAllOrMarkedVertices) {
  Project p = WithVertices({{1, 2, 3}, {-1, 0, 0}});
  // The return value counts moved vertices: 2 for all, 1 for the single mark, and 0 once nothing
  // is marked.
  EXPECT_EQ(MoveVertices(p, {1, 0, -0.5}, Applies::All), 2);
  ExpectNear(CoordsOf(p), {{2, 2, 2.5f}, {0, 0, -0.5f}});

  Mark(p, {1});
  EXPECT_EQ(MoveVertices(p, {0, 10, 0}, Applies::Marked), 1);
  ExpectNear(CoordsOf(p), {{2, 2, 2.5f}, {0, 10, -0.5f}});

  p.Vertices[1].Selected = 0;
  EXPECT_EQ(MoveVertices(p, {5, 5, 5}, Applies::Marked), 0);
}

TEST(MoveTest, AddsInDoubleBeforeRounding) {
  // The box value is not rounded to a float first.
  Project p = WithVertices({{16777216.0f, 0, 0}});
  // In double, 16777216 + 1.00000001 lies just above the midpoint between the floats 16777216 and
  // 16777218, so it rounds up to 16777218.
  MoveVertices(p, {1.00000001, 0, 0}, Applies::All);  // 1.0 as a float: a tie, kept at 16777216
  EXPECT_EQ(p.Vertices[0].X, 16777218.0f);
}

TEST(MoveTest, RefusesToLeaveTheFloatRangeAndChangesNothing) {
  Project p = WithVertices({{1, 2, 3}, {FLT_MAX, 0, 0}});
  // FLT_MAX + FLT_MAX overflows for vertex 1, so the whole move is refused with -1 and vertex 0 is
  // left unmoved too.
  EXPECT_EQ(MoveVertices(p, {FLT_MAX, 0, 0}, Applies::All), -1);
  EXPECT_EQ(CoordsOf(p), (Coords{{1, 2, 3}, {FLT_MAX, 0, 0}}));
}

TEST(MoveTest, LogLinesSkipBoxesHoldingExactly00) {
  // Only a box holding exactly "0.0" is skipped; "0" still logs a line.
  EXPECT_EQ(MoveLogLines({"0", "0.0", "2.5"}, Applies::All),
            (std::vector<std::string>{"Objects moved 0 units along X-Axis", "Objects moved 2.5 units along Z-Axis"}));
  EXPECT_EQ(MoveLogLines({"0.0", "-3", "0.0"}, Applies::Marked),
            (std::vector<std::string>{"Selected Vertice(s) moved -3 units along Y-Axis"}));
  EXPECT_TRUE(MoveLogLines({"0.0", "0.0", "0.0"}, Applies::All).empty());
}

TEST(MirrorTest, NegatesOrAppendsMirroredCopies) {
  struct Case {
    Axis axis;
    bool keep;
    Applies applies;
    int changed;
    Coords after;
  };
  const Project startModel = WithVertices({{1, 2, 3}, {0, -1, 0}, {-2, 0, 5}, {4, 4, 0}});
  const Coords start = CoordsOf(startModel);
  // Mirroring in place counts every chosen vertex, even one lying in the plane. Keeping appends
  // copies only for vertices off the plane, so vertex 1, at X = 0 and Z = 0, gets none and the
  // count drops.
  const Case cases[] = {
      {Axis::X, false, Applies::All, 4, {{-1, 2, 3}, {0, -1, 0}, {2, 0, 5}, {-4, 4, 0}}},
      {Axis::Z, false, Applies::Marked, 2, {{1, 2, -3}, {0, -1, 0}, {-2, 0, 5}, {4, 4, 0}}},
      // Vertex 1 lies in the mirror plane and gets no copy.
      {Axis::X, true, Applies::All, 3, {{1, 2, 3}, {0, -1, 0}, {-2, 0, 5}, {4, 4, 0}, {-1, 2, 3}, {2, 0, 5}, {-4, 4, 0}}},
      {Axis::Z, true, Applies::Marked, 1, {{1, 2, 3}, {0, -1, 0}, {-2, 0, 5}, {4, 4, 0}, {1, 2, -3}}},
  };
  for (const Case& c : cases) {
    Project p = startModel;
    Mark(p, {0, 1});
    const uint64_t revision = p.KindRevision(ObjectKind::Vertex);
    TransformUndo undo;
    EXPECT_EQ(MirrorVertices(p, c.axis, c.keep, c.applies, &undo), c.changed);
    EXPECT_EQ(CoordsOf(p), c.after);
    // Appended copies start unmarked.
    for (size_t i = start.size(); i < p.Vertices.size(); ++i) EXPECT_EQ(p.Vertices[i].Selected, 0);
    // Appending vertices moves their change record; the copy still fits.
    EXPECT_EQ(p.KindRevision(ObjectKind::Vertex) != revision, c.keep);
    ASSERT_TRUE(undo.Offered(p));

    // The array restore puts back the original count, coordinates and marks, after which the undo
    // is no longer offered.
    ASSERT_TRUE(RestoreVertexArray(p, undo));
    EXPECT_EQ(CoordsOf(p), start);
    EXPECT_EQ(p.Vertices[0].Selected, 1);  // as it was when the copy was taken
    EXPECT_EQ(p.Vertices[2].Selected, 0);
    EXPECT_FALSE(undo.Offered(p));
  }
  EXPECT_EQ(MirrorLogLine(Axis::X, false), "Objects mirrored along X-Axis");
  EXPECT_EQ(MirrorLogLine(Axis::Z, true), "Vertices added, mirrored along Z-Axis");
}

TEST(ScaleTest, ScalesOneOrAllCoordinatesAboutTheOrigin) {
  struct Case {
    ScaleAxes axes;
    Applies applies;
    double factor;
    Coords after;
  };
  const Case cases[] = {
      {ScaleAxes::X, Applies::All, 2, {{2, 2, 3}, {-4, 1, 1}}},
      {ScaleAxes::Y, Applies::All, -1, {{1, -2, 3}, {-2, -1, 1}}},
      {ScaleAxes::All, Applies::All, 0.5, {{0.5f, 1, 1.5f}, {-1, 0.5f, 0.5f}}},
      {ScaleAxes::Z, Applies::Marked, 10, {{1, 2, 3}, {-2, 1, 10}}},
      {ScaleAxes::All, Applies::All, 1, {{1, 2, 3}, {-2, 1, 1}}},
  };
  for (const Case& c : cases) {
    Project p = WithVertices({{1, 2, 3}, {-2, 1, 1}});
    Mark(p, {1});
    // A factor of 1 still reports changed vertices, and Marked scales only vertex 1.
    EXPECT_GE(ScaleVertices(p, c.axes, c.factor, c.applies), 1);
    EXPECT_EQ(CoordsOf(p), c.after);
  }
  Project p = WithVertices({{1, 2, 3}, {1e30f, 0, 0}});
  // 1e30 times 1e10 leaves the float range, so nothing is scaled and -1 comes back.
  EXPECT_EQ(ScaleVertices(p, ScaleAxes::All, 1e10, Applies::All), -1);
  EXPECT_EQ(CoordsOf(p), (Coords{{1, 2, 3}, {1e30f, 0, 0}}));

  // The log line repeats the box text as typed.
  EXPECT_EQ(ScaleLogLine("1.0", Applies::All), "All Vertices scaled by 1.0");
  EXPECT_EQ(ScaleLogLine("2", Applies::Marked), "Selected Vertices scaled by 2");
}

TEST(CenterTest, MovesTheBoxMiddleToExactlyTheOrigin) {
  Project p = WithVertices({{2, 2, 2}, {4, 6, 8}, {3, 3, 3}});
  // The box runs from (2, 2, 2) to (4, 6, 8), so its middle (3, 4, 5) is subtracted from each
  // vertex, and the bounds and centre are updated to match.
  CenterVertices(p);
  EXPECT_EQ(CoordsOf(p), (Coords{{-1, -2, -3}, {1, 2, 3}, {0, -1, -2}}));
  EXPECT_EQ(p.MinX, -1);
  EXPECT_EQ(p.MaxZ, 3);
  EXPECT_EQ(p.CenterX, 0);
  EXPECT_EQ(p.CenterY, 0);
  EXPECT_EQ(p.CenterZ, 0);

  // The middle of the box, not the mean of the vertices.
  Project q = WithVertices({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {10, 0, 0}});
  // The mean X here is 2.5, but the box middle is 5, so the outer vertices go to -5 and 5.
  CenterVertices(q);
  EXPECT_EQ(q.Vertices[0].X, -5);
  EXPECT_EQ(q.Vertices[3].X, 5);
}

TEST(TransformUndoTest, RestoresCoordinatesWithOrWithoutTheSelection) {
  Project p = WithVertices({{1, 2, 3}, {4, 5, 6}});
  Mark(p, {1});
  // The copy holds coordinates and, by default, the marks.
  TransformUndo undo = TakeTransformUndo(p);
  MoveVertices(p, {1, 1, 1}, Applies::All);
  undo.Stamp.Seal(p);  // as the dialog does once its move is done
  p.Vertices[0].Selected = 1;
  p.Vertices[1].Reserved = 7;

  TransformUndo again = undo;
  // Changing marks and Reserved after sealing does not stop the offer. FromCopy puts back the
  // copied marks, and Reserved ends at 0.
  ASSERT_TRUE(RestoreCoordinates(p, undo, RestoredSelection::FromCopy));
  EXPECT_EQ(CoordsOf(p), (Coords{{1, 2, 3}, {4, 5, 6}}));
  EXPECT_EQ(p.Vertices[0].Selected, 0);
  EXPECT_EQ(p.Vertices[1].Selected, 1);
  EXPECT_EQ(p.Vertices[1].Reserved, 0);
  EXPECT_FALSE(undo.Offered(p));
  EXPECT_FALSE(RestoreCoordinates(p, undo, RestoredSelection::FromCopy));  // one step only

  // Restoring through one copy changes the project, so a copy sealed earlier no longer matches
  // until it is sealed again. Cleared then zeros every mark.
  EXPECT_FALSE(again.Offered(p));  // the restore changed the project
  again.Stamp.Seal(p);
  ASSERT_TRUE(RestoreCoordinates(p, again, RestoredSelection::Cleared));
  EXPECT_EQ(p.Vertices[1].Selected, 0);

  // The centre dialog keeps no selection in its copy.
  EXPECT_EQ(TakeTransformUndo(p, false).Vertices[1].Selected, 0);
}

TEST(TransformUndoTest, RefusedAfterAStructureChange) {
  Project p = WithVertices({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  TransformUndo coords = TakeTransformUndo(p);
  TransformUndo array = TakeTransformUndo(p);
  MoveVertices(p, {1, 0, 0}, Applies::All);
  // Vertex 0 removed elsewhere: the copies would put coordinates on the wrong vertices.
  p.Vertices.erase(p.Vertices.begin());
  // ObjectsReplaced records the structure change that makes both copies refuse.
  ObjectsReplaced(p, ObjectKind::Vertex);
  const Coords now = CoordsOf(p);
  EXPECT_FALSE(coords.Offered(p));
  EXPECT_FALSE(RestoreCoordinates(p, coords, RestoredSelection::FromCopy));
  EXPECT_FALSE(RestoreVertexArray(p, array));
  EXPECT_EQ(CoordsOf(p), now);

  // A copy of no vertices offers nothing.
  Project empty;
  EXPECT_FALSE(TakeTransformUndo(empty).Offered(empty));
}

TEST(TransformUndoTest, MarkedVertexQuery) {
  Project p = WithVertices({{0, 0, 0}, {1, 1, 1}});
  // True once any vertex carries a mark.
  EXPECT_FALSE(AnyVertexMarked(p));
  Mark(p, {1});
  EXPECT_TRUE(AnyVertexMarked(p));
}

}  // namespace
