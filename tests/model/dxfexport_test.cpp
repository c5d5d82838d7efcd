#include "dxfexport.h"

#include <gtest/gtest.h>

#include <cmath>

#include "dxftemplate.h"
#include "host_fakes.h"
#include "model_builders.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

using Lines = std::vector<std::string>;

const Lines Closing = {"  0", "ENDSEC", "  0", "EOF"};

Lines TemplateBody() {
  const Lines& t = DxfTemplateLines();
  return Lines(t.begin(), t.end() - 4);
}

// The entity lines between the template's body and its closing lines.
Lines Entities(const std::string& text) {
  Lines all = SplitLines(text);
  const Lines body = TemplateBody();
  EXPECT_GE(all.size(), body.size() + Closing.size());
  EXPECT_TRUE(std::equal(body.begin(), body.end(), all.begin())) << "template body changed";
  EXPECT_TRUE(std::equal(Closing.begin(), Closing.end(), all.end() - 4)) << "closing lines changed";
  return Lines(all.begin() + static_cast<std::ptrdiff_t>(body.size()), all.end() - 4);
}

Lines Append(Lines a, const Lines& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Lines Point(const char* handle, const char* x, const char* y, const char* z) {
  return {"0", "POINT", "5", handle, "8", "0", "10", x, "20", y, "30", z};
}
Lines Vertex(const char* handle, const char* x, const char* y, const char* z) {
  return {"0", "VERTEX", "5", handle, "8", "0", "10", x, "20", y, "30", z};
}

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

TEST(DxfExport, ModesWriteTheirEntitiesWithRunningHandles) {
  Project p = Triangle();
  p.Lines = {Line(0, 2)};
  p.Polygons = {Polygon({0, 1, 2, 0})};
  const Lines points = Append(Append(Point("000177", "0", "0", "0"),
                                     Point("000178", "0.5", "0", "0.100000001490116")),
                              Point("000179", "-1", "2", "9.99999997475243E-7"));
  const Lines line = {"0",  "LINE", "5",  "00017A", "8",  "0",  "10", "0",  "20", "0", "30",
                      "0",  "11",   "-1", "21",     "2",  "31", "9.99999997475243E-7"};
  // The POLYLINE takes the count plus 1000 (0x17B + 1000 = 0x563); the count
  // still moves on by one for it.
  const Lines polyline = Append(
      Append(Append(Append(Append(Lines{"0", "POLYLINE", "5", "000563", "8", "0", "66", "1", "10", "0.0", "20",
                                        "0.0", "30", "0.0"},
                                  Vertex("00017C", "0", "0", "0")),
                           Vertex("00017D", "0.5", "0", "0.100000001490116")),
                    Vertex("00017E", "-1", "2", "9.99999997475243E-7")),
             Vertex("00017F", "0", "0", "0")),
      Lines{"0", "SEQEND", "5", "000180", "8", "0"});
  const struct {
    DxfExportMode mode;
    Lines entities;
  } cases[] = {
      {DxfExportMode::Vertices, points},
      {DxfExportMode::VerticesLines, Append(points, line)},
      {DxfExportMode::VerticesLinesPolygons, Append(Append(points, line), polyline)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    std::string text, refusal;
    ASSERT_TRUE(BuildDxfText(p, c.mode, text, refusal)) << refusal;
    EXPECT_EQ(Entities(text), c.entities);
    EXPECT_TRUE(text.ends_with("  0\r\nEOF\r\n"));
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);  // CR LF throughout
  }
}

TEST(DxfExport, PolylineHandleFollowsTheCountWithoutLines) {
  Project p;
  for (int i = 0; i < 10; ++i) p.Vertices.push_back({static_cast<float>(i), 0, 0});
  p.Polygons = {Polygon({0, 1, 2, 0}), Polygon({3, 4, 5, 3})};
  std::string text, refusal;
  ASSERT_TRUE(BuildDxfText(p, DxfExportMode::VerticesLinesPolygons, text, refusal)) << refusal;
  const Lines e = Entities(text);
  // 10 POINTs (000177..000180), then the first POLYLINE at 385 + 1000.
  ASSERT_GT(e.size(), 10 * 12 + 4u);
  EXPECT_EQ(e[10 * 12 + 1], "POLYLINE");
  EXPECT_EQ(e[10 * 12 + 3], "000569");
  const size_t firstVertex = 10 * 12 + 14;
  EXPECT_EQ(e[firstVertex + 1], "VERTEX");
  EXPECT_EQ(e[firstVertex + 3], "000182");
  const size_t seqend = firstVertex + 4 * 12;
  EXPECT_EQ(e[seqend + 1], "SEQEND");
  EXPECT_EQ(e[seqend + 3], "000186");  // the one after the last VERTEX, 000185
  // The second polyline: count 0x187 = 391, handle 1391.
  EXPECT_EQ(e[seqend + 6 + 3], "00056F");
}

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
    EXPECT_EQ(log.lines, (std::vector<std::string>{c.log + first, c.log + second}));
    std::string a, b;
    ASSERT_TRUE(ReadFileBytes(first, a, error));
    ASSERT_TRUE(ReadFileBytes(second, b, error));
    EXPECT_EQ(a, b);
  }
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"first.dxf", "second.dxf"}));
}

TEST(DxfExport, RefusesWhatTheModeWritesWhenItHasNoFormAndKeepsTheOldFile) {
  TempFolder dir;
  const std::string file = dir.File("kept.dxf");
  std::string error;
  ASSERT_TRUE(WriteFileAtomic(file, "earlier", error));
  Project nan = Triangle();
  nan.Vertices[2].Y = INFINITY;
  Project badLine = Triangle();
  badLine.Lines = {Line(0, 3)};
  Project shortLine = Triangle();
  shortLine.Lines = {Line(0, 1)};
  shortLine.Lines[0].VertexIdx.pop_back();
  Project badPolygon = Triangle();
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
    const std::string target = c.refusal ? file : dir.File("fine.dxf");
    EXPECT_EQ(WriteDXFFile(c.p, c.mode, target, log, error), c.refusal == nullptr);
    if (c.refusal) {
      EXPECT_EQ(error, c.refusal);
      EXPECT_TRUE(log.lines.empty());
    }
  }
  std::string bytes;
  ASSERT_TRUE(ReadFileBytes(file, bytes, error));
  EXPECT_EQ(bytes, "earlier");

  RecordingLog log;
  EXPECT_FALSE(WriteDXFFile(Triangle(), DxfExportMode::Vertices, dir.File("no/folder.dxf"), log, error));
  EXPECT_TRUE(error.starts_with("DXF-File not written: ")) << error;
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
