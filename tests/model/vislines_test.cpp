/*
 * Checks that CreateVisualizationLines links the project's vertices into a closed chain of line
 * objects in Project::VisLines, and that ConvertVisualizationLines moves that chain onto the end
 * of Project::Lines. The first test goes through a picker callback and the log. The second builds
 * the chain, clears the log, then converts, so only the conversion's messages and the revision
 * change of the line kind are checked.
 */
#include <gtest/gtest.h>

#include "host_fakes.h"
#include "vislines.h"

namespace {

// Reduces each line to its first two vertex indices so a whole chain compares as one vector; at()
// makes a line with fewer than two indices throw instead of reading past its end.
std::vector<std::pair<int, int>> Ends(const std::vector<ObjectData>& lines) {
  std::vector<std::pair<int, int>> out;
  for (const auto& l : lines) out.emplace_back(l.VertexIdx.at(0), l.VertexIdx.at(1));
  return out;
}

TEST(VisualizationLines, ChainOverTheVertexOrder) {
  const struct {
    int vertices;
    std::vector<std::pair<int, int>> ends;
  } cases[] = {{3, {{0, 1}, {1, 2}, {2, 0}}}, {1, {{0, 0}}}, {0, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vertices);
    Project p;
    p.Vertices.assign(c.vertices, VertexData{0, 0, 0, 0, 1});
    p.LineColorR = 0.2f;
    RecordingLog log;
    bool picked = false;
    CreateVisualizationLines(p, log, [&] { picked = true; });
    EXPECT_TRUE(picked);
    EXPECT_EQ(Ends(p.VisLines), c.ends);
    for (const auto& l : p.VisLines) {
      EXPECT_EQ(l.ObjectType, ObjectTypeLine);
      EXPECT_EQ(l.R, 0.2f);
    }
    // No vertex is left selected once the chain has been made.
    for (const auto& v : p.Vertices) EXPECT_EQ(v.Selected, 0);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Creating subsequent lines:", "Pick color !",
                                                   std::to_string(c.vertices) + " subsequent Lines created"}));
  }
}

TEST(VisualizationLines, ConvertAppendsLinesAndEmptiesTheChain) {
  Project p;
  p.Vertices.resize(3);
  p.Lines.resize(2);
  for (auto& l : p.Lines) l.VertexIdx = {0, 1};
  RecordingLog log;
  CreateVisualizationLines(p, log);
  // Clearing the log here leaves only the conversion's messages for the final check.
  log.lines.clear();
  const auto revision = p.KindRevision(ObjectKind::Line);
  ConvertVisualizationLines(p, log);
  EXPECT_TRUE(p.VisLines.empty());
  ASSERT_EQ(p.LineCount(), 5);
  // Two existing lines plus the three of the chain 0-1, 1-2, 2-0 give five; Lines[4] is the
  // closing 2-0 line.
  EXPECT_EQ(p.Lines[4].VertexIdx, (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(p.Lines[2].ObjectType, ObjectTypeLine);
  EXPECT_NE(p.KindRevision(ObjectKind::Line), revision);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"Subsequent Lines removed",
                                                 "Converted visualization lines to 3DO lines"}));
}

}  // namespace
