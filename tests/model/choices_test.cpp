// What windows chose among the objects of each kind, as the model keeps it:
// a change of one kind of object moves that kind's change record and
// renumbers that kind's choices only; a choice whose object went says so.
// And "none" is never an object, however many there are.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "collision.h"
#include "host_fakes.h"
#include "lines.h"
#include "manualentry.h"
#include "model_builders.h"
#include "objectcolor.h"
#include "picking.h"
#include "polygons.h"
#include "textures.h"
#include "transforms.h"
#include "vertices.h"
#include "vislines.h"

namespace {

// One window's choice of each kind, in this order.
constexpr ObjectKind Kinds[] = {ObjectKind::Vertex, ObjectKind::Line, ObjectKind::Polygon,
                                ObjectKind::CollisionVolume};

// Vertex i at (i, i % 2, 0), vertex 0 on nothing; lines 1-2, 3-4 and 5-6;
// polygons 1-2-3, 4-5-6, 7-8-9 and 8-9-10; volume 0 on polygon 1, volume 1
// on polygon 3; two textures, polygon 2 on the second. Chosen: vertices 5
// and 9, line 2, polygon 3, volume 1, and line 2 and polygon 3 as re-pick
// targets.
Project Sample() {
  Project p;
  for (int i = 0; i <= 10; ++i) p.Vertices.push_back({float(i), float(i % 2), 0});
  p.Lines = {Line(1, 2), Line(3, 4), Line(5, 6)};
  p.Polygons = {Polygon({1, 2, 3, 1}), Polygon({4, 5, 6, 4}), PolygonOnTexture({7, 8, 9}, 1, {{0, 0}, {1, 0}, {1, 1}}),
                Polygon({8, 9, 10, 8})};
  p.CollisionVolumes = {CollVol{{1}, {2}}, CollVol{{3}, {4}}};
  p.Textures = {Texture("a.bmp"), Texture("b.bmp")};
  p.HasGeometry = true;
  const std::vector<int32_t> chosen[] = {{5, 9}, {2}, {3}, {1}};
  for (size_t k = 0; k < std::size(Kinds); ++k) p.Chosen(AddChoice(p, Kinds[k])).Set(chosen[k]);
  p.LineRepickTarget.SetOne(2);
  p.PolygonRepickTarget.SetOne(3);
  return p;
}

std::string Held(const Choice& c) {
  std::string s;
  for (const int32_t o : c.Objects) s += (s.empty() ? "" : ",") + std::to_string(o);
  return (s.empty() ? "-" : s) + (c.Lost ? "!" : "");
}

// "v 5,9 | l 2 | p 3 | c 1 | lr 2 | pr 3": the windows' choices of vertices,
// lines, polygons and volumes, then the re-pick targets; "-" chooses
// nothing, "!" has lost an object.
std::string Choices(const Project& p) {
  return "v " + Held(p.Choices[0]) + " | l " + Held(p.Choices[1]) + " | p " + Held(p.Choices[2]) + " | c " +
         Held(p.Choices[3]) + " | lr " + Held(p.LineRepickTarget) + " | pr " + Held(p.PolygonRepickTarget);
}

// The kinds whose change record moved.
std::string Moved(const Project& before, const Project& after) {
  const char* names[] = {"vertex", "line", "polygon", "volume"};
  std::string s;
  for (size_t k = 0; k < ObjectKindCount; ++k)
    if (after.KindRevisions[k] != before.KindRevisions[k]) s += (s.empty() ? "" : " ") + std::string(names[k]);
  return s;
}

TEST(Choices, EachKindOfChangeTouchesTheChoicesOfItsKindOnly) {
  const std::string untouched = "v 5,9 | l 2 | p 3 | c 1 | lr 2 | pr 3";
  const struct Case {
    const char* name;
    std::function<void(Project&)> change;
    std::string choices;
    std::string moved;
  } cases[] = {
      {"a vertex added", [](Project& p) { AddVertex(p, 1, 1, 1); }, untouched, "vertex"},
      {"every vertex moved", [](Project& p) { MoveVertices(p, {1, 0, 0}, Applies::All); }, untouched, ""},
      {"an unused vertex removed", [](Project& p) { RemoveSelectedVertices(p, {0}); },
       "v 4,8 | l 2 | p 3 | c 1 | lr 2 | pr 3", "vertex"},
      {"a vertex removed with the line and the polygon on it", [](Project& p) { RemoveSelectedVertices(p, {1}); },
       "v 4,8 | l 1 | p 2 | c 1 | lr 1 | pr 2", "vertex line polygon"},
      {"a chosen vertex merged into an earlier one",
       [](Project& p) {
         p.Vertices[5] = p.Vertices[3];
         MergeDuplicateVertices(p);
       },
       "v 8! | l 2 | p 3 | c 1 | lr 2 | pr 3", "vertex"},
      {"the vertices interpolated, lines and polygons dropped",
       [](Project& p) {
         ScriptedPrompter yes;
         yes.answers = {Answer::Yes};
         RecordingLog log;
         InterpolateVertices(p, yes, log);
       },
       "v 10,18 | l -! | p -! | c -! | lr -! | pr -!", "vertex line polygon volume"},
      {"mirrored copies taken back",
       [](Project& p) {
         TransformUndo undo;
         MirrorVertices(p, Axis::Y, true, Applies::All, &undo);
         p.Choices[0].Set({5, 12});  // a copy chosen
         RestoreVertexArray(p, undo);
       },
       "v 5! | l 2 | p 3 | c 1 | lr 2 | pr 3", "vertex"},
      {"every vertex removed",
       [](Project& p) {
         ScriptedPrompter yes;
         yes.answers = {Answer::Yes};
         RecordingLog log;
         RemoveAllVertices(p, yes, log);
       },
       "v -! | l -! | p -! | c -! | lr -! | pr -!", "vertex line polygon volume"},
      {"a line added",
       [](Project& p) {
         p.LineFirstVertex = 0, p.LineSecondVertex = 10;
         AppendLine(p);
       },
       untouched, "line"},
      {"an earlier line removed", [](Project& p) { DeleteLines(p, {0}); }, "v 5,9 | l 1 | p 3 | c 1 | lr 1 | pr 3",
       "line"},
      {"the chosen line removed", [](Project& p) { DeleteLines(p, {2}); }, "v 5,9 | l -! | p 3 | c 1 | lr -! | pr 3",
       "line"},
      {"lines an undo brought back",
       [](Project& p) {
         ObjectSnapshot undo = SnapshotLines(p);
         DeleteLines(p, {0});
         undo.Stamp.Seal(p);  // the copy undoes the removal, as the line dialog keeps it
         p.Choices[1].Set({1});  // chosen again after the removal
         RestoreLines(p, undo);
       },
       "v 5,9 | l -! | p 3 | c 1 | lr -! | pr 3", "line"},
      {"a line recoloured", [](Project& p) { ColorObjects(p, p.Lines, {2}, 1, 0, 0); }, untouched, ""},
      {"visualization lines made",
       [](Project& p) {
         RecordingLog log;
         CreateVisualizationLines(p, log);
       },
       untouched, ""},
      {"a polygon added",
       [](Project& p) {
         RecordingLog log;
         p.PickList = {0, 1, 2, 0};
         FinishPickedPolygon(p, log);
       },
       untouched, "polygon"},
      {"an earlier polygon removed", [](Project& p) { DeletePolygons(p, {0}); },
       "v 5,9 | l 2 | p 2 | c 1 | lr 2 | pr 2", "polygon"},
      {"the only polygon of an earlier volume removed", [](Project& p) { DeletePolygons(p, {1}); },
       "v 5,9 | l 2 | p 2 | c 0 | lr 2 | pr 2", "polygon volume"},
      {"the chosen polygon removed, with the chosen volume on it", [](Project& p) { DeletePolygons(p, {3}); },
       "v 5,9 | l 2 | p -! | c -! | lr 2 | pr -!", "polygon volume"},
      {"a polygon re-textured", [](Project& p) { RetexturePolygons(p, {2}, 0); }, untouched, ""},
      {"a texture removed", [](Project& p) { RemoveTexture(p, 0); }, untouched, ""},
      {"a volume added",
       [](Project& p) {
         ScriptedPrompter ask;
         AddCollisionVolume(p, {2}, 1, ask);
       },
       untouched, "volume"},
      {"a volume re-typed", [](Project& p) { SetVolumeSurfaceType(p, 1, 9); }, untouched, ""},
      {"an earlier volume removed", [](Project& p) { RemoveCollisionVolume(p, 0); },
       "v 5,9 | l 2 | p 3 | c 0 | lr 2 | pr 3", "volume"},
      {"the project reset", [](Project& p) { ResetProject(p); }, "v -! | l -! | p -! | c -! | lr - | pr -",
       "vertex line polygon volume"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = Sample();
    ASSERT_EQ(Choices(p), untouched);
    const Project before = p;
    c.change(p);
    EXPECT_EQ(Choices(p), c.choices);
    EXPECT_EQ(Moved(before, p), c.moved);
  }
}

// More than 10,000 of each, so that the objects taken away still leave
// index 9999 a real one: a none value that is an index would name it.
constexpr int Many = 10002;

TEST(NoneIsNoObject, InAProjectOfTenThousandPolygonsAndLines) {
  Project p;
  for (int i = 0; i < Many; ++i) p.Vertices.push_back({float(i), float(i % 2), 0});
  for (int i = 0; i < Many; ++i) {
    p.Polygons.push_back(Polygon({0, 1, 2, 0}));
    p.Lines.push_back(Line(0, 1));
  }
  const ObjectData polygon9999 = p.Polygons[9999], line9999 = p.Lines[9999];
  RecordingLog log;

  // Re-picks whose object another window removed rewrite nothing.
  p.PolygonRepickMode = -1;
  p.PolygonRepickTarget.SetOne(Many - 1);
  DeletePolygons(p, {Many - 1});
  p.PickList = {3, 4, 5};
  EXPECT_FALSE(FinishRepickedPolygon(p, log));
  p.LineRepickMode = -1;
  p.LineRepickTarget.SetOne(Many - 1);
  DeleteLines(p, {Many - 1});
  p.PickList = {3, 4};
  EXPECT_FALSE(FinishRepickedLine(p, log));
  EXPECT_EQ(log.lines, (std::vector<std::string>{PickAbandonedLog, PickAbandonedLog}));
  // Nor does a corner typed for one.
  p.PolygonRepickMode = -1;
  p.PolygonRepickTarget.SetOne(Many - 2);
  DeletePolygons(p, {Many - 2});
  int typed = 0;
  EXPECT_EQ(AddTypedVertex(p, ManualEntryMode::PolygonRepick, typed, "7").outcome, ManualEntryStep::Outcome::Done);
  ASSERT_EQ(p.PolygonCount(), 10000);
  EXPECT_EQ(p.Polygons[9999].VertexIdx, polygon9999.VertexIdx);
  EXPECT_EQ(p.Lines[9999].VertexIdx, line9999.VertexIdx);

  // A pivot renumbered onto vertex 9999 turns about that vertex.
  p.PivotVertex = 10000;
  RemoveSelectedVertices(p, {10});
  ASSERT_EQ(p.PivotVertex, 9999);
  const std::optional<PivotPoint> pivot = CurrentPivot(p);
  ASSERT_TRUE(pivot);
  EXPECT_EQ(pivot->X, 10000.f);
}

TEST(NoneIsNoObject, TheThousandthTextureIsAChoiceLikeAnyOther) {
  Project p;
  for (int t = 0; t < 1000; ++t) p.Textures.push_back(Texture("t" + std::to_string(t) + ".bmp"));
  p.Polygons = {PolygonOnTexture({0, 1, 2}, 998, {{0, 0}, {1, 0}, {1, 1}}), Polygon({0, 1, 2, 0})};
  // Assign Texture's texture follows the removal of an earlier one.
  p.WorkTexture = 999;
  RemoveTexture(p, 0);
  EXPECT_EQ(p.WorkTexture, 998);
  // The library's row past its last texture marks nothing, not the
  // untextured polygons.
  p.SelectedTexture = 999;
  MarkPolygonsOfTexture(p, p.SelectedTexture);
  EXPECT_EQ(p.Polygons[1].Selected, 0);
}

}  // namespace
