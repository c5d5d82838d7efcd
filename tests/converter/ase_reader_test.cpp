/*
 * Checks the ASE lexer's token rules and the reader built on it. Lexer tests feed short byte texts
 * to AseStream and compare each read with the expected value and with what is left unread. Reader
 * tests run fixture files and inline texts through ReadAseFile, ReadAsePolygons or Convert, then
 * inspect the scene's objects, the material cupboard, collision volumes and polygons. One test
 * checks that the streamed polygon path gives the same polygons as the kept one. Another checks
 * that non-finite numbers which reach the output end the conversion with kExitBadNumber.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "ase_lexer.h"
#include "ase_reader.h"
#include "bytes.h"
#include "conversion.h"
#include "errors.h"
#include "plain_files.h"
#include "run_program.h"

using namespace trivex;

namespace {

// Each call reads into a fresh Conversion, so cases share no state.
std::unique_ptr<Conversion> Read(const std::string& text) {
  auto c = std::make_unique<Conversion>();
  ReadAseFile(ToBytes(text), *c);
  return c;
}

std::unique_ptr<Conversion> ReadFixture(const std::string& name) {
  return Read(Slurp(std::string(KESTRANO_FIXTURES) + "/ase/" + name));
}

// Read by the digit rules, the forty fraction digits form a whole number near 1.2e39 before the
// division, beyond float's largest value (about 3.4e38), so the token reads as infinity; the tests
// below use it to plant a non-finite number.
const std::string kFortyDigits = "0.1234567890123456789012345678901234567890";

}  // namespace

TEST(AseLexer, FloatTokensReadAsTheirOddRulesSay) {
  struct Case {
    std::string text;
    float value;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The cases trace the digit rules: "1e3" skips the 'e' and gives 13; "1.5E+07" gives 1 plus 507
  // over 10^3, so 1.507; "2.5*3" gives 2.53. The forty-digit tiny value is fraction part 1 divided
  // by 10^40 in double, narrowed to a float subnormal.
  const Case cases[] = {
      {"1.5", 1.5f},
      {"-0.5", -0.5f},
      {"0.-5", -0.5f},          // a '-' anywhere makes it negative
      {"--2", -2.0f},
      {"1e3", 13.0f},           // no exponent: the 'e' is ignored
      {"1.5E+07", 1.507f},
      {"1,000", 1000.0f},       // no thousands separator either
      {"1,5", 15.0f},
      {"1.2.3", 1.23f},         // a second '.' changes nothing
      {"12.50000", 12.5f},
      {"0.86667", 0.86667f},
      {"abc", 0.0f},            // a text without digits
      {"", 0.0f},
      {"2.5*3", 2.53f},         // '*' belongs to the token
      {"7\x80" "9", 7.0f},      // a byte of 0x80 or above ends it
      {"0.0000000000000000000000000000000000000001", static_cast<float>(1e-40)},
      {kFortyDigits, inf},      // the fraction part overflows single precision
  };
  for (const Case& c : cases) {
    const auto bytes = ToBytes(c.text);
    AseStream in(bytes);
    // No blank follows the token, so the float must also end cleanly at the end of the bytes.
    EXPECT_EQ(in.ReadFloat(), c.value) << c.text;
  }
  // -0.0f compares equal to 0.0f, so only the sign bit shows whether the '-' was kept.
  const auto minusZero = ToBytes("-0");
  AseStream in(minusZero);
  EXPECT_TRUE(std::signbit(in.ReadFloat()));
}

// The rules for a number, digit by digit in single precision, as the reader
// must apply them however it goes about it.
float ByTheRules(const std::string& token) {
  // Each part is held in float and every digit step is done in double, then rounded back to float,
  // so rounding happens at each digit; the reader must match this bit for bit.
  float integerPart = 0, fractionPart = 0;
  double fractionDigits = 0;
  bool inFraction = false, negative = false;
  for (const char c : token) {
    if (c >= '0' && c <= '9') {
      float& part = inFraction ? fractionPart : integerPart;
      part = static_cast<float>(static_cast<double>(part) * 10 + (c - '0'));
      // Only digits after the first '.' count toward the divisor; the bool adds 0 or 1.
      fractionDigits += inFraction;
    } else if (c == '.') {
      inFraction = true;
    } else if (c == '-') {
      negative = true;
    }
  }
  // E.g. "16777217": 1677721 * 10 + 7 is not a float, so the integer part rounds to 16777216 at
  // its last digit and the value is 16777216.
  const float value = static_cast<float>(static_cast<double>(integerPart) + fractionPart / std::pow(10.0, fractionDigits));
  return negative ? -value : value;
}

TEST(AseLexer, FloatTokensOfTheCommonFormReadAsDigitByDigit) {
  // Around 2^24, where single precision stops holding every whole number,
  // and with more digits than a part can hold.
  std::vector<std::string> tokens = {"16777215",       "16777216",          "16777217",     "16777216.5",
                                     "0.16777216",     "0.16777217",        "-16777217.25", "99999999.99999",
                                     "1234567.1234567", "0.000000000000000000000001", "123456789012345678901234.5",
                                     "-0.00000",       "0.",                ".5",           "-.",
                                     "000000000016777217"};
  // A fixed seed gives the same 4000 random tokens on every run.
  std::mt19937 rng(3);
  for (int n = 0; n < 4000; ++n) {
    // About a third of the tokens start with '-'.
    std::string t = rng() % 3 == 0 ? "-" : "";
    const int whole = static_cast<int>(rng() % 12), fraction = static_cast<int>(rng() % 12);
    for (int k = 0; k < whole; ++k) t += static_cast<char>('0' + rng() % 10);
    // A '.' always comes with fraction digits and half the time without them, so forms like "12."
    // and "." occur.
    if (fraction > 0 || rng() % 2) t += '.';
    for (int k = 0; k < fraction; ++k) t += static_cast<char>('0' + rng() % 10);
    // A token with no sign, digits or dot would be empty and is skipped; a lone "-" is kept and
    // reads as -0.
    if (!t.empty()) tokens.push_back(t);
  }
  for (const std::string& t : tokens) {
    // The " 7" behind the token shows, through the next ReadInt, that the float stopped at the
    // blank.
    const auto bytes = ToBytes(t + " 7");
    AseStream in(bytes);
    const float read = in.ReadFloat(), expected = ByTheRules(t);
    // Bit patterns are compared so that -0 and +0 count as different.
    EXPECT_EQ(std::bit_cast<uint32_t>(read), std::bit_cast<uint32_t>(expected)) << t;
    EXPECT_EQ(in.ReadInt(), 7) << t;  // the token ended where it should
  }
}

TEST(AseLexer, IntegerTokensTakeTheLastSignAndSaturate) {
  struct Case {
    std::string text;
    int32_t value;
    int next;  // the byte left unread, -1 at the end
  };
  // The last sign read wins, even behind the digits ("3-" gives -3, "-3+" gives 3), values past
  // the int32 range saturate, and ReadChar returns the first byte left unread, or -1 at the end.
  const Case cases[] = {
      {"+3", 3, -1},
      {"-1", -1, -1},
      {"3-", -3, -1},
      {"-3+", 3, -1},
      {"12:", 12, ':'},
      {"7,5", 7, ','},
      {"abc", 0, 'a'},
      {"2147483647", INT32_MAX, -1},
      {"2147483648", INT32_MAX, -1},
      {"99999999999999999999999", INT32_MAX, -1},
      {"-2147483648", INT32_MIN, -1},
      {"-99999999999", INT32_MIN, -1},
  };
  for (const Case& c : cases) {
    const auto bytes = ToBytes(c.text);
    AseStream in(bytes);
    EXPECT_EQ(in.ReadInt(), c.value) << c.text;
    EXPECT_EQ(in.ReadChar(), c.next) << c.text;
  }
}

TEST(AseLexer, WordsAndQuotedTexts) {
  // Blanks and tabs separate words; 0x7F stays inside a word while 0x80 ends one, and past the
  // last word ReadWord gives "".
  const auto words = ToBytes("  *MESH_SMOOTHING 2 A: :\tx\x7Fy\x80z");
  AseStream w(words);
  for (const char* expected : {"*MESH_SMOOTHING", "2", "A:", ":", "x\x7Fy", "z", ""}) {
    EXPECT_EQ(w.ReadWord(), expected);
  }

  struct Case {
    std::string text;
    std::string quoted;
  };
  // As these cases expect, a quoted text may start after line breaks and blanks, runs past its
  // closing quote to the end of the line with the quotes left out, and stops early at a tab or at
  // a byte of 0x80 or above.
  const Case cases[] = {
      {"\"wall\"\r\n", "wall"},
      {"\r\n\r\n  \"on the next line\"", "on the next line"},
      {"\"a b\" c\r\nnext", "a b c"},
      {"\"C:\\Maps\\Stra\xC3\x9F" "e.bmp\"", "C:\\Maps\\Stra"},
      {"\"tab\tstops\"", "tab"},
  };
  for (const Case& c : cases) {
    const auto bytes = ToBytes(c.text);
    AseStream in(bytes);
    EXPECT_EQ(in.ReadQuoted(), c.quoted) << c.text;
  }

  // 20000 characters exceed kMaxQuotedLength; the rest of the line is skipped, so the next word
  // read is "*NEXT".
  const std::string longText = "\"" + std::string(20000, 'x') + "\"\r\n*NEXT";
  const auto bytes = ToBytes(longText);
  AseStream in(bytes);
  // The opening quote counts toward the limit, so one character fewer than the limit is kept.
  EXPECT_EQ(in.ReadQuoted(), std::string(kMaxQuotedLength - 1, 'x'));  // the cut keeps the opening quote
  EXPECT_EQ(in.ReadWord(), "*NEXT");
}

TEST(AseReader, ReadsTheEditorsTriangle) {
  const auto c = ReadFixture("triangle.ase");
  ASSERT_EQ(c->scene.objects.size(), 1u);
  const GeomObject& o = c->scene.objects[0];
  ASSERT_EQ(o.Vertices().size(), 3u);
  EXPECT_EQ(o.Vertices()[1].x, 1.0f);
  ASSERT_EQ(o.Faces().size(), 1u);
  const Face& f = o.Faces()[0];
  EXPECT_EQ((std::array{f.a, f.b, f.c, f.smoothing, f.mtlId, f.displayClass, f.materialRef}),
            (std::array{2, 1, 0, 2, 1, 3, 0}));
  EXPECT_EQ((std::array{f.ua, f.va, f.ub, f.vb, f.uc, f.vc}), (std::array{0.f, 1.f, 1.f, 0.f, 0.f, 0.f}));
  ASSERT_EQ(c->cupboard.Materials().size(), 1u);
  const Material& m = c->cupboard.Materials()[0];
  EXPECT_EQ(m.index, 0);
  EXPECT_EQ(m.sub, -1);
  EXPECT_EQ(m.bitmap, "wall");
  EXPECT_EQ(m.r, 0.86667f);
  // The triangle fixture has no collision planes.
  EXPECT_EQ(c->collisions.Count(), 0);
}

TEST(AseReader, ReadsTheEditorsQuadBoxTexturesAndLines) {
  {
    const auto c = ReadFixture("quad.ase");
    const GeomObject& o = c->scene.objects.at(0);
    ASSERT_EQ(o.Faces().size(), 2u);
    EXPECT_EQ((std::array{o.Faces()[1].a, o.Faces()[1].b, o.Faces()[1].c}), (std::array{3, 2, 0}));
    EXPECT_EQ((std::array{o.Faces()[1].ua, o.Faces()[1].va}), (std::array{0.f, 1.f}));
  }
  {
    const auto c = ReadFixture("box_collision.ase");
    EXPECT_EQ(c->scene.objects.size(), 6u);
    // The six objects hold twelve faces between them.
    EXPECT_EQ(c->scene.FaceCount(), 12);
    ASSERT_EQ(c->collisions.Count(), 1);
    const auto& planes = c->collisions.Volumes()[0]->planes;
    ASSERT_EQ(planes.size(), 6u);
    EXPECT_EQ((std::array{planes[0].a, planes[0].b, planes[0].c, planes[0].d}), (std::array{0.f, 0.f, 1.f, -1.f}));
    EXPECT_EQ(planes[5].surface, 15);
    EXPECT_EQ(planes[3].a, -1.f);
  }
  {
    const auto c = ReadFixture("two_textures.ase");
    ASSERT_EQ(c->cupboard.Materials().size(), 2u);
    EXPECT_EQ(c->cupboard.TextureName(1, 1), "grass");
    EXPECT_EQ(c->cupboard.Materials()[1].r, 0.25098f);  // blue comes first
    EXPECT_EQ(c->scene.objects[1].Faces()[0].materialRef, 1);
    EXPECT_EQ(c->scene.objects[1].Faces()[0].displayClass, 5);
    EXPECT_EQ(c->scene.objects[1].Faces()[0].vb, 2.5f);
  }
  {
    // The line's two vertices join the last object and are never used.
    const auto c = ReadFixture("line_object.ase");
    ASSERT_EQ(c->scene.objects.size(), 1u);
    EXPECT_EQ(c->scene.objects[0].Vertices().size(), 5u);
    EXPECT_EQ(c->scene.objects[0].Vertices()[4].z, 5.0f);
    EXPECT_EQ(c->scene.FaceCount(), 1);
  }
}

TEST(AseReader, ReadsAModellingProgramsExport) {
  const auto c = ReadFixture("max_stand.ase");
  const auto& materials = c->cupboard.Materials();
  ASSERT_EQ(materials.size(), 3u);
  EXPECT_EQ((std::array{materials[0].index, materials[0].sub}), (std::array{0, -1}));
  // A sub of -1 marks a top-level material; the third entry is sub-material 1 of material 0.
  EXPECT_EQ((std::array{materials[2].index, materials[2].sub}), (std::array{0, 1}));
  EXPECT_EQ(materials[0].g, 0.25f);
  // Names are compared after stripping, so paths and extensions must be gone first.
  c->cupboard.StripBitmapNames();
  EXPECT_EQ(c->cupboard.TextureName(0, 0), "seats01");
  EXPECT_EQ(c->cupboard.TextureName(0, 1), "roof");
  EXPECT_EQ(c->cupboard.TextureName(0, 9), "");  // the first material numbered 0 has no bitmap
  ASSERT_EQ(c->scene.objects.size(), 1u);
  const GeomObject& o = c->scene.objects[0];
  EXPECT_EQ(o.Vertices().size(), 4u);
  EXPECT_EQ(o.Normals().size(), 2u);
  ASSERT_EQ(o.Faces().size(), 2u);
  const Face& f0 = o.Faces()[0];
  const Face& f1 = o.Faces()[1];
  EXPECT_EQ((std::array{f0.a, f0.b, f0.c, f0.smoothing, f0.mtlId}), (std::array{0, 1, 2, 1, 0}));
  EXPECT_EQ((std::array{f1.a, f1.b, f1.c, f1.smoothing, f1.mtlId}), (std::array{2, 3, 0, 0, 1}));
  EXPECT_EQ((std::array{f1.ua, f1.va, f1.ub, f1.vb}), (std::array{1.f, 1.f, 0.f, 1.f}));
  EXPECT_EQ(f1.materialRef, 0);
  EXPECT_EQ(f1.wireG, 0.2f);
  EXPECT_EQ(o.Vertices()[3].x, -10.f);
}

TEST(AseReader, KeywordRulesAndOddInputs) {
  {
    // Materials are numbered by order; the written number plays no part.
    const auto c = Read("*MATERIAL 7\n*BITMAP \"a.bmp\"\n*GEOMOBJECT\n*MESH_VERTEX 5 1 2 3\n"
                        "*MESH_FACE 0 A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*MATERIAL_REF 7\n");
    ASSERT_EQ(c->cupboard.Materials().size(), 1u);
    EXPECT_EQ(c->cupboard.Materials()[0].index, 0);
    EXPECT_EQ(c->cupboard.Find(7, 1), nullptr);
    EXPECT_EQ(c->cupboard.TextureName(7, 1), "0");
    EXPECT_EQ(c->scene.objects[0].VertexAt(0)->index, 5);
    EXPECT_EQ(c->scene.objects[0].Faces()[0].materialRef, 7);
  }
  {
    // Keywords are matched exactly, after the blanks behind the '*'.
    const auto c = Read("*Material 0\n* MATERIAL 0\n*MATERIAL_DIFFUSE 0.5 0.25 1\n*GEOMOBJECT\n");
    ASSERT_EQ(c->cupboard.Materials().size(), 1u);
    EXPECT_EQ(c->cupboard.Materials()[0].g, 0.25f);
  }
  {
    // MATERIAL_REF and WIREFRAME_COLOR reach only the faces read before them;
    // the display class holds across objects; no final line feed.
    const auto c = Read("*GEOMOBJECT\n*MESH_FACE 0 A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*MATERIAL_REF 4\n*WIREFRAME_COLOR 0.5 0.5 0.5\n"
                        "*DISPLAY_CLASS 17\n*MESH_FACE 1 A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*GEOMOBJECT\n*MESH_FACE 0 A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1");
    ASSERT_EQ(c->scene.objects.size(), 2u);
    const auto& faces = c->scene.objects[0].Faces();
    // The first face gets MATERIAL_REF 4 and wire red 0.5; the second, read after them, keeps the
    // defaults -1 and 1.0. DISPLAY_CLASS 17 changes the default 3 for faces read after it, here
    // and in the next object, whose last face is read without a final line feed.
    EXPECT_EQ((std::array{faces[0].materialRef, faces[1].materialRef}), (std::array{4, -1}));
    EXPECT_EQ((std::array{faces[0].wireR, faces[1].wireR}), (std::array{0.5f, 1.0f}));
    EXPECT_EQ((std::array{faces[0].displayClass, faces[1].displayClass}), (std::array{3, 17}));
    EXPECT_EQ(c->scene.objects[1].Faces()[0].displayClass, 17);
    EXPECT_EQ(c->scene.objects[1].Faces()[0].c, 2);
  }
  {
    // Faces past the last texture face keep 0; an index outside the list gives nothing.
    const auto c = Read("*GEOMOBJECT\n*MESH_TVERT 0 0.5 0.5 0\n*MESH_TVERT 1 1 1 0\n"
                        "*MESH_FACE 0 A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*MESH_FACE 1 A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*MESH_FACE 2 A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n"
                        "*MESH_FACE 3 A: 0 B: 0 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*MESH_TFACE 0 1 0 1\n*MESH_TFACE 1 9 -1 1\n");
    const auto& faces = c->scene.objects[0].Faces();
    EXPECT_EQ((std::array{faces[0].ua, faces[0].ub, faces[0].uc}), (std::array{1.f, 0.5f, 1.f}));
    EXPECT_EQ((std::array{faces[1].ua, faces[1].ub, faces[1].uc}), (std::array{0.f, 0.f, 1.f}));
    EXPECT_EQ((std::array{faces[2].ua, faces[3].va}), (std::array{0.f, 0.f}));
  }
  {
    // Face maps number themselves.
    const auto c = Read("*GEOMOBJECT\n*MESH_FACE 0 A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*MESH_FACEMAP 0 {\n"
                        "*MESH_FACEMAPVERT 0.1 0.2 0\n*MESH_FACEMAPVERT 0.3 0.4 0\n*MESH_FACEMAPVERT 0.5 0.6 0\n");
    const GeomObject& o = c->scene.objects[0];
    ASSERT_EQ(o.TFaces().size(), 1u);
    EXPECT_EQ((std::array{o.TFaces()[0].a, o.TFaces()[0].b, o.TFaces()[0].c}), (std::array{0, 1, 2}));
    // The third face map vertex gives corner C its v of 0.6.
    EXPECT_EQ(o.Faces()[0].vc, 0.6f);
  }
  {
    // A material after the last object is never entered; a BITMAP at the end
    // of its line takes the next line; elements outside any object are dropped.
    const auto c = Read("*MESH_VERTEX 0 1 1 1\n*MATERIAL 0\n*BITMAP\n\"x.bmp\"\n*GEOMOBJECT\n*MATERIAL 1\n");
    // Only MATERIAL 0 is stored, MATERIAL 1 comes after the last object, and the vertex read
    // before any object is gone.
    ASSERT_EQ(c->cupboard.Materials().size(), 1u);
    EXPECT_EQ(c->cupboard.Materials()[0].bitmap, "x.bmp");
    EXPECT_TRUE(c->scene.objects[0].Vertices().empty());
  }
}

TEST(AseReader, CollisionVolumesAreListedOnceWhenTheirCountIsReached) {
  struct Case {
    const char* text;
    std::vector<size_t> planesPerVolume;
  };
  // Each case lists the plane count of every volume in order: planes beyond the announced count
  // join the same volume, a count of 0 lists none, and a stray plane or an interrupted count still
  // leaves a single one-plane volume.
  const Case cases[] = {
      {"*COLLISION_PLANES 2\n*COLLISION_PLANE 0 1 0 0 0\n*COLLISION_PLANE 1 0 1 0 0\n", {2}},
      // More planes than announced: one volume of three planes, listed once.
      {"*COLLISION_PLANES 2\n*COLLISION_PLANE 0 1 0 0 0\n*COLLISION_PLANE 1 0 1 0 0\n*COLLISION_PLANE 2 0 0 1 0\n",
       {3}},
      {"*COLLISION_PLANES 0\n", {}},
      {"*COLLISION_PLANE 3 1 0 0 0\n*COLLISION_PLANES 1\n*COLLISION_PLANE 4 0 0 1 -2\n", {1}},
      {"*COLLISION_PLANES 3\n*COLLISION_PLANE 0 1 0 0 0\n*COLLISION_PLANES 1\n*COLLISION_PLANE 1 0 1 0 0\n", {1}},
      {"*COLLISION_PLANES -5\n*COLLISION_PLANE 0 1 0 0 0\n*COLLISION_PLANE 0 1 0 0 0\n", {2}},
  };
  for (const Case& c : cases) {
    const auto conversion = Read(c.text);
    std::vector<size_t> sizes;
    for (const auto& v : conversion->collisions.Volumes()) sizes.push_back(v->planes.size());
    EXPECT_EQ(sizes, c.planesPerVolume) << c.text;
  }
  // The first number of a COLLISION_PLANE is its surface (4 here), followed by a, b, c and d.
  const auto c = Read(cases[3].text);
  const VolumePlane& p = c->collisions.Volumes()[0]->planes[0];
  EXPECT_EQ((std::array{p.a, p.b, p.c, p.d}), (std::array{0.f, 0.f, 1.f, -2.f}));
  EXPECT_EQ(p.surface, 4);
}

TEST(AseReader, BitmapNamesAreStrippedToTheirBareName) {
  struct Case {
    std::string bitmap, stripped;
  };
  // The name is cut at the last backslash and at the first '.' after it: "wall.old.bmp" gives
  // "wall", and in "x.y\\z" the dot before the backslash plays no part.
  const Case cases[] = {
      {"C:\\GPL\\tracks\\wall01.bmp", "wall01"}, {"wall.old.bmp", "wall"}, {"C:\\maps\\", ""},
      {"a/b.bmp", "a/b"},  // a forward slash is no separator
      {"plain", "plain"},  {"", ""}, {"x.y\\z", "z"},
  };
  for (const Case& c : cases) {
    Material m;
    m.SetBitmap(c.bitmap);
    m.StripBitmapName();
    EXPECT_EQ(m.bitmap, c.stripped) << c.bitmap;
  }
}

TEST(AseReader, ObjectsMadeIntoPolygonsAtOnceGiveThePolygonsOfTheScene) {
  // Material references and wire colours after the faces, fewer texture
  // faces than faces, a face with a missing corner, objects without faces,
  // and the display class carried from object to object.
  const std::string text =
      "*GEOMOBJECT\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n*MESH_VERTEX 3 1 1 0.5\n"
      "*MESH_FACE 0 A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n"
      "*MESH_FACE 1 A: 3 B: 2 C: 9 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n"
      "*MESH_FACE 2 A: 3 B: 2 C: 1 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 2\n"
      "*MESH_TVERT 0 0.5 0.25 0\n*MESH_TVERT 1 1 0 0\n*MESH_TFACE 0 0 1 5\n"
      "*MATERIAL_REF 4\n*WIREFRAME_COLOR 0.5 0.25 1\n*DISPLAY_CLASS 17\n"
      "*GEOMOBJECT\n*GEOMOBJECT\n*MESH_VERTEX 0 2 2 2\n*MESH_VERTEX 1 3 2 2\n*MESH_VERTEX 2 2 3 2\n"
      "*MESH_FACE 0 A: 0 B: 1 C: 2 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*MATERIAL_REF 2\n"
      "*MESH_FACE 1 A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1";
  // The inline text, then every fixture, each read both ways.
  std::vector<std::string> inputs = {text};
  for (const char* name : {"triangle.ase", "quad.ase", "box.ase", "box_collision.ase", "two_textures.ase",
                           "line_object.ase", "max_stand.ase", "small.ase"}) {
    inputs.push_back(Slurp(std::string(KESTRANO_FIXTURES) + "/ase/" + name));
  }
  for (const std::string& input : inputs) {
    Conversion kept, streamed;
    ReadAseFile(ToBytes(input), kept);
    ReadAsePolygons(ToBytes(input), streamed);
    // The streamed read must leave no objects behind, yet count the same faces.
    EXPECT_TRUE(streamed.scene.objects.empty());
    EXPECT_EQ(streamed.stats.faces, kept.scene.FaceCount());
    ASSERT_EQ(streamed.polys.size(), kept.polys.size()) << input.substr(0, 40);
    for (size_t i = 0; i < kept.polys.size(); ++i) {
      const Poly &a = kept.polys[i], &b = streamed.polys[i];
      EXPECT_EQ((std::array{a.materialRef, a.subMaterial, a.displayClass}),
                (std::array{b.materialRef, b.subMaterial, b.displayClass}));
      EXPECT_EQ(a.plane, b.plane);
      ASSERT_EQ(a.points.size(), b.points.size());
      for (size_t k = 0; k < a.points.size(); ++k) {
        // Corners are compared byte for byte, so even a zero's sign must agree.
        EXPECT_EQ(std::memcmp(&a.points[k], &b.points[k], sizeof(APoint)), 0) << "polygon " << i << " corner " << k;
      }
    }
    EXPECT_EQ(streamed.cupboard.Materials().size(), kept.cupboard.Materials().size());
    EXPECT_EQ(streamed.collisions.Count(), kept.collisions.Count());
  }
}

TEST(AseReader, NonFiniteValuesThatWouldReachTheTablesEndTheConversion) {
  const std::string corner = "*GEOMOBJECT\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 " +
                             kFortyDigits + "\n*MESH_FACE 0 A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n";
  const std::string texture = "*GEOMOBJECT\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n"
                              "*MESH_FACE 0 A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n*MESH_TVERT 0 " + kFortyDigits + " 0 0\n*MESH_TFACE 0 0 0 0\n";
  const std::string plane = "*COLLISION_PLANES 1\n*COLLISION_PLANE 0 " + kFortyDigits + " 0 0 0\n";
  // The infinite value sits in a vertex a face uses, in a texture vertex a texture face uses, or
  // in a plane coefficient; each must throw rather than convert.
  for (const std::string& text : {corner, texture, plane}) {
    Conversion c;
    try {
      Convert(ToBytes(text), c);
      ADD_FAILURE() << "accepted: " << text;
    } catch (const ConversionError& e) {
      EXPECT_EQ(e.Code(), kExitBadNumber);
    }
  }
  // The refusal names the face and its object, also behind earlier objects.
  const std::string earlier = "*GEOMOBJECT\n*MESH_VERTEX 0 0 0 0\n*MESH_VERTEX 1 1 0 0\n*MESH_VERTEX 2 0 1 0\n"
                              "*MESH_FACE 0 A: 2 B: 1 C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1\n";
  Conversion second;
  try {
    Convert(ToBytes(earlier + corner), second);
    ADD_FAILURE() << "accepted";
  } catch (const ConversionError& e) {
    // The bad face is in the second object, which the message calls object 1, so objects are
    // counted from zero.
    EXPECT_NE(std::string(e.what()).find("face 0 of object 1 "), std::string::npos) << e.what();
  }
  // The same number in a vertex no face uses never reaches the tables.
  Conversion unused;
  EXPECT_NO_THROW(Convert(ToBytes("*GEOMOBJECT\n*MESH_VERTEX 0 " + kFortyDigits + " 0 0\n"), unused));
}
