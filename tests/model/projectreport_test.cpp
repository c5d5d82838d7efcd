/*
 * Checks that ProjectReportLines renders a Project as a list of text lines in two kinds, Printout
 * and Contents, and that ReportVertexRow lays out one vertex row in fixed-width fields. Projects
 * are built with the Polygon and Line helpers or by setting fields directly, then compared either
 * as the whole line list or as short runs cut out by Slice. The cases cover the report's order,
 * the wording and blank-line differences between the two kinds, empty blocks, display-class and
 * characteristic names, unknown values, and records shorter than their counterparts.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "model_builders.h"
#include "projectreport.h"

namespace {

using Lines = std::vector<std::string>;

// The lines from the first one equal to `first`, `count` of them.
Lines Slice(const Lines& lines, const std::string& first, size_t count) {
  // Only the first match counts, so a heading that repeats later in the report is sliced from its
  // first occurrence.
  auto it = std::find(lines.begin(), lines.end(), first);
  // A missing heading gives one marker line naming it, so the comparison fails with a readable
  // diff instead of slicing from the end.
  if (it == lines.end()) return {"<" + first + " missing>"};
  // The count is clamped to the lines that remain: asking for 12 when 5 follow returns 5, so the
  // slice never runs past the end and a short report just fails the comparison.
  const size_t n = std::min<size_t>(count, lines.end() - it);
  return Lines(it, it + n);
}

// The name field takes only three index digits, so 1234 shows as "123". A coordinate right-aligns
// to three decimals and drops decimals when it needs the width, as in -10000.00 and 100000.00.
// Both -0.0 and 0.0004 print as 0.000, and the float 12345.678f prints as 12345.680.
TEST(ProjectReportTest, VertexRowsAlignAndCutTheirFields) {
  struct Case {
    int index;
    VertexData v;
    const char* row;
  } cases[] = {
      {3, {1.5f, -20, 300.25f}, "Vertex 3   X:    1.500  Y:  -20.000  Z:  300.250"},
      {0, {0, -0.0f, 0.0004f}, "Vertex 0   X:    0.000  Y:    0.000  Z:    0.000"},
      // The name field holds 10 characters, a coordinate 9.
      {1234, {-10000, 100000, 99999.5f}, "Vertex 123 X:-10000.00  Y:100000.00  Z:99999.500"},
      {999, {12345.678f, -9999.999f, 7}, "Vertex 999 X:12345.680  Y:-9999.999  Z:    7.000"},
  };
  // Streaming the index names the failing case in the test output.
  for (const Case& c : cases) EXPECT_EQ(ReportVertexRow(c.index, c.v), c.row) << c.index;
}

// A small project with one of everything, as both versions report it.
Project SmallProject() {
  Project p;
  p.ProjectDescription = "a test stand";
  p.ProjectFileName = "/tracks/stand.3dp";
  // Class 18 is the one the expected printout shows as the cockpit interior entry.
  p.DisplayClass = 18;
  p.Vertices = {{1.5f, -20, 300.25f}, {0, 0, 0}, {1, 0, 0}};
  TextureData t;
  t.Filename = "C:\\tex\\wall.bmp";
  // Transparent 1 reads "Yes", and RepeatValue 3 reads "Horizontal & Vertical" with a mask line in
  // between.
  t.Transparent = 1;
  t.MaskFilename = "C:\\tex\\wall_mask.bmp";
  t.RepeatValue = 3;
  p.Textures = {t};
  // The corner list closes back on vertex 0, but the report lists "0,1,2", so the repeated closing
  // corner is left out.
  ObjectData poly = Polygon({0, 1, 2, 0});
  poly.TextureIdx = 0;
  p.Polygons = {poly};
  ObjectData line = Line(1, 2);
  // The comma operator sets all three channels in one statement, and the report prints each to
  // five decimals.
  line.R = 0.5f, line.G = 0.25f, line.B = 1;
  p.Lines = {line};
  CollVol vol;
  vol.PolygonIdx = {0};
  // Characteristic 15 on polygon 0 is reported as WoodFence.
  vol.Characteristic = {15};
  p.CollisionVolumes = {vol};
  return p;
}

// The whole printout is compared, so any added, dropped or reordered line fails, blank lines
// included.
TEST(ProjectReportTest, PrintoutHasEveryLineInOrder) {
  const Lines expected = {
      " ",
      "= = = = = Project Data Printout = = = = =",
      "= = = = =    by Kestrano       = = = = =",
      " ",
      "Project Description:",
      "a test stand",
      " ",
      "Project Filename:",
      "/tracks/stand.3dp",
      " ", " ",
      "Object Visibility within GPL:",
      "Cockpit interior      (Texture on/off)",
      " ", " ",
      "Number of Vertices: 3",
      " ",
      "Vertex Values:",
      " ",
      "Vertex 0   X:    1.500  Y:  -20.000  Z:  300.250",
      "Vertex 1   X:    0.000  Y:    0.000  Z:    0.000",
      "Vertex 2   X:    1.000  Y:    0.000  Z:    0.000",
      " ", " ",
      "Number Of Textures: 1",
      " ",
      "Texture 0: C:\\tex\\wall.bmp",
      "Transparent: Yes",
      "Mask Filename: C:\\tex\\wall_mask.bmp",
      "Repeat Texture: Horizontal & Vertical",
      " ",
      " ",  // the print-out's extra blank after the last texture
      " ",
      "Number Of Polygons: 1",
      " ",
      "Polygon 0:",
      "Referenced Vertices: 0,1,2",
      "Referenced Texture: 0",
      " ",
      " ",
      " ",
      "Number Of Lines: 1",
      " ",
      "Line 0:",
      "Referenced Vertices: 1,2",
      "Line Color (RGB): 0.50000,0.25000,1.00000",
      " ",
      " ",
      " ",
      "Collision Volumes: 1",
      " ",
      "Volume 0:",
      "Plane 0: Collision Charateristic = WoodFence, Referenced Polygon(Plane) = 0",
      " ",
  };
  EXPECT_EQ(ProjectReportLines(SmallProject(), ReportKind::Printout), expected);
}

// The printout is turned into the expected contents one known difference at a time. The first
// erase has to come first, because it shifts the two heading lines to indices 0 and 1.
TEST(ProjectReportTest, ContentsWindowDiffersOnlyInItsHeadingsAndBlanks) {
  Lines printout = ProjectReportLines(SmallProject(), ReportKind::Printout);
  const Lines contents = ProjectReportLines(SmallProject(), ReportKind::Contents);
  // Undo the differences one by one: what remains must be the same report.
  printout.erase(printout.begin());
  printout[0] = "= = = = = = = Project Data = = = = = = =";
  printout[1] = "= = = = =     by Kestrano     = = = = =";
  // The printout's extra blank is the second line after the last texture's repeat line. The ASSERT
  // stops the test before an erase past the end.
  auto extra = std::find(printout.begin(), printout.end(), "Repeat Texture: Horizontal & Vertical");
  ASSERT_NE(extra, printout.end());
  printout.erase(extra + 2);
  *std::find(printout.begin(), printout.end(), "Number Of Lines: 1") = "Number Of Line(s): 1";
  EXPECT_EQ(contents, printout);
}

// With nothing in the project, every block shrinks to its count line. The vertex block still keeps
// its "Vertex Values:" heading, and the last heading's capital differs between the kinds ("of"
// against "Of").
TEST(ProjectReportTest, EmptyBlocksAreOneCountLine) {
  Project p;
  const Lines printout = ProjectReportLines(p, ReportKind::Printout);
  const Lines contents = ProjectReportLines(p, ReportKind::Contents);
  EXPECT_EQ(Slice(printout, "Number of Vertices: 0", 12),
            (Lines{"Number of Vertices: 0", " ", "Vertex Values:", " ", " ", " ",
                   "Number Of Textures: 0", " ", "Number Of Polygons: 0", " ", "Number Of Lines: 0", " "}));
  // end()[-2] is the second-last line, because the report closes with a blank.
  EXPECT_EQ(printout.end()[-2], "Number of Collision Volumes: 0");
  EXPECT_EQ(contents.end()[-2], "Number Of Collision Volumes: 0");
  EXPECT_EQ(Slice(contents, "Number Of Textures: 0", 5),
            (Lines{"Number Of Textures: 0", " ", "Number Of Polygons: 0", " ", "Number Of Lines: 0"}));
  // An empty file name prints "None" and an empty description prints "None available".
  EXPECT_EQ(Slice(printout, "Project Filename:", 5),
            (Lines{"Project Filename:", "None", " ", " ", "Object Visibility within GPL:"}));
  EXPECT_EQ(Slice(printout, "Project Description:", 2), (Lines{"Project Description:", "None available"}));
}

// Both kinds list lines the same way, so one expected block follows either heading. Lines built
// without a colour print zeros.
TEST(ProjectReportTest, TwoLinesAreCountedAndListedInBothVersions) {
  Project p;
  p.Vertices.resize(3);
  p.Lines = {Line(0, 1), Line(1, 2)};
  const Lines block = {" ", "Line 0:", "Referenced Vertices: 0,1", "Line Color (RGB): 0.00000,0.00000,0.00000",
                       " ", "Line 1:", "Referenced Vertices: 1,2", "Line Color (RGB): 0.00000,0.00000,0.00000",
                       " ", " "};
  for (auto [kind, heading] : {std::pair{ReportKind::Printout, "Number Of Lines: 2"},
                               std::pair{ReportKind::Contents, "Number Of Line(s): 2"}}) {
    Lines expected = {heading};
    expected.insert(expected.end(), block.begin(), block.end());
    // The slice length comes from the expected list, so the heading and all ten block lines are
    // checked.
    EXPECT_EQ(Slice(ProjectReportLines(p, kind), heading, expected.size()), expected) << heading;
  }
}

// Known classes map to their list entries, each padded in its own way. Classes the game lacks,
// such as 12 or -1, print as the bare number.
TEST(ProjectReportTest, DisplayClassLineIsTheListEntryOrTheNumber) {
  struct Case {
    int displayClass;
    const char* text;
  } cases[] = {
      {0, "Track surface        (Textured on/off)"},
      {4, "Car                         (Texture on/off)"},
      {8, "Tree                       (Entire Object on/off)"},
      {17, "Driver arms            (Entire Object on/off)"},
      {18, "Cockpit interior      (Texture on/off)"},
      {20, "Racing groove      (Entire Object on/off)"},
      // A project file may carry a class the game does not have.
      {12, "12"},
      {-1, "-1"},
  };
  for (const Case& c : cases) {
    Project p;
    p.DisplayClass = c.displayClass;
    // Index 1 is the line right after the visibility heading.
    EXPECT_EQ(Slice(ProjectReportLines(p, ReportKind::Contents), "Object Visibility within GPL:", 2)[1], c.text)
        << c.displayClass;
  }
}

// Transparent 2 still reads "Yes", so any nonzero value counts. A texture without a mask gets no
// mask line. Polygon 0 has no texture and reads "None", characteristic 0 reads Undefined, and 16
// prints as its number. The two copied volumes each number their planes from 0.
TEST(ProjectReportTest, TexturesPolygonsAndPlanesAsTheyAre) {
  Project p;
  p.Vertices.resize(10);
  TextureData opaque;
  opaque.Filename = "a.bmp";
  opaque.RepeatValue = 1;
  TextureData odd;  // values outside the known ones get no line, or a number
  odd.Filename = "b.bmp";
  odd.Transparent = 2;
  odd.RepeatValue = 7;
  p.Textures = {opaque, odd};
  p.Polygons = {Polygon({4, 7, 9, 4})};
  CollVol vol;
  vol.PolygonIdx = {0, 3};
  vol.Characteristic = {0, 16};
  p.CollisionVolumes = {vol, vol};
  const Lines lines = ProjectReportLines(p, ReportKind::Contents);
  EXPECT_EQ(Slice(lines, "Texture 0: a.bmp", 9),
            (Lines{"Texture 0: a.bmp", "Transparent: No", "Repeat Texture: Horizontal", " ",
                   "Texture 1: b.bmp", "Transparent: Yes", " ", " ", "Number Of Polygons: 1"}));
  EXPECT_EQ(Slice(lines, "Polygon 0:", 3),
            (Lines{"Polygon 0:", "Referenced Vertices: 4,7,9", "Referenced Texture: None"}));
  EXPECT_EQ(Slice(lines, "Collision Volumes: 2", 9),
            (Lines{"Collision Volumes: 2", " ", "Volume 0:",
                   "Plane 0: Collision Charateristic = Undefined, Referenced Polygon(Plane) = 0",
                   "Plane 1: Collision Charateristic = 16, Referenced Polygon(Plane) = 3", " ", "Volume 1:",
                   "Plane 0: Collision Charateristic = Undefined, Referenced Polygon(Plane) = 0",
                   "Plane 1: Collision Charateristic = 16, Referenced Polygon(Plane) = 3"}));
}

// A polygon with no corners prints an empty list, and a line with one end prints just that end. A
// volume with two polygons but one characteristic prints only one plane (characteristic 3, Paint),
// followed by the blank.
TEST(ProjectReportTest, ShortRecordsFromAFileDoNotReachPastTheirEnds) {
  Project p;
  ObjectData stub;  // no corners at all
  stub.TextureIdx = NoTexture;
  p.Polygons = {stub};
  ObjectData half;
  half.VertexIdx = {5};
  p.Lines = {half};
  CollVol uneven;
  uneven.PolygonIdx = {1, 2};
  uneven.Characteristic = {3};
  p.CollisionVolumes = {uneven};
  const Lines lines = ProjectReportLines(p, ReportKind::Printout);
  EXPECT_EQ(Slice(lines, "Polygon 0:", 2)[1], "Referenced Vertices: ");
  EXPECT_EQ(Slice(lines, "Line 0:", 2)[1], "Referenced Vertices: 5");
  EXPECT_EQ(Slice(lines, "Volume 0:", 3),
            (Lines{"Volume 0:", "Plane 0: Collision Charateristic = Paint, Referenced Polygon(Plane) = 1", " "}));
}

}  // namespace
