/*
 * Tests the vertex-picking model. It covers which pick mode takes a click, how ChooseVertex
 * accepts or refuses the vertices under the cursor, how ApplyPickedVertex advances a line,
 * polygon, re-pick or pivot, and how the finishing calls write the result into the project. A mode
 * field is on at -1 and off at 0. The Clicks helper repeats the view's order for each click: read
 * the mode, choose, log the choice's lines, then stop on a refusal or else apply the vertex. Later
 * tests check that picks in progress and re-pick targets follow the renumbering when vertices or
 * objects are removed or merged, and that only a pick that lost its own vertex is given up.
 */
#include "picking.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "host_fakes.h"
#include "lines.h"
#include "model_builders.h"
#include "plain_files.h"
#include "polygons.h"
#include "projectfile.h"
#include "temp_folder.h"
#include "transforms.h"
#include "vertices.h"

namespace {

using Lines = std::vector<std::string>;
// Marks a hit on something that is not a vertex, such as a line or polygon under the cursor.
constexpr int X = NotAVertexHit;

// Ten vertices at x = 0 to 9 on the X axis, with no lines or polygons, so indices 0 to 9 are the
// valid picks.
Project TenVertices() {
  Project p;
  for (int i = 0; i < 10; ++i) p.Vertices.push_back({float(i), 0, 0});
  return p;
}

// The fields run in priority order: Line, Polygon, PolygonRepick, Pivot, LineRepick. Each row
// turns on its mode and every later one, so the result shows that the earliest active mode wins.
// With all fields at 0 the result is None.
TEST(PickMode, TheFirstActiveModeInTheFixedOrderTakesTheClick) {
  struct Case {
    int Line, Polygon, PolygonRepick, Pivot, LineRepick;
    PickMode Want;
  };
  const Case cases[] = {
      {0, 0, 0, 0, 0, PickMode::None},          {-1, -1, -1, -1, -1, PickMode::Line},
      {0, -1, -1, -1, -1, PickMode::Polygon},   {0, 0, -1, -1, -1, PickMode::PolygonRepick},
      {0, 0, 0, -1, -1, PickMode::Pivot},       {0, 0, 0, 0, -1, PickMode::LineRepick},
  };
  for (const Case& c : cases) {
    Project p;
    p.LinePickMode = c.Line, p.PolygonPickMode = c.Polygon, p.PolygonRepickMode = c.PolygonRepick;
    p.PivotPickMode = c.Pivot, p.LineRepickMode = c.LineRepick;
    EXPECT_EQ(ActivePickMode(p), c.Want);
  }
}

// Hits are given in the order the click found them, and the last accepted vertex wins. The first
// refusal ends the click with -1 and drops the later hits, but lines already logged for earlier
// accepted hits stay. A line's first end cannot be its second. A polygon may close on its first
// vertex only once another vertex is picked, and may not reuse any other corner. Polygon picks log
// "Picked = n", re-picks log "Picked vertex n", and the pivot takes any vertex while skipping
// non-vertex hits.
TEST(ChooseVertex, RefusesOrTakesTheLastAcceptedHit) {
  struct Case {
    const char* Name;
    PickMode Mode;
    int LinePickCount, LineFirstVertex;
    std::vector<int32_t> PickList;
    std::vector<int> Hits;
    int Want;
    const char* Refusal;
    Lines Log;
  };
  const Case cases[] = {
      {"nothing hit", PickMode::Line, 0, 0, {}, {}, -1, NothingSelectedRefusal, {}},
      {"only lines and polygons", PickMode::Polygon, 0, 0, {}, {X, X}, -1, VertexOnlyRefusal, {}},
      {"two vertices: the higher", PickMode::Polygon, 0, 0, {}, {3, 7, X}, 7, "",
       {"Picked = 3", "Picked = 7"}},
      {"a line's first end again", PickMode::Line, 1, 4, {}, {4}, -1, DifferentVertexRefusal, {}},
      {"the first refusal ends the click", PickMode::Line, 1, 4, {}, {4, 5}, -1,
       DifferentVertexRefusal, {}},
      {"a line's first end", PickMode::Line, 0, 4, {}, {4}, 4, "", {}},
      {"polygon A then A", PickMode::Polygon, 0, 0, {2}, {2}, -1, DifferentVertexRefusal, {}},
      {"polygon A B A closes", PickMode::Polygon, 0, 0, {2, 5}, {2}, 2, "", {"Picked = 2"}},
      {"polygon A B C B", PickMode::Polygon, 0, 0, {2, 5, 6}, {5}, -1, VertexUsedRefusal, {}},
      {"accepted hits before a refusal are logged", PickMode::Polygon, 0, 0, {2, 5}, {6, 5}, -1,
       DifferentVertexRefusal, {"Picked = 6"}},
      {"polygon re-pick: the previous pick", PickMode::PolygonRepick, 0, 0, {1}, {1, 3}, -1,
       DifferentVertexRefusal, {}},
      {"polygon re-pick", PickMode::PolygonRepick, 0, 0, {1}, {3}, 3, "", {"Picked vertex 3"}},
      {"polygon re-pick: used corner", PickMode::PolygonRepick, 0, 0, {1, 3, 4}, {3}, -1,
       VertexUsedRefusal, {}},
      {"line re-pick: same twice", PickMode::LineRepick, 0, 0, {3}, {3}, -1, DifferentVertexRefusal,
       {}},
      {"line re-pick", PickMode::LineRepick, 0, 0, {3}, {8}, 8, "", {"Picked vertex 8"}},
      {"pivot takes anything", PickMode::Pivot, 0, 0, {}, {0, X, 9}, 9, "", {}},
  };
  // Each case starts from a fresh project that holds only the line and pick-list state the case
  // sets.
  for (const Case& c : cases) {
    Project p = TenVertices();
    p.LinePickCount = c.LinePickCount;
    p.LineFirstVertex = c.LineFirstVertex;
    p.PickList = c.PickList;
    const VertexChoice got = ChooseVertex(p, c.Mode, c.Hits);
    EXPECT_EQ(got.Vertex, c.Want) << c.Name;
    EXPECT_EQ(got.Refusal, c.Refusal) << c.Name;
    EXPECT_EQ(got.Log, c.Log) << c.Name;
  }
}

// One click as the view handles it: choice, its log lines, then the vertex.
struct Clicks {
  // Holds a reference, so the project must outlive this helper, and every click changes that
  // project directly.
  explicit Clicks(Project& project) : p(project) {}
  Project& p;
  RecordingLog log;
  std::vector<PickStep> steps;
  Lines refusals;

  void Click(std::vector<int> hits) {
    // The mode is read again at each click, so a mode that the previous step ended or left on
    // decides this one.
    const PickMode mode = ActivePickMode(p);
    const VertexChoice c = ChooseVertex(p, mode, hits);
    // The log lines are written before the refusal check, so hits accepted before a refusal still
    // reach the log.
    for (const std::string& line : c.Log) log.AddLog(line);
    if (!c.Refusal.empty()) {
      refusals.push_back(c.Refusal);
      return;
    }
    // The returned step tells the caller what follows: Continue means more picks are needed, and a
    // completed step calls for the matching finishing call.
    steps.push_back(ApplyPickedVertex(p, mode, c.Vertex, log));
  }
};

// Trace: the first click on 3 is accepted, the second click on 3 is refused as the line's first
// end, and the third click skips the non-vertex hit and takes 7, which completes the line.
TEST(PickSteps, ALineTakesTwoDifferentEndsThenAppendLineMakesIt) {
  Project p = TenVertices();
  p.LinePickMode = -1;
  p.LineColorR = 0.25f;
  Clicks c(p);
  c.Click({3});
  c.Click({3});
  c.Click({X, 7});
  EXPECT_EQ(c.refusals, Lines{DifferentVertexRefusal});
  EXPECT_EQ(c.steps, (std::vector<PickStep>{PickStep::Continue, PickStep::LineComplete}));
  EXPECT_EQ(c.log.lines, (Lines{"Vertex 3 selected", "Pick second vertex !", "Vertex 7 selected",
                                "Line No. 1 created, using vertices 3 and 7"}));
  // After the second end the count is back to 0, while the line mode stays on.
  EXPECT_EQ(p.LinePickCount, 0);
  EXPECT_EQ(p.LinePickMode, -1);  // the prompt decides whether more lines follow
  EXPECT_EQ(p.Vertices[3].Selected, 1);
  EXPECT_EQ(p.Vertices[7].Selected, 1);

  // AppendLine builds the line from the two picked ends, takes the current line colour and clears
  // the picks' marks, as the check on vertex 3 shows.
  ASSERT_TRUE(AppendLine(p));
  ASSERT_EQ(p.LineCount(), 1);
  EXPECT_EQ(p.Lines[0].VertexIdx, (std::vector<int32_t>{3, 7}));
  EXPECT_EQ(p.Lines[0].ObjectType, ObjectTypeLine);
  EXPECT_EQ(p.Lines[0].R, 0.25f);
  EXPECT_EQ(p.Vertices[3].Selected, 0);
}

// Two cases. The first closes after a single other vertex. The second closes after two others, and
// the prompt that mentions closing appears only once three vertices are picked. The stored corner
// list repeats the first vertex at its end.
TEST(PickSteps, APolygonClosesOnItsFirstVertexAndFinishPickedPolygonMakesIt) {
  struct Case {
    std::vector<int> Picks;
    Lines Log;
  };
  const Case cases[] = {
      {{0, 1, 0}, {"Picked = 0", "Pick next vertex !", "Picked = 1", "Pick next vertex !",
                   "Picked = 0", "Polygon No. 1 created, using vertices 0, 1, 0"}},
      {{4, 5, 6, 4},
       {"Picked = 4", "Pick next vertex !", "Picked = 5", "Pick next vertex !", "Picked = 6",
        "Pick next vertex (or first vertex to close) !", "Picked = 4",
        "Polygon No. 1 created, using vertices 4, 5, 6, 4"}},
  };
  for (const Case& k : cases) {
    Project p = TenVertices();
    p.PolygonPickMode = -1;
    p.PolygonColorG = 0.75f;
    Clicks c(p);
    for (int v : k.Picks) c.Click({v});
    ASSERT_EQ(c.steps.back(), PickStep::PolygonComplete);
    // FinishPickedPolygon writes a flat polygon with no texture in the current polygon colour. It
    // then ends the mode, empties the pick list and clears the marks.
    ASSERT_TRUE(FinishPickedPolygon(p, c.log));
    EXPECT_EQ(c.log.lines, k.Log);
    ASSERT_EQ(p.PolygonCount(), 1);
    const ObjectData& poly = p.Polygons[0];
    EXPECT_EQ(poly.VertexIdx, std::vector<int32_t>(k.Picks.begin(), k.Picks.end()));
    EXPECT_EQ(poly.ObjectType, ObjectTypeFlatPolygon);
    EXPECT_EQ(poly.TextureIdx, NoTexture);
    EXPECT_EQ(poly.G, 0.75f);
    EXPECT_EQ(p.PolygonPickMode, 0);
    EXPECT_EQ(p.PickCount(), 0);
    EXPECT_EQ(p.Vertices[k.Picks[0]].Selected, 0);
  }
}

// Polygon 1 is the target, and polygon 0 is identical to it, to show that only the target is
// rewritten. The first three picks return Continue and keep their marks, and the fourth completes
// the re-pick.
TEST(PickSteps, ARepickRewritesItsPolygonOrLineWhenComplete) {
  Project p = TenVertices();
  p.Polygons = {Polygon({0, 1, 2, 3, 0}), Polygon({0, 1, 2, 3, 0})};
  p.PolygonRepickTarget.SetOne(1);
  p.PolygonRepickMode = -1;
  Clicks c(p);
  for (int v : {6, 7, 8}) c.Click({v});
  EXPECT_EQ(c.steps.back(), PickStep::Continue);
  EXPECT_EQ(p.Vertices[8].Selected, 1);
  c.Click({9});
  EXPECT_EQ(c.steps.back(), PickStep::PolygonRepicked);
  // The dialog that started the re-pick writes it, with its undo.
  EXPECT_EQ(p.Polygons[1].VertexIdx, (std::vector<int32_t>{0, 1, 2, 3, 0}));
  // Finishing raises Revision by exactly one and writes the new corners with the first one
  // repeated at the end.
  const uint64_t revision = p.Revision;
  EXPECT_TRUE(FinishRepickedPolygon(p, c.log));
  EXPECT_EQ(p.Revision, revision + 1);
  EXPECT_EQ(p.Polygons[1].VertexIdx, (std::vector<int32_t>{6, 7, 8, 9, 6}));
  EXPECT_EQ(p.Polygons[0].VertexIdx, (std::vector<int32_t>{0, 1, 2, 3, 0}));
  EXPECT_EQ(c.log.lines.back(), "Polygon No. 1 redefined.");
  EXPECT_EQ(p.PolygonRepickMode, 0);
  EXPECT_EQ(p.PickCount(), 0);
  EXPECT_EQ(p.Vertices[8].Selected, 0);

  // The same Clicks goes on to a line re-pick. Its log is cleared so that only this part is
  // compared.
  p.Lines = {Line(2, 3)};
  p.LineRepickTarget.SetOne(0);
  p.LineRepickMode = -1;
  c.log.lines.clear();
  c.Click({3});  // its old ends are welcome again
  c.Click({2});
  EXPECT_EQ(c.steps.back(), PickStep::LineRepicked);
  EXPECT_TRUE(FinishRepickedLine(p, c.log));
  EXPECT_EQ(p.Lines[0].VertexIdx, (std::vector<int32_t>{3, 2}));
  EXPECT_EQ(c.log.lines, (Lines{"Picked vertex 3", "Picked vertex 2", "Line No. 0 redefined."}));
  EXPECT_EQ(p.LineRepickMode, 0);

  // The same ends again end the re-pick and change nothing.
  p.LineRepickMode = -1;
  p.LineRepickTarget.SetOne(0);
  c.Click({3});
  c.Click({2});
  // Picking the line's current ends in the same order makes FinishRepickedLine return false and
  // leave Revision alone. It still ends the mode and empties the pick list.
  const uint64_t unchanged = p.Revision;
  EXPECT_FALSE(FinishRepickedLine(p, c.log));
  EXPECT_EQ(p.Revision, unchanged);
  EXPECT_EQ(p.LineRepickMode, 0);
  EXPECT_EQ(p.PickCount(), 0);
}

// With two vertices under the cursor the last one, 5, becomes the pivot. The pivot mode ends at
// once, with no finishing call.
TEST(PickSteps, ThePivotIsTakenAtOnce) {
  Project p = TenVertices();
  p.PivotPickMode = -1;
  Clicks c(p);
  c.Click({2, 5});
  EXPECT_EQ(c.steps, std::vector<PickStep>{PickStep::PivotPicked});
  EXPECT_EQ(p.PivotVertex, 5);
  EXPECT_EQ(p.PivotPickMode, 0);
  EXPECT_EQ(c.log.lines, Lines{"Picked vertex 5 as pivot point."});
}

// Each case starts a pick that refers to vertex 7, 8 or 9, or to polygon 3, which does not exist.
// The vertices are then cut to five, so even a click on the valid vertex 0 or 1 cannot continue
// that pick.
TEST(PickSteps, APickThatNoLongerFitsTheModelEndsAndChangesNothing) {
  // Picks made, then vertices 5 to 9 went while the pick waited.
  struct Case {
    const char* Name;
    std::function<void(Project&)> Start;
    std::vector<int> Click;
  };
  const Case cases[] = {
      {"polygon", [](Project& p) { p.PolygonPickMode = -1, p.PickList = {0, 7}; }, {0}},
      {"line", [](Project& p) { p.LinePickMode = -1, p.LinePickCount = 1, p.LineFirstVertex = 8; },
       {1}},
      {"polygon re-pick of a polygon that went",
       [](Project& p) { p.PolygonRepickMode = -1, p.PolygonRepickTarget.SetOne(3); }, {1}},
      {"line re-pick", [](Project& p) { p.LineRepickMode = -1, p.LineRepickTarget.SetOne(0), p.PickList = {9}; },
       {1}},
  };
  for (const Case& k : cases) {
    Project p = TenVertices();
    p.Polygons = {Polygon({0, 1, 2, 0})};
    p.Lines = {Line(0, 1)};
    k.Start(p);
    p.Vertices.resize(5);
    // Copied before the click, so the objects can be compared with their state afterwards.
    const Project before = p;
    Clicks c(p);
    c.Click(k.Click);
    // The outcome is the same for every kind of pick: the step is Abandoned, PickAbandonedLog is
    // the last log line, all modes are off, the pick list is empty, and no line or polygon is
    // added or changed.
    ASSERT_EQ(c.steps, std::vector<PickStep>{PickStep::Abandoned}) << k.Name;
    EXPECT_EQ(c.log.lines.back(), PickAbandonedLog) << k.Name;
    EXPECT_FALSE(p.AnyPickModeActive()) << k.Name;
    EXPECT_EQ(p.PickCount(), 0) << k.Name;
    EXPECT_EQ(p.Polygons[0].VertexIdx, before.Polygons[0].VertexIdx) << k.Name;
    EXPECT_EQ(p.Lines[0].VertexIdx, before.Lines[0].VertexIdx) << k.Name;
    EXPECT_EQ(p.PolygonCount(), 1) << k.Name;
    EXPECT_EQ(p.LineCount(), 1) << k.Name;
  }
}

// AppendLine refuses an end past the array (10 with ten vertices) or an end of -1.
// FinishPickedPolygon refuses a list holding 12, and also an empty list. After a refusal the
// polygon mode stays on, nothing is added and nothing is logged.
TEST(PickCompletion, StaleIndicesChangeNothing) {
  Project p = TenVertices();
  p.LineFirstVertex = 2, p.LineSecondVertex = 10;
  EXPECT_FALSE(AppendLine(p));
  p.LineSecondVertex = -1;
  EXPECT_FALSE(AppendLine(p));
  EXPECT_EQ(p.LineCount(), 0);

  RecordingLog log;
  p.PolygonPickMode = -1;
  p.PickList = {1, 12, 1};
  EXPECT_FALSE(FinishPickedPolygon(p, log));
  p.PickList.clear();
  EXPECT_FALSE(FinishPickedPolygon(p, log));
  EXPECT_EQ(p.PolygonCount(), 0);
  EXPECT_EQ(p.PolygonPickMode, -1);
  EXPECT_TRUE(log.lines.empty());
}

TEST(PickModes, EndingSomeModesKeepsWhatAnotherStillCollects) {
  Project p = TenVertices();
  // EndPickModesOf returns false when none of the named modes is on.
  EXPECT_FALSE(EndPickModesOf(p, {PickMode::Line, PickMode::LineRepick}));  // none on

  p.LinePickMode = p.LineRepickMode = -1;
  p.LinePickCount = 1;
  p.LineFirstVertex = 2;
  p.PickList = {5};
  p.Vertices[2].Selected = p.Vertices[5].Selected = 1;
  // Ending both line modes clears the line's pick count, the shared pick list and the marks on
  // vertices 2 and 5.
  EXPECT_TRUE(EndPickModesOf(p, {PickMode::Line, PickMode::LineRepick}));
  EXPECT_EQ(ActivePickMode(p), PickMode::None);
  EXPECT_EQ(p.LinePickCount, 0);
  EXPECT_TRUE(p.PickList.empty());
  EXPECT_EQ(p.Vertices[2].Selected + p.Vertices[5].Selected, 0);

  // The polygon pick goes on with the list it collected, marked.
  p.PolygonPickMode = p.LineRepickMode = -1;
  // Polygon and line re-pick share PickList. Ending only the line re-pick keeps the polygon's list
  // and leaves exactly its vertices marked, so the stray mark on vertex 7 is cleared.
  p.PickList = {4, 6};
  p.Vertices[7].Selected = 1;
  EXPECT_TRUE(EndPickModesOf(p, {PickMode::LineRepick}));
  EXPECT_EQ(ActivePickMode(p), PickMode::Polygon);
  EXPECT_EQ(p.PickList, (std::vector<int32_t>{4, 6}));
  for (int v = 0; v < p.VertexCount(); ++v) EXPECT_EQ(p.Vertices[v].Selected, v == 4 || v == 6) << v;
}

// Answers nothing; the reads here need no dialog.
struct QuietHost : ProjectFileHost {
  void AddLog(const std::string&) override {}
  void Message(const std::string&) override {}
  // Any error the read reports fails the test, and every dialog answers no.
  void Error(const std::string& text) override { ADD_FAILURE() << text; }
  bool ChooseBitmap(const std::string&, std::string&) override { return false; }
  bool AskOffset(float&, float&, float&) override { return false; }
  void RebuildGLTextures() override {}
};

TEST(PickModes, AResetOrALoadEndsEveryPickMode) {
  // Turns every mode on, with a partial line and a pick list, so the test can see that each of
  // them ends.
  auto start = [](Project& p) {
    p.LinePickMode = p.PolygonPickMode = p.PolygonRepickMode = p.LineRepickMode =
        p.PivotPickMode = -1;
    p.LinePickCount = 1;
    p.PickList = {1, 2};
  };
  Project p = TenVertices();
  start(p);
  ResetProject(p);
  EXPECT_FALSE(p.AnyPickModeActive());
  EXPECT_EQ(p.LinePickCount, 0);
  EXPECT_EQ(p.PickCount(), 0);

  TempFolder dir;
  // The file is written from a separate project, so reading it replaces p's state. The read must
  // end in Done, and every mode must then be off.
  Project saved = TenVertices();
  std::string text, refusal;
  ASSERT_TRUE(BuildProjectFileText(saved, ProjectOptions{}, text, refusal)) << refusal;
  const std::string file = dir.File("ten.3dp");
  Put(file, text);
  start(p);
  QuietHost host;
  ProjectOptions options;
  bool optionsRead = false;
  ASSERT_EQ(ReadProjectFile(p, file, host, options, optionsRead), ProjectFileOutcome::Done);
  EXPECT_FALSE(p.AnyPickModeActive());
  EXPECT_EQ(p.PickCount(), 0);
}

}  // namespace

namespace {

// The picks in progress of every kind: a polygon's (vertices 6 and 7), a
// line's first end (6) and the rotation's pivot (6).
void PickSix(Project& p) {
  // PivotPickMode stays off. Only PivotVertex is set, and the renumbering still follows it.
  p.PolygonPickMode = -1;
  p.PickList = {6, 7};
  p.LinePickMode = -1;
  p.LinePickCount = 1;
  p.LineFirstVertex = 6;
  p.PivotVertex = 6;
}

// The three pick records compared after each change. The defaulted == lets EXPECT_EQ compare them,
// and PrintTo lets gtest print them on a failure.
struct Picks {
  std::vector<int32_t> list;
  int lineEnd, pivot;
  bool operator==(const Picks&) const = default;
};
Picks PicksOf(const Project& p) { return {p.PickList, p.LineFirstVertex, p.PivotVertex}; }

void PrintTo(const Picks& k, std::ostream* os) {
  *os << "list {";
  for (int32_t v : k.list) *os << v << ' ';
  *os << "}, line end " << k.lineEnd << ", pivot " << k.pivot;
}

}  // namespace

// Picked vertices are renumbered as polygon corners and line ends are; a pick
// whose own vertex went is lost, and only that one.
TEST(PicksInProgress, FollowTheRenumberingOfTheVertices) {
  // Traces from picks {6, 7}, line end 6 and pivot 6. Removing vertex 0 shifts these to 5 and 6.
  // Vertex 9 lies above them, so removing it as well changes nothing more, whatever the order of
  // the list. Removing 6 loses every record that held 6 and turns 7 into 6. Merging 7 into 1 turns
  // 7 into 1, and merging 2 into 0 shifts both picks down by one. In the mirror case, 14 lies past
  // the ten originals, so restoring the array loses that pick.
  const struct {
    const char* name;
    std::function<void(Project&)> change;
    Picks after;
  } cases[] = {
      {"vertex 0 removed", [](Project& p) { RemoveSelectedVertices(p, {0}); }, {{5, 6}, 5, 5}},
      {"vertices 0 and 9 removed", [](Project& p) { RemoveSelectedVertices(p, {9, 0}); }, {{5, 6}, 5, 5}},
      {"vertex 6 removed", [](Project& p) { RemoveSelectedVertices(p, {6}); },
       {{LostVertex, 6}, LostVertex, LostVertex}},
      {"vertex 7 removed", [](Project& p) { RemoveSelectedVertices(p, {7}); }, {{6, LostVertex}, 6, 6}},
      {"vertex 7 merged into vertex 1",
       [](Project& p) {
         p.Vertices[7] = p.Vertices[1];
         MergeDuplicateVertices(p);
       },
       {{6, 1}, 6, 6}},
      {"vertex 2 merged into vertex 0",
       [](Project& p) {
         p.Vertices[2] = p.Vertices[0];
         MergeDuplicateVertices(p);
       },
       {{5, 6}, 5, 5}},
      {"every vertex removed",
       [](Project& p) {
         // The prompter answers yes, so every vertex is removed and every pick is lost.
         ScriptedPrompter yes;
         yes.answers = {Answer::Yes};
         RecordingLog log;
         RemoveAllVertices(p, yes, log);
       },
       {{LostVertex, LostVertex}, LostVertex, LostVertex}},
      {"mirrored copies taken back",
       [](Project& p) {
         TransformUndo undo;
         MirrorVertices(p, Axis::Y, true, Applies::All, &undo);
         p.PickList = {6, 14};
         RestoreVertexArray(p, undo);
       },
       {{6, LostVertex}, 6, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = TenVertices();
    for (int i = 0; i < p.VertexCount(); ++i) p.Vertices[i].Y = 1;  // off the mirror plane
    PickSix(p);
    c.change(p);
    EXPECT_EQ(PicksOf(p), c.after);
  }
}

// The one mode whose pick lost its vertex is given up, with the log line,
// and nothing else changes; the pivot is the rotate dialog's to give up.
TEST(PicksInProgress, OnlyTheModeThatLostItsVertexIsGivenUp) {
  // Line end 8, a polygon re-pick list {6, 7} and pivot 7. Removing vertex 7 loses a vertex of the
  // re-pick list and the pivot, and renumbers the line end from 8 to 7.
  Project p = TenVertices();
  p.Polygons = {Polygon({0, 1, 2, 0})};
  p.LinePickMode = -1;
  p.LinePickCount = 1;
  p.LineFirstVertex = 8;
  p.PolygonRepickMode = -1;
  p.PolygonRepickTarget.SetOne(0);
  p.PickList = {6, 7};
  p.PivotVertex = 7;
  RemoveSelectedVertices(p, {7});
  // Only the polygon re-pick counts as the lost mode. The pivot's loss is reported on its own by
  // PivotLost.
  EXPECT_EQ(LostPickMode(p), PickMode::PolygonRepick);
  EXPECT_TRUE(PivotLost(p));
  const uint64_t revision = p.Revision;
  RecordingLog log;
  // Giving up ends that one mode and clears its target and the pick list. It logs one line and
  // leaves the polygon and Revision alone.
  EXPECT_EQ(GiveUpLostPick(p, log), PickMode::PolygonRepick);
  EXPECT_EQ(log.lines, Lines{PickAbandonedLog});
  EXPECT_EQ(p.PolygonRepickMode, 0);
  EXPECT_EQ(p.PolygonRepickTarget.One(), NoSelection);
  EXPECT_TRUE(p.PickList.empty());
  EXPECT_EQ(p.Polygons[0].VertexIdx, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(p.Revision, revision);
  // The line's first end, now vertex 7, goes on.
  EXPECT_EQ(p.LinePickMode, -1);
  EXPECT_EQ(p.LineFirstVertex, 7);
  // Nothing is lost any more, so a second call returns None and logs nothing.
  EXPECT_EQ(GiveUpLostPick(p, log), PickMode::None);
  EXPECT_EQ(log.lines.size(), 1u);
}

// A re-pick writes into the object it began on: the target follows its
// array when objects before it go, and is gone with its own object.
TEST(RepickTargets, FollowTheirObject) {
  const struct {
    const char* name;
    std::function<void(Project&)> change;
    int polygon, line;  // the targets afterwards, from polygon 2 and line 2
  } cases[] = {
      {"polygon 0 and line 1 removed",
       [](Project& p) {
         DeletePolygons(p, {0});
         DeleteLines(p, {1});
       },
       1, 1},
      {"polygon 3 and line 3 removed",
       [](Project& p) {
         DeletePolygons(p, {3});
         DeleteLines(p, {3});
       },
       2, 2},
      {"polygon 2 and line 2 removed",
       [](Project& p) {
         DeletePolygons(p, {2});
         DeleteLines(p, {2});
       },
       NoSelection, NoSelection},
      {"vertex 0 removed with the polygon and the line on it", [](Project& p) { RemoveSelectedVertices(p, {0}); }, 1,
       1},
      {"every polygon and line removed",
       [](Project& p) {
         DeleteAllPolygons(p);
         DeleteAllLines(p);
       },
       NoSelection, NoSelection},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = TenVertices();
    p.Polygons = {Polygon({0, 1, 2, 0}), Polygon({3, 4, 5, 3}), Polygon({4, 5, 6, 4}), Polygon({6, 7, 8, 6})};
    p.Lines = {Line(0, 1), Line(2, 3), Line(4, 5), Line(6, 7)};
    p.PolygonRepickTarget.SetOne(2);
    p.SelectedPolygon = 2;
    p.LineRepickTarget.SetOne(2);
    p.SelectedLine = 2;
    c.change(p);
    EXPECT_EQ(p.PolygonRepickTarget.One(), c.polygon);
    EXPECT_EQ(p.LineRepickTarget.One(), c.line);
  }
}
