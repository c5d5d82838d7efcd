/*
 * Checks the texture library's rules and edits through its free functions. The name, duplicate and
 * size checks each return an empty string to accept and a full message to refuse, so the tests
 * compare either emptiness or the exact text. The header reader and the file readers supply the
 * sides that the size rule then judges, and hostile files must be refused before they are read.
 * Removing a texture renumbers the polygons' texture indices and the work texture, and the object
 * lists' change records stay as they were.
 */
#include <gtest/gtest.h>

#include <utility>

#include "bmp_bytes.h"
#include "filekinds.h"
#include "hostile_files.h"
#include "model_builders.h"
#include "temp_folder.h"
#include "textures.h"

namespace {

// Gives what follows the last occurrence of after, so a message can be checked by its end alone. A
// missing marker yields "<missing>", which fails the comparison with readable output; a refusal
// ending "Path = /b/" gives "/b/".
std::string Tail(const std::string& text, const std::string& after) {
  const size_t at = text.rfind(after);
  return at == std::string::npos ? "<missing>" : text.substr(at + after.size());
}

// Only the last path part counts, under either separator, against twelve characters with its
// extension: "abcdefgh.bmp" has twelve and passes, while "abcdefghi.bmp" has thirteen and is
// refused.
TEST(TextureRules, BitmapNameLongerThanTwelveCharactersIsRefused) {
  const struct {
    std::string path;
    bool refused;
  } cases[] = {
      {"C:\\tex\\abcdefgh.bmp", false},
      {"C:\\tex\\abcdefghi.bmp", true},
      {"/home/t/abcdefghijkl", false},  // twelve characters, whatever the extension
      {"/home/t/abcdefghijklm", true},
      {"road.bmp", false},
  };
  for (const auto& c : cases) {
    const std::string refusal = BitmapNameRefusal(c.path);
    EXPECT_EQ(!refusal.empty(), c.refused) << c.path;
  }
  // The message ends with the chosen path without its last four characters.
  EXPECT_EQ(BitmapNameRefusal("C:\\tex\\abcdefghi.bmp"),
            "Filename must not exceed 8 characters !\r\rLength of selected: C:\\tex\\abcdefghi");
}

TEST(TextureRules, DuplicateNamesAreRefusedWithTheirIndexAndFolder) {
  std::vector<TextureData> textures = {NewTextureRecord("C:\\a\\wall.bmp"), NewTextureRecord("/b/sky.bmp"),
                                       NewTextureRecord("C:\\a\\road.bmp")};
  // Only the name part is compared, so road.bmp in another folder clashes with the third record.
  // The message names that record's index 2 and its folder, which ends in its separator.
  EXPECT_EQ(DuplicateBitmapRefusal(textures, "D:\\other\\road.bmp"),
            "No duplicate filenames allowed !\r\rFilename \"road.bmp\" already in use\rTexture index = 2\r"
            "Path = C:\\a\\");
  EXPECT_EQ(Tail(DuplicateBitmapRefusal(textures, "/x/sky.bmp"), "Path = "), "/b/");
  EXPECT_EQ(DuplicateBitmapRefusal(textures, "D:\\other\\ROAD.bmp"), "");  // letter case counts
  EXPECT_EQ(DuplicateBitmapRefusal(textures, "D:\\other\\grass.bmp"), "");
}

// Each side is checked on its own against 16, 32, 64, 128 and 256, so 256x16 passes. Zero,
// negative, 8, 48, 100 and 512 are refused, and the message repeats both sides as given.
TEST(TextureRules, SidesArePowersOfTwoFromSixteenToTwoFiftySixEachOnItsOwn) {
  const struct {
    int w, h;
    bool ok;
  } cases[] = {
      {16, 16, true}, {256, 16, true}, {32, 128, true}, {256, 256, true}, {100, 64, false},
      {512, 512, false}, {8, 8, false}, {64, 0, false}, {48, 64, false}, {-16, 16, false},
  };
  for (const auto& c : cases) EXPECT_EQ(BitmapSizeRefusal(c.w, c.h).empty(), c.ok) << c.w << "x" << c.h;
  const std::string refusal = BitmapSizeRefusal(100, 64);
  EXPECT_EQ(refusal,
            "Unable to load Bitmap, Width and Height must be one of 16,32,64,128 or 256 !\r\r"
            "                        Width/Height of selected: 100, 64");
}

// The sides come from the header; a top-down bitmap (negative height) is
// held to the same rules as any other.
TEST(TextureRules, BitmapSidesFromTheHeaderTopDownToo) {
  std::string noHeight = BmpBytes(16, 16);
  // Bytes 22 to 25 hold the height, little-endian; 0x80000000 has no positive counterpart in an
  // int, so the reader must refuse it rather than flip its sign.
  noHeight.replace(22, 4, std::string("\0\0\0\x80", 4));  // INT32_MIN: no side at all
  // A negative height is read as its magnitude, and reading succeeds even for sides the size rule
  // refuses, such as 100 or 512. A cut-off header, a bare "BM" or another format's signature is
  // not read.
  const struct {
    std::string bytes;
    bool read;
    int w, h;
  } cases[] = {
      {BmpBytes(256, 16), true, 256, 16},
      {BmpBytes(256, -16), true, 256, 16},
      {BmpBytes(100, -64), true, 100, 64},
      {BmpBytes(64, -512), true, 64, 512},
      {BmpBytes(32, 64, 12), true, 32, 64},
      {BmpBytes(64, -64, 124), true, 64, 64},
      {noHeight, false, 0, 0},
      {BmpBytes(16, 16).substr(0, 25), false, 0, 0},
      {BmpBytes(16, 16, 8), false, 0, 0},
      {"BM", false, 0, 0},
      {"GIF89a" + std::string(40, '\0'), false, 0, 0},
  };
  for (const auto& c : cases) {
    // Starting at -1 exposes a reader that reports success without writing both sides.
    int w = -1, h = -1;
    EXPECT_EQ(BitmapSidesFromHeader(c.bytes, w, h), c.read) << c.w << "x" << c.h;
    if (c.read) {
      EXPECT_EQ(std::make_pair(w, h), std::make_pair(c.w, c.h));
    }
  }
  int w = 0, h = 0;
  // A top-down 100 by -64 header reaches the size refusal as 100, 64, so the message never shows a
  // negative side.
  ASSERT_TRUE(BitmapSidesFromHeader(BmpBytes(100, -64), w, h));
  EXPECT_EQ(Tail(BitmapSizeRefusal(w, h), "Width/Height of selected: "), "100, 64");
}

// The texture library's bitmap readers look at a file's kind and size before
// they open it.
TEST(TextureRules, HostileBitmapFilesAreRefusedBeforeTheyAreRead) {
  TempFolder dir;
  // Hostile files are built against the bitmap kind's byte limit. Both readers must refuse each
  // one with the same text, which holds its expected wording and stays shorter than a normal
  // message, and the pipe watchdog must not fire.
  for (const HostileFile& h : MakeHostileFiles(dir.path(), BitmapKind.MaxBytes)) {
    SCOPED_TRACE(h.what);
    PipeWatchdog watchdog(dir.File("pipe"));
    int w = 0, ht = 0;
    std::string error, checked;
    EXPECT_FALSE(ReadBitmapSides(h.path, w, ht, error));
    EXPECT_FALSE(CheckBitmapFile(h.path, checked));
    EXPECT_EQ(checked, error);
    EXPECT_NE(error.find(h.wording), std::string::npos) << error;
    EXPECT_LT(error.size(), NormalMessageLength);
    EXPECT_FALSE(watchdog.fired());
  }
  std::string error;
  int w = 0, h = 0;
  // A path that does not exist is refused with a message naming the full path.
  EXPECT_FALSE(ReadBitmapSides(dir.File("gone.bmp"), w, h, error));
  EXPECT_EQ(error, "Unable to read " + dir.File("gone.bmp") + " as a Bitmap !");
}

TEST(TextureRecord, NewAndReplacedTexturesStartFromTheDefaults) {
  const TextureData t = NewTextureRecord("C:\\tex\\road.bmp");
  EXPECT_EQ(t.Filename, "C:\\tex\\road.bmp");
  EXPECT_EQ(t.Transparent, 0);
  EXPECT_EQ(t.MaskFilename, "");
  EXPECT_EQ(t.RepeatValue, 0);
  EXPECT_EQ(t.BackColor, 14540253);
}

// Polygons on textures 0, 1, 2 and one untextured; texture i is named by i.
Project ThreeTextures() {
  Project p;
  for (const char* name : {"t0.bmp", "t1.bmp", "t2.bmp"}) p.Textures.push_back(NewTextureRecord(name));
  for (int t : {0, 1, 2, NoTexture, 1}) {
    ObjectData poly = Polygon({0, 1, 2, 0});
    poly.TextureIdx = t;
    poly.TexCoords = {{0.25f, 0.5f}, {1, 1}, {0, 1}};
    p.Polygons.push_back(poly);
  }
  return p;
}

std::vector<int> TextureIndices(const Project& p) {
  std::vector<int> out;
  for (const ObjectData& poly : p.Polygons) out.push_back(poly.TextureIdx);
  return out;
}

// Removing texture r sends its polygons to NoTexture and lowers every index above r by one, so
// removing 1 turns {0, 1, 2, NoTexture, 1} into {0, NoTexture, 1, NoTexture, NoTexture}. The work
// texture 2 follows down to 1, or becomes NoSelection when texture 2 itself goes.
TEST(RemoveTexture, PolygonsOnItLoseTheirTextureAndLaterOnesFollow) {
  const struct {
    int remove;
    std::vector<std::string> left;
    std::vector<int> indices;
    int workTexture;  // Assign Texture's choice, texture 2 before
  } cases[] = {
      {1, {"t0.bmp", "t2.bmp"}, {0, NoTexture, 1, NoTexture, NoTexture}, 1},
      {0, {"t1.bmp", "t2.bmp"}, {NoTexture, 0, 1, NoTexture, 0}, 1},
      {2, {"t0.bmp", "t1.bmp"}, {0, 1, NoTexture, NoTexture, 1}, NoSelection},
  };
  for (const auto& c : cases) {
    Project p = ThreeTextures();
    p.WorkTexture = 2;
    const uint64_t revision = p.Revision;
    const auto kinds = p.KindRevisions;
    ASSERT_TRUE(RemoveTexture(p, c.remove));
    std::vector<std::string> left;
    for (const TextureData& t : p.Textures) left.push_back(t.Filename);
    EXPECT_EQ(left, c.left) << c.remove;
    EXPECT_EQ(TextureIndices(p), c.indices) << c.remove;
    EXPECT_EQ(p.WorkTexture, c.workTexture) << c.remove;
    EXPECT_NE(p.Revision, revision);
    // No object came or went: the lists keep their rows and selection.
    EXPECT_EQ(p.KindRevisions, kinds);
    // The coordinates stay for a later assignment.
    EXPECT_EQ(p.Polygons[1].TexCoords.size(), 3u);
  }
}

TEST(RemoveTexture, IndexOutsideTheLibraryChangesNothing) {
  // Negative and past-the-end indices are refused with no change; removing the sole texture
  // empties the library.
  for (int index : {-1, 3, 999}) {
    Project p = ThreeTextures();
    EXPECT_FALSE(RemoveTexture(p, index)) << index;
    EXPECT_EQ(p.TextureCount(), 3);
    EXPECT_EQ(TextureIndices(p), (std::vector<int>{0, 1, 2, NoTexture, 1}));
  }
  Project one;
  one.Textures.push_back(NewTextureRecord("only.bmp"));
  EXPECT_TRUE(RemoveTexture(one, 0));
  EXPECT_EQ(one.TextureCount(), 0);
}

TEST(TextureSelection, MarksThePolygonsOfOneTexture) {
  Project p = ThreeTextures();
  // Marking sets Selected on that texture's polygons and clears it on all others, which is why the
  // later call with a row past the end leaves every mark at 0.
  MarkPolygonsOfTexture(p, 1);
  std::vector<int> marks;
  for (const ObjectData& poly : p.Polygons) marks.push_back(poly.Selected);
  EXPECT_EQ(marks, (std::vector<int>{0, 1, 0, 0, 1}));
  MarkPolygonsOfTexture(p, 7);  // a row past the last texture marks nothing
  for (const ObjectData& poly : p.Polygons) EXPECT_EQ(poly.Selected, 0);

  // A selection counts only when it is a valid library index, from 0 to count - 1.
  for (int s : {0, 2}) {
    p.SelectedTexture = s;
    EXPECT_TRUE(TextureSelected(p));
  }
  for (int s : {3, NoTexture, -1}) {
    p.SelectedTexture = s;
    EXPECT_FALSE(TextureSelected(p)) << s;
  }
}

TEST(TextureFiles, MaskNamesAndGridRows) {
  // The proposed mask name puts "_mask" before the extension, in the same folder.
  EXPECT_EQ(ProposedMaskName("C:\\tex\\road.bmp"), "C:\\tex\\road_mask.bmp");
  EXPECT_EQ(ProposedMaskName("/t/a.bmp"), "/t/a_mask.bmp");
  TextureData t = NewTextureRecord("/t/road.bmp");
  // A record with no mask name and no transparency falls back to mask.bmp in the given folder;
  // once both are set, its own mask path is returned.
  EXPECT_EQ(MaskPathOf(t, "/opt/kestrano/"), "/opt/kestrano/mask.bmp");
  t.MaskFilename = "/t/road_mask.bmp";
  t.Transparent = 1;
  t.RepeatValue = 3;
  EXPECT_EQ(MaskPathOf(t, "/opt/kestrano/"), "/t/road_mask.bmp");
  // A grid row holds the row number, the name part, transparency, repeat value, full path and mask
  // path: six columns, matching the header.
  EXPECT_EQ(TextureGridRow({NewTextureRecord("C:\\x\\sky.bmp"), t}, 1),
            (std::vector<std::string>{"1", "road.bmp", "1", "3", "/t/road.bmp", "/t/road_mask.bmp"}));
  EXPECT_EQ(TextureGridHeader().size(), 6u);
}

// The interval is 1000 / rate rounded half to even: rate 16 gives 62.5, kept at 62, and rate 7
// gives 142.86, rounded to 143.
TEST(ToggleTimer, IntervalIsAThousandOverTheRateRoundedHalfToEven) {
  const struct {
    int rate, ms;
  } cases[] = {{1, 1000}, {2, 500}, {3, 333}, {16, 62}, {30, 33}, {7, 143}, {9, 111}};
  for (const auto& c : cases) EXPECT_EQ(ToggleIntervalMs(c.rate), c.ms) << c.rate;
}

}  // namespace
