/*
 * Checks the DXF writer. BuildDxfText copies a fixed template, changing only the value of its
 * "$HANDSEED" header variable, and inserts the entities before the template's last four lines.
 * Split takes the text apart again and checks that the template around the entities is intact.
 * Entities get running hex handles starting at 000177. WriteDXFFile adds a log line, an atomic
 * write that leaves no stray files, and a refusal that leaves any earlier file unchanged.
 */
#include "dxfexport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "dxftemplate.h"
#include "host_fakes.h"
#include "model_builders.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

using Lines = std::vector<std::string>;

// The template's last four lines, which close the ENTITIES section and the file. Entities go
// directly before them.
const Lines Closing = {"  0", "ENDSEC", "  0", "EOF"};

// The template minus its closing lines; it ends with the ENTITIES section header.
Lines TemplateBody() {
  const Lines& t = DxfTemplateLines();
  return Lines(t.begin(), t.end() - 4);
}

// The value line of the template's "$HANDSEED" variable.
size_t HandSeedLine() {
  const Lines& t = DxfTemplateLines();
  const auto at = std::find(t.begin(), t.end(), "$HANDSEED");
  EXPECT_NE(at, t.end());
  return static_cast<size_t>(at - t.begin()) + 2;
}

struct Exported {
  Lines entities;        // between the template's body and its closing lines
  std::string handSeed;  // the header's next free handle
};

// The seed line is copied back from the template before comparing, so the handle seed is the only
// line allowed to differ.
Exported Split(const std::string& text) {
  Lines all = SplitLines(text);
  const Lines body = TemplateBody();
  EXPECT_GE(all.size(), body.size() + Closing.size());
  Exported e;
  e.handSeed = all[HandSeedLine()];
  all[HandSeedLine()] = body[HandSeedLine()];
  EXPECT_TRUE(std::equal(body.begin(), body.end(), all.begin())) << "template body changed";
  EXPECT_TRUE(std::equal(Closing.begin(), Closing.end(), all.end() - 4)) << "closing lines changed";
  // Whatever lies between the body and the closing lines is the exported entities.
  e.entities = Lines(all.begin() + static_cast<std::ptrdiff_t>(body.size()), all.end() - 4);
  return e;
}

Lines Append(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Entity groups are type (0), handle (5), layer "0" (8) and the X, Y, Z codes 10, 20, 30. Unlike
// the template's "  0", their codes are written without padding.
Lines Point(const char* handle, const char* x, const char* y, const char* z) {
  return {"0", "POINT", "5", handle, "8", "0", "10", x, "20", y, "30", z};
}
Lines Vertex(const char* handle, const char* x, const char* y, const char* z) {
  return {"0", "VERTEX", "5", handle, "8", "0", "10", x, "20", y, "30", z};
}

// 0.1f and 1e-6f are not exact in binary. They are written through double with 15 significant
// digits, as "0.100000001490116" and "9.99999997475243E-7".
Project Triangle() {
  Project p;
  p.Vertices = {{0, 0, 0}, {0.5f, 0, 0.1f}, {-1, 2, 1e-6f}};
  p.HasGeometry = true;
  return p;
}

TEST(DxfExport, TemplateEndsInTheEmptyEntitiesSection) {
  const Lines& t = DxfTemplateLines();
  ASSERT_GE(t.size(), 8u);
  EXPECT_EQ(Lines(t.end() - 8, t.end()),
            (Lines{"  0", "SECTION", "  2", "ENTITIES", "  0", "ENDSEC", "  0", "EOF"}));
}

// Each mode writes the kinds of the one before it plus its own.
TEST(DxfExport, ModesWriteTheirEntitiesWithRunningHandles) {
  Project p = Triangle();
  p.Lines = {Line(0, 2)};
  p.Polygons = {Polygon({0, 1, 2, 0})};
  // Whole-valued coordinates are written without a decimal point ("0", "-1").
  const Lines points = Append(Append(Point("000177", "0", "0", "0"),
                                     Point("000178", "0.5", "0", "0.100000001490116")),
                              Point("000179", "-1", "2", "9.99999997475243E-7"));
  // A LINE carries its start under codes 10/20/30 and its end under 11/21/31.
  const Lines line = {"0",  "LINE", "5",  "00017A", "8",  "0",  "10", "0",  "20", "0", "30",
                      "0",  "11",   "-1", "21",     "2",  "31", "9.99999997475243E-7"};
  // The POLYLINE takes the next handle like any entity, and is a 3D polyline.
  const Lines polyline = Append(
      Append(Append(Append(Append(Lines{"0", "POLYLINE", "5", "00017B", "8", "0", "66", "1", "10", "0.0", "20",
                                        "0.0", "30", "0.0", "70", "8"},
                                  Vertex("00017C", "0", "0", "0")),
                           Vertex("00017D", "0.5", "0", "0.100000001490116")),
                    Vertex("00017E", "-1", "2", "9.99999997475243E-7")),
             Vertex("00017F", "0", "0", "0")),
      Lines{"0", "SEQEND", "5", "000180", "8", "0"});
  const struct {
    DxfExportMode mode;
    Lines entities;
    const char* handSeed;  // one past the last handle written
  } cases[] = {
      {DxfExportMode::Vertices, points, "00017A"},
      {DxfExportMode::VerticesLines, Append(points, line), "00017B"},
      {DxfExportMode::VerticesLinesPolygons, Append(Append(points, line), polyline), "000181"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    std::string text, refusal;
    ASSERT_TRUE(BuildDxfText(p, c.mode, text, refusal)) << refusal;
    const Exported e = Split(text);
    EXPECT_EQ(e.entities, c.entities);
    EXPECT_EQ(e.handSeed, c.handSeed);
    EXPECT_TRUE(text.ends_with("  0\r\nEOF\r\n"));
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // CR LF throughout
  }
}

// Beyond a thousand entities, a handle apart from the running count would
// meet a later one.
TEST(DxfExport, HandlesNeverRepeatAndTheSeedFollowsTheLast) {
  Project p = QuadGrid(20, 20, 150);
  p.Lines = {Line(0, 399)};
  std::string text, refusal;
  ASSERT_TRUE(BuildDxfText(p, DxfExportMode::VerticesLinesPolygons, text, refusal)) << refusal;
  const Exported e = Split(text);
  std::set<unsigned> handles;
  // The entities are code/value pairs, so codes sit at even indices and a "5" code marks a handle
  // value.
  for (size_t i = 0; i + 1 < e.entities.size(); i += 2) {
    if (e.entities[i] != "5") continue;
    const unsigned h = std::stoul(e.entities[i + 1], nullptr, 16);
    EXPECT_TRUE(handles.insert(h).second) << "handle " << e.entities[i + 1] << " repeats";
  }
  // 400 points, a line, and per quad a polyline, five vertices and a seqend.
  EXPECT_EQ(handles.size(), 400u + 1 + 150 * 7);
  // 375 is 0x177, the first handle in every export.
  EXPECT_EQ(*handles.begin(), 375u);
  // Unique handles whose highest is the lowest plus the count minus one leave no gaps.
  EXPECT_EQ(*handles.rbegin(), 375u + handles.size() - 1);
  EXPECT_EQ(std::stoul(e.handSeed, nullptr, 16), *handles.rbegin() + 1);
}

// Writing the same project twice must give identical bytes. Each log line ends with the path
// written.
TEST(DxfExport, WritesAtomicallyLogsAndRepeatsByteForByte) {
  TempFolder dir;
  Project p = Triangle();
  p.Polygons = {Polygon({0, 1, 2, 0})};
  const struct {
    DxfExportMode mode;
    std::string log;
  } cases[] = {
      {DxfExportMode::Vertices, "3 Vertices saved to DXF-File "},
      {DxfExportMode::VerticesLines, "3 Vertices & 0 Lines saved to DXF-File "},
      {DxfExportMode::VerticesLinesPolygons, "3 Vertices & 0 Lines & 1 Polygons saved to DXF-File "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    const std::string first = dir.File("first.dxf"), second = dir.File("second.dxf");
    RecordingLog log;
    std::string error;
    ASSERT_TRUE(WriteDXFFile(p, c.mode, first, log, error)) << error;
    ASSERT_TRUE(WriteDXFFile(p, c.mode, second, log, error)) << error;
    // The "0 Lines" comes from Triangle having no lines.
    EXPECT_EQ(log.lines, (std::vector<std::string>{c.log + first, c.log + second}));
    std::string a, b;
    ASSERT_TRUE(ReadFileBytes(first, a, error));
    ASSERT_TRUE(ReadFileBytes(second, b, error));
    EXPECT_EQ(a, b);
  }
  // No temporary or partial file is left beside the targets.
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"first.dxf", "second.dxf"}));
}

// A refusal names the first bad item the mode would write and leaves any earlier file unchanged.
TEST(DxfExport, RefusesWhatTheModeWritesWhenItHasNoFormAndKeepsTheOldFile) {
  TempFolder dir;
  const std::string file = dir.File("kept.dxf");
  std::string error;
  // "earlier" is the content that every refused write must leave in place.
  ASSERT_TRUE(WriteFileAtomic(file, "earlier", error));
  Project nan = Triangle();
  nan.Vertices[2].Y = INFINITY;
  Project badLine = Triangle();
  badLine.Lines = {Line(0, 3)};
  Project shortLine = Triangle();
  shortLine.Lines = {Line(0, 1)};
  // Removing the second index leaves a line with one vertex.
  shortLine.Lines[0].VertexIdx.pop_back();
  Project badPolygon = Triangle();
  // The first polygon is valid, so the refusal names polygon 1.
  badPolygon.Polygons = {Polygon({0, 1, 2, 0}), Polygon({0, -1, 2, 0})};
  const struct {
    const char* what;
    const Project& p;
    DxfExportMode mode;
    const char* refusal;  // nullptr: the mode does not write the bad item
  } cases[] = {
      {"infinite coordinate", nan, DxfExportMode::Vertices, "vertex 2: a coordinate is not a finite number"},
      {"line past the vertices", badLine, DxfExportMode::VerticesLines,
       "line 0 names vertex 3, which does not exist"},
      {"line past the vertices, points only", badLine, DxfExportMode::Vertices, nullptr},
      {"line with one vertex", shortLine, DxfExportMode::VerticesLinesPolygons, "line 0 does not have two vertices"},
      {"polygon with a negative index", badPolygon, DxfExportMode::VerticesLinesPolygons,
       "polygon 1 names vertex -1, which does not exist"},
      {"polygon, lines only", badPolygon, DxfExportMode::VerticesLines, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingLog log;
    error.clear();
    // Cases the mode accepts write to a separate file, so "kept.dxf" only ever receives refused
    // writes.
    const std::string target = c.refusal ? file : dir.File("fine.dxf");
    EXPECT_EQ(WriteDXFFile(c.p, c.mode, target, log, error), c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_EQ(error, c.refusal);
      // Nothing is logged for a refused write.
      EXPECT_TRUE(log.lines.empty());
    }
  }
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(file, bytes, error));
  EXPECT_EQ(bytes, "earlier");

  RecordingLog log;
  // A missing folder makes the write itself fail, with its own error prefix and no log line.
  EXPECT_FALSE(WriteDXFFile(Triangle(), DxfExportMode::Vertices, dir.File("no/folder.dxf"), log, error));
  EXPECT_TRUE(error.starts_with("DXF-File not written: ")) << error;
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
