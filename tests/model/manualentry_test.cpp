/*
 * Tests typed vertex entry. ManualEntryModeOf chooses the mode from the project's repick flags,
 * and AddTypedVertex takes one typed text per call, with the caller carrying count between calls,
 * and returns an outcome plus the prompt for the next number. TypeAll feeds a script of texts,
 * checking each outcome, and checks the prompt only where the outcome is Next. The tests cover a
 * new polygon, repicking a polygon's corners, and repicking a line's two ends.
 */
#include <gtest/gtest.h>

#include "manualentry.h"
#include "model_builders.h"

namespace {

using Outcome = ManualEntryStep::Outcome;

// One typed text with the outcome it must give.
struct Typed {
  const char* text;
  Outcome outcome;
  const char* prompt;  // after a stored number
};

void TypeAll(Project& p, ManualEntryMode mode, int& count, const std::vector<Typed>& steps) {
  for (const Typed& t : steps) {
    SCOPED_TRACE(t.text);
    const ManualEntryStep step = AddTypedVertex(p, mode, count, t.text);
    EXPECT_EQ(step.outcome, t.outcome);
    if (t.outcome == Outcome::Next) {
      EXPECT_EQ(step.Prompt, t.prompt);
    }
  }
}

TEST(ManualEntry, ModeFollowsTheRepickFlags) {
  Project p;
  EXPECT_EQ(ManualEntryModeOf(p), ManualEntryMode::NewPolygon);
  p.LineRepickMode = -1;
  EXPECT_EQ(ManualEntryModeOf(p), ManualEntryMode::LineRepick);
  p.PolygonRepickMode = -1;
  // With both flags set, PolygonRepick takes precedence over LineRepick.
  EXPECT_EQ(ManualEntryModeOf(p), ManualEntryMode::PolygonRepick);
}

TEST(ManualEntry, NewPolygonCollectsNumbersAndRefusesNonVertices) {
  Project p = WithVertices(std::vector<VertexData>(5));
  int count = 0;
  // Valid numbers run from 0 to VertexCount - 1, and blanks around a number are accepted. Any
  // other text, empty text included, is NotANumber. The prompt counts vertices from 1.
  TypeAll(p, ManualEntryMode::NewPolygon, count,
          {{"0", Outcome::Next, "Vertex No. 2 = "},
           {"5", Outcome::NotAVertex, ""},  // equal to VertexCount
           {"-1", Outcome::NotAVertex, ""},
           {"x1", Outcome::NotANumber, ""},
           {"", Outcome::NotANumber, ""},
           {" 1 ", Outcome::Next, "Vertex No. 3 = "},
           {"1", Outcome::Next, "Vertex No. 4 = "}});  // a repeat is taken
  // Refused texts leave PickList unchanged, so three numbers were stored.
  EXPECT_EQ(p.PickList, (std::vector<int32_t>{0, 1, 1}));
  EXPECT_TRUE(CanCloseTypedPolygon(p));
  EXPECT_EQ(AddTypedVertex(p, ManualEntryMode::NewPolygon, count, "4").outcome, Outcome::Next);
  // A fifth number closes the four: it is not used.
  const ManualEntryStep fifth = AddTypedVertex(p, ManualEntryMode::NewPolygon, count, "2");
  EXPECT_EQ(fifth.outcome, Outcome::ClosePolygon);
  EXPECT_EQ(fifth.Message, TooManyCornersMessage);
  EXPECT_EQ(p.PickList, (std::vector<int32_t>{0, 1, 1, 4}));
  // Closing resets count to 0 for the next polygon.
  EXPECT_EQ(count, 0);

  Project two = WithVertices(std::vector<VertexData>(3));
  two.PickList = {0, 1};
  // Two picks are too few to close a polygon.
  EXPECT_FALSE(CanCloseTypedPolygon(two));
}

TEST(ManualEntry, PolygonRepickWritesEachCornerAndKeepsTheLoopClosed) {
  Project p = WithVertices(std::vector<VertexData>(8));
  ObjectData tri;
  tri.VertexIdx = {0, 1, 2, 0};
  p.Polygons = {tri};
  p.PolygonRepickTarget.SetOne(0);
  int count = 0;
  // Each accepted number is written into the target polygon at once. The first corner also
  // replaces the closing copy at the end, so the loop stays closed after every step.
  TypeAll(p, ManualEntryMode::PolygonRepick, count, {{"5", Outcome::Next, "Vertex No. 2 = "}});
  // Cancelled here, the polygon is still a closed loop.
  EXPECT_EQ(p.Polygons[0].VertexIdx, (std::vector<int32_t>{5, 1, 2, 5}));
  TypeAll(p, ManualEntryMode::PolygonRepick, count,
          {{"8", Outcome::NotAVertex, ""}, {"6", Outcome::Next, "Vertex No. 3 = "}, {"7", Outcome::Done, ""}});
  EXPECT_EQ(p.Polygons[0].VertexIdx, (std::vector<int32_t>{5, 6, 7, 5}));
  EXPECT_TRUE(p.PickList.empty());

  // The polygon went meanwhile: nothing stored.
  p.PolygonRepickTarget.SetOne(3);
  count = 0;
  // Target 3 names no polygon, so the step ends with Done and writes nothing.
  EXPECT_EQ(AddTypedVertex(p, ManualEntryMode::PolygonRepick, count, "1").outcome, Outcome::Done);
  EXPECT_EQ(p.Polygons[0].VertexIdx, (std::vector<int32_t>{5, 6, 7, 5}));
}

TEST(ManualEntry, LineRepickTakesTwoEnds) {
  Project p = WithVertices(std::vector<VertexData>(10));
  ObjectData line;
  line.VertexIdx = {0, 1};
  p.Lines = {line};
  p.LineRepickTarget.SetOne(0);
  int count = 0;
  // Each end is written as it is typed, and the second end finishes with Done.
  TypeAll(p, ManualEntryMode::LineRepick, count,
          {{"8", Outcome::Next, "Vertex No. 2 = "}, {"9", Outcome::Done, ""}});
  EXPECT_EQ(p.Lines[0].VertexIdx, (std::vector<int32_t>{8, 9}));
  p.LineRepickTarget.Clear();
  count = 0;
  // With no target set, the step ends with Done and the line is unchanged.
  EXPECT_EQ(AddTypedVertex(p, ManualEntryMode::LineRepick, count, "3").outcome, Outcome::Done);
  EXPECT_EQ(p.Lines[0].VertexIdx, (std::vector<int32_t>{8, 9}));
}

}  // namespace
