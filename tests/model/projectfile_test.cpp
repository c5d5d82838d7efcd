/*
 * Tests reading, writing and adding project files (.3dp) end to end, using real files in temporary
 * folders. FakeHost stands in for the user interface: it records log lines, messages and errors,
 * and it answers the bitmap and offset dialogs from scripted queues. Most tests build a Project,
 * write it with WriteProjectFile or BuildProjectFileText, and then read it back through Read
 * (which wraps ReadProjectFile) or through AddProjectFile. ExpectSameModel then compares the
 * result with floats checked bit for bit. The failure tests check that a refused read, add or save
 * leaves both the project in memory and the file on disk exactly as they were, with one message
 * naming the file and line.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/syscall.h>

#include <csignal>

#include "colortext.h"
#include "numtext.h"
#include "projectfile.h"
#include "failing_calls.h"
#include "file_size_limit.h"
#include "in_child.h"
#include "hostile_files.h"
#include "model_builders.h"
#include "name_swapper.h"
#include "other_user.h"
#include "plain_files.h"
#include "temp_folder.h"
#include "textfile.h"
#include "up_to_the_top.h"

namespace {

namespace fs = std::filesystem;

// The bytes of SmallProject saved with SmallOptions. Several tests compare written output with
// this file, and others patch single lines of it to make broken inputs, so their line numbers
// depend on its layout.
const std::string GoldenPath = KESTRANO_FIXTURES "/project/small.3dp";
// A file with CRLF line ends and Windows bitmap paths that do not exist on this machine.
const std::string WindowsPath = KESTRANO_FIXTURES "/project/windows.3dp";

// Answers what the file operations ask and records it.
struct FakeHost : ProjectFileHost {
  // log, messages and errors collect each AddLog, Message and Error call in order; bitmapAsked
  // collects the stored path passed to each ChooseBitmap.
  std::vector<std::string> log, messages, errors, bitmapAsked;
  // Answers of the bitmap dialog in order: a path, or nothing for Cancel.
  std::deque<std::optional<std::string>> bitmaps;
  // Without scripted answers: re-select every missing bitmap at its stored path.
  bool keepStoredPaths = false;
  // Answers of the offset dialog in order: three coordinates, or nothing for Cancel. An empty
  // queue also answers Cancel.
  std::deque<std::optional<std::array<float, 3>>> offsets;
  // Counts of offset dialogs shown and of texture rebuilds requested, so a test can check that a
  // refused add asked nothing.
  int offsetAsked = 0, rebuilds = 0;

  void AddLog(const std::string& Msg) override { log.push_back(Msg); }
  void Message(const std::string& text) override { messages.push_back(text); }
  void Error(const std::string& text) override { errors.push_back(text); }
  // Takes the next scripted answer if there is one. Once the queue is empty it hands back the
  // stored path itself and succeeds only when keepStoredPaths is set, so an unscripted host
  // cancels at the first missing bitmap.
  bool ChooseBitmap(const std::string& path, std::string& chosen) override {
    bitmapAsked.push_back(path);
    if (bitmaps.empty()) {
      chosen = path;
      return keepStoredPaths;
    }
    const auto answer = bitmaps.front();
    bitmaps.pop_front();
    if (!answer) return false;
    chosen = *answer;
    return true;
  }
  // A nullopt entry is consumed as one Cancel, so a script of {nullopt} cancels only the first
  // dialog. Past the end of the queue every dialog is cancelled.
  bool AskOffset(float& x, float& y, float& z) override {
    ++offsetAsked;
    if (offsets.empty() || !offsets.front()) {
      if (!offsets.empty()) offsets.pop_front();
      return false;
    }
    x = (*offsets.front())[0];
    y = (*offsets.front())[1];
    z = (*offsets.front())[2];
    offsets.pop_front();
    return true;
  }
  void RebuildGLTextures() override { ++rebuilds; }
};

// Builds a line or polygon record. In SmallProject a closed polygon's loop repeats its first index
// at the end, and coords, when given, has one entry per loop index.
ObjectData Poly(std::vector<int32_t> loop, float r, float g, float b, int32_t texture,
                std::vector<TexCoordData> coords = {}) {
  ObjectData o;
  o.R = r;
  o.G = g;
  o.B = b;
  o.VertexIdx = std::move(loop);
  o.TextureIdx = texture;
  o.TexCoords = std::move(coords);
  return o;
}

// The golden file's project: a textured quad, an untextured triangle, a line,
// a visualization line (never written), a collision volume and options.
Project SmallProject() {
  Project p;
  p.ProjectDescription = "Golden test object";
  // Two vertices test number formatting: index 5 has digits past the three decimals the file
  // keeps, and index 6 is a large value that the checks below expect back as 12345680.
  p.Vertices = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0},
                {0, 0, 5}, {0.12345f, -3.25f, 12345.678f}, {12345678.f, 0.5f, -1.5f}};
  // The first texture is transparent, has a mask and a repeat value; the second has neither mask
  // nor repeat.
  p.Textures = {Texture("C:\\GPL\\tex\\wall.bmp", 1, "C:\\GPL\\tex\\wall_mask.bmp", 3, 0x408000),
                Texture("C:\\GPL\\tex\\road.bmp", 0, "", 0, SystemColorButtonFace)};
  ObjectData line = Poly({4, 5}, 1, 0.5f, 0.3f, 0);
  p.Lines = {line};
  p.VisLines = {Poly({0, 1}, 0.5f, 0.5f, 0.5f, 0)};
  p.Polygons = {Poly({0, 1, 2, 3, 0}, 0.5f, 0.5f, 0.5f, 0, {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}),
                Poly({0, 1, 4, 0}, 0.2f, 0.4f, 0.6f, NoTexture)};
  p.DisplayClass = 5;
  // One collision volume with polygon indices 0 and 1 and characteristic values 3 and 7.
  p.CollisionVolumes = {CollVol{{0, 1}, {3, 7}}};
  p.Zoom = 120;
  p.RotX = -90;
  p.RotY = 45;
  p.PanX = 12;
  p.PanY = -7;
  p.VertexDisplaySize = 5;
  p.BackgroundColorName = "clBlack";
  p.SelVertexColorName = "$000000FF";
  p.TrackFolder = "C:\\GPL\\tracks\\monza\\";
  p.AdditionalGPLParams = "20:Personal Information:lastTrackSelection:monza";
  p.AxisSize = 250;
  return p;
}

// Options set explicitly for the golden file; ExpectSameOptions checks that all twelve come back
// after a read.
ProjectOptions SmallOptions() {
  ProjectOptions o;
  o.ShowAxis = true;
  o.ShowVertices = false;
  o.ShowTextures = true;
  o.Perspective = false;
  o.Overwrite = true;
  o.Trackfolder = true;
  o.EditorMinimize = false;
  o.EditorClose = true;
  o.GPLParam = true;
  return o;
}

// The raw bit pattern of a float, so comparisons tell -0 from 0 and need the exact value, not
// float equality.
uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

// Compares lines or polygons field by field. A size mismatch stops the comparison, which keeps the
// indexing below in range.
void ExpectSameObjects(const std::vector<ObjectData>& a, const std::vector<ObjectData>& b) {
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE("object " + std::to_string(i));
    EXPECT_EQ(Bits(a[i].R), Bits(b[i].R));
    EXPECT_EQ(Bits(a[i].G), Bits(b[i].G));
    EXPECT_EQ(Bits(a[i].B), Bits(b[i].B));
    EXPECT_EQ(a[i].VertexIdx, b[i].VertexIdx);
    EXPECT_EQ(a[i].TextureIdx, b[i].TextureIdx);
    ASSERT_EQ(a[i].TexCoords.size(), b[i].TexCoords.size());
    for (size_t k = 0; k < a[i].TexCoords.size(); ++k) {
      EXPECT_EQ(Bits(a[i].TexCoords[k].U), Bits(b[i].TexCoords[k].U));
      EXPECT_EQ(Bits(a[i].TexCoords[k].V), Bits(b[i].TexCoords[k].V));
    }
  }
}

// Everything the project file holds.
void ExpectSameModel(const Project& a, const Project& b) {
  // ASSERT rather than EXPECT, so the loop below never indexes past the shorter vertex list.
  ASSERT_EQ(a.VertexCount(), b.VertexCount());
  for (int i = 0; i < a.VertexCount(); ++i) {
    SCOPED_TRACE("vertex " + std::to_string(i));
    EXPECT_EQ(Bits(a.Vertices[i].X), Bits(b.Vertices[i].X));
    EXPECT_EQ(Bits(a.Vertices[i].Y), Bits(b.Vertices[i].Y));
    EXPECT_EQ(Bits(a.Vertices[i].Z), Bits(b.Vertices[i].Z));
  }
  ASSERT_EQ(a.TextureCount(), b.TextureCount());
  for (int i = 0; i < a.TextureCount(); ++i) {
    const TextureData &x = a.Textures[i], &y = b.Textures[i];
    EXPECT_EQ(x.Filename, y.Filename);
    EXPECT_EQ(x.Transparent, y.Transparent);
    EXPECT_EQ(x.MaskFilename, y.MaskFilename);
    EXPECT_EQ(x.RepeatValue, y.RepeatValue);
    EXPECT_EQ(x.BackColor, y.BackColor);
  }
  ExpectSameObjects(a.Lines, b.Lines);
  ExpectSameObjects(a.VisLines, b.VisLines);
  ExpectSameObjects(a.Polygons, b.Polygons);
  ASSERT_EQ(a.CollisionVolumeCount(), b.CollisionVolumeCount());
  for (int i = 0; i < a.CollisionVolumeCount(); ++i) {
    EXPECT_EQ(a.CollisionVolumes[i].PolygonIdx, b.CollisionVolumes[i].PolygonIdx);
    EXPECT_EQ(a.CollisionVolumes[i].Characteristic, b.CollisionVolumes[i].Characteristic);
  }
  // ProjectName, the bounds and the selection are not compared here; tests that care about them
  // check them directly.
  EXPECT_EQ(a.ProjectDescription, b.ProjectDescription);
  EXPECT_EQ(a.DisplayClass, b.DisplayClass);
  EXPECT_EQ(a.Zoom, b.Zoom);
  EXPECT_EQ(a.RotX, b.RotX);
  EXPECT_EQ(a.RotY, b.RotY);
  EXPECT_EQ(a.RotZ, b.RotZ);
  EXPECT_EQ(a.PanX, b.PanX);
  EXPECT_EQ(a.PanY, b.PanY);
  EXPECT_EQ(a.VertexDisplaySize, b.VertexDisplaySize);
  EXPECT_EQ(a.BackgroundColorName, b.BackgroundColorName);
  EXPECT_EQ(a.VertexColorName, b.VertexColorName);
  EXPECT_EQ(a.SelVertexColorName, b.SelVertexColorName);
  EXPECT_EQ(a.TrackFolder, b.TrackFolder);
  EXPECT_EQ(a.AdditionalGPLParams, b.AdditionalGPLParams);
  EXPECT_EQ(a.AxisSize, b.AxisSize);
}

void ExpectSameOptions(const ProjectOptions& a, const ProjectOptions& b) {
  // Pointers to the twelve bool members, so one loop compares them all and the streamed index
  // names the option that differs.
  const bool ProjectOptions::*fields[] = {
      &ProjectOptions::ShowAxis,  &ProjectOptions::ShowVertices,   &ProjectOptions::ShowLines,
      &ProjectOptions::ShowPolygons, &ProjectOptions::ShowTextures, &ProjectOptions::Perspective,
      &ProjectOptions::Overwrite, &ProjectOptions::Trackfolder,    &ProjectOptions::AutoGPL,
      &ProjectOptions::EditorMinimize, &ProjectOptions::EditorClose, &ProjectOptions::GPLParam};
  for (size_t i = 0; i < std::size(fields); ++i) EXPECT_EQ(a.*fields[i], b.*fields[i]) << "option " << i;
}

// The value a coordinate has after being written with three decimals and parsed again; for
// example, 0.12345 comes back as 0.123.
float ThroughFile(float v) {
  float back = 0;
  EXPECT_TRUE(ParseFloat(FormatFixed(v, 3), back));
  return back;
}

// Reads into p with default-constructed options and copies them out only when asked. The bool
// out-parameter of ReadProjectFile is ignored.
ProjectFileOutcome Read(Project& p, const std::string& path, FakeHost& host, ProjectOptions* options = nullptr) {
  ProjectOptions o;
  bool read = false;
  const ProjectFileOutcome r = ReadProjectFile(p, path, host, o, read);
  if (options) *options = o;
  return r;
}

// Checks three things in a row: the text built from SmallProject equals the golden file, the file
// WriteProjectFile writes equals it too, and reading that file and writing it again reproduces it.
TEST(ProjectFile, GoldenFileIsWrittenByteForByteReadBackAndWrittenAgainTheSame) {
  TempFolder dir;
  const Project original = SmallProject();
  const ProjectOptions options = SmallOptions();
  std::string text, refusal;
  ASSERT_TRUE(BuildProjectFileText(original, options, text, refusal)) << refusal;
  EXPECT_EQ(text, Slurp(GoldenPath));

  Project written = original;
  FakeHost host;
  const std::string path = dir.File("small.3dp");
  ASSERT_TRUE(WriteProjectFile(written, path, options, ProjectSideFiles{}, host));
  EXPECT_EQ(Slurp(path), Slurp(GoldenPath));
  EXPECT_EQ(host.log, std::vector<std::string>{"Project " + path + " saved !"});

  Project back;
  FakeHost reader;
  reader.keepStoredPaths = true;  // the bitmaps are not here: re-select them where they were
  ProjectOptions readOptions;
  ASSERT_EQ(Read(back, path, reader, &readOptions), ProjectFileOutcome::Done);
  // Each missing bitmap, mask included, is asked for once in file order; the second texture's
  // empty mask is not asked for.
  EXPECT_EQ(reader.bitmapAsked, (std::vector<std::string>{"C:\\GPL\\tex\\wall.bmp", "C:\\GPL\\tex\\wall_mask.bmp",
                                                          "C:\\GPL\\tex\\road.bmp"}));
  Project expected = original;
  expected.VisLines.clear();  // visualization lines are not stored
  // Coordinates are compared after the same round trip through text, since the file keeps only
  // three decimals.
  for (VertexData& v : expected.Vertices) v = {ThroughFile(v.X), ThroughFile(v.Y), ThroughFile(v.Z)};
  ExpectSameModel(back, expected);
  ExpectSameOptions(readOptions, options);
  EXPECT_EQ(back.Vertices[5].X, 0.123f);
  EXPECT_EQ(back.Vertices[6].X, 12345680.f);
  // The name comes from the file name without its folder and extension: small.3dp gives small.
  EXPECT_EQ(back.ProjectName, "small");
  EXPECT_TRUE(back.HasGeometry);
  // Reading recomputes the bounds from the vertices as read, so MaxX is the rounded large X value.
  EXPECT_EQ(back.MaxX, 12345680.f);
  EXPECT_EQ(back.MinY, -3.25f);
  EXPECT_EQ(reader.rebuilds, 1);
  // The summary counts lines and polygons but not visualization lines.
  EXPECT_EQ(reader.log, (std::vector<std::string>{"Loading Project......", "", "Loaded from Project " + path + ": ",
                                                  "7 Vertices, 1 Line(s), 2 Polygons(s), 2 Texture(s)."}));

  const std::string again = dir.File("again.3dp");
  ASSERT_TRUE(WriteProjectFile(back, again, readOptions, ProjectSideFiles{}, host));
  // Writing what was read gives back the golden bytes, so the reader drops nothing the writer
  // stores.
  EXPECT_EQ(Slurp(again), Slurp(GoldenPath));
}

// A save goes to the file in pieces as it is made; the pieces must add up to
// the same bytes as the whole text.
TEST(ProjectFile, ALargeProjectIsSavedInPiecesWithTheBytesOfItsText) {
  Project p = SmallProject();
  // 30000 extra vertices and 8000 extra polygons make the text several times FilePieceBytes, so
  // the save has to be written in many pieces.
  for (int i = 0; i < 30000; ++i)
    p.Vertices.push_back({i * 0.37f, -i / 7.0f, 1e6f / static_cast<float>(i + 1)});
  const std::vector<ObjectData> polygons = p.Polygons;
  for (int i = 0; i < 4000; ++i) {
    for (ObjectData poly : polygons) {
      poly.R = static_cast<float>(i) / 4000;
      p.Polygons.push_back(poly);
    }
  }
  std::string text, refusal;
  ASSERT_TRUE(BuildProjectFileText(p, SmallOptions(), text, refusal)) << refusal;
  // Guards the premise: with fewer than four pieces' worth of text the test would not exercise the
  // joins between pieces.
  ASSERT_GT(text.size(), 4 * FilePieceBytes);
  TempFolder dir;
  FakeHost host;
  const std::string path = dir.File("large.3dp");
  ASSERT_TRUE(WriteProjectFile(p, path, SmallOptions(), ProjectSideFiles{}, host));
  // EXPECT_TRUE with == keeps a mismatch from printing two multi-megabyte strings.
  EXPECT_TRUE(Slurp(path) == text);
}

// Under a German locale, where the C library formats decimals with a comma, the file must still be
// written and read with points.
TEST(ProjectFile, NumbersDoNotFollowTheLocale) {
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
  std::string text, refusal;
  const bool built = BuildProjectFileText(SmallProject(), SmallOptions(), text, refusal);
  TempFolder dir;
  Put(dir.File("p.3dp"), text);
  Project back;
  FakeHost host;
  host.keepStoredPaths = true;
  const ProjectFileOutcome r = Read(back, dir.File("p.3dp"), host);
  // Restored before the first ASSERT, since a failing ASSERT returns from the test and would leave
  // the German locale in force for later tests.
  std::setlocale(LC_ALL, previous.c_str());
  ASSERT_TRUE(built);
  EXPECT_EQ(text, Slurp(GoldenPath));
  ASSERT_EQ(r, ProjectFileOutcome::Done);
  EXPECT_EQ(back.Vertices[5].Z, 12345.68f);
}

// A default project writes ProjectDescription, Vertices with a count of 0, DisplayClass and
// Options; sections with nothing in them are left out.
TEST(ProjectFile, AnEmptyProjectHasOnlyTheFourSectionsThatAreAlwaysWritten) {
  std::string text, refusal;
  ASSERT_TRUE(BuildProjectFileText(Project{}, ProjectOptions{}, text, refusal));
  const std::vector<std::string> lines = SplitLines(text);
  // Six lines for three keywords with their values, one for the Options keyword, and 25 option
  // values.
  ASSERT_EQ(lines.size(), 6u + 1u + 25u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7),
            (std::vector<std::string>{"ProjectDescription", "None available", "Vertices", "0", "DisplayClass", "3",
                                      "Options"}));
  // The options of a new project, in their order.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 7, lines.end()),
            (std::vector<std::string>{"70", "0", "0", "0", "0", "0", "0", "1", "1", "1", "0", "1", "3", "clwhite",
                                      "$00408000", "$004080FF", "0", "0", "", "0", "1", "0", "0", "", "10"}));
}

// Values that read like section keywords stay values.
TEST(ProjectFile, TextsThatEqualKeywordsReadBack) {
  Project p;
  p.ProjectDescription = "Lines";
  p.Vertices = {{1, 2, 3}};
  // Texture and mask names that equal section keywords. No bitmap exists under those names, so the
  // read asks for them and keepStoredPaths re-selects the same names.
  p.Textures = {Texture("Polygons", 0, "Options", 0, DefaultBackColor)};
  p.TrackFolder = "Vertices";
  p.AdditionalGPLParams = "Collision";
  p.BackgroundColorName = "Textures";
  TempFolder dir;
  const std::string path = dir.File("k.3dp");
  FakeHost host;
  host.keepStoredPaths = true;
  ASSERT_TRUE(WriteProjectFile(p, path, ProjectOptions{}, ProjectSideFiles{}, host));
  Project back;
  ASSERT_EQ(Read(back, path, host), ProjectFileOutcome::Done);
  ExpectSameModel(back, p);
  std::string first, second, refusal;
  ASSERT_TRUE(BuildProjectFileText(p, ProjectOptions{}, first, refusal));
  ASSERT_TRUE(BuildProjectFileText(back, ProjectOptions{}, second, refusal));
  // The same text is built from the read project, so no keyword-like value was taken as the start
  // of a section, which would have shifted what followed.
  EXPECT_EQ(first, second);
}

TEST(ProjectFile, TexturesWithoutBackColorsGetTheDefaultAndVisLinesAreRead) {
  TempFolder dir;
  Put(dir.File("bitmap.bmp"), "BM");
  const std::string path = dir.File("p.3dp");
  // The texture entry stops after filename, transparent flag, empty mask and repeat value, so the
  // next line is a keyword where a back colour would be. A visualization line is written as three
  // colour values followed by its two vertex indices, here 1 and 0.
  Put(path, "Vertices\n2\n0\n0\n0\n1\n1\n1\nTextures\n1\n" + dir.File("bitmap.bmp") +
                "\n0\n\n0\nVisLines\n1\n0.5\n0.5\n0.5\n1\n0\n");
  Project p;
  FakeHost host;
  ASSERT_EQ(Read(p, path, host), ProjectFileOutcome::Done);
  ASSERT_EQ(p.TextureCount(), 1);
  EXPECT_EQ(p.Textures[0].BackColor, 0xDDDDDD);
  // One GL texture name is made for each texture read.
  EXPECT_EQ(p.GLTextureNames.size(), 1u);
  ASSERT_EQ(p.VisLineCount(), 1);
  EXPECT_EQ(p.VisLines[0].VertexIdx, (std::vector<int32_t>{1, 0}));
  // The bitmap exists where the file says, so no dialog is shown.
  EXPECT_TRUE(host.bitmapAsked.empty());
  EXPECT_EQ(p.ProjectDescription, "None available");  // absent sections leave what was there
}

TEST(ProjectFile, WindowsFileWithBackslashPathsAndCrLfReads) {
  TempFolder bitmaps;
  for (const char* name : {"wall.bmp", "wall_mask.bmp", "road.bmp"}) Put(bitmaps.File(name), "BM");
  Project p;
  FakeHost host;
  // Only one scripted answer. Because keepStoredPaths is false, asking for the mask or the second
  // bitmap would fall back to Cancel and fail the read.
  host.bitmaps = {bitmaps.File("wall.bmp")};
  ProjectOptions options;
  ASSERT_EQ(Read(p, WindowsPath, host, &options), ProjectFileOutcome::Done);
  // Only the first bitmap is asked for; the rest are found in its folder.
  EXPECT_EQ(host.messages, std::vector<std::string>{"Bitmap C:\\Programme\\GPL\\Kestrano\\Monza\\wall.bmp not found.\r"
                                                    " Re-select file !"});
  ASSERT_EQ(p.TextureCount(), 2);
  EXPECT_EQ(p.Textures[0].Filename, bitmaps.File("wall.bmp"));
  EXPECT_EQ(p.Textures[0].MaskFilename, bitmaps.File("wall_mask.bmp"));
  EXPECT_EQ(p.Textures[1].Filename, bitmaps.File("road.bmp"));
  EXPECT_EQ(p.Textures[1].BackColor, 0x808080);
  EXPECT_EQ(p.ProjectName, "windows");
  EXPECT_EQ(p.ProjectDescription, "Monza pit wall, left side");
  ASSERT_EQ(p.VertexCount(), 4);
  // The CRLF ends are stripped before numbers are parsed.
  EXPECT_EQ(p.Vertices[2].Y, 3.f);
  EXPECT_EQ(p.DisplayClass, 2);
  EXPECT_EQ(p.VisLineCount(), 1);
  ASSERT_EQ(p.PolygonCount(), 1);
  // Four corners with coordinates, and the reader's extra zero entry.
  ASSERT_EQ(p.Polygons[0].TexCoords.size(), 5u);
  EXPECT_EQ(p.Polygons[0].TexCoords[2].U, 2.f);
  EXPECT_EQ(p.Polygons[0].TexCoords[4].U, 0.f);
  EXPECT_EQ(p.TrackFolder, "C:\\GPL\\tracks\\monza\\");
  EXPECT_TRUE(options.AutoGPL);
  EXPECT_TRUE(options.EditorMinimize);
  EXPECT_FALSE(options.EditorClose);
  EXPECT_EQ(p.AxisSize, 10);
}

// The golden file split into lines, for tests that replace or drop single lines to make broken
// files.
std::vector<std::string> GoldenLines() {
  std::vector<std::string> lines;
  std::string error;
  EXPECT_TRUE(ReadTextFile(GoldenPath, lines, error)) << error;
  return lines;
}

// A project that is open when a broken file is read or added.
Project OpenProject() {
  Project p;
  p.Vertices = {{1, 1, 1}};
  p.Textures = {Texture("/somewhere/t.bmp", 0, "", 0, DefaultBackColor)};
  // A polygon whose corners are all the one vertex; the refused reads must leave even this as it
  // was.
  p.Polygons = {Poly({0, 0, 0, 0}, 1, 1, 1, NoTexture)};
  p.ProjectName = "before";
  p.ProjectDescription = "open";
  return p;
}

// Each case breaks the golden file in one place. Opening and adding must both refuse it with the
// same message and leave the open project exactly as it was.
TEST(ProjectFile, BrokenFilesAreRefusedWithTheLineAndChangeNothing) {
  struct Case {
    const char* name;
    int line;              // 1-based line to replace, 0: none
    const char* value;     // its new text
    size_t keep;           // lines to keep, 0: all
    int reportedLine;      // line the message names
    const char* wording;   // part of the message
  };
  // Line numbers point into the golden file. For example, its fourth line holds the vertex count,
  // so 1000000 there claims more lines than the file has. For a truncated file the reported line
  // is one past the last line kept, the line the reader expected next.
  const Case cases[] = {
      {"text where a coordinate belongs", 20, "abc", 0, 20, "'abc' is not a valid floating point value"},
      {"text where an option belongs", 85, "x", 0, 85, "'x' is not a valid integer value"},
      {"count too large", 4, "1000000", 0, 4, "the count 1000000 is larger than the rest of the file holds"},
      {"negative count", 40, "-1", 0, 40, "a count can not be negative"},
      {"polygon vertex out of range", 54, "7", 0, 54, "vertex index 7 is out of range (7 vertices)"},
      {"line vertex negative", 45, "-1", 0, 45, "vertex index -1 is out of range (7 vertices)"},
      {"texture index out of range", 57, "2", 0, 57, "texture index 2 is out of range (2 textures)"},
      {"texture index above 999", 74, "1000", 0, 74, "texture index 1000 is out of range (2 textures)"},
      {"too few corners", 51, "2", 0, 51, "a polygon needs at least 3 vertex entries"},
      {"corner count past the end", 51, "90", 0, 51, "the count 90 is larger than the rest of the file holds"},
      {"not a colour", 38, "nocolour", 0, 38, "'nocolour' is not a colour"},
      {"collision polygon negative", 81, "-3", 0, 81, "polygon -3 does not exist"},
      {"truncated inside polygons", 0, "", 73, 74, "the file ends inside the \"Polygons\" section"},
      {"truncated inside options", 0, "", 100, 101, "the file ends inside the \"Options\" section"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> lines = GoldenLines();
    // c.line counts from 1 and the vector from 0.
    if (c.line) lines[static_cast<size_t>(c.line - 1)] = c.value;
    if (c.keep) lines.resize(c.keep);
    TempFolder dir;
    const std::string path = dir.File("broken.3dp");
    // Written with CRLF line ends, as on Windows, so the reader's handling of them is exercised in
    // every case.
    Put(path, JoinCrLf(lines));
    const std::string expected = "Project file " + path + ", line " + std::to_string(c.reportedLine) + ": " + c.wording;

    Project p = OpenProject();
    const Project before = p;
    FakeHost host;
    host.keepStoredPaths = true;
    // keepStoredPaths is set, so any bitmap dialog would succeed; the empty bitmapAsked shows the
    // refusal came before any bitmap was looked at.
    EXPECT_EQ(Read(p, path, host), ProjectFileOutcome::Refused);
    EXPECT_EQ(host.errors, std::vector<std::string>{expected});
    EXPECT_TRUE(host.bitmapAsked.empty());
    // Only the opening line is logged; no summary appears for a refused file.
    EXPECT_EQ(host.log, std::vector<std::string>{"Loading Project......"});
    ExpectSameModel(p, before);
    EXPECT_EQ(p.ProjectName, "before");
    // Unchanged revisions mean the refused read did not mark any kind of object as modified.
    EXPECT_EQ(p.KindRevisions, before.KindRevisions);

    FakeHost adder;
    adder.offsets = {std::array<float, 3>{0, 0, 0}};
    // The same broken file is now added to the project; the offset is scripted, so only the
    // refusal can stop the add before the dialog.
    EXPECT_EQ(AddProjectFile(p, path, adder), ProjectFileOutcome::Refused);
    EXPECT_EQ(adder.errors, std::vector<std::string>{expected});
    EXPECT_EQ(adder.offsetAsked, 0);  // refused before anything is asked
    EXPECT_TRUE(adder.log.empty());
    ExpectSameModel(p, before);
  }
}

// A file that cannot be opened, and one whose lines hold no section keyword, are both refused.
TEST(ProjectFile, MissingOrSectionlessFilesAreRefused) {
  TempFolder dir;
  Put(dir.File("notes.3dp"), "just some text\r\nVertices are here\r\n");
  const struct {
    std::string path, wording;
  } cases[] = {
      {dir.File("missing.3dp"), "Cannot open file " + dir.File("missing.3dp")},
      {dir.File("notes.3dp"), "Project file " + dir.File("notes.3dp") + " holds no project data"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    Project p = OpenProject();
    FakeHost host;
    EXPECT_EQ(Read(p, c.path, host), ProjectFileOutcome::Refused);
    ASSERT_EQ(host.errors.size(), 1u);
    // rfind from position 0 checks only that the message starts with the wording, leaving room for
    // a reason appended after it.
    EXPECT_EQ(host.errors[0].rfind(c.wording, 0), 0u) << host.errors[0];
    ExpectSameModel(p, OpenProject());
  }
}

// Hostile by kind or size: refused at once with a message of normal length,
// the project and the file as they were, by opening and by adding alike.
TEST(ProjectFile, HostileFilesAreRefusedPromptlyWithAShortMessage) {
  TempFolder dir;
  struct Case {
    std::string what, path, wording;
  };
  std::vector<Case> cases;
  // The shared hostile cases are made from the project file kind's byte limit; the three cases
  // below add overlong single lines to an otherwise valid file.
  for (const HostileFile& h : MakeHostileFiles(dir.path(), ProjectFileKind.MaxBytes))
    cases.push_back({h.what, h.path, h.wording});
  // Copies the golden file with one line replaced and returns the new file's path.
  const auto withLine = [&](const char* name, int line, const std::string& value) {
    std::vector<std::string> lines = GoldenLines();
    lines[static_cast<size_t>(line - 1)] = value;
    Put(dir.File(name), JoinCrLf(lines));
    return dir.File(name);
  };
  // The message quotes only the first 20 and the last 20 characters of an overlong value, joined
  // by "...".
  cases.push_back({"a coordinate line of 1 MB", withLine("number.3dp", 20, LongBadNumber()),
                   "line 20: '" + std::string(20, '7') + "..." + std::string(19, '7') +
                       "x' is not a valid floating point value"});
  cases.push_back({"a colour line of 1 MB", withLine("colour.3dp", 38, std::string(1 << 20, 'c')),
                   "line 38: '" + std::string(20, 'c') + "..." + std::string(20, 'c') + "' is not a colour"});
  // A bitmap path over 4096 characters is refused by its length and not quoted.
  cases.push_back({"a bitmap path of 1 MB", withLine("path.3dp", 28, "C:\\" + std::string(1 << 20, 'p')),
                   "line 28: the bitmap path is longer than a path can be (4096 characters)"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string kindBefore = KindAndSize(c.path);
    Project p = OpenProject();
    const Project before = p;
    // Each case is tried by opening and then by adding on the same project, which must be
    // unchanged after both.
    for (const bool adding : {false, true}) {
      FakeHost host;
      host.offsets = {std::array<float, 3>{0, 0, 0}};
      bool refused = false;
      {
        // fired() tells whether the call waited on the pipe at dir/pipe; the watchdog is scoped to
        // the one call.
        PipeWatchdog watchdog(dir.File("pipe"));
        refused = (adding ? AddProjectFile(p, c.path, host) : Read(p, c.path, host)) == ProjectFileOutcome::Refused;
        EXPECT_FALSE(watchdog.fired()) << "the reader waited on the pipe";
      }
      EXPECT_TRUE(refused);
      ASSERT_EQ(host.errors.size(), 1u);
      EXPECT_NE(host.errors[0].find(c.wording), std::string::npos) << host.errors[0];
      // NormalMessageLength bounds the message, so a huge line is never echoed in full.
      EXPECT_LT(host.errors[0].size(), NormalMessageLength);
      EXPECT_TRUE(host.messages.empty());
      EXPECT_TRUE(host.bitmapAsked.empty());
      EXPECT_EQ(host.offsetAsked, 0);
      ExpectSameModel(p, before);
      EXPECT_EQ(p.KindRevisions, before.KindRevisions);
    }
    // The file's kind and size are the same as before, so neither opening nor adding changed it.
    EXPECT_EQ(KindAndSize(c.path), kindBefore);
  }
}

// A project whose first bitmap (and its mask, when given) has a Windows path
// that does not exist here; the second one is in `dir`.
std::string ProjectWithMissingBitmap(const TempFolder& dir, const std::string& mask = "") {
  const std::string path = dir.File("p.3dp");
  // Texture 0 is C:\tex\first.bmp with transparent 0, the given mask line and repeat 0; texture 1
  // is second.bmp in dir with an empty mask. Neither has a back colour line.
  Put(path, "Vertices\r\n1\r\n0\r\n0\r\n0\r\nTextures\r\n2\r\nC:\\tex\\first.bmp\r\n0\r\n" + mask +
                "\r\n0\r\n" + dir.File("second.bmp") + "\r\n0\r\n\r\n0\r\n");
  return path;
}

TEST(ProjectFile, ReselectingMissingBitmaps) {
  TempFolder dir, elsewhere;
  Put(dir.File("second.bmp"), "BM");
  // elsewhere holds the names the dialog picks, plus its own second.bmp, to show that the chosen
  // folder is searched before the stored path.
  for (const char* name : {"abcdefgh.bmp", "abcdefghi.bmp", "second.bmp", "m.bmp"}) Put(elsewhere.File(name), "BM");
  const std::string eight = elsewhere.File("abcdefgh.bmp");
  const std::string nine = elsewhere.File("abcdefghi.bmp");

  {
    SCOPED_TRACE("a name of 8 letters and .bmp is taken; its folder is tried first after that");
    Project p;
    FakeHost host;
    host.bitmaps = {eight};
    ASSERT_EQ(Read(p, ProjectWithMissingBitmap(dir), host), ProjectFileOutcome::Done);
    EXPECT_EQ(p.Textures[0].Filename, eight);
    // second.bmp exists where the file says, but the chosen folder has one too.
    EXPECT_EQ(p.Textures[1].Filename, elsewhere.File("second.bmp"));
    EXPECT_EQ(host.bitmapAsked, std::vector<std::string>{"C:\\tex\\first.bmp"});
  }
  {
    SCOPED_TRACE("a name of 9 letters and .bmp is refused");
    Project p = OpenProject();
    FakeHost host;
    host.bitmaps = {nine};
    EXPECT_EQ(Read(p, ProjectWithMissingBitmap(dir), host), ProjectFileOutcome::Refused);
    ASSERT_EQ(host.messages.size(), 2u);
    // The first message is the not-found notice. The second refuses the pick and ends with the
    // chosen path without its .bmp extension.
    EXPECT_EQ(host.messages[1], "Filename must not exceed 8 characters !\r\rLength of selected: " +
                                    nine.substr(0, nine.size() - 4));
    // A refused pick ends the read as Refused and leaves the open project as it was.
    ExpectSameModel(p, OpenProject());
  }
  {
    SCOPED_TRACE("cancelling a bitmap ends the read");
    Project p = OpenProject();
    FakeHost host;
    host.bitmaps = {std::nullopt};
    // Cancelling a texture bitmap cancels the whole read; nothing is logged after the opening
    // line.
    EXPECT_EQ(Read(p, ProjectWithMissingBitmap(dir), host), ProjectFileOutcome::Cancelled);
    ExpectSameModel(p, OpenProject());
    EXPECT_EQ(host.log, std::vector<std::string>{"Loading Project......"});
  }
  {
    SCOPED_TRACE("cancelling a mask keeps its path");
    Project p;
    FakeHost host;
    // The first answer re-selects the texture. The nullopt cancels only the mask dialog, which
    // keeps the stored mask path and lets the read finish.
    host.bitmaps = {elsewhere.File("m.bmp"), std::nullopt};
    ASSERT_EQ(Read(p, ProjectWithMissingBitmap(dir, "C:\\tex\\gone_mask.bmp"), host), ProjectFileOutcome::Done);
    EXPECT_EQ(p.Textures[0].MaskFilename, "C:\\tex\\gone_mask.bmp");
    EXPECT_EQ(host.bitmapAsked, (std::vector<std::string>{"C:\\tex\\first.bmp", "C:\\tex\\gone_mask.bmp"}));
  }
  {
    // abcdefgh_mask has more than eight letters, yet it is accepted for a mask.
    SCOPED_TRACE("a mask may have the longer name masks are given");
    Put(elsewhere.File("abcdefgh_mask.bmp"), "BM");
    Project p;
    FakeHost host;
    host.bitmaps = {eight, elsewhere.File("abcdefgh_mask.bmp")};
    ASSERT_EQ(Read(p, ProjectWithMissingBitmap(dir, "C:\\tex\\first_mask.bmp"), host), ProjectFileOutcome::Done);
    EXPECT_EQ(p.Textures[0].MaskFilename, elsewhere.File("abcdefgh_mask.bmp"));
  }
}

// The golden project as read, for adding to.
Project ReadGolden(const TempFolder& dir, std::string& path) {
  path = dir.File("small.3dp");
  Put(path, Slurp(GoldenPath));
  Project p;
  FakeHost host;
  // Re-selects the golden file's Windows bitmap paths as they are stored, since they do not exist
  // here.
  host.keepStoredPaths = true;
  EXPECT_EQ(Read(p, path, host), ProjectFileOutcome::Done);
  return p;
}

TEST(ProjectFile, AddingAProjectToItselfDoublesItWithRenumberedIndicesAndTheOffset) {
  TempFolder dir;
  std::string path;
  Project p = ReadGolden(dir, path);
  const Project before = p;
  p.ProjectDescription = "kept";
  FakeHost host;
  host.keepStoredPaths = true;
  // One offset answer, (1, 2, 3), is added to every vertex taken from the file.
  host.offsets = {std::array<float, 3>{1, 2, 3}};
  ASSERT_EQ(AddProjectFile(p, path, host), ProjectFileOutcome::Done);
  EXPECT_EQ(host.offsetAsked, 1);
  ASSERT_EQ(p.VertexCount(), 14);
  // Vertex 8 is the file's vertex 1, (10, 0, 0), placed after the 7 open vertices and moved by the
  // offset to (11, 2, 3).
  EXPECT_EQ(p.Vertices[8].X, 11.f);
  EXPECT_EQ(p.Vertices[8].Y, 2.f);
  EXPECT_EQ(p.Vertices[8].Z, 3.f);
  ASSERT_EQ(p.TextureCount(), 4);
  EXPECT_EQ(p.GLTextureNames.size(), 4u);
  EXPECT_EQ(p.Textures[3].BackColor, SystemColorButtonFace);
  ASSERT_EQ(p.LineCount(), 2);
  // Indices in the added records are shifted by the open counts: line {4, 5} becomes {11, 12},
  // texture 0 becomes texture 2, and NoTexture stays NoTexture.
  EXPECT_EQ(p.Lines[1].VertexIdx, (std::vector<int32_t>{11, 12}));
  ASSERT_EQ(p.PolygonCount(), 4);
  EXPECT_EQ(p.Polygons[2].VertexIdx, (std::vector<int32_t>{7, 8, 9, 10, 7}));
  EXPECT_EQ(p.Polygons[2].TextureIdx, 2);
  EXPECT_EQ(p.Polygons[3].TextureIdx, NoTexture);
  // Description, display class, collision volumes and options stay.
  EXPECT_EQ(p.ProjectDescription, "kept");
  EXPECT_EQ(p.CollisionVolumeCount(), 1);
  EXPECT_GT(p.KindRevision(ObjectKind::Polygon), before.KindRevision(ObjectKind::Polygon));
  // An add logs the texture library rebuild before its summary and has no Loading Project line.
  EXPECT_EQ(host.log, (std::vector<std::string>{"Rebuilding Texture Library.....", "Done.", "",
                                                "Added from Project " + path + ": ",
                                                "7 Vertices, 1 Line(s), 2 Polygons(s), 2 Texture(s)."}));
  EXPECT_EQ(host.rebuilds, 1);
  // Bounds are recomputed after the add: the file's largest Z, stored with three decimals, plus
  // the offset 3.
  EXPECT_EQ(p.MaxZ, 12345.68f + 3);
}

TEST(ProjectFile, CancelledAddsChangeNothingAndLogNothing) {
  TempFolder dir;
  std::string path;
  const Project open = ReadGolden(dir, path);
  {
    SCOPED_TRACE("offset dialog cancelled");
    Project p = open;
    FakeHost host;
    // Cancel at the offset dialog comes first, so no bitmap is ever asked for.
    host.offsets = {std::nullopt};
    EXPECT_EQ(AddProjectFile(p, path, host), ProjectFileOutcome::Cancelled);
    ExpectSameModel(p, open);
    EXPECT_TRUE(host.log.empty());
    EXPECT_TRUE(host.bitmapAsked.empty());
  }
  {
    SCOPED_TRACE("bitmap re-selection cancelled: only the added part goes");
    Project p = open;
    FakeHost host;
    host.offsets = {std::array<float, 3>{0, 0, 0}};
    // The offset is accepted, then the first bitmap dialog is cancelled. The vertices and textures
    // already taken from the file must not stay in the project.
    host.bitmaps = {std::nullopt};
    EXPECT_EQ(AddProjectFile(p, path, host), ProjectFileOutcome::Cancelled);
    ExpectSameModel(p, open);
    EXPECT_TRUE(host.log.empty());
  }
}

TEST(ProjectFile, AddedVerticesMovedPastTheFloatRangeAreRefused) {
  TempFolder dir;
  const std::string path = dir.File("far.3dp");
  Put(path, "Vertices\r\n3\r\n0\r\n0\r\n0\r\n1E38\r\n-2E38\r\n0\r\n0\r\n0\r\n-3E38\r\n");
  const struct {
    std::array<float, 3> offset;
    int line;  // of the vertex's first coordinate
  } cases[] = {{{3e38f, 0, 0}, 6}, {{0, -2e38f, 0}, 6}, {{0, 0, -1e38f}, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Project p = OpenProject();
    const Project before = p;
    FakeHost host;
    host.offsets = {c.offset};
    EXPECT_EQ(AddProjectFile(p, path, host), ProjectFileOutcome::Refused);
    EXPECT_EQ(host.errors, std::vector<std::string>{"Project file " + path + ", line " + std::to_string(c.line) +
                                                    ": with the offset a coordinate of this vertex is out of range"});
    ExpectSameModel(p, before);
    EXPECT_EQ(p.KindRevisions, before.KindRevisions);
  }
}

// Fake bitmap contents that start with BM; the tag tells the copies of different bitmaps apart.
std::string Bitmap(const std::string& tag) { return "BM" + tag; }

// A project folder path that does not yet exist, and a source folder with two bitmaps. The first
// texture is transparent with a mask path that does not exist.
struct SideFileSetup {
  TempFolder dir;
  std::string folder, source;
  Project p;
  SideFileSetup() {
    folder = dir.File("proj") + "/";
    source = dir.File("tex") + "/";
    fs::create_directory(source);
    Put(source + "wall.bmp", Bitmap("wall"));
    Put(source + "road.bmp", Bitmap("road"));
    p.Vertices = {{0, 0, 0}};
    p.Textures = {Texture(source + "wall.bmp", 1, "/m/wall_mask.bmp", 2, DefaultBackColor),
                  Texture(source + "road.bmp", 0, "", 0, DefaultBackColor)};
  }
  // With the first flag false nothing is written to the folder, whatever the copy and mci flags
  // say, as the end of the next test shows.
  ProjectSideFiles Side(bool copy, bool mci) const { return ProjectSideFiles{true, copy, mci, folder}; }
};

TEST(ProjectFile, MipInfoFilesAreWrittenIntoTheProjectFolder) {
  SideFileSetup s;
  FakeHost host;
  const std::string path = s.dir.File("p.3dp");
  ASSERT_TRUE(WriteProjectFile(s.p, path, ProjectOptions{}, s.Side(false, true), host));
  // One .mci per texture, named after its bitmap, with CRLF lines: a fixed comment header, then
  // the bitmap path, the transparent flag, the mask path and the repeat value.
  EXPECT_EQ(Slurp(s.folder + "wall.mci"),
            "; Conversion Info for BMP > MIP\r\n;\r\n; Filename: Path to Bitmap\r\n"
            "; Transparent: 0= No, 1= Yes\r\n; MaskFilename: Path to Mask Bitmap\r\n"
            "; Repeat Texture: 0= No, 1= Horizontal, 2= Vertical, 3= Both\r\n;\r\n"
            "Filename=" + s.source + "wall.bmp\r\nTransparent=1\r\nMaskFilename=/m/wall_mask.bmp\r\nRepeatValue=2\r\n");
  // An empty mask is written as an empty MaskFilename value.
  EXPECT_NE(Slurp(s.folder + "road.mci").find("MaskFilename=\r\n"), std::string::npos);
  // One line per .mci in texture order, then the save line last.
  EXPECT_EQ(host.log, (std::vector<std::string>{"Mip-Conversion Info for wall.bmp written/updated !",
                                                "Mip-Conversion Info for road.bmp written/updated !",
                                                "Project " + path + " saved !"}));
  EXPECT_TRUE(host.errors.empty());
  EXPECT_EQ(s.p.Textures[0].Filename, s.source + "wall.bmp");  // nothing copied
  EXPECT_FALSE(fs::exists(s.folder + "wall.bmp"));

  FakeHost without;
  fs::remove_all(s.folder);
  // The project folder was removed and the first flag is off, so the folder is not created again
  // even though copy and mci are on.
  ASSERT_TRUE(WriteProjectFile(s.p, path, ProjectOptions{}, ProjectSideFiles{false, true, true, s.folder}, without));
  EXPECT_FALSE(fs::exists(s.folder));  // the boxes below count only with their parent
}

TEST(ProjectFile, BitmapsAreCopiedAndLaterSavesLeaveTheCopiesIntact) {
  SideFileSetup s;
  FakeHost host;
  const std::string path = s.dir.File("p.3dp");
  ASSERT_TRUE(WriteProjectFile(s.p, path, ProjectOptions{}, s.Side(true, true), host));
  EXPECT_TRUE(host.errors.empty()) << host.errors[0];
  // A copied bitmap's texture is repointed into the project folder, and that new path goes into
  // both the .mci file and the project file.
  EXPECT_EQ(s.p.Textures[0].Filename, s.folder + "wall.bmp");
  EXPECT_EQ(Slurp(s.folder + "wall.bmp"), Bitmap("wall"));
  EXPECT_NE(Slurp(s.folder + "wall.mci").find("Filename=" + s.folder + "wall.bmp\r\n"), std::string::npos);
  EXPECT_NE(Slurp(path).find(s.folder + "road.bmp\r\n"), std::string::npos);
  EXPECT_EQ(s.p.Textures[0].MaskFilename, "/m/wall_mask.bmp");  // masks are not copied

  // Every later save copies each bitmap onto itself.
  FakeHost later;
  ASSERT_TRUE(WriteProjectFile(s.p, path, ProjectOptions{}, s.Side(true, false), later));
  EXPECT_TRUE(later.errors.empty());
  EXPECT_EQ(Slurp(s.folder + "wall.bmp"), Bitmap("wall"));
  EXPECT_EQ(Slurp(s.folder + "road.bmp"), Bitmap("road"));
}

TEST(ProjectFile, OnlyBitmapFilesAreCopiedAndNeverOverAnotherBitmapOfTheSameName) {
  SideFileSetup s;
  const std::string other = s.dir.File("other") + "/";
  fs::create_directory(other);
  Put(other + "wall.bmp", Bitmap("other wall"));
  Put(s.source + "notes.bmp", "just text");
  fs::create_directory(s.source + "folder.bmp");
  s.p.Textures.push_back(Texture(other + "wall.bmp", 0, "", 0, DefaultBackColor));
  s.p.Textures.push_back(Texture(s.source + "notes.bmp", 0, "", 0, DefaultBackColor));
  s.p.Textures.push_back(Texture(s.source + "folder.bmp", 0, "", 0, DefaultBackColor));
  s.p.Textures.push_back(Texture("C:\\tex\\gone.bmp", 0, "", 0, DefaultBackColor));
  FakeHost host;
  const std::string path = s.dir.File("p.3dp");
  ASSERT_TRUE(WriteProjectFile(s.p, path, ProjectOptions{}, s.Side(true, false), host));
  // Four textures are not copied, and all of them are reported together in a single error whose
  // lines are joined by \r.
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0], "Some files of the project folder were not written:\r"
                            "Bitmap " + other + "wall.bmp not copied: another bitmap of that name is already in the project folder\r"
                            "Bitmap " + s.source + "notes.bmp not copied: it is not a bitmap\r"
                            "Bitmap " + s.source + "folder.bmp not copied: it is not a regular file\r"
                            "Bitmap C:\\tex\\gone.bmp not copied: the file does not exist");
  // What was not copied keeps its path; the project is saved all the same.
  EXPECT_EQ(s.p.Textures[0].Filename, s.folder + "wall.bmp");
  // Texture 2 keeps its own path, since the project folder's wall.bmp came from texture 0.
  EXPECT_EQ(s.p.Textures[2].Filename, other + "wall.bmp");
  EXPECT_EQ(s.p.Textures[3].Filename, s.source + "notes.bmp");
  EXPECT_EQ(s.p.Textures[5].Filename, "C:\\tex\\gone.bmp");
  // The wall.bmp copied from texture 0 is not overwritten by the other wall.bmp.
  EXPECT_EQ(Slurp(s.folder + "wall.bmp"), Bitmap("wall"));
  EXPECT_FALSE(fs::exists(s.folder + "notes.bmp"));
  EXPECT_EQ(host.log.back(), "Project " + path + " saved !");
}

TEST(ProjectFile, AFailedSaveKeepsTheOldFileAndTheModelAndSaysSo) {
  TempFolder dir;
  const std::string path = dir.File("p.3dp");
  Put(path, "good old content");
  Project p = SmallProject();
  p.Vertices.resize(2000, VertexData{1, 2, 3});  // more than the size limit below lets through

  FakeHost host;
  bool ok = true;
  {
    // The size limit applies only inside this block, so the checks below can read the files
    // normally.
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    ok = WriteProjectFile(p, path, ProjectOptions{}, ProjectSideFiles{}, host);
  }

  EXPECT_FALSE(ok);
  EXPECT_EQ(Slurp(path), "good old content");
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_NE(host.errors[0].find(path), std::string::npos) << host.errors[0];
  EXPECT_TRUE(host.log.empty());
  // No temporary or partial file is left beside the project file.
  EXPECT_EQ(dir.Entries(), std::set<std::string>{"p.3dp"});
}

TEST(ProjectFile, WhatTheFileCanNotHoldIsRefusedBeforeAnythingIsWritten) {
  struct Case {
    const char* name;
    void (*spoil)(Project&);
    const char* refusal;
  };
  // Each spoil breaks one rule the file cannot express, and the refusal names the offending object
  // by its index.
  const Case cases[] = {
      {"infinite coordinate", [](Project& p) { p.Vertices[3].Y = INFINITY; }, "vertex 3: a coordinate is not a number the file can hold"},
      {"line to a missing vertex", [](Project& p) { p.Lines[0].VertexIdx[1] = 7; }, "line 0: vertex 7 does not exist"},
      {"missing texture", [](Project& p) { p.Polygons[0].TextureIdx = 2; }, "polygon 0: texture 2 does not exist"},
      {"polygon of one corner", [](Project& p) { p.Polygons[1].VertexIdx = {0, 0}; }, "polygon 1: it has fewer than two corners"},
      {"description with a line break", [](Project& p) { p.ProjectDescription = "two\nlines"; }, "the project description holds a line break"},
      {"NaN texture coordinate", [](Project& p) { p.Polygons[0].TexCoords[1].V = NAN; }, "polygon 0: a texture coordinate is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempFolder dir;
    const std::string path = dir.File("p.3dp");
    Put(path, "earlier");
    Project p = SmallProject();
    c.spoil(p);
    FakeHost host;
    EXPECT_FALSE(WriteProjectFile(p, path, ProjectOptions{}, ProjectSideFiles{}, host));
    EXPECT_EQ(host.errors, std::vector<std::string>{"Project " + path + " not saved: " + c.refusal});
    // The refusal comes before the file is written, so the earlier content stays.
    EXPECT_EQ(Slurp(path), "earlier");
  }
}

// A failed save says what became of the project file, and only that: the
// earlier file unchanged, or, where the file was being rewritten in place
// (it has another hard link) and the disk failed half-way, incomplete.
TEST(ProjectFile, AFailedSaveSaysWhetherTheEarlierFileIsUnchangedOrIncomplete) {
  struct Case {
    const char* what;
    rlim_t sizeLimit;
    long failingCall;
    const char* said;
  };
  const Case cases[] = {
      {"past the file-size limit, before the file is touched", 4096, -1,
       "File too large; the earlier file is unchanged"},
      {"the disk failing half-way through", 0, SYS_ftruncate, "Input/output error; the file is incomplete"},
  };
  // 3000 vertices make the text larger than the 4096-byte limit of the first case.
  std::vector<VertexData> many(3000);
  for (size_t i = 0; i < many.size(); ++i) many[i].X = static_cast<float>(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder dir;
    const std::string path = dir.File("p.3dp");
    // An earlier file of 200000 bytes with a second hard link. Per the comment above, the second
    // link means the save rewrites the file in place.
    Put(path, std::string(200000, 'o'));
    std::filesystem::create_hard_link(path, dir.File("second name.3dp"));
    // Runs in a child process, because the size limit and the system-call filter would otherwise
    // stay in force for the rest of the test run. The child hands back the first error, or "saved"
    // when there was none.
    const std::string message = InChild([&] {
      std::signal(SIGXFSZ, SIG_DFL);
      const rlimit small{c.sizeLimit, c.sizeLimit};
      // Soft and hard limits are both set, so the child cannot raise the limit again.
      if (c.sizeLimit > 0 && ::setrlimit(RLIMIT_FSIZE, &small) != 0) return std::string("no limit");
      // Makes ftruncate fail with EIO, standing for the disk failing while the file is being
      // rewritten.
      if (c.failingCall >= 0 && !FailSystemCalls({{c.failingCall, EIO}})) return std::string("no filter");
      Project p = WithVertices(many);
      FakeHost host;
      WriteProjectFile(p, path, ProjectOptions{}, ProjectSideFiles{}, host);
      return host.errors.empty() ? std::string("saved") : host.errors.front();
    });
    // The message names the file and then says whether the earlier content survived.
    EXPECT_EQ(message, "Project not saved:\rCannot write file " + path + ": " + c.said);
  }
}

TEST(ProjectFile, ProjectFoldersGoBelowTheProgramFolderOrTheUsersDataFolder) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  const char* home = std::getenv("HOME");
  const std::string savedXdg = xdg ? xdg : "", savedHome = home ? home : "";
  // With the last argument true the program folder is used, with a slash appended.
  EXPECT_EQ(ProjectFoldersBase("/opt/kestrano", "Kestrano", true), "/opt/kestrano/");
  ::setenv("XDG_DATA_HOME", "/data/u", 1);
  // Otherwise the base is XDG_DATA_HOME plus the application name, and without that variable it is
  // HOME/.local/share plus the name, as the XDG base directory convention has it.
  EXPECT_EQ(ProjectFoldersBase("/opt/kestrano/", "Kestrano", false), "/data/u/Kestrano/");
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("HOME", "/home/u", 1);
  EXPECT_EQ(ProjectFoldersBase("/opt/kestrano/", "Kestrano", false), "/home/u/.local/share/Kestrano/");
  // Restores both variables, and removes HOME again if it was unset at the start.
  if (xdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (home) ::setenv("HOME", savedHome.c_str(), 1);
  else ::unsetenv("HOME");
}

}  // namespace

// A project saved to a descriptor's name goes through that descriptor,
// whichever way the name is spelt, as long as the system resolves it so (a
// file opened for appending keeps what it held); a name the system does not
// resolve fails as the system fails it and writes nothing anywhere.
TEST(ProjectFile, DescriptorNamesAreWhatTheSystemResolvesThemTo) {
  Project p = SmallProject();
  TempFolder dir;
  FakeHost host;
  ASSERT_TRUE(WriteProjectFile(p, dir.File("plain.3dp"), SmallOptions(), ProjectSideFiles{}, host));
  const std::string saved = Slurp(dir.File("plain.3dp"));
  const std::string bundle = dir.File("bundle");
  Put(bundle, "");
  // As a program is given it: open across the start of a program.
  const int fd = ::open(bundle.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  const std::string n = std::to_string(fd), pid = std::to_string(::getpid());
  // A link whose target resolves to this descriptor's /proc/self/fd entry; saving to link.3dp must
  // write through it like the direct names.
  std::filesystem::create_symlink(UpToTheTop + "proc/self/fd/" + n, dir.File("link.3dp"));
  struct Case {
    std::string name;
    bool written;
  };
  // The first four names resolve to the descriptor: extra slashes, a "." component and the link.
  // The last five are names the system does not resolve, so the save fails with No such file or
  // directory and the bundle keeps only "earlier".
  const Case cases[] = {
      {"/proc//self/fd/" + n, true},
      {"/proc/self/./fd/" + n, true},
      {"//proc/self/fd/" + n, true},
      {dir.File("link.3dp"), true},
      {"/dev/fd/0" + n, false},
      {"/proc/self/fd/0" + n, false},
      {"/proc/0" + pid + "/fd/" + n, false},
      {"/proc/self/task/1/fd/" + n, false},
      {"/proc/thread-self/task/77/fd/" + n, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with the bundle holding exactly "earlier".
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    ASSERT_EQ(::write(fd, "earlier", 7), 7);
    Project copy = p;
    FakeHost saving;
    EXPECT_EQ(WriteProjectFile(copy, c.name, SmallOptions(), ProjectSideFiles{}, saving), c.written);
    if (c.written) {
      EXPECT_TRUE(Slurp(bundle) == "earlier" + saved) << Slurp(bundle).size() << " bytes";
    } else {
      EXPECT_TRUE(Slurp(bundle) == "earlier") << Slurp(bundle).size() << " bytes";
      ASSERT_EQ(saving.errors.size(), 1u);
      EXPECT_TRUE(saving.errors[0].ends_with(": No such file or directory")) << saving.errors[0];
    }
  }
  ::close(fd);
  // None of the saves left a temporary file or any other entry in dir.
  EXPECT_EQ(dir.Entries(), (std::set<std::string>{"bundle", "link.3dp", "plain.3dp"}));
}

// No swap of the name makes a save write through a link that the system does
// not follow for the user who saves: another user swaps the project's name
// in a folder open to all (fs.protected_symlinks on) between a file of its
// own and a link to a descriptor of a root process, and that process's file
// never gets a byte, in any save.
TEST(ProjectFile, NoSwapOfTheNameWritesThroughALinkTheSystemDoesNotFollow) {
  const Project p = SmallProject();
  const SwapRace race = RaceAgainstSwappedName("x.3dp", 1500, [&](const std::string& target) {
    Project copy = p;
    FakeHost host;
    return WriteProjectFile(copy, target, SmallOptions(), ProjectSideFiles{}, host);
  });
  // race.skipped holds the reason when the race could not be set up, and the test is skipped with
  // it.
  if (!race.skipped.empty()) GTEST_SKIP() << race.skipped;
  EXPECT_TRUE(race.swapping) << "the name was no longer swapped";
  // == inside EXPECT_TRUE keeps a mismatch from printing the whole held content; only its size is
  // streamed.
  EXPECT_TRUE(race.held == HeldContent) << "a save wrote through the link: the file holds " << race.held.size() << " bytes";
  // Both kinds of save happened: the name was swapped while the writer looked.
  EXPECT_GT(race.written, 0);
  EXPECT_GT(race.refused, 0);
}
