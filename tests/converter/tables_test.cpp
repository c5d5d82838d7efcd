/*
 * Checks the binary tables the converter writes and the byte input and output beneath them.
 * GStringList packs zero-terminated strings whose ids are their byte offsets, reusing equal
 * strings through Add but not through Append. ZertexList does the same for vertices and planes,
 * comparing floats exactly. A chunk is a four-byte tag, a zero word, the payload size and the
 * payload, and each one is compared with bytes built by hand with the Bytes helper. The last tests
 * cover little-endian writes, bounded reads, and BlockSink keeping its bytes intact across its
 * growing blocks and after Truncate.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "binary_io.h"
#include "bytes.h"
#include "tables.h"

using namespace trivex;

namespace {

// Serialises the whole chunk, header included, so it can be compared with the hand-built bytes.
std::vector<uint8_t> Written(const GStringList& strings) {
  MemorySink sink;
  strings.Write(sink);
  return sink.Bytes();
}

}  // namespace

TEST(StringTable, ChunksMatchHandDerivedBytes) {
  struct Case {
    std::vector<std::string> texts;
    std::vector<int32_t> ids;
    std::vector<uint8_t> chunk;
  };
  // A payload is the strings with their zero bytes, then a 0x7F end mark; the size word counts
  // these but not the spaces that pad the chunk to a multiple of four. For "ab" and "c" that is 3
  // + 2 + 1 = 6, padded with two spaces to 8. The empty table has size 1 plus three spaces, and
  // "ab" alone fills exactly 4 with no padding.
  const Case cases[] = {
      {{}, {}, Bytes().U(kTagSTRN).I(0).I(1).B(0x7F).Raw("   ").Get()},
      {{"ab", "c"}, {0, 3}, Bytes().U(kTagSTRN).I(0).I(6).Raw("ab").B(0).Raw("c").B(0).B(0x7F).Raw("  ").Get()},
      {{"a", "bc", "def"},
       {0, 2, 5},
       Bytes().U(kTagSTRN).I(0).I(10).Raw("a").B(0).Raw("bc").B(0).Raw("def").B(0).B(0x7F).Raw("  ").Get()},
      {{"abc"}, {0}, Bytes().U(kTagSTRN).I(0).I(5).Raw("abc").B(0).B(0x7F).Raw("   ").Get()},
      {{"ab"}, {0}, Bytes().U(kTagSTRN).I(0).I(4).Raw("ab").B(0).B(0x7F).Get()},
  };
  for (const Case& c : cases) {
    GStringList strings;
    // An id is the string's offset in the payload, so "c", which follows "ab\0", gets 3.
    for (size_t i = 0; i < c.texts.size(); ++i) EXPECT_EQ(strings.Add(c.texts[i]), c.ids[i]);
    EXPECT_EQ(Written(strings), c.chunk) << c.texts.size() << " strings";
    // ChunkSize includes the 12-byte header and the padding, for example 12 + 8 = 20 for the
    // second case.
    EXPECT_EQ(strings.ChunkSize(), static_cast<int64_t>(c.chunk.size()));
  }
}

TEST(StringTable, AddReturnsTheFirstIdAndAppendDoesNotLook) {
  GStringList strings;
  EXPECT_EQ(strings.Add("wall"), 0);
  // Matching is case-sensitive, so "Wall" is a new entry and starts after "wall\0", at 5.
  EXPECT_EQ(strings.Add("Wall"), 5);
  EXPECT_EQ(strings.Add("wall"), 0);
  EXPECT_EQ(strings.Count(), 2);
  // Append adds a second "wall" at 10, yet Find and Add still return the first one, 0.
  EXPECT_EQ(strings.Append("wall"), 10);
  EXPECT_EQ(strings.Find("wall"), 0);
  EXPECT_EQ(strings.NameOf(5), "Wall");
  // An offset inside a string rather than at its start gives the fallback text, and ById gives
  // null for such an offset.
  EXPECT_EQ(strings.NameOf(4), "!unknown!\n");
  EXPECT_EQ(strings.ById(3), nullptr);
}

TEST(StringTable, ReadsBackFromItsPayloadEvenWithLeadingDel) {
  GStringList strings;
  // The leading 0x7F must not stop the read early: all three entries come back, and the third sits
  // at 5 + 1 = 6.
  strings.Add("\x7F" "odd");
  strings.Add("");
  strings.Add("x");
  const auto chunk = Written(strings);
  // Skips the 12-byte header; the size word at offset 8 tells FromPayload how much of the payload
  // belongs to the table.
  const auto payload = std::span(chunk).subspan(12);
  const GStringList back = GStringList::FromPayload(payload, Int32At(chunk, 8));
  ASSERT_EQ(back.Count(), 3);
  EXPECT_EQ(back.Entries()[0].text, "\x7F" "odd");
  EXPECT_EQ(back.Entries()[2].id, 6);
  // A size past the payload, or one that ends inside the first string, is refused.
  EXPECT_THROW(GStringList::FromPayload(payload, 99), MalformedFile);
  EXPECT_THROW(GStringList::FromPayload(payload, 3), MalformedFile);
}

TEST(ZertexTable, LookupsAreExactAndTheFirstEntryWins) {
  ZertexList vertices;
  EXPECT_EQ(vertices.AddVertex(1, 2, 3), 0);
  // The next float above 3 is a separate entry, because no tolerance is applied.
  EXPECT_EQ(vertices.AddVertex(1, 2, std::nextafter(3.0f, 4.0f)), 1);
  EXPECT_EQ(vertices.AddVertex(1, 2, 3), 0);
  // -0.0 equals 0.0, so it finds the entry written with +0.0.
  EXPECT_EQ(vertices.AddVertex(0.0, 5, 5), 2);
  EXPECT_EQ(vertices.AddVertex(-0.0, 5, 5), 2);
  EXPECT_EQ(vertices.Count(), 3);
  EXPECT_EQ(vertices.At(-1), nullptr);
  EXPECT_EQ(vertices.At(3), nullptr);
  EXPECT_EQ(vertices.At(1)->index, 1);

  ZertexList planes;
  EXPECT_EQ(planes.Append(0, 0, 1, 0), 0);
  EXPECT_EQ(planes.Append(0, 0, 1, 0), 1);  // appended without looking
  // AddPlane searches, and of the two equal entries it returns the first.
  EXPECT_EQ(planes.AddPlane(0, 0, 1, 0), 0);
  EXPECT_EQ(planes.AddPlane(1, 0, 1, 0), 2);  // the offset counts
  EXPECT_EQ(planes.Append(1, 0, 1, 0), 3);
  // Even after Append adds a later duplicate, lookups still return the earlier index 2.
  EXPECT_EQ(planes.AddPlane(1, 0, 1, 0), 2);
}

TEST(ZertexTable, ManyWholeNumberCornersFindTheirFirstEntry) {
  // Whole numbers leave the low bits of a double empty; a grid of them must
  // still spread over the look-up, and repeats find the first entry.
  constexpr int kSide = 120;
  ZertexList vertices, planes;
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < kSide; ++i) {
      for (int j = 0; j < kSide; ++j) {
        // Indices follow the insertion order of the first pass. The second pass must return the
        // same ones and add nothing, so both counts stay at 120 × 120 = 14400.
        const int32_t expected = i * kSide + j;
        EXPECT_EQ(vertices.AddVertex(i, j, 2 * kSide), expected);
        EXPECT_EQ(planes.AddPlane(-i, 0, 1, j), expected);
      }
    }
  }
  EXPECT_EQ(vertices.Count(), kSide * kSide);
  // Negative zero finds the entry added with +0.0, at index 0.
  EXPECT_EQ(vertices.FindVertex(-0.0, 0.0, 2 * kSide), 0);
  // i only reaches 119, so this corner was never added and the result is -1.
  EXPECT_EQ(vertices.FindVertex(kSide, 0, 2 * kSide), -1);
  EXPECT_EQ(planes.Count(), kSide * kSide);
  // The probe's index of -1 plays no part in the match. Values given in AddPlane's argument order
  // find i = 3, j = 7, at 3 × 120 + 7 = 367.
  EXPECT_EQ(planes.FindPlane(Zertex{{-3, 0, 1, 7}, -1}), 3 * kSide + 7);
}

TEST(ZertexTable, PlanesAreWrittenOffsetLast) {
  ZertexList planes;
  planes.Append(0.0, 0.0, 1.0, 0.0);
  planes.AddPlane(-2.5, 0.6, 0.48, 0.64);
  MemorySink sink;
  planes.Write(sink, kTagPLAN);
  // AddPlane's first argument is the offset, but each 16-byte entry stores the other three values
  // first and the offset last; two planes make a 32-byte payload.
  EXPECT_EQ(sink.Bytes(), Bytes()
                              .U(kTagPLAN).I(0).I(32)
                              .F(0).F(1).F(0).F(0)
                              .F(0.6f).F(0.48f).F(0.64f).F(-2.5f)
                              .Get());
  ZertexList vertices;
  vertices.AddVertex(1, 2, 3);
  MemorySink vsink;
  vertices.Write(vsink, kTagXYZS);
  // Each vertex takes 16 bytes, a zero float ahead of x, y and z; ChunkSize adds the 12-byte
  // header, giving 28.
  EXPECT_EQ(vsink.Bytes(), Bytes().U(kTagXYZS).I(0).I(16).F(0).F(1).F(2).F(3).Get());
  EXPECT_EQ(vertices.ChunkSize(), 28);
}

TEST(BinaryIo, WritesLittleEndianAndReadsAreBounded) {
  MemorySink sink;
  WriteInt32(sink, -2);
  WriteFloat32(sink, 0.1);  // rounded to the nearest single
  WriteByte(sink, 0xAB);
  EXPECT_EQ(sink.Bytes(), Bytes().I(-2).F(0.1f).B(0xAB).Get());
  ByteReader in(sink.Bytes());
  EXPECT_EQ(in.ReadInt32(), -2);
  EXPECT_EQ(in.ReadFloat32(), 0.1f);
  // After the two reads only one byte of the nine remains, so a four-byte read throws, and so does
  // a seek past the end.
  EXPECT_THROW(in.ReadInt32(), MalformedFile);
  EXPECT_THROW(in.Seek(10), MalformedFile);
}

TEST(BinaryIo, RecordBytesComeBackAsWrittenAcrossBlocksAndCutsAnywhere) {
  // The record sink's blocks end at 4 KiB, then at each doubling of that up
  // to 1 MiB blocks, then every 1 MiB: cut next to each of those ends, then
  // append across them again.
  std::vector<size_t> cuts = {0, 1, 100};
  // Block sizes start at 4096 and double up to 1 MiB, and end is their running sum, so ends fall
  // at 4096, 12288, 28672 and so on. The loop stops after the first end past 3 MiB, once the three
  // offsets around it have been added.
  for (size_t end = 4096, block = 4096;; block = std::min<size_t>(2 * block, 1 << 20), end += block) {
    for (size_t at : {end - 1, end, end + 1}) cuts.push_back(at);
    if (end > (size_t{3} << 20)) break;
  }
  const size_t pieces[] = {1, 4, 13, 4096, 70001, 3};
  for (size_t cut : cuts) {
    BlockSink sink;
    std::vector<uint8_t> expected;
    auto write = [&](size_t upTo) {
      for (size_t k = 0; expected.size() < upTo; ++k) {
        // Pieces cycle through the sizes above, the last one shortened so the total lands exactly
        // on upTo.
        std::vector<uint8_t> piece(std::min(pieces[k % std::size(pieces)], upTo - expected.size()));
        // Each byte depends on its absolute position, so a byte that is lost, doubled or moved
        // shows up in the comparison.
        for (size_t i = 0; i < piece.size(); ++i) piece[i] = static_cast<uint8_t>((expected.size() + i) * 31 + 7);
        sink.Put(piece.data(), piece.size());
        expected.insert(expected.end(), piece.begin(), piece.end());
      }
    };
    write(cut + 300000);
    // Cutting inside the first 300000 bytes and then appending 1200000 more makes the sink write
    // across block ends it has already used.
    sink.Truncate(cut);
    expected.resize(cut);
    ASSERT_EQ(sink.Size(), cut);
    write(cut + 1200000);
    MemorySink out;
    sink.WriteTo(out);
    ASSERT_EQ(out.Bytes().size(), expected.size()) << "cut at " << cut;
    ASSERT_TRUE(out.Bytes() == expected) << "cut at " << cut;
  }
}
