/*
 * Writes a complete 3DO file with WriteThreeDo from a one-triangle object, compares it with bytes
 * derived by hand, and reads files back with ReadThreeDo. The Triangle fixture holds the vertex,
 * plane and string tables, the node tree and the Collisions that the writer takes. Collision
 * volumes get their plane indices through RegisterPlanes before writing. The expected bytes are
 * the header followed by the XYZS, PLAN, STRN and PRIM chunks, with HAND added last only when
 * volumes exist.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>

#include "binary_io.h"
#include "bytes.h"
#include "collisions.h"
#include "threedo_file.h"

using namespace trivex;

namespace {

// The smallest object: one textured triangle under a Node6.
struct Triangle {
  // Plane arguments put the offset first: here the offset is -0.0 and the normal is (0, 0, 1),
  // which the file stores as 0, 0, 1, -0.0.
  Triangle() {
    vertices.AddVertex(0, 0, 0);
    vertices.AddVertex(1, 0, 0);
    vertices.AddVertex(0, 1, 0);
    planes.AddPlane(-0.0, 0, 0, 1);
    auto polygon = std::make_unique<Node81F>();
    polygon->colour = 0xFFDDDDDD;
    polygon->AddVertex(0, -1, 0, -1, 0, 0);
    polygon->AddVertex(1, -1, 0, -1, 1, 0);
    polygon->AddVertex(2, -1, 0, -1, 0, 1);
    // The string id of "wall" is 0, its offset in the table.
    auto texture = std::make_unique<Node5>(strings.Add("wall"), 3);
    texture->SetLink(0, std::move(polygon));
    auto decision = std::make_unique<Node6>();
    decision->plane = 0;
    decision->SetLink(0, std::move(texture));
    root = std::move(decision);
  }
  std::vector<uint8_t> Write() {
    MemorySink sink;
    // The returned length must equal the number of bytes written.
    const int64_t length = WriteThreeDo(sink, vertices, planes, strings, *root, collisions);
    EXPECT_EQ(length, static_cast<int64_t>(sink.Bytes().size()));
    return sink.Bytes();
  }
  void AddVolume(std::vector<VolumePlane> planesOfVolume) {
    auto v = std::make_unique<Volume>();
    v->planes = std::move(planesOfVolume);
    collisions.Add(std::move(v));
  }
  ZertexList vertices, planes;
  GStringList strings;
  Collisions collisions;
  std::unique_ptr<Node> root;
};

// Builds everything up to the PRIM chunk's header, where each chunk is a tag, a zero word and a
// size; vertices and planes take 16 bytes each. AppendTriangleTree then adds the node records.
Bytes TriangleFileUpToPrim(int32_t length, const std::string& strings, int32_t stringsSize,
                           int32_t primSize, const std::vector<std::array<float, 4>>& planes) {
  Bytes b;
  b.U(kTag3DO4).I(1).I(length);
  b.U(kTagXYZS).I(0).I(48).F(0).F(0).F(0).F(0).F(0).F(1).F(0).F(0).F(0).F(0).F(1).F(0);
  b.U(kTagPLAN).I(0).I(16 * static_cast<int32_t>(planes.size()));
  for (const auto& p : planes) b.F(p[0]).F(p[1]).F(p[2]).F(p[3]);
  b.U(kTagSTRN).I(0).I(stringsSize).Raw(strings);
  b.U(kTagPRIM).I(0).I(primSize);
  return b;
}

void AppendTriangleTree(Bytes& b) {
  // The root word, 76, is the Node6 record's offset in the PRIM payload: 4 for this word, 52 for
  // the polygon record and 20 for the Node5 record.
  b.I(76);
  b.I(0x81F).I(0).U(0xFFDDDDDD).I(3).F(0).F(1).F(1).F(1).F(0).F(0).I(0).I(1).I(2);
  b.I(5).I(4).I(5).I(0).I(3);
  // Links are payload offsets: 56 = 4 + 52 points at the Node5 record.
  b.I(6).I(0).I(56);
}

}  // namespace

TEST(ThreeDoFile, SmallestObjectMatchesHandDerivedBytes) {
  Triangle t;
  // 208 is the 220 bytes minus the 12-byte header. The strings payload is 6 bytes ("wall", its
  // zero and the 0x7F mark), padded to 8, and the PRIM payload is 4 + 84 = 88.
  Bytes expected = TriangleFileUpToPrim(208, std::string("wall\0\x7F  ", 8), 6, 88, {{0, 0, 1, -0.0f}});
  AppendTriangleTree(expected);
  const auto bytes = t.Write();
  EXPECT_EQ(bytes, expected.Get());
  EXPECT_EQ(bytes.size(), 220u);
  // The root word is the node data's end minus the root record's size.
  EXPECT_EQ(Int32At(bytes, 132), 84 + 4 - 12);
}

TEST(ThreeDoFile, CollisionTreeFollowsTheNodeTreeAndHandIsLast) {
  Triangle t;
  t.AddVolume({VolumePlane{0, 1, 0, -2, 7, -1}});
  // The volume's plane differs from plane 0, so it is appended to the table and gets index 1.
  t.collisions.RegisterPlanes(t.planes);
  ASSERT_EQ(t.collisions.Volumes()[0]->planes[0].planeIndex, 1);
  // 48 is four 12-byte records: the one holding 7, its Node6, the volume and the root.
  EXPECT_EQ(t.collisions.Size3DO(), 48);

  // "collision" lands after "wall" at offset 5, which makes 16 bytes with the end mark and needs
  // no padding. The length is patched below once the size is known.
  Bytes expected = TriangleFileUpToPrim(0, std::string("wall\0collision\0\x7F", 16), 16, 4 + 84 + 48,
                                        {{0, 0, 1, -0.0f}, {0, 1, 0, -2}});
  AppendTriangleTree(expected);
  constexpr int32_t T = 84;
  // The collision records follow the node tree from T + 4 onwards, each one linking the record
  // before it. HAND holds the id 5 of "collision" and the collision root at T + 40.
  expected.I(0x10).I(1).I(7);
  expected.I(6).I(1).I(T + 4);
  expected.I(4).I(1).I(T + 16);
  expected.I(4).I(1).I(T + 28);
  expected.U(kTagHAND).I(0).I(8).I(5).I(T + 40);
  std::vector<uint8_t> want = expected.Get();
  const auto fileLength = static_cast<int32_t>(want.size() - 12);
  std::memcpy(want.data() + 8, &fileLength, 4);

  const auto bytes = t.Write();
  EXPECT_EQ(bytes, want);
  // HAND is the last chunk, and its 20 bytes end the file.
  EXPECT_EQ(Int32At(bytes, bytes.size() - 20), static_cast<int32_t>(kTagHAND));
}

TEST(ThreeDoFile, CollisionPlanesReuseEqualEntriesOnly) {
  Triangle t;
  t.AddVolume({VolumePlane{0, 0, 1, -0.0f, 1, -1}, VolumePlane{0, 1, 0, 0, 2, -1}});
  t.AddVolume({VolumePlane{0, 1, 0, 0, 3, -1}});
  t.collisions.RegisterPlanes(t.planes);
  EXPECT_EQ(t.planes.Count(), 2);
  // The plane equal to plane 0, its -0.0 offset included, reuses index 0. The new plane is
  // appended once, and the second volume reuses it.
  EXPECT_EQ(t.collisions.Volumes()[0]->planes[0].planeIndex, 0);
  EXPECT_EQ(t.collisions.Volumes()[0]->planes[1].planeIndex, 1);
  EXPECT_EQ(t.collisions.Volumes()[1]->planes[0].planeIndex, 1);
  // 8 for the root's head, 12 per volume (its 8-byte head plus the root's 4-byte link to it) and
  // 28 per plane (two 12-byte records plus the volume's link): 8 + 24 + 84 = 116.
  EXPECT_EQ(t.collisions.Size3DO(), 8 + 12 * 2 + 28 * 3);

  const auto bytes = t.Write();
  const ThreeDoContents back = ReadThreeDo(bytes);
  EXPECT_EQ(back.chunkTags, (std::vector<uint32_t>{kTagXYZS, kTagPLAN, kTagSTRN, kTagPRIM, kTagHAND}));
  EXPECT_EQ(back.strings.NameOf(back.handNameId), "collision");
  ASSERT_NE(back.collisionRoot, nullptr);
  ASSERT_EQ(back.collisionRoot->EntryCount(), 2);
  const Node* secondVolume = back.collisionRoot->Link(1);
  ASSERT_EQ(secondVolume->EntryCount(), 1);
  EXPECT_EQ(static_cast<const Node6*>(secondVolume->Link(0))->plane, 1);
  // The 0x10 record reads back as a Node10 holding the volume plane's fifth value, 3.
  EXPECT_EQ(static_cast<const Node10*>(secondVolume->Link(0)->Link(0))->values, std::vector<int32_t>{3});
}

TEST(ThreeDoFile, WithoutVolumesThereIsNoHandAndNoCollisionName) {
  Triangle t;
  const auto bytes = t.Write();
  const ThreeDoContents back = ReadThreeDo(bytes);
  EXPECT_EQ(back.chunkTags, (std::vector<uint32_t>{kTagXYZS, kTagPLAN, kTagSTRN, kTagPRIM}));
  EXPECT_EQ(back.strings.Find("collision"), -1);
  EXPECT_EQ(back.primSize, 4 + 84);
  EXPECT_EQ(Int32At(bytes, 8), static_cast<int32_t>(bytes.size() - 12));
  // Identical output from a second Write means writing leaves nothing in the tables that changes a
  // later write.
  EXPECT_EQ(t.Write(), bytes) << "writing twice gives the same bytes";
}

TEST(ThreeDoFile, ReadRefusesFilesWhoseBytesDoNotFit) {
  Triangle t;
  const auto good = t.Write();
  auto wrongLength = good;
  // Flipping the length word's low bit makes it disagree with the real size.
  wrongLength[8] ^= 1;
  auto cut = good;
  // With the length rewritten to match, the PRIM chunk is now shorter than its size word says.
  cut.resize(good.size() - 4);
  const int32_t cutLength = static_cast<int32_t>(cut.size() - 12);
  std::memcpy(cut.data() + 8, &cutLength, 4);
  auto badRoot = good;
  const int32_t farAway = 4000;
  // A root word far past the 88-byte node data.
  std::memcpy(badRoot.data() + 132, &farAway, 4);
  for (const auto& bytes : {wrongLength, cut, badRoot}) EXPECT_THROW(ReadThreeDo(bytes), MalformedFile);
}

TEST(ThreeDoFile, FileSinkReportsAFullDevice) {
  // Writes to /dev/full fail with ENOSPC; where the device is missing, the test is skipped.
  std::FILE* full = std::fopen("/dev/full", "wb");
  if (!full) GTEST_SKIP() << "no /dev/full";
  FileSink sink(full);
  // Failed() is expected right after Put, with no flush or close in between.
  const std::vector<uint8_t> block(1 << 20, 0x55);
  sink.Put(block.data(), block.size());
  EXPECT_TRUE(sink.Failed());
  EXPECT_EQ(sink.ErrorNumber(), ENOSPC);
  std::fclose(full);
}
