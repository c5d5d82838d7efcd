/*
 * Checks the DXF import. ScanDXFFile counts the POINT, VERTEX, LINE and 3DFACE entities of a file
 * or refuses it. The readers then load one kind into a Project through ScriptedImportHost, which
 * records log lines, errors, messages and offset requests and supplies the offset. A read either
 * completes or leaves the model as Dump shows it before. Loading into a project that already has
 * geometry asks the host for an offset, applies it to the new coordinates, reuses matching
 * vertices and skips lines already present. Error texts name the file and the line that is at
 * fault, counted from 1.
 */
#include "dxfimport.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "dxfexport.h"
#include "host_fakes.h"
#include "hostile_files.h"
#include "model_builders.h"
#include "numtext.h"
#include "plain_files.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

// Fixture folder set by the build.
std::string Fixture(const char* name) { return std::string(KESTRANO_FIXTURES "/dxf/") + name; }

using Refs2 = std::vector<std::vector<int32_t>>;

// Everything a reader may change, so a refused read can be shown to have
// changed nothing.
std::string Dump(const Project& p) {
  // Revision, colours and bounds are included, so a refused read that bumped any of them shows as
  // a change.
  std::string s = "geometry " + std::to_string(p.HasGeometry) + " rev " + std::to_string(p.Revision) + "\n";
  for (const VertexData& v : p.Vertices)
    s += "v " + FormatGeneral(v.X) + " " + FormatGeneral(v.Y) + " " + FormatGeneral(v.Z) + "\n";
  for (const auto* list : {&p.Lines, &p.Polygons})
    for (const ObjectData& o : *list) {
      s += list == &p.Lines ? "l" : "p";
      for (const int32_t i : o.VertexIdx) s += " " + FormatInt(i);
      s += " c " + FormatGeneral(o.R) + " " + FormatGeneral(o.G) + " " + FormatGeneral(o.B) + "\n";
    }
  s += "box " + FormatGeneral(p.MinX) + " " + FormatGeneral(p.MaxX) + " " + FormatGeneral(p.CenterZ) + "\n";
  return s;
}

// A drawing made of entity lines (each "code\nvalue" pair on two lines), LF.
std::string Drawing(const std::string& entities) {
  return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}

Project Existing() {
  Project p;
  p.Vertices = {{1.5f, -2.25f, 3}, {-1, -1, -1}};
  p.Lines = {Line(1, 0)};
  p.Polygons = {Polygon({0, 1, 0, 0})};
  p.HasGeometry = true;
  UpdateBounds(p);
  return p;
}

TEST(DxfImport, EachKindReadsItsFixtureWithVerticesShared) {
  const struct {
    const char* file;
    DxfEntityKind kind;
    Coords vertices;
    Refs2 lines, polygons;
    const char* log;
  } cases[] = {
      // The first POINT's handle and the second's layer read "10"; the third
      // repeats the first; the last is flat.
      {"points.dxf", DxfEntityKind::Point, {{1.5f, -2.25f, 3}, {100, 0, -0.5f}, {7, 8, 0}}, {}, {},
       "3 valid Vertices loaded from file "},
      // The polyline's own point and the closing repeat add nothing.
      {"vertices.dxf", DxfEntityKind::Vertex, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}}, {}, {},
       "4 valid Vertices loaded from file "},
      // The backwards repeat adds no line; the line without length has one vertex.
      {"lines.dxf",
       DxfEntityKind::Line,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {5, 5, 5}, {0, 2, 0}, {3, 2, 0}},
       {{0, 1}, {1, 2}, {3, 3}, {4, 5}},
       {},
       "4 valid Lines loaded from file "},
      // A fourth corner at the third's place, or none written, makes a triangle.
      {"faces.dxf",
       DxfEntityKind::Face3D,
       {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {5, 0, 0}, {6, 0, 0}, {5, 1, 0}},
       {},
       {{0, 1, 2, 3, 0}, {0, 1, 4, 0}, {5, 6, 7, 5}},
       "3 valid Polygons loaded from file "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    Project p;
    ScriptedImportHost host;
    ASSERT_EQ(ReadDXFEntities(p, c.kind, Fixture(c.file), host), ImportOutcome::Done)
        << (host.errors.empty() ? "" : host.errors[0]);
    // A project with no geometry is loaded without asking for an offset.
    EXPECT_EQ(host.offsetAsked, 0);
    EXPECT_EQ(CoordsOf(p), c.vertices);
    EXPECT_EQ(Refs(p.Lines), c.lines);
    EXPECT_EQ(Refs(p.Polygons), c.polygons);
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], c.log + Fixture(c.file));
    EXPECT_TRUE(p.HasGeometry);
    EXPECT_GT(p.KindRevision(ObjectKind::Vertex), 0u);
    // Coords compare by X first, so the largest element holds the largest X.
    EXPECT_EQ(p.MaxX, std::max_element(c.vertices.begin(), c.vertices.end())->at(0));
    for (const VertexData& v : p.Vertices) {
      EXPECT_EQ(v.Selected, 0);
      EXPECT_EQ(v.Reserved, 0);
    }
    // Read lines are grey (0.5), with object type and texture index 0.
    for (const ObjectData& l : p.Lines) {
      EXPECT_EQ(l.R, 0.5f);
      EXPECT_EQ(l.G, 0.5f);
      EXPECT_EQ(l.B, 0.5f);
      EXPECT_EQ(l.ObjectType, 0);
      EXPECT_EQ(l.TextureIdx, 0);
    }
    // Read polygons have no texture.
    for (const ObjectData& poly : p.Polygons) {
      EXPECT_EQ(poly.TextureIdx, NoTexture);
      EXPECT_EQ(poly.ObjectType, 0);
    }
  }
}

TEST(DxfImport, ScanCountsEntitiesNotLinesThatReadLikeThem) {
  const struct {
    const char* file;
    DxfEntityCounts counts;
  } cases[] = {
      {"points.dxf", {4, 0, 0, 0}},
      {"vertices.dxf", {0, 5, 0, 0}},
      {"lines.dxf", {0, 0, 5, 0}},  // not the layer named "LINE"
      {"faces.dxf", {1, 0, 0, 3}},  // not the text reading "3DFACE"
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    DxfEntityCounts counts;
    std::string refusal;
    ASSERT_EQ(ScanDXFFile(Fixture(c.file), counts, refusal), DxfScanOutcome::Ready) << refusal;
    EXPECT_EQ(counts.DxfPointCount, c.counts.DxfPointCount);
    EXPECT_EQ(counts.DxfVertexCount, c.counts.DxfVertexCount);
    EXPECT_EQ(counts.DxfLineCount, c.counts.DxfLineCount);
    EXPECT_EQ(counts.Dxf3DFaceCount, c.counts.Dxf3DFaceCount);
  }
}

// A file that cannot be opened, or is binary, is NotRead. A readable text with nothing to import,
// or with a syntax error, is Refused.
TEST(DxfImport, ScanRefusesWhatItCanNotImport) {
  TempFolder dir;
  const std::string empty = dir.File("empty.dxf"), none = dir.File("none.dxf"), broken = dir.File("broken.dxf");
  ASSERT_TRUE(Put(empty, ""));
  ASSERT_TRUE(Put(none, Drawing("0\nCIRCLE\n10\n1\n20\n2\n40\n3\n")));
  ASSERT_TRUE(Put(broken, Drawing("0\nPOINT\nten\n1\n")));
  const std::string noEntities = "'\r No POINT, VERTEX, LINE or 3DFACE entities found !";
  const struct {
    std::string file;
    DxfScanOutcome outcome;
    std::string refusal;
  } cases[] = {
      {dir.File("missing.dxf"), DxfScanOutcome::NotRead, "Unable to load file " + dir.File("missing.dxf")},
      {Fixture("binary.dxf"), DxfScanOutcome::NotRead, "Binary DXF format not supported..."},
      {empty, DxfScanOutcome::Refused, "Unable to import from file '" + empty + noEntities},
      {none, DxfScanOutcome::Refused, "Unable to import from file '" + none + noEntities},
      {broken, DxfScanOutcome::Refused,
       "DXF file " + broken + ", line 7: a group code (an integer) was expected, the line reads 'ten'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    // Counts start at one so a refusal can be shown to clear them.
    DxfEntityCounts counts{1, 1, 1, 1};
    std::string refusal;
    EXPECT_EQ(ScanDXFFile(c.file, counts, refusal), c.outcome);
    EXPECT_EQ(refusal, c.refusal);
    EXPECT_FALSE(counts.Any());
  }
}

// The second read finds geometry, asks for an offset once, and then adds nothing because every
// point matches a vertex already there.
TEST(DxfImport, ReadingTheSameFileAgainAddsNothing) {
  Project p;
  ScriptedImportHost host;
  ASSERT_EQ(ReadDXFPoints(p, Fixture("points.dxf"), host), ImportOutcome::Done);
  const Coords first = CoordsOf(p);
  ASSERT_EQ(ReadDXFPoints(p, Fixture("points.dxf"), host), ImportOutcome::Done);
  EXPECT_EQ(host.offsetAsked, 1);
  EXPECT_EQ(CoordsOf(p), first);
  EXPECT_EQ(host.log.back(), "0 additional valid Vertices added from file " + Fixture("points.dxf"));

  // Lines read again join the same vertices and are all repeats.
  ASSERT_EQ(ReadDXFLines(p, Fixture("lines.dxf"), host), ImportOutcome::Done);
  ASSERT_EQ(ReadDXFLines(p, Fixture("lines.dxf"), host), ImportOutcome::Done);
  EXPECT_EQ(host.log.back(), "0 additional Lines added from file " + Fixture("lines.dxf"));
  EXPECT_EQ(p.LineCount(), 4);
}

// With an X offset of 10 no file point matches an existing vertex. (100, 0, -0.5) becomes (110, 0,
// -0.5), which raises MaxX to 110.
TEST(DxfImport, AddingToGeometryAppliesTheOffsetAndReusesExistingVertices) {
  Project p = Existing();
  ScriptedImportHost host;
  host.offset[0] = 10;
  ASSERT_EQ(ReadDXFPoints(p, Fixture("points.dxf"), host), ImportOutcome::Done);
  EXPECT_EQ(host.offsetAsked, 1);
  EXPECT_EQ(CoordsOf(p), (Coords{{1.5f, -2.25f, 3}, {-1, -1, -1}, {11.5f, -2.25f, 3}, {110, 0, -0.5f}, {17, 8, 0}}));
  EXPECT_EQ(p.MaxX, 110);
  EXPECT_EQ(host.log.back(), "3 additional valid Vertices added from file " + Fixture("points.dxf"));

  // Without an offset the file's first point is the model's vertex 0, and a
  // line the model has backwards is not added again.
  Project q = Existing();
  TempFolder dir;
  const std::string file = dir.File("line.dxf");
  ASSERT_TRUE(Put(file, Drawing("0\nLINE\n10\n1.5\n20\n-2.25\n30\n3\n11\n-1\n21\n-1\n31\n-1\n"
                                "0\nLINE\n10\n1.5\n20\n-2.25\n30\n3\n11\n0\n21\n0\n31\n0\n")));
  ScriptedImportHost noOffset;
  ASSERT_EQ(ReadDXFLines(q, file, noOffset), ImportOutcome::Done);
  EXPECT_EQ(q.VertexCount(), 3);
  EXPECT_EQ(Refs(q.Lines), (Refs2{{1, 0}, {0, 2}}));
  EXPECT_EQ(noOffset.log.back(), "1 additional Lines added from file " + file);

  // A face whose last two corners meet at a vertex the model has is a triangle too.
  Project r = Existing();
  ASSERT_TRUE(Put(file, Drawing("0\n3DFACE\n10\n9\n20\n9\n30\n9\n11\n8\n21\n8\n31\n8\n12\n-1\n22\n-1\n32\n-1\n"
                                "13\n-1\n23\n-1\n33\n-1\n")));
  ASSERT_EQ(ReadDXF3DFaces(r, file, noOffset), ImportOutcome::Done);
  EXPECT_EQ(Refs(r.Polygons), (Refs2{{0, 1, 0, 0}, {2, 3, 1, 2}}));
  EXPECT_EQ(noOffset.log.back(), "1 additional Polygons added from file " + file);
}

// Declining the offset cancels the read with nothing logged. A file without the requested kind is
// refused with a message, before any offset is asked.
TEST(DxfImport, CancellingTheOffsetOrFindingNoEntityChangesNothing) {
  Project p = Existing();
  p.Revision = 7;
  const std::string before = Dump(p);
  ScriptedImportHost cancel;
  cancel.acceptOffset = false;
  EXPECT_EQ(ReadDXFPoints(p, Fixture("points.dxf"), cancel), ImportOutcome::Cancelled);
  EXPECT_TRUE(cancel.log.empty());

  const struct {
    DxfEntityKind kind;
    const char* message;
  } none[] = {
      {DxfEntityKind::Point, "Sorry, no 'POINT' objects in DXF file..."},
      {DxfEntityKind::Vertex, "Sorry, no 'VERTEX' objects in DXF file..."},
      {DxfEntityKind::Line, "Sorry, no 'LINE' objects in DXF file..."},
      {DxfEntityKind::Face3D, "Sorry, no '3DFACE' objects in DXF file..."},
  };
  for (const auto& c : none) {
    ScriptedImportHost host;
    // vertices.dxf has only VERTEX entities; points.dxf only POINTs.
    const std::string file = Fixture(c.kind == DxfEntityKind::Vertex ? "points.dxf" : "vertices.dxf");
    EXPECT_EQ(ReadDXFEntities(p, c.kind, file, host), ImportOutcome::Refused);
    EXPECT_EQ(host.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(host.offsetAsked, 0);
  }
  // The revision of 7 must also survive every one of these reads.
  EXPECT_EQ(Dump(p), before);
}

TEST(DxfImport, BrokenFilesAreRefusedNamingTheLineWithTheModelUnchanged) {
  TempFolder dir;
  const struct {
    const char* name;
    DxfEntityKind kind;
    std::string text;
    std::string error;  // after "DXF file <path>, "
  } cases[] = {
      {"code not a number", DxfEntityKind::Point, Drawing("0\nPOINT\n1O\n1\n"),
       "line 7: a group code (an integer) was expected, the line reads '1O'"},
      {"binary junk as a code", DxfEntityKind::Point, std::string("0\nPOINT\n\x01\x02\n1\n"),
       "line 3: a group code (an integer) was expected, the line reads '\\x01\\x02'"},
      {"ends after a code", DxfEntityKind::Point, "0\nSECTION\n2\nENTITIES\n0\nPOINT\n10",
       "line 7: the file ends after group code 10 without its value"},
      {"coordinate not a number", DxfEntityKind::Point, Drawing("0\nPOINT\n10\n1,5\n20\n0\n"),
       "line 8: '1,5' is not a valid floating point value"},
      {"coordinate too large", DxfEntityKind::Point, Drawing("0\nPOINT\n10\n1\n20\n1e39\n"),
       "line 10: '1e39' is out of range for a floating point value"},
      {"not a number", DxfEntityKind::Line, Drawing("0\nLINE\n10\n0\n20\n0\n11\nnan\n21\n0\n"),
       "line 12: 'nan' is not a valid floating point value"},
      {"point without X", DxfEntityKind::Vertex, Drawing("0\nVERTEX\n20\n1\n30\n1\n0\nSEQEND\n"),
       "line 6: the VERTEX entity has no X value (group code 10)"},
      {"point without Y", DxfEntityKind::Point, Drawing("0\nPOINT\n10\n1\n30\n1\n"),
       "line 6: the POINT entity has no Y value (group code 20)"},
      {"line without end", DxfEntityKind::Line, Drawing("0\nLINE\n10\n1\n20\n1\n") + "0\nLINE\n10\n0\n20\n0\n",
       "line 6: the LINE entity has no X value (group code 11)"},
      {"face with half a fourth corner", DxfEntityKind::Face3D,
       Drawing("0\n3DFACE\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n13\n0\n"),
       "line 6: the 3DFACE entity has no Y value (group code 23)"},
      // A later broken entity keeps the good ones before it out as well.
      {"good then broken", DxfEntityKind::Point, Drawing("0\nPOINT\n10\n1\n20\n1\n0\nPOINT\n10\n2\n20\nx\n"),
       "line 16: 'x' is not a valid floating point value"},
  };
  // Each case runs on an empty and on a loaded project. offsetAsked stays 0 in both, so the whole
  // file is checked before the host is asked for an offset.
  for (const bool adding : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (adding ? " adding" : " first load"));
      const std::string file = dir.File("broken.dxf");
      ASSERT_TRUE(Put(file, c.text));
      Project p = adding ? Existing() : Project{};
      const std::string before = Dump(p);
      ScriptedImportHost host;
      EXPECT_EQ(ReadDXFEntities(p, c.kind, file, host), ImportOutcome::Refused);
      EXPECT_EQ(host.errors, std::vector<std::string>{"DXF file " + file + ", " + c.error});
      EXPECT_EQ(host.offsetAsked, 0);
      EXPECT_TRUE(host.log.empty());
      EXPECT_EQ(Dump(p), before);
    }
  }
}

// Hostile by kind or size: the scan and every reader refuse at once with a
// message of normal length, the model and the file as they were.
TEST(DxfImport, HostileFilesAreRefusedPromptlyWithAShortMessage) {
  TempFolder dir;
  struct Case {
    std::string what, path, wording;
    // Cleared for a bad coordinate, which the scan does not parse and may accept.
    bool scanRefuses = true;  // the scan reads no coordinates
  };
  std::vector<Case> cases;
  for (const HostileFile& h : MakeHostileFiles(dir.path(), DxfKind.MaxBytes))
    cases.push_back({h.what, h.path, h.wording});
  // A long line is quoted by its first 20 and last 20 characters around "...", which keeps the
  // message short.
  const std::string quoted = "'" + std::string(20, '7') + "..." + std::string(19, '7') + "x'";
  ASSERT_TRUE(Put(dir.File("number.dxf"), Drawing("0\nPOINT\n10\n" + LongBadNumber() + "\n20\n0\n")));
  cases.push_back({"a coordinate line of 1 MB", dir.File("number.dxf"),
                   "line 8: " + quoted + " is not a valid floating point value", false});
  ASSERT_TRUE(Put(dir.File("code.dxf"), Drawing("0\nPOINT\n" + LongBadNumber() + "\n1\n")));
  cases.push_back(
      {"a group code line of 1 MB", dir.File("code.dxf"), "line 7: a group code (an integer) was expected"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kindBefore = KindAndSize(c.path);
    DxfEntityCounts counts;
    // A non-zero count shows a refusing scan clears the counts.
    counts.DxfPointCount = 5;
    std::string refusal;
    DxfScanOutcome scanned = DxfScanOutcome::Ready;
    {
      PipeWatchdog watchdog(dir.File("pipe"));
      scanned = ScanDXFFile(c.path, counts, refusal);
      EXPECT_FALSE(watchdog.fired()) << "the scan waited on the pipe";
    }
    // Only cases the scan refuses must give a short refusal naming the expected wording.
    if (c.scanRefuses) {
      EXPECT_NE(scanned, DxfScanOutcome::Ready);
      EXPECT_NE(refusal.find(c.wording), std::string::npos) << refusal;
      EXPECT_LT(refusal.size(), NormalMessageLength);
      EXPECT_FALSE(counts.Any());
    }
    for (const bool adding : {false, true}) {
      Project p = adding ? Existing() : Project{};
      const std::string before = Dump(p);
      ScriptedImportHost host;
      ImportOutcome outcome = ImportOutcome::Done;
      {
        PipeWatchdog watchdog(dir.File("pipe"));
        outcome = ReadDXFPoints(p, c.path, host);
        EXPECT_FALSE(watchdog.fired()) << "the reader waited on the pipe";
      }
      EXPECT_EQ(outcome, ImportOutcome::Refused);
      ASSERT_EQ(host.errors.size(), 1u);
      EXPECT_NE(host.errors[0].find(c.wording), std::string::npos) << host.errors[0];
      EXPECT_LT(host.errors[0].size(), NormalMessageLength);
      EXPECT_EQ(host.offsetAsked, 0);
      EXPECT_EQ(Dump(p), before);
    }
    // Reading must not alter the file's kind or size.
    EXPECT_EQ(KindAndSize(c.path), kindBefore);
  }
}

// 0 plus 3e38 stays in float range, but 3e38 plus 3e38 does not. The refusal names the second
// POINT's type line, 12, and keeps the first point out too.
TEST(DxfImport, AnOffsetThatLeavesTheFloatRangeIsRefused) {
  TempFolder dir;
  const std::string file = dir.File("far.dxf");
  ASSERT_TRUE(Put(file, Drawing("0\nPOINT\n10\n0\n20\n0\n0\nPOINT\n10\n3e38\n20\n0\n")));
  Project p = Existing();
  const std::string before = Dump(p);
  ScriptedImportHost host;
  host.offset[0] = 3e38f;
  EXPECT_EQ(ReadDXFPoints(p, file, host), ImportOutcome::Refused);
  EXPECT_EQ(host.errors,
            std::vector<std::string>{"DXF file " + file +
                                     ", line 12: with the offset a coordinate of this POINT entity is out of range"});
  EXPECT_EQ(Dump(p), before);
}

TEST(DxfImport, LooseSpellingsOfOtherProgramsAreRead) {
  TempFolder dir;
  const std::string file = dir.File("loose.dxf");
  // Codes in wide fields, blanks around names, a comment, a drawing that
  // neither ends with "EOF" nor without blank lines, lone CR line ends.
  ASSERT_TRUE(Put(file,
                  "999\r  made elsewhere\r  0  \r  POINT \r    10\r 1.0E+01 \r    20\r-2.5e-1\r    30\r+3\r"
                  "  0\rPOINT\r 10\r.5\r 20\r5.\r\r\n\x1a"));
  Project p;
  ScriptedImportHost host;
  ASSERT_EQ(ReadDXFPoints(p, file, host), ImportOutcome::Done) << (host.errors.empty() ? "" : host.errors[0]);
  EXPECT_EQ(CoordsOf(p), (Coords{{10, -0.25f, 3}, {0.5f, 5, 0}}));

  // Groups after "EOF" are not looked at.
  ASSERT_TRUE(Put(file, Drawing("0\nPOINT\n10\n1\n20\n2\n") + "junk\n0\nPOINT\n"));
  Project q;
  ASSERT_EQ(ReadDXFPoints(q, file, host), ImportOutcome::Done);
  EXPECT_EQ(CoordsOf(q), (Coords{{1, 2, 0}}));
}

// Each face has three corners, so each is a closed triangle of four indices. Distinct X values
// keep faces from sharing vertices.
TEST(DxfImport, FacesGetRandomColoursBelowOne) {
  std::string faces;
  for (int i = 0; i < 200; ++i) {
    const std::string x = FormatInt(i);
    faces += "0\n3DFACE\n10\n" + x + "\n20\n0\n11\n" + x + "\n21\n1\n12\n" + x + "\n22\n2\n";
  }
  TempFolder dir;
  const std::string file = dir.File("faces.dxf");
  ASSERT_TRUE(Put(file, Drawing(faces)));
  Project p;
  ScriptedImportHost host;
  ASSERT_EQ(ReadDXF3DFaces(p, file, host), ImportOutcome::Done);
  ASSERT_EQ(p.PolygonCount(), 200);
  std::set<float> seen;
  for (const ObjectData& poly : p.Polygons) {
    for (const float c : {poly.R, poly.G, poly.B}) {
      EXPECT_GE(c, 0.f);
      EXPECT_LT(c, 1.f);
      seen.insert(c);
    }
    EXPECT_EQ(poly.NumVerts(), 4);
  }
  // Colours must be random per face, not one fixed value, and lie in the range [0, 1).
  EXPECT_GT(seen.size(), 500u);  // 600 components of 24 random bits each
}

TEST(DxfImport, TheEditorsOwnExportReadsBack) {
  Project out;
  out.Vertices = {{0, 0, 0}, {1.5f, 0.1f, -2}, {3, 4, 5}, {-7, 0.001f, 1e-7f}};
  out.Lines = {Line(0, 1), Line(2, 3)};
  out.Polygons = {Polygon({0, 1, 2, 0}), Polygon({0, 1, 2, 3, 0})};
  out.HasGeometry = true;
  std::string text, refusal;
  ASSERT_TRUE(BuildDxfText(out, DxfExportMode::VerticesLinesPolygons, text, refusal)) << refusal;
  TempFolder dir;
  const std::string file = dir.File("export.dxf");
  ASSERT_TRUE(Put(file, text));

  DxfEntityCounts counts;
  ASSERT_EQ(ScanDXFFile(file, counts, refusal), DxfScanOutcome::Ready) << refusal;
  EXPECT_EQ(counts.DxfPointCount, 4);
  EXPECT_EQ(counts.DxfLineCount, 2);
  // Nine VERTEX entities are the triangle's four and the quad's five, closing repeats included.
  EXPECT_EQ(counts.DxfVertexCount, 9);

  ScriptedImportHost host;
  // Every kind reads back the same four vertices in the same order, because repeated positions are
  // shared. The exporter's 3DFACE count is not checked, and faces are not read back.
  for (const DxfEntityKind kind : {DxfEntityKind::Point, DxfEntityKind::Vertex, DxfEntityKind::Line}) {
    SCOPED_TRACE(DxfEntityName(kind));
    Project in;
    ASSERT_EQ(ReadDXFEntities(in, kind, file, host), ImportOutcome::Done);
    EXPECT_EQ(CoordsOf(in), CoordsOf(out));
    if (kind == DxfEntityKind::Line) {
      EXPECT_EQ(Refs(in.Lines), Refs(out.Lines));
    }
  }
}

// Truncated and mutated drawings: every read either succeeds with a model
// whose references hold, or refuses and leaves the model as it was.
TEST(DxfImport, DamagedDrawingsNeverBreakTheModel) {
  std::vector<std::string> seeds;
  for (const char* f : {"points.dxf", "vertices.dxf", "lines.dxf", "faces.dxf"}) {
    std::string bytes, error;
    ASSERT_TRUE(ReadFileBytes(Fixture(f), bytes, error)) << error;
    seeds.push_back(bytes);
  }
  std::vector<std::string> inputs;
  for (const std::string& s : seeds)
    for (size_t n = 0; n < s.size(); n += 7) inputs.push_back(s.substr(0, n));
  std::mt19937 rng(1234);
  // Characters that make up DXF codes, numbers and entity names, so edits often still parse. The
  // size minus one leaves out the terminating NUL.
  const char alphabet[] = " \r\n\t0123456789.-+eE,xPOINTLVERX3DFACE";
  for (int i = 0; i < 600; ++i) {
    std::string s = seeds[rng() % seeds.size()];
    // One to four edits: replace a byte, erase up to 8, or insert a copy of up to 12 bytes from
    // elsewhere in the file. The loop stops early if the text becomes empty.
    for (int edits = 1 + static_cast<int>(rng() % 4); edits > 0 && !s.empty(); --edits) {
      const size_t at = rng() % s.size();
      switch (rng() % 3) {
        case 0: s[at] = alphabet[rng() % (sizeof alphabet - 1)]; break;
        case 1: s.erase(at, 1 + rng() % 8); break;
        default: s.insert(at, s.substr(rng() % s.size(), 1 + rng() % 12)); break;
      }
    }
    inputs.push_back(std::move(s));
  }

  TempFolder dir;
  const std::string file = dir.File("damaged.dxf");
  int done = 0, refused = 0;
  for (size_t i = 0; i < inputs.size(); ++i) {
    ASSERT_TRUE(Put(file, inputs[i]));
    DxfEntityCounts counts;
    std::string refusal;
    const DxfScanOutcome scan = ScanDXFFile(file, counts, refusal);
    // A scan is Ready exactly when it counted some entity.
    EXPECT_EQ(scan == DxfScanOutcome::Ready, counts.Any()) << i;
    for (const DxfEntityKind kind :
         {DxfEntityKind::Point, DxfEntityKind::Vertex, DxfEntityKind::Line, DxfEntityKind::Face3D}) {
      Project p = Existing();
      const std::string before = Dump(p);
      ScriptedImportHost host;
      const ImportOutcome r = ReadDXFEntities(p, kind, file, host);
      if (r != ImportOutcome::Done) {
        ++refused;
        ASSERT_EQ(Dump(p), before) << i;
        // A refusal gives exactly one error or message.
        ASSERT_EQ(host.errors.size() + host.messages.size(), 1u) << i;
        continue;
      }
      ++done;
      // A read that completes must agree with the scan having found its kind.
      ASSERT_EQ(scan, DxfScanOutcome::Ready) << i;
      ASSERT_GT(counts.Of(kind), 0) << i;
      for (const auto* list : {&p.Lines, &p.Polygons})
        for (const ObjectData& o : *list) {
          // Every reference must name an existing vertex, and every polygon must be a closed
          // triangle or quad.
          for (const int32_t v : o.VertexIdx) ASSERT_TRUE(v >= 0 && v < p.VertexCount()) << i;
          if (list == &p.Polygons) {
            ASSERT_TRUE(o.NumVerts() == 4 || o.NumVerts() == 5) << i;
            ASSERT_EQ(o.VertexIdx.front(), o.VertexIdx.back()) << i;
          }
        }
      for (const VertexData& v : p.Vertices)
        ASSERT_TRUE(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z)) << i;
    }
  }
  // Both outcomes must occur often enough for the checks above to mean something.
  EXPECT_GT(done, 100);
  EXPECT_GT(refused, 100);
}

}  // namespace
