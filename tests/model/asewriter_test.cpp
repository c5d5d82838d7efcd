/*
 * Checks the ASE export of a Project in two ways: BuildAseText, which makes the whole file text or
 * fills a refusal message, and WriteASE, which writes that text to a path and logs one line on
 * success. Each test copies the shared SmallModel fixture and changes it. AseLines builds the text
 * and splits it, so that single lines can be compared. The tests pin the exact bytes, the number
 * forms, the line ends and the collision-plane line. They also check that any refusal leaves an
 * earlier file, the log and the folder as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>

#include "asewriter.h"
#include "colortext.h"
#include "model_builders.h"
#include "plain_files.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

// Keeps every message in the order it arrived, so a test can compare the whole log with an
// expected list; an empty vector means nothing was logged.
struct RecordingLog : LogSink {
  std::vector<std::string> lines;
  void AddLog(const std::string& Msg) override { lines.push_back(Msg); }
};

// Two textures (one with the button-face colour), a quadrilateral, two
// triangles, a polygon of two corners, a line and one collision volume.
Project SmallModel() {
  Project p;
  p.Vertices = {{0, 0, 0},  {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                {0, 0, 5},  {10, 0, 5}, {0, 10, 5},  {1234.5678f, -3.25f, 12.5f}};
  p.Textures = {Texture("C:\\GPL\\tracks\\wall.bmp"), Texture("/home/u/tex/road.bmp", SystemColorButtonFace)};
  // Polygon 0 carries five texture coordinates for four corners and is accepted; the refusal table
  // shows that fewer coordinates than corners are not. Polygon 3 has two corners, so it gives no
  // collision plane.
  p.Polygons = {
      PolygonOnTexture({0, 1, 2, 3}, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}),
      PolygonOnTexture({0, 1, 4}, 1, {{0, 0}, {2, 0}, {0.015625f, -0.25f}}),
      PolygonOnTexture({4, 5, 6}, 1, {{0, 0}, {1, 0}, {0, 1}}),
      PolygonOnTexture({2, 3}, 0, {{0.5f, 0.5f}, {0.75f, 0.125f}}),  // no face, no plane
  };
  ObjectData line;
  line.VertexIdx = {2, 7};
  line.R = 1;
  line.G = 0.5f;
  line.B = 0.25f;
  p.Lines = {line};
  // The volume puts surface type 3 on polygon 0 and type 7 on polygon 2; each listed polygon needs
  // its own type.
  p.CollisionVolumes = {CollVol{{0, 2}, {3, 7}}};
  p.DisplayClass = 5;
  return p;
}

// EXPECT_TRUE rather than ASSERT_TRUE, because gtest's fatal assertions work only in functions
// returning void; on a refusal the failure is recorded and whatever text holds is still split.
std::vector<std::string> AseLines(Project& p) {
  std::string text, refusal;
  EXPECT_TRUE(BuildAseText(p, text, refusal)) << refusal;
  return SplitLines(text);
}

TEST(WriteASE, SmallModelMatchesGoldenFileByteForByte) {
  TempFolder dir;
  Project p = SmallModel();
  RecordingLog log;
  std::string refusal;
  const std::string path = dir.File("small.ase");
  ASSERT_TRUE(WriteASE(p, path, refusal, &log)) << refusal;
  EXPECT_EQ(Slurp(path), Slurp(KESTRANO_FIXTURES "/ase/small.ase"));
  EXPECT_EQ(log.lines, std::vector<std::string>{"ASE-file " + path + " saved !"});
  EXPECT_EQ(p.PlaneCount(), p.PolygonCount());  // rebuilt for the collision planes
}

// The file is written in pieces as it is made; the pieces must add up to the
// same bytes as the whole text.
TEST(WriteASE, ALargeObjectIsWrittenInPiecesWithTheBytesOfItsText) {
  Project p = SmallModel();
  // The copies cycle through polygons 0 to 2 and never reach the two-corner polygon 3. Adding 1 to
  // i keeps the divisor non-zero, so z falls from 1e6 at i = 0, always below the 10,000,000 limit.
  for (int i = 0; i < 3000; ++i) {
    p.Vertices.push_back({i * 0.37f, -i / 7.0f, 1e6f / static_cast<float>(i + 1)});
    p.Polygons.push_back(p.Polygons[i % 3]);
    p.Lines.push_back(p.Lines[0]);
  }
  p.CollisionVolumes.push_back(CollVol{std::vector<int32_t>(1000, 2), std::vector<int32_t>(1000, 1)});
  std::string text, refusal;
  ASSERT_TRUE(BuildAseText(p, text, refusal)) << refusal;
  // Makes sure the text spans more than four pieces, so the writing in pieces is really exercised.
  ASSERT_GT(text.size(), 4 * FilePieceBytes);
  TempFolder dir;
  const std::string path = dir.File("large.ase");
  ASSERT_TRUE(WriteASE(p, path, refusal)) << refusal;
  EXPECT_TRUE(Slurp(path) == text);
}

TEST(WriteASE, EveryLineEndsInCrLf) {
  Project p = SmallModel();
  std::string text, refusal;
  ASSERT_TRUE(BuildAseText(p, text, refusal));
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // Splitting the text and rejoining it with CRLF gives back the same text only if every break in
  // it is a CRLF.
  EXPECT_EQ(JoinCrLf(SplitLines(text)), text);  // no lone CR or LF anywhere
}

TEST(WriteASE, NumberFormsTable) {
  const struct {
    float x;
    const char* text;
  } cases[] = {
      {12.5f, "12.50000"},
      {-3, "-3.00000"},
      {1234.5678f, "1234.56800"},
      {0.015625f, "0.01563"},  // a tie: away from zero
      {-0.015625f, "-0.01563"},
      {-0.000001f, "0.00000"},  // negative, rounds to zero: no sign
      {-0.000004f, "0.00000"},
      {-0.0f, "0.00000"},
      {123456.789f, "123456.80000"},  // 7 significant digits
      {1234567.5f, "1234568.00000"},
      {9999999, "9999999.00000"},
  };
  for (const auto& c : cases) {
    Project p;
    p.Vertices = {{c.x, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    p.Textures = {Texture("t.bmp")};
    p.Polygons = {PolygonOnTexture({0, 1, 2}, 0, {{0, 0}, {0, 0}, {0, 0}})};
    const auto lines = AseLines(p);
    EXPECT_EQ(lines.at(8), "*MESH_VERTEX 0 " + std::string(c.text) + " 0.00000 0.00000") << c.x;
  }
}

TEST(WriteASE, CollisionPlaneLine) {
  // A triangle in the plane 0.6x + 0.48y + 0.64z = 2.5, seen clockwise from
  // the side the normal points to.
  Project p;
  // The offset checks out on vertex 0: 0.64 × 3.90625 = 2.5. It is written negated as -2.500,
  // after surface type 3 and the normal, each with three decimals instead of the five used for
  // vertices.
  p.Vertices = {{0, 0, 3.90625f}, {0, 16, -8.09375f}, {16, 0, -11.09375f}};
  p.Textures = {Texture("t.bmp")};
  p.Polygons = {PolygonOnTexture({0, 1, 2}, 0, {{0, 0}, {0, 0}, {0, 0}})};
  p.CollisionVolumes = {CollVol{{0}, {3}}};
  const auto lines = AseLines(p);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[lines.size() - 5], "*COLLISION_VOLUMES 1");
  EXPECT_EQ(lines[lines.size() - 3], "*COLLISION_PLANES 1");
  EXPECT_EQ(lines[lines.size() - 2], "*COLLISION_PLANE 3 0.600 0.480 0.640 -2.500");
  EXPECT_EQ(lines.back(), " ");
}

TEST(WriteASE, PolygonsWithoutTexturesGetOnlyTheSeparator) {
  Project p;
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // An untextured triangle, given with its first corner repeated. With no textures the material
  // part is empty, so two separator lines follow the comments. The polygon then refers to material
  // 999 and to zero texture vertices.
  p.Polygons = {Polygon({0, 1, 2, 0})};
  const auto lines = AseLines(p);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], " ");
  EXPECT_EQ(lines[3], " ");
  EXPECT_EQ(lines[4], "*GEOMOBJECT");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "*MATERIAL_REF 999"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "*MESH_TVERT 2 0.00000 0.00000 0.0000"), lines.end());
}

TEST(WriteASE, TexturesWithoutPolygonsWriteNoMaterials) {
  Project p;
  p.Vertices = {{0, 0, 0}, {1, 0, 0}};
  p.Textures = {Texture("C:\\t\\a.bmp"), Texture("C:\\t\\b\"c.bmp")};  // not written, so not refused
  ObjectData line;
  line.VertexIdx = {0, 1};
  p.Lines = {line};
  const std::vector<std::string> expected = {
      "*COMMENT \">>>> - Exported by Kestrano - <<<<\"",
      "*COMMENT \"Caution: Crippled ASE file - Do not use with 3DSMAX !\"",
      " ",
      "*LINEOBJECT",
      "*MESH_VERTEX 0 0.00000 0.00000 0.00000",
      "*MESH_VERTEX 1 1.00000 0.00000 0.00000",
      "*LINECOLOR 0.00000 0.00000 0.00000",
      " ",
      " ",
  };
  EXPECT_EQ(AseLines(p), expected);
}

TEST(WriteASE, DegeneratePolygonOutsideVolumesAndUnusedBadVertexDoNotBlock) {
  Project p = SmallModel();
  // Only vertices that a polygon or line uses are checked, and here no collision volume uses the
  // degenerate polygon {0, 1, 1}. So neither the NaN vertex nor that polygon stops the text.
  p.Vertices.push_back({std::numeric_limits<float>::quiet_NaN(), 0, 0});  // used by nothing
  p.Polygons.push_back(PolygonOnTexture({0, 1, 1}, 0, {{0, 0}, {0, 0}, {0, 0}}));
  std::string text, refusal;
  EXPECT_TRUE(BuildAseText(p, text, refusal)) << refusal;
}

TEST(WriteASE, RefusalsNameTheItemAndKeepTheOldFile) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Each message names the first item that breaks a rule: vertex 1 is reported with polygon 0, and
  // vertex 4 with polygon 1, the lowest polygon listing it. The limit is strict, so exactly 1E7 is
  // refused.
  const struct {
    const char* name;
    std::function<void(Project&)> spoil;
    const char* message;
  } cases[] = {
      {"coordinate of 10,000,000", [](Project& p) { p.Vertices[1].X = 1e7f; },
       "ASE-file not written: vertex 1 (used by polygon 0) has the value 1E7, which does not fit into "
       "the file (only numbers below 10,000,000 do) !"},
      {"negative coordinate", [](Project& p) { p.Vertices[7].Z = -2e7f; },
       "ASE-file not written: vertex 7 (used by line 0) has the value -2E7, which does not fit into the "
       "file (only numbers below 10,000,000 do) !"},
      {"NaN coordinate", [&](Project& p) { p.Vertices[4].Y = nan; },
       "ASE-file not written: vertex 4 (used by polygon 1) has the value NAN, which does not fit into "
       "the file (only numbers below 10,000,000 do) !"},
      {"infinite texture coordinate", [&](Project& p) { p.Polygons[2].TexCoords[1].V = inf; },
       "ASE-file not written: a texture coordinate of polygon 2 has the value INF, which does not fit "
       "into the file (only numbers below 10,000,000 do) !"},
      {"NaN line colour", [&](Project& p) { p.Lines[0].G = nan; },
       "ASE-file not written: the colour of line 0 has the value NAN, which does not fit into the file "
       "(only numbers below 10,000,000 do) !"},
      {"texture index past the library", [](Project& p) { p.Polygons[1].TextureIdx = 2; },
       "ASE-file not written: polygon 1 uses texture 2, which does not exist !"},
      {"negative texture index", [](Project& p) { p.Polygons[0].TextureIdx = -1; },
       "ASE-file not written: polygon 0 uses texture -1, which does not exist !"},
      {"too few texture coordinates", [](Project& p) { p.Polygons[0].TexCoords.resize(3); },
       "ASE-file not written: polygon 0 has 3 texture coordinates for its 4 corners !"},
      {"missing vertex in polygon", [](Project& p) { p.Polygons[2].VertexIdx[1] = 99; },
       "ASE-file not written: polygon 2 uses vertex 99, which does not exist !"},
      {"line with one vertex", [](Project& p) { p.Lines[0].VertexIdx = {2}; },
       "ASE-file not written: line 0 does not have two vertices !"},
      {"missing vertex in line", [](Project& p) { p.Lines[0].VertexIdx[1] = -3; },
       "ASE-file not written: line 0 uses vertex -3, which does not exist !"},
      {"volume names a missing polygon", [](Project& p) { p.CollisionVolumes[0].PolygonIdx[1] = 4; },
       "ASE-file not written: collision volume 0 uses polygon 4, which does not exist !"},
      {"volume uses a polygon without plane", [](Project& p) { p.CollisionVolumes[0].PolygonIdx[1] = 3; },
       "ASE-file not written: collision volume 0 uses polygon 3, whose first three corners give no "
       "plane !"},
      {"volume with fewer surface types than planes",
       [](Project& p) { p.CollisionVolumes[0].Characteristic.pop_back(); },
       "ASE-file not written: collision volume 0 has 2 planes but 1 surface types !"},
      {"plane offset of 10,000,000 or more",
       [](Project& p) {
         // These vertices put polygon 2 in the plane x + y = 15,000,000. Every coordinate fits,
         // but the offset 15,000,000 / √2 ≈ 10,606,600 does not, hence 1.06066E7.
         p.Vertices[4] = {9e6f, 6e6f, 0};
         p.Vertices[5] = {6e6f, 9e6f, 0};
         p.Vertices[6] = {9e6f, 6e6f, 1};
       },
       "ASE-file not written: the plane of polygon 2 in collision volume 0 has the value 1.06066E7, "
       "which does not fit into the file (only numbers below 10,000,000 do) !"},
      {"double quote in bitmap name", [](Project& p) { p.Textures[1].Filename = "C:\\t\\a\"b.bmp"; },
       "ASE-file not written: the bitmap name of texture 1 holds a double quote or a control character !"},
      {"control character in bitmap name", [](Project& p) { p.Textures[0].Filename = "C:\\t\\a\tb.bmp"; },
       "ASE-file not written: the bitmap name of texture 0 holds a double quote or a control character !"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes over a folder that already holds old.ase. After the refusal, that file
    // keeps its bytes, nothing is logged, and the folder holds no other entry, so no partial file
    // is left beside it.
    TempFolder dir;
    const std::string path = dir.File("old.ase");
    Put(path, "earlier file");
    Project p = SmallModel();
    c.spoil(p);
    RecordingLog log;
    std::string refusal;
    EXPECT_FALSE(WriteASE(p, path, refusal, &log));
    EXPECT_EQ(refusal, c.message);
    EXPECT_EQ(Slurp(path), "earlier file");
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(dir.Entries(), std::set<std::string>{"old.ase"});
  }
}

// The file holds only the bitmap's name: quotes and control characters in
// its folders or its extension do not reach it.
TEST(WriteASE, QuotesAndControlCharactersOutsideTheBitmapNameAreWritten) {
  const struct {
    const char* filename;
    const char* line;
  } cases[] = {
      {"C:\\my \"best\" tracks\\tex\\wall.bmp", "*BITMAP \"wall\""},
      {"/home/u/a\tb\n/road.bmp", "*BITMAP \"road\""},
      {"C:\\tex\\kerb.b\"p", "*BITMAP \"kerb\""},
  };
  // A quote in a folder, a tab and a newline in a folder, and a quote in the extension all still
  // leave the plain base name on the *BITMAP line.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.filename);
    Project p = SmallModel();
    p.Textures[1].Filename = c.filename;
    const std::vector<std::string> lines = AseLines(p);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
  }
}

TEST(WriteASE, FailedWriteIsReportedNotLogged) {
  TempFolder dir;
  Project p = SmallModel();
  RecordingLog log;
  std::string refusal;
  // The folder named missing does not exist inside the temporary folder, so the file cannot be
  // opened. The refusal names the path, and the log, which gets a line only on success, stays
  // empty.
  EXPECT_FALSE(WriteASE(p, dir.File("missing/x.ase"), refusal, &log));
  EXPECT_NE(refusal.find("missing/x.ase"), std::string::npos) << refusal;
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
