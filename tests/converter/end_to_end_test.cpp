// ASE files written by the editor's own writer, converted to 3DO files and
// checked field by field, through the read path of the node records.
#include <gtest/gtest.h>

#include <map>

#include "asewriter.h"
#include "bytes.h"
#include "conversion.h"
#include "model_builders.h"
#include "plain_files.h"
#include "run_program.h"
#include "temp_folder.h"
#include "threedo_file.h"

using namespace trivex;

namespace {

const std::string kTrivexc = std::string(KESTRANO_BIN_DIR) + "/trivexc";

// Texture coordinates for the four corners of a quad, in corner order.
const std::vector<TexCoordData> kSquare = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

Project TriangleProject() {
  Project p;
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  p.Textures = {Texture("C:\\tex\\wall.bmp")};
  p.Polygons = {PolygonOnTexture({0, 1, 2}, 0, {{0, 0}, {1, 0}, {0, 1}})};
  return p;
}

Project QuadProject() {
  Project p;
  p.Vertices = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}};
  p.Textures = {Texture("C:\\tex\\wall.bmp")};
  p.Polygons = {PolygonOnTexture({0, 1, 2, 3}, 0, kSquare)};
  return p;
}

// A unit cube whose corners run clockwise seen from outside, so that the
// converter's triangles face outwards.
Project BoxProject() {
  Project p;
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
  p.Textures = {Texture("C:\\tex\\wall.bmp")};
  // The sides come in the order z = 1, z = 0, x = 1, x = 0, y = 1, y = 0, which is the order
  // ClosedBoxPeelsOneSideOffPerLevel lists their planes in.
  for (const auto& q : std::vector<std::vector<int32_t>>{
           {4, 7, 6, 5}, {0, 1, 2, 3}, {1, 5, 6, 2}, {0, 3, 7, 4}, {3, 2, 6, 7}, {0, 4, 5, 1}}) {
    p.Polygons.push_back(PolygonOnTexture(q, 0, kSquare));
  }
  return p;
}

Project BoxWithVolumeProject() {
  Project p = BoxProject();
  // The second list's values 1, 2, 3, 4, 5 and 15 come back one per plane record of the HAND
  // volume, in this order.
  p.CollisionVolumes = {CollVol{{0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 15}}};
  return p;
}

Project TwoTexturesProject() {
  Project p;
  p.Vertices = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 2}, {0, 4, 2}, {4, 0, 2}};
  p.Textures = {Texture("C:\\tex\\wall.bmp"), Texture("C:\\tex\\grass.bmp", 0x00408000)};
  p.Polygons = {PolygonOnTexture({0, 1, 2}, 0, {{0, 0}, {1, 0}, {0, 1}}),
                PolygonOnTexture({3, 4, 5}, 1, {{0, 0}, {0, 2.5f}, {0.25f, 0}})};
  // The box's textures show display class 3; this project's 5 reaches both texture records.
  p.DisplayClass = 5;
  return p;
}

Project LineObjectProject() {
  Project p = TriangleProject();
  p.Vertices.push_back({0, 0, 5});
  ObjectData line;
  line.ObjectType = ObjectTypeLine;
  // A line from vertex 0 to the added vertex 3; OneTriangleGivesTheHandDerivedFile shows that the
  // conversion leaves it out.
  line.VertexIdx = {0, 3};
  line.R = 1;
  p.Lines = {line};
  return p;
}

std::string WrittenAse(Project p) {
  std::string text, refusal;
  EXPECT_TRUE(BuildAseText(p, text, refusal)) << refusal;
  return text;
}

std::vector<uint8_t> Convert3DO(const std::string& ase) {
  Conversion c;
  Convert(ToBytes(ase), c);
  // An empty record list fails the test and yields an empty vector, with no file written.
  EXPECT_FALSE(c.records.Empty());
  if (c.records.Empty()) return {};
  MemorySink sink;
  WriteThreeDo(sink, c.vertices, c.planes, c.strings, c.records, c.collisions);
  return sink.Bytes();
}

std::array<float, 4> PlaneOf(const ThreeDoContents& f, const Node* decision) {
  // .at throws on a plane index outside the table, and the cast holds only if decision is a plane
  // node.
  const Zertex& z = f.planes.Entries().at(static_cast<size_t>(static_cast<const PlaneNode*>(decision)->plane));
  // Moves value[0] to the end, so a plane reads as its normal followed by its offset, e.g. {0, 0,
  // -1, 0} for z = 0 facing down.
  return {float(z.value[1]), float(z.value[2]), float(z.value[3]), float(z.value[0])};
}

std::vector<std::array<float, 2>> WrittenUV(const Node* polygon) {
  std::vector<std::array<float, 2>> uv;
  // The cast holds only if polygon is a TexturedPolygon record.
  for (const auto& v : static_cast<const TexturedPolygon*>(polygon)->vertices) uv.push_back({float(v.u), float(v.v)});
  return uv;
}

std::vector<int32_t> Indices(const Node* polygon) {
  std::vector<int32_t> out;
  for (const auto& v : static_cast<const TexturedPolygon*>(polygon)->vertices) out.push_back(v.position);
  return out;
}

}  // namespace

TEST(EndToEnd, FixturesAreWhatTheEditorsAseWriterWrites) {
  const std::map<std::string, Project> projects = {
      {"triangle.ase", TriangleProject()},         {"quad.ase", QuadProject()},
      {"box.ase", BoxProject()},                   {"box_collision.ase", BoxWithVolumeProject()},
      {"two_textures.ase", TwoTexturesProject()},  {"line_object.ase", LineObjectProject()},
  };
  for (const auto& [name, project] : projects) {
    // Keeps the ASE fixtures, which the driver tests also read, equal to the writer's output, so
    // both test files check the same objects.
    EXPECT_EQ(WrittenAse(project), Slurp(std::string(KESTRANO_FIXTURES) + "/ase/" + name)) << name;
  }
}

TEST(EndToEnd, OneTriangleGivesTheHandDerivedFile) {
  Bytes expected;
  // The third word is the file's size after this 12-byte header: XYZS 12 + 48, PLAN 12 + 16, STRN
  // 12 + 8 and PRIM 12 + 88 add up to 208.
  expected.U(kTag3DO4).I(1).I(208);
  // Four floats per vertex, a leading 0 followed by x, y and z; the corners come reversed, as
  // (0,1,0), (1,0,0), (0,0,0).
  expected.U(kTagXYZS).I(0).I(48).F(0).F(0).F(1).F(0).F(0).F(1).F(0).F(0).F(0).F(0).F(0).F(0);
  // The triangle is written reversed, so its normal points down; the offset
  // is a negative zero, kept as the arithmetic gives it.
  expected.U(kTagPLAN).I(0).I(16).F(0).F(0).F(-1).F(-0.0f);
  expected.U(kTagSTRN).I(0).I(6).Raw(std::string("wall\0\x7F  ", 8));
  // The records follow the 4-byte root offset: the polygon at 4 takes 52 bytes, the texture record
  // at 56 takes 20 and links to 4, and the root at 76 links to 56; 4 + 52 + 20 + 12 = 88.
  expected.U(kTagPRIM).I(0).I(88).I(76);
  // Texture coordinates are in reversed corner order with v turned to 1 - v: (0,1), (1,0), (0,0)
  // become (0,0), (1,1), (0,1).
  expected.I(0x81F).I(0).U(0xFFDDDDDD).I(3).F(0).F(0).F(1).F(1).F(0).F(1).I(0).I(1).I(2);
  expected.I(5).I(4).I(5).I(0).I(3);
  expected.I(6).I(0).I(56);
  EXPECT_EQ(Convert3DO(WrittenAse(TriangleProject())), expected.Get());
  // The line object's vertices never reach the file.
  EXPECT_EQ(Convert3DO(WrittenAse(LineObjectProject())), expected.Get());
}

TEST(EndToEnd, TexturedQuadIsOneListUnderOneDecision) {
  const auto bytes = Convert3DO(WrittenAse(QuadProject()));
  const ThreeDoContents f = ReadThreeDo(bytes);
  EXPECT_EQ(f.chunkTags, (std::vector<uint32_t>{kTagXYZS, kTagPLAN, kTagSTRN, kTagPRIM}));
  ASSERT_EQ(f.vertices.Count(), 4);
  // Vertices are numbered in the order the reversed triangles first use them: (0,1,2) gives the
  // source's 2, 1, 0, and (0,2,3) adds 3.
  const double expectedVertices[4][3] = {{2, 2, 0}, {2, 0, 0}, {0, 0, 0}, {0, 2, 0}};
  for (int i = 0; i < 4; ++i) {
    const Zertex& z = f.vertices.Entries()[static_cast<size_t>(i)];
    EXPECT_EQ((std::array{z.value[1], z.value[2], z.value[3]}),
              (std::array{expectedVertices[i][0], expectedVertices[i][1], expectedVertices[i][2]}));
  }
  ASSERT_EQ(f.root->Tag(), kTagNode6);
  EXPECT_EQ(PlaneOf(f, f.root.get()), (std::array<float, 4>{0, 0, -1, 0}));
  const Node* list = f.root->Link(0);
  ASSERT_EQ(list->Tag(), kTagNode4);
  ASSERT_EQ(list->EntryCount(), 2);
  // Each list entry is a texture record whose link 0 is the polygon.
  const Node* first = list->Link(0)->Link(0);
  const Node* second = list->Link(1)->Link(0);
  EXPECT_EQ(Indices(first), (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(Indices(second), (std::vector<int32_t>{3, 0, 2}));
  // These are the source coordinates (1,1), (1,0), (0,0) of corners 2, 1 and 0, with v turned to 1
  // - v.
  EXPECT_EQ(WrittenUV(first), (std::vector<std::array<float, 2>>{{1, 0}, {1, 1}, {0, 1}}));
  EXPECT_EQ(WrittenUV(second), (std::vector<std::array<float, 2>>{{0, 0}, {1, 0}, {0, 1}}));
  // The root is the last 12-byte record: 176 - 12 = 164.
  EXPECT_EQ(f.rootOffset, 164);
  // The offset word, two polygons, two texture records, a 16-byte list of two entries and the
  // root.
  EXPECT_EQ(f.primSize, 4 + 2 * 52 + 2 * 20 + 16 + 12);
}

TEST(EndToEnd, ClosedBoxPeelsOneSideOffPerLevel) {
  const auto bytes = Convert3DO(WrittenAse(BoxProject()));
  const ThreeDoContents f = ReadThreeDo(bytes);
  EXPECT_EQ(f.vertices.Count(), 8);
  EXPECT_EQ(f.planes.Count(), 6);
  EXPECT_EQ(f.strings.Count(), 1);
  // Sides in polygon order, each face's outward plane; a node's plane is
  // registered after its subtree, so the deepest side has entry 0.
  const std::array<float, 4> sides[6] = {{0, 0, 1, -1}, {0, 0, -1, 0}, {1, 0, 0, -1},
                                         {-1, 0, 0, 0}, {0, 1, 0, -1}, {0, -1, 0, 0}};
  const Node* n = f.root.get();
  for (int level = 0; level < 6; ++level) {
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->Tag(), level < 5 ? kTagNode9 : kTagNode6) << level;
    // Plane entries are numbered deepest first, so level 0 has entry 5.
    EXPECT_EQ(static_cast<const PlaneNode*>(n)->plane, 5 - level);
    EXPECT_EQ(PlaneOf(f, n), sides[level]) << level;
    // A Node9 keeps its list in link 1, leaves link 0 empty and holds the next level in link 2;
    // the last level is a Node6 with its list in link 0.
    const Node* list = level < 5 ? n->Link(1) : n->Link(0);
    ASSERT_EQ(list->Tag(), kTagNode4);
    EXPECT_EQ(list->EntryCount(), 2);
    const auto& texture = static_cast<const Node5&>(*list->Link(0));
    EXPECT_EQ(texture.name, "wall");
    EXPECT_EQ(texture.displayClass, 3);
    EXPECT_EQ(static_cast<const Node81F*>(texture.Link(0))->colour, 0xFFDDDDDDu);
    if (level < 5) {
      EXPECT_EQ(n->Link(0), nullptr);
      n = n->Link(2);
    }
  }
  // 4 + 100 + 12 + 96 + 864 = 1076: the offset word, five Node9 records, one Node6, six lists, and
  // twelve triangles, each with its own texture record.
  EXPECT_EQ(f.primSize, 4 + 5 * 20 + 12 + 6 * 16 + 12 * (20 + 52));
  EXPECT_FALSE(f.hasHand);
}

TEST(EndToEnd, BoxWithACollisionVolumeEndsInHand) {
  const auto bytes = Convert3DO(WrittenAse(BoxWithVolumeProject()));
  const ThreeDoContents f = ReadThreeDo(bytes);
  EXPECT_EQ(f.chunkTags, (std::vector<uint32_t>{kTagXYZS, kTagPLAN, kTagSTRN, kTagPRIM, kTagHAND}));
  // HAND is the last chunk: its 12-byte header and 8 data bytes are the file's final 20 bytes.
  EXPECT_EQ(Int32At(bytes, bytes.size() - 20), static_cast<int32_t>(kTagHAND));
  // The header's size word covers everything after the header's own 12 bytes.
  EXPECT_EQ(Int32At(bytes, 8), static_cast<int32_t>(bytes.size() - 12));
  // These planes are exact in 3 decimals, so they reuse the tree's entries.
  EXPECT_EQ(f.planes.Count(), 6);
  EXPECT_EQ(f.handNameId, 5);
  EXPECT_EQ(f.strings.NameOf(5), "collision");
  // T sets aside the 4-byte offset word and the 8 + 12 + 6 × 28 = 188 bytes at the end of PRIM;
  // the first plane's link is expected at T + 4.
  const int32_t T = f.primSize - 4 - (8 + 12 + 28 * 6);
  // The collision root is the final 12-byte record of PRIM.
  EXPECT_EQ(f.collisionRootOffset, f.primSize - 12);
  ASSERT_EQ(f.collisionRoot->EntryCount(), 1);
  const Node* volume = f.collisionRoot->Link(0);
  ASSERT_EQ(volume->EntryCount(), 6);
  const int32_t surfaces[6] = {1, 2, 3, 4, 5, 15};
  for (int j = 0; j < 6; ++j) {
    const Node* plane = volume->Link(static_cast<size_t>(j));
    // The planes come in reverse entry order, from 5 down to 0.
    EXPECT_EQ(static_cast<const Node6*>(plane)->plane, 5 - j);
    EXPECT_EQ(static_cast<const Node10*>(plane->Link(0))->values, std::vector<int32_t>{surfaces[j]});
  }
  EXPECT_EQ(volume->Link(0)->Link(0)->RecordOffset(), T + 4);
}

TEST(EndToEnd, TwoTexturesKeepTheirNamesColoursAndDisplayClass) {
  const auto bytes = Convert3DO(WrittenAse(TwoTexturesProject()));
  const ThreeDoContents f = ReadThreeDo(bytes);
  ASSERT_EQ(f.root->Tag(), kTagNode9);
  EXPECT_EQ(PlaneOf(f, f.root.get()), (std::array<float, 4>{0, 0, -1, 0}));
  EXPECT_EQ(static_cast<const PlaneNode&>(*f.root).plane, 1);
  // As in the box's upper levels, link 0 stays empty and the wall list hangs from link 1.
  EXPECT_EQ(f.root->Link(0), nullptr);
  const auto& wall = static_cast<const Node5&>(*f.root->Link(1));
  EXPECT_EQ(wall.name, "wall");
  EXPECT_EQ(wall.displayClass, 5);
  EXPECT_EQ(static_cast<const Node81F*>(wall.Link(0))->colour, 0xFFDDDDDDu);
  const Node* upper = f.root->Link(2);
  ASSERT_EQ(upper->Tag(), kTagNode6);
  // The grass triangle lies in z = 2 and faces up, with normal (0,0,1) and offset -2.
  EXPECT_EQ(PlaneOf(f, upper), (std::array<float, 4>{0, 0, 1, -2}));
  const auto& grass = static_cast<const Node5&>(*upper->Link(0));
  EXPECT_EQ(grass.name, "grass");
  EXPECT_EQ(grass.stringId, 5);
  EXPECT_EQ(grass.displayClass, 5);
  // 0.25098 and 0.50196 times 255 truncate to 63 and 127.
  EXPECT_EQ(static_cast<const Node81F*>(grass.Link(0))->colour, 0xFF007F3Fu);
  // Reversed and with v turned to 1 - v, the v values would be 1, -1.5 and 1; each comes out 2
  // higher, with their differences kept.
  EXPECT_EQ(WrittenUV(grass.Link(0)), (std::vector<std::array<float, 2>>{{0.25f, 3}, {0, 0.5f}, {0, 3}}));
}

TEST(EndToEnd, TrivexcWritesTheSameBytesEveryRunAndRefusesUnopenableOutputs) {
  TempFolder cwd;
  Put(cwd.File("box.ase"), WrittenAse(BoxWithVolumeProject()));
  for (const char* out : {"a.3do", "b.3do"}) {
    const ProgramResult r = RunProgram(kTrivexc, {"box.ase", out}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A good run prints nothing to standard output.
    EXPECT_EQ(r.out, "");
  }
  const std::string a = Slurp(cwd.File("a.3do"));
  EXPECT_EQ(a, Slurp(cwd.File("b.3do")));
  const auto inProcess = Convert3DO(WrittenAse(BoxWithVolumeProject()));
  // The program's file matches the in-process conversion byte for byte.
  EXPECT_EQ(a, std::string(inProcess.begin(), inProcess.end()));

  const ProgramResult stats = RunProgram(kTrivexc, {"--stats", "box.ase", "c.3do"}, cwd.path());
  EXPECT_EQ(stats.exitCode, 0);
  // 12 faces are the six quads as two triangles each, and the depth of 6 is one level per side.
  EXPECT_NE(stats.out.find("faces read: 12\n"), std::string::npos) << stats.out;
  EXPECT_NE(stats.out.find("BSP depth: 6\n"), std::string::npos) << stats.out;

  // A path inside a missing folder and a path that is a folder both fail to open for output.
  for (const std::string& out : {cwd.File("missing/x.3do"), cwd.path()}) {
    const ProgramResult r = RunProgram(kTrivexc, {"box.ase", out}, cwd.path());
    EXPECT_EQ(r.exitCode, 253);
    // This message ends without a newline.
    EXPECT_EQ(r.out, "Error when opening '" + out + "' for output.");
  }
  // Only the successful runs left 3DO files; the refused ones made nothing.
  EXPECT_EQ(cwd.Entries(), (std::set<std::string>{"a.3do", "b.3do", "box.ase", "c.3do", "trivexout.txt"}));
}
