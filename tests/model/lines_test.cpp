/*
 * Tests the line functions of lines.h on small projects built by WithLines, where line i carries
 * the tag i, so Tags shows which lines remain and in what order. The tests cover row text,
 * deleting by row, and the one-step undo snapshot together with its Fits check against changes
 * made elsewhere.
 */
#include "lines.h"

#include <gtest/gtest.h>

#include "model_builders.h"

namespace {

// Line i runs from vertex i to vertex i + 1 and is tagged by its R value.
Project WithLines(int count) {
  Project p;
  // One vertex more than lines, so the last line's end, count, exists.
  p.Vertices.resize(count + 1);
  p.Lines = Tagged(count, [](int i) { return Line(i, i + 1); });
  return p;
}

std::vector<float> Tags(const Project& p) { return Tags(p.Lines); }

TEST(LineRowText, ShowsIndexAndEnds) {
  struct Case {
    int index;
    std::vector<int32_t> ends;
    const char* row;
  };
  // The index is left-aligned in three characters and cut to its first three digits, so 1234 shows
  // "123". It is followed by ":  " and the ends joined by commas.
  const Case cases[] = {
      {0, {3, 4}, "0  :  3,4"},
      {12, {100, 7}, "12 :  100,7"},
      {1234, {1, 2}, "123:  1,2"},
      {1, {5}, "1  :  5"},  // a short record shows what it has
  };
  for (const Case& c : cases) {
    ObjectData line;
    line.VertexIdx = c.ends;
    EXPECT_EQ(LineRowText(c.index, line), c.row);
  }
  EXPECT_EQ(FillLineList(WithLines(2)), (std::vector<std::string>{"0  :  0,1", "1  :  1,2"}));
}

TEST(DeleteLines, RemovesTheRowsGivenAndKeepsTheOrder) {
  struct Case {
    const char* name;
    int lines;
    std::vector<int> remove;
    std::vector<float> after;
  };
  // Rows out of range, such as 9 and -1, are ignored, and a repeated row counts once, so {2, 0, 2,
  // 9, -1} on three lines removes two. The return value is the number removed. Every deletion here
  // clears the selection and changes the line revision.
  const Case cases[] = {
      {"rows 1 and 2 of four leave 0 and 3", 4, {1, 2}, {0, 3}},
      {"unsorted, repeated and foreign rows", 3, {2, 0, 2, 9, -1}, {1}},
      {"all", 2, {0, 1}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project p = WithLines(c.lines);
    p.SelectedLine = 0;
    const uint64_t revision = p.KindRevision(ObjectKind::Line);
    EXPECT_EQ(DeleteLines(p, c.remove), c.lines - static_cast<int>(c.after.size()));
    EXPECT_EQ(Tags(p), c.after);
    EXPECT_EQ(p.SelectedLine, NoSelection);
    EXPECT_NE(p.KindRevision(ObjectKind::Line), revision);
  }
  Project p = WithLines(1);
  p.SelectedLine = 0;
  // Row 1 does not exist on a one-line project, so nothing is removed and the selection stays.
  DeleteLine(p, 1);
  EXPECT_EQ(p.LineCount(), 1);
  EXPECT_EQ(p.SelectedLine, 0);
}

TEST(LineUndo, RestoresTheLinesAsTheyWereOnlyWhileTheModelFits) {
  Project p = WithLines(3);
  p.Lines[1].Selected = 1;
  ObjectSnapshot undo = SnapshotLines(p);
  DeleteLines(p, {0, 1, 2});
  undo.Stamp.Seal(p);  // the dialog's own removal
  ASSERT_TRUE(undo.Fits(p));
  // The lines come back in their old order, but with Selected cleared. The stamp is released, so a
  // second restore refuses.
  ASSERT_TRUE(RestoreLines(p, undo));
  EXPECT_EQ(Tags(p), (std::vector<float>{0, 1, 2}));
  EXPECT_EQ(p.Lines[1].Selected, 0);
  EXPECT_FALSE(undo.Stamp.Held);
  EXPECT_FALSE(RestoreLines(p, undo));  // one step only

  // A change made elsewhere, such as a vertex that went, refuses the copy.
  undo = SnapshotLines(p);
  p.Lines.clear();
  p.Vertices.pop_back();
  // Reporting the vertex removal changes the vertex revision, and that change is what makes Fits
  // fail.
  ObjectsCut(p, ObjectKind::Vertex, p.VertexCount());
  EXPECT_FALSE(undo.Fits(p));
  EXPECT_FALSE(RestoreLines(p, undo));
  EXPECT_TRUE(p.Lines.empty());
}

TEST(LineUndo, RefusesEndsBeyondTheVertices) {
  Project p = WithLines(2);
  ObjectSnapshot undo = SnapshotLines(p);
  p.Vertices.pop_back();  // behind the revision's back
  EXPECT_FALSE(RestoreLines(p, undo));
  EXPECT_EQ(p.LineCount(), 2);
}

}  // namespace
