/*
 * Checks the Vertex Text and 3DO Text formats end to end: the exact bytes each writer produces,
 * bit-exact round trips of awkward float values, also under a German locale, and how each reader
 * handles a first load, an addition to existing geometry after an offset question, and a declined
 * question. Broken and hostile files must be refused with one message naming the line, before any
 * offset question, with the model, log and file as they were. Writers must refuse models they
 * could not read back, leaving the old file.
 */
#include "textformats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <clocale>
#include <cmath>
#include <limits>

#include "host_fakes.h"
#include "hostile_files.h"
#include "model_builders.h"
#include "numtext.h"
#include "plain_files.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

const std::string VertexHeader =
    "============ Vertex Definition for 3DO ==============\r\n"
    "    Following the Keyword \"VertexXYZ\" are blocks\r\n"
    "  of Data X,Y,Z, each block preceeded by a blank line\r\n"
    "=====================================================\r\n"
    "VertexXYZ\r\n";

// Everything a reader may change, as text, so a refused read can be shown to
// have changed nothing.
std::string Dump(const Project& p) {
  std::string s = "geometry " + std::to_string(p.HasGeometry) + std::to_string(p.GeometryShown) + " rev " +
                  std::to_string(p.Revision) + "\n";
  for (const VertexData& v : p.Vertices)
    s += "v " + FormatGeneral(v.X) + " " + FormatGeneral(v.Y) + " " + FormatGeneral(v.Z) + "\n";
  for (const ObjectData& o : p.Polygons) {
    s += "p";
    for (const int32_t i : o.VertexIdx) s += " " + FormatInt(i);
    s += " c " + FormatGeneral(o.R) + " " + FormatGeneral(o.G) + " " + FormatGeneral(o.B) + "\n";
  }
  // The box values are dumped because a load updates them; the vertex text tests see MinX and MaxX
  // change.
  s += "lines " + FormatInt(p.LineCount()) + " box " + FormatGeneral(p.MinX) + " " + FormatGeneral(p.MaxX) + " " +
       FormatGeneral(p.CenterZ) + "\n";
  return s;
}

// HasGeometry is set only when vertices were given, and a project that has it makes the readers
// treat a load as an addition and ask for an offset.
Project WithGeometry(Coords coords) {
  Project p;
  for (const auto& c : coords) p.Vertices.push_back({c[0], c[1], c[2]});
  p.HasGeometry = !p.Vertices.empty();
  return p;
}

using ReaderFn = ImportOutcome (*)(Project&, const std::string&, ImportHost&);
using WriterFn = bool (*)(const Project&, const std::string&, LogSink&, std::string&);

// Names a format and holds its writer and reader; a reader fills the project from the path, asking
// the host for an offset and reporting to it, and a writer takes the model, the path, a log and an
// error string filled on refusal.
struct Format {
  const char* name;
  WriterFn write;
  ReaderFn read;
};
// Pairs each writer with the reader of the same format, so the shared tests run over both.
const Format Formats[] = {
    {"vertex text", WriteVertexTextFile, ReadVertexTextFile},
    {"3DO text", Write3DOTextFile, Read3DOTextFile},
};

TEST(VertexTextFile, WritesHeaderThenOneBlockPerVertex) {
  TempFolder dir;
  Project p = WithGeometry({{1, 0.5f, -2}, {0.1f, 1e-6f, 123456789.f}});
  RecordingLog log;
  std::string error;
  const std::string file = dir.File("two.vtx");
  ASSERT_TRUE(WriteVertexTextFile(p, file, log, error)) << error;
  // Each float is printed as a double with 15 significant digits: 0.1f is 0.100000001490116, 1e-6f
  // comes out as 9.99999997475243E-7 with a capital E, and 123456789.f, stored as 123456792, is
  // printed as that integer. Every line, the last too, ends with CRLF.
  EXPECT_EQ(Slurp(file), VertexHeader +
                            "\r\n1\r\n0.5\r\n-2\r\n"
                            "\r\n0.100000001490116\r\n9.99999997475243E-7\r\n123456792\r\n");
  // The log gets one line, with the vertex count and the path.
  EXPECT_EQ(log.lines, std::vector<std::string>{"2 Vertices saved to file " + file});
}

TEST(ThreeDOTextFile, WritesVerticesThenPolygonsThenTheEndLine) {
  TempFolder dir;
  Project p = WithGeometry({{0, 0, 0}, {1.5f, 0, 0}, {0, 2, -1}, {1, 1, 1}});
  p.Polygons = {Polygon({0, 1, 2, 0}), Polygon({3, 2, 1, 0, 3})};
  RecordingLog log;
  std::string error;
  const std::string file = dir.File("quad.txt");
  ASSERT_TRUE(Write3DOTextFile(p, file, log, error)) << error;
  // Each polygon line is "v", the corner count, -80808080 and the corner indices each followed by
  // a space; the closing repeat of the first index is not written, so loop {0, 1, 2, 0} becomes "v
  // 3 -80808080 0 1 2 ". The file ends with "v -1".
  EXPECT_EQ(Slurp(file),
            "# 3DO Export\r\n4\r\np 0 0 0\r\np 1.5 0 0\r\np 0 2 -1\r\np 1 1 1\r\n"
            "v 3 -80808080 0 1 2 \r\nv 4 -80808080 3 2 1 0 \r\nv -1\r\n");
  EXPECT_EQ(log.lines, std::vector<std::string>{"Data saved to 3DO Text file " + file});
}

// Values at the edges of general notation: tiny, huge, exponent boundaries,
// and ones that need all 15 digits.
const float RoundTripValues[] = {
    0.1f, 1.0f / 3, -2.5e-7f, 1e-5f, 9.99999e-6f, 123456.789f, 16777217.0f, 1e15f, 9.9999e14f,
    std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
    std::numeric_limits<float>::denorm_min(), -7.006e-44f, 0};

Project RoundTripModel() {
  Project p;
  const size_t n = std::size(RoundTripValues);
  // Vertex i uses value i for X, minus value i + 1 for Y and value i + 5 for Z, wrapping over the
  // 14 values, so every value appears in every coordinate; vertex 13 gets X = 0, Y = -0.1f and Z =
  // 9.99999e-6f.
  for (size_t i = 0; i < n; ++i)
    // 0 - v, not -v: a negative zero comes back as zero, equal but not bit-equal.
    p.Vertices.push_back({RoundTripValues[i], 0 - RoundTripValues[(i + 1) % n], RoundTripValues[(i + 5) % n]});
  // Only the 3DO format carries these polygons.
  p.Polygons = {Polygon({0, 1, 2, 0}), Polygon({5, 4, 3, 2, 5})};
  return p;
}

void ExpectRoundTrip(const Format& f, const TempFolder& dir) {
  SCOPED_TRACE(f.name);
  const Project original = RoundTripModel();
  const std::string file = dir.File(std::string(f.name) + ".out");
  RecordingLog log;
  std::string error;
  ASSERT_TRUE(f.write(original, file, log, error)) << error;
  // A fresh project has no geometry, so the read is a first load and asks no offset question.
  Project back;
  ScriptedImportHost host;
  ASSERT_EQ(f.read(back, file, host), ImportOutcome::Done) << (host.errors.empty() ? "" : host.errors[0]);
  ASSERT_EQ(back.VertexCount(), original.VertexCount());
  for (int i = 0; i < original.VertexCount(); ++i) {
    const VertexData &a = original.Vertices[i], &b = back.Vertices[i];
    // Bit patterns are compared rather than values, so a value that compares equal but is stored
    // differently counts as a failure.
    EXPECT_EQ(std::bit_cast<uint32_t>(a.X), std::bit_cast<uint32_t>(b.X)) << "vertex " << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.Y), std::bit_cast<uint32_t>(b.Y)) << "vertex " << i;
    EXPECT_EQ(std::bit_cast<uint32_t>(a.Z), std::bit_cast<uint32_t>(b.Z)) << "vertex " << i;
  }
  // The vertex text format has no polygons, so only the 3DO read is compared for them.
  if (f.read == Read3DOTextFile) {
    EXPECT_EQ(Refs(back.Polygons), Refs(original.Polygons));
  }
  // Written again, the file is the same.
  const std::string again = dir.File(std::string(f.name) + ".again");
  ASSERT_TRUE(f.write(back, again, log, error)) << error;
  const std::string first = Slurp(file);
  // A non-empty first file keeps the comparison from passing on two empty files.
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(Slurp(again), first);
}

TEST(TextFormats, RoundTripKeepsCoordinatesBitForBit) {
  TempFolder dir;
  for (const Format& f : Formats) ExpectRoundTrip(f, dir);
}

// Qt sets the process locale from the environment; the files must not follow it.
TEST(TextFormats, RoundTripUnderAGermanLocale) {
  // The returned string is copied because a later setlocale call may overwrite it.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  TempFolder dir;
  // Only the 3DO text format is run under this locale.
  ExpectRoundTrip(Formats[1], dir);
  // An ASSERT failing inside ExpectRoundTrip returns only from that helper, so this restore still
  // runs.
  std::setlocale(LC_ALL, previous.c_str());
}

TEST(VertexTextFile, FirstLoadTakesOneVertexPerEmptyLineAndLogs) {
  TempFolder dir;
  const std::string file = dir.File("three.vtx");
  // The blocks use CRLF, LF and lone CR line ends, the third has spaces around its numbers and the
  // file ends without a line end, and all of it is read.
  ASSERT_TRUE(Put(file, VertexHeader + "\r\n1\r\n2\r\n3\r\n\n-2\n0\n5\n\r4 \r 1\r5"));
  Project p;
  ScriptedImportHost host;
  ASSERT_EQ(ReadVertexTextFile(p, file, host), ImportOutcome::Done);
  EXPECT_EQ(CoordsOf(p), (Coords{{1, 2, 3}, {-2, 0, 5}, {4, 1, 5}}));
  EXPECT_EQ(host.offsetAsked, 0);  // nothing to offset against
  EXPECT_EQ(host.log, std::vector<std::string>{"3 Vertices loaded from file " + file});
  EXPECT_TRUE(p.HasGeometry);
  EXPECT_EQ(p.KindRevision(ObjectKind::Vertex), 1u);
  // The box follows the loaded X values -2 to 4, and CenterY is 1, the middle of the Y values 0 to
  // 2.
  EXPECT_EQ(p.MinX, -2);
  EXPECT_EQ(p.MaxX, 4);
  EXPECT_EQ(p.CenterY, 1);
  // Loaded vertices come in unselected.
  for (const VertexData& v : p.Vertices) EXPECT_EQ(v.Selected, 0);
}

TEST(VertexTextFile, AddingAsksForTheOffsetAndMovesTheNewVertices) {
  TempFolder dir;
  const std::string file = dir.File("one.vtx");
  ASSERT_TRUE(Put(file, VertexHeader + "\r\n1\r\n2\r\n3\r\n"));
  Project p = WithGeometry({{0, 0, 0}});
  ScriptedImportHost host;
  host.offset[0] = 10;
  host.offset[2] = -0.5f;
  ASSERT_EQ(ReadVertexTextFile(p, file, host), ImportOutcome::Done);
  EXPECT_EQ(host.offsetAsked, 1);
  // The offset (10, 0, -0.5) moves only the new vertex, (1, 2, 3) to (11, 2, 2.5); the existing
  // one stays at the origin.
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {11, 2, 2.5f}}));
  EXPECT_EQ(host.log, std::vector<std::string>{"1 additional Vertices added from file " + file});
  // MaxX grows to the moved vertex.
  EXPECT_EQ(p.MaxX, 11);
}

TEST(TextFormats, CancelledOffsetChangesNothingAndLogsNothing) {
  TempFolder dir;
  Project source = WithGeometry({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}});
  source.Polygons = {Polygon({0, 1, 2, 0})};
  for (const Format& f : Formats) {
    SCOPED_TRACE(f.name);
    // One file name serves both formats, each writer overwriting it in turn.
    const std::string file = dir.File("source");
    RecordingLog written;
    std::string error;
    ASSERT_TRUE(f.write(source, file, written, error));
    Project p = WithGeometry({{0, 0, 0}});
    const std::string before = Dump(p);
    ScriptedImportHost host;
    // The host declines the offset question, which the read must ask because p already has
    // geometry.
    host.acceptOffset = false;
    EXPECT_EQ(f.read(p, file, host), ImportOutcome::Cancelled);
    EXPECT_EQ(host.offsetAsked, 1);
    EXPECT_EQ(Dump(p), before);
    EXPECT_TRUE(host.log.empty());
  }
}

TEST(ThreeDOTextFile, ExampleTriangleReadsIntoEmptyAndExistingModels) {
  TempFolder dir;
  std::string text = "# 3DO Export\r\n10\r\n";
  for (int i = 0; i < 10; ++i) text += "p " + FormatInt(i) + " 0 0\r\n";
  // The polygon line names vertices 4, 7 and 9 of the ten.
  text += "v 3 -80808080 4 7 9 \r\nv -1\r\n";
  const std::string file = dir.File("triangle.txt");
  ASSERT_TRUE(Put(file, text));

  Project empty;
  ScriptedImportHost host;
  ASSERT_EQ(Read3DOTextFile(empty, file, host), ImportOutcome::Done);
  // The reader closes the loop by repeating the first index.
  EXPECT_EQ(Refs(empty.Polygons), (std::vector<std::vector<int32_t>>{{4, 7, 9, 4}}));
  EXPECT_EQ(host.log, (std::vector<std::string>{"10 Vertices loaded from file " + file,
                                                "1 Polygons loaded from file " + file}));
  EXPECT_TRUE(empty.GeometryShown);
  const ObjectData& t = empty.Polygons[0];
  EXPECT_EQ(t.TextureIdx, NoTexture);
  EXPECT_EQ(t.ObjectType, 0);
  // A read polygon is untextured with type 0 and gets a colour whose channels each lie in [0, 1).
  for (const float c : {t.R, t.G, t.B}) {
    EXPECT_GE(c, 0.f);
    EXPECT_LT(c, 1.f);
  }

  ScriptedImportHost adding;
  ASSERT_EQ(Read3DOTextFile(empty, file, adding), ImportOutcome::Done);
  EXPECT_EQ(adding.offsetAsked, 1);
  EXPECT_EQ(empty.VertexCount(), 20);
  // On adding, corner indices are shifted by the ten existing vertices: 4, 7, 9 become 14, 17, 19.
  EXPECT_EQ(Refs(empty.Polygons)[1], (std::vector<int32_t>{14, 17, 19, 14}));
  EXPECT_EQ(adding.log, (std::vector<std::string>{"10 additional Vertices added from file " + file,
                                                  "1 new Polygons added from file " + file}));
}

TEST(ThreeDOTextFile, ManyCornersAndAMissingEndLineAreRead) {
  TempFolder dir;
  // 12 corners written and read back; 120 corners, beyond the old reader's
  // room for 98, read as well; without "v -1" the file is read to its end.
  Project p;
  std::vector<int32_t> twelve, many;
  for (int i = 0; i < 120; ++i) p.Vertices.push_back({static_cast<float>(i), 0, 0});
  for (int i = 0; i < 12; ++i) twelve.push_back(i);
  twelve.push_back(0);
  for (int i = 0; i < 120; ++i) many.push_back(i);
  many.push_back(0);
  p.Polygons = {Polygon(twelve), Polygon(many)};
  std::string text, refusal;
  // Build3DOText produces the file text in memory, or returns false with a refusal text.
  ASSERT_TRUE(Build3DOText(p, text, refusal)) << refusal;
  EXPECT_NE(text.find("\r\nv 12 -80808080 0 1 2 3 4 5 6 7 8 9 10 11 \r\n"), std::string::npos);
  ASSERT_TRUE(text.ends_with("\r\nv -1\r\n"));
  // The six characters "v -1\r\n" are cut to drop the end line.
  text.resize(text.size() - 6);
  const std::string file = dir.File("many.txt");
  ASSERT_TRUE(Put(file, text));
  Project back;
  ScriptedImportHost host;
  ASSERT_EQ(Read3DOTextFile(back, file, host), ImportOutcome::Done) << host.errors.at(0);
  EXPECT_EQ(Refs(back.Polygons), Refs(p.Polygons));
  // Twelve corners plus the closing repeat make 13 entries.
  EXPECT_EQ(back.Polygons[0].NumVerts(), 13);
}

// Broken files: each refused with a message naming the line, the model as it was.
TEST(TextFormats, BrokenFilesAreRefusedAndChangeNothing) {
  const std::string p3 = "# 3DO Export\r\n3\r\np 0 0 0\r\np 1 0 0\r\np 0 1 0\r\n";
  const struct {
    const char* what;
    ReaderFn read;
    std::string text;
    const char* message;  // a plain message box, else an error naming the line
    int line;
  } cases[] = {
      {"not a vertex text file", ReadVertexTextFile, "VertexXYZ\r\n\r\n1\r\n2\r\n3\r\n",
       "Not a valid Vertex Text file !", 0},
      {"empty vertex text file", ReadVertexTextFile, "", "Not a valid Vertex Text file !", 0},
      {"blank line added at the end", ReadVertexTextFile, VertexHeader + "\r\n1\r\n2\r\n3\r\n\r\n", nullptr, 11},
      {"coordinate not a number", ReadVertexTextFile, VertexHeader + "\r\n1\r\n2,5\r\n3\r\n", nullptr, 8},
      {"infinite coordinate", ReadVertexTextFile, VertexHeader + "\r\n1\r\ninf\r\n3\r\n", nullptr, 8},
      {"coordinate beyond float range", ReadVertexTextFile, VertexHeader + "\r\n1e39\r\n2\r\n3\r\n", nullptr, 7},
      {"no VertexXYZ line", ReadVertexTextFile,
       VertexHeader.substr(0, VertexHeader.size() - 11) + "\r\n1\r\n2\r\n3\r\n", nullptr, 8},
      {"second VertexXYZ line", ReadVertexTextFile, VertexHeader + "\r\n1\r\n2\r\n3\r\nVertexXYZ\r\n", nullptr,
       10},
      {"no vertex block", ReadVertexTextFile, VertexHeader, nullptr, 5},
      {"not a 3DO text file", Read3DOTextFile, "# 3DO export\r\n0\r\n", "Not a valid 3DOText file !", 0},
      {"vertex count missing", Read3DOTextFile, "# 3DO Export\r\n", nullptr, 2},
      {"vertex count not a number", Read3DOTextFile, "# 3DO Export\r\nthree\r\n", nullptr, 2},
      {"negative vertex count", Read3DOTextFile, "# 3DO Export\r\n-1\r\nv -1\r\n", nullptr, 2},
      {"vertex count past the end", Read3DOTextFile, "# 3DO Export\r\n4000000000\r\n", nullptr, 2},
      {"vertex count far past the lines", Read3DOTextFile, "# 3DO Export\r\n2000000000\r\np 0 0 0\r\n", nullptr, 2},
      {"more vertices counted than written", Read3DOTextFile, p3.substr(0, 14) + "4\r\n" + p3.substr(17) +
                                                                   "v 3 -80808080 0 1 2 \r\nv -1\r\n",
       nullptr, 6},
      {"empty line among the vertices", Read3DOTextFile, "# 3DO Export\r\n2\r\np 0 0 0\r\n\r\n", nullptr, 4},
      {"four numbers on a vertex line", Read3DOTextFile, "# 3DO Export\r\n1\r\np 0 0 0 1\r\n", nullptr, 3},
      {"vertex number not a number", Read3DOTextFile, "# 3DO Export\r\n1\r\np 0 nan 0\r\n", nullptr, 3},
      {"corner index past the vertices", Read3DOTextFile, p3 + "v 3 -80808080 0 1 3 \r\nv -1\r\n", nullptr, 6},
      {"negative corner index", Read3DOTextFile, p3 + "v 3 -80808080 0 -1 2 \r\nv -1\r\n", nullptr, 6},
      {"fewer corners than counted", Read3DOTextFile, p3 + "v 3 -80808080 0 1 \r\nv -1\r\n", nullptr, 6},
      {"placeholder missing", Read3DOTextFile, p3 + "v 3 0 1 2\r\nv -1\r\n", nullptr, 6},
      {"one-corner polygon", Read3DOTextFile, p3 + "v 1 -80808080 0 \r\nv -1\r\n", nullptr, 6},
      {"corner count not a number", Read3DOTextFile, p3 + "v x -80808080 0 1 2 \r\n", nullptr, 6},
      {"bare v line", Read3DOTextFile, p3 + "v\r\n", nullptr, 6},
  };
  TempFolder dir;
  const std::string file = dir.File("broken");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Put(file, c.text));
    // Each file is tried on an empty project and, as an addition, on one holding a vertex.
    for (const bool adding : {false, true}) {
      Project p = adding ? WithGeometry({{5, 5, 5}}) : Project{};
      const std::string before = Dump(p);
      ScriptedImportHost host;
      EXPECT_EQ(c.read(p, file, host), ImportOutcome::Refused);
      EXPECT_EQ(Dump(p), before);
      EXPECT_TRUE(host.log.empty());
      EXPECT_EQ(host.offsetAsked, 0);  // refused before the question
      if (c.message) {
        EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(host.errors.empty());
      } else {
        ASSERT_EQ(host.errors.size(), 1u);
        // An error names the file and the line as "path, line N: ".
        EXPECT_NE(host.errors[0].find(file + ", line " + FormatInt(c.line) + ": "), std::string::npos)
            << host.errors[0];
      }
    }
  }
  Project p;
  ScriptedImportHost host;
  // A missing file is refused with an error naming it, not with the format message.
  EXPECT_EQ(ReadVertexTextFile(p, dir.File("missing.vtx"), host), ImportOutcome::Refused);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("missing.vtx"), std::string::npos);
}

// Hostile by kind or size: refused at once with a message of normal length,
// the model and the file as they were, on a first load and on adding.
TEST(TextFormats, HostileFilesAreRefusedPromptlyWithAShortMessage) {
  TempFolder dir;
  struct Case {
    std::string what;
    ReaderFn read;
    std::string path, wording;
  };
  std::vector<Case> cases;
  // Both readers get the same hostile files, made against the larger of the two kinds' byte
  // limits.
  const uint64_t limit = std::max(VertexTextKind.MaxBytes, ThreeDOTextKind.MaxBytes);
  for (const HostileFile& h : MakeHostileFiles(dir.path(), limit)) {
    cases.push_back({std::string("vertex text: ") + h.what, ReadVertexTextFile, h.path, h.wording});
    cases.push_back({std::string("3DO text: ") + h.what, Read3DOTextFile, h.path, h.wording});
  }
  // A long bad number is quoted as its first 20 characters, "..." and its last 20, which keeps the
  // message short.
  const std::string quoted = "'" + std::string(20, '7') + "..." + std::string(19, '7') + "x'";
  ASSERT_TRUE(Put(dir.File("long.vtx"), VertexHeader + "\r\n1\r\n" + LongBadNumber() + "\r\n3\r\n"));
  cases.push_back({"vertex text: a coordinate line of 1 MB", ReadVertexTextFile, dir.File("long.vtx"),
                   "line 8: " + quoted + " is not a valid floating point value"});
  ASSERT_TRUE(Put(dir.File("long.txt"), "# 3DO Export\r\n1\r\np 0 " + LongBadNumber() + " 0\r\nv -1\r\n"));
  cases.push_back({"3DO text: a vertex line of 1 MB", Read3DOTextFile, dir.File("long.txt"),
                   "line 3: " + quoted + " is not a valid floating point value"});
  ASSERT_TRUE(Put(dir.File("corner.txt"), "# 3DO Export\r\n3\r\np 0 0 0\r\np 1 0 0\r\np 0 1 0\r\nv 3 -80808080 0 1 " +
                                              LongBadNumber() + " \r\n"));
  cases.push_back({"3DO text: a corner index of 1 MB", Read3DOTextFile, dir.File("corner.txt"),
                   "line 6: " + quoted + " is not a valid integer value"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The file's kind and size are recorded so the reads can be shown to leave it as it was.
    const std::string kindBefore = KindAndSize(c.path);
    for (const bool adding : {false, true}) {
      Project p = adding ? WithGeometry({{5, 5, 5}}) : Project{};
      const std::string before = Dump(p);
      ScriptedImportHost host;
      ImportOutcome outcome = ImportOutcome::Done;
      {
        // The watchdog lives only around the read; fired() reports that the reader waited on the
        // pipe.
        PipeWatchdog watchdog(dir.File("pipe"));
        outcome = c.read(p, c.path, host);
        EXPECT_FALSE(watchdog.fired()) << "the reader waited on the pipe";
      }
      EXPECT_EQ(outcome, ImportOutcome::Refused);
      ASSERT_EQ(host.errors.size(), 1u);
      EXPECT_NE(host.errors[0].find(c.wording), std::string::npos) << host.errors[0];
      // Besides naming the problem, the error must stay under NormalMessageLength.
      EXPECT_LT(host.errors[0].size(), NormalMessageLength);
      EXPECT_TRUE(host.messages.empty());
      EXPECT_EQ(host.offsetAsked, 0);
      EXPECT_EQ(Dump(p), before);
    }
    EXPECT_EQ(KindAndSize(c.path), kindBefore);
  }
}

TEST(TextFormats, AnOffsetThatLeavesTheFloatRangeIsRefused) {
  TempFolder dir;
  const std::string file = dir.File("huge.vtx");
  ASSERT_TRUE(Put(file, VertexHeader + "\r\n3e38\r\n0\r\n0\r\n"));
  Project p = WithGeometry({{0, 0, 0}});
  const std::string before = Dump(p);
  ScriptedImportHost host;
  host.offset[0] = 3e38f;
  EXPECT_EQ(ReadVertexTextFile(p, file, host), ImportOutcome::Refused);
  EXPECT_EQ(Dump(p), before);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find("line 7: "), std::string::npos) << host.errors[0];
}

TEST(TextFormats, WritersRefuseWhatCouldNotBeReadBackAndKeepTheOldFile) {
  TempFolder dir;
  const std::string file = dir.File("kept");
  ASSERT_TRUE(Put(file, "earlier"));
  Project nan = WithGeometry({{0, 0, 0}, {1, NAN, 0}, {0, 1, 0}});
  Project badIndex = WithGeometry({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  // The second polygon names vertex 3 while only vertices 0 to 2 exist.
  badIndex.Polygons = {Polygon({0, 1, 2, 0}), Polygon({0, 1, 3, 0})};
  Project twoEntries = WithGeometry({{0, 0, 0}, {1, 0, 0}});
  // Two entries are refused as fewer than two corners.
  twoEntries.Polygons = {Polygon({0, 1})};
  const struct {
    const char* what;
    WriterFn write;
    const Project& p;
    const char* refusal;
  } cases[] = {
      {"vertex text, NaN", WriteVertexTextFile, nan, "vertex 1: a coordinate is not a finite number"},
      {"3DO text, NaN", Write3DOTextFile, nan, "vertex 1: a coordinate is not a finite number"},
      {"3DO text, missing vertex", Write3DOTextFile, badIndex, "polygon 1 names vertex 3, which does not exist"},
      {"3DO text, one corner", Write3DOTextFile, twoEntries, "polygon 0 has fewer than two corners"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RecordingLog log;
    std::string error;
    // The refusal text must match exactly, nothing is logged and the old content stays.
    EXPECT_FALSE(c.write(c.p, file, log, error));
    EXPECT_EQ(error, c.refusal);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(Slurp(file), "earlier");
  }
  RecordingLog log;
  std::string error;
  // badIndex's vertices are all finite, so the vertex text writer gets past its checks and fails
  // on the missing folder, with the "not written" prefix.
  EXPECT_FALSE(WriteVertexTextFile(badIndex, dir.File("no/such/folder.vtx"), log, error));
  EXPECT_TRUE(error.starts_with("Vertex text file not written: ")) << error;
  EXPECT_TRUE(log.lines.empty());
  // No file is created and "kept" is left as it was.
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"kept"});
}

}  // namespace
