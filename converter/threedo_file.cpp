/*
 * Writes and reads 3DO object files. Both writers go through WriteFile, which puts down the header
 * and the vertex, plane and string chunks, then a PRIM chunk holding a root word, the node records
 * and any collision records, then a HAND chunk naming the collision tree, and last seeks back to
 * patch the root offset and the length. ReadThreeDo walks the chunks in file order and keeps the
 * tables, the strings, PRIM and HAND. It then rebuilds the node tree and the collision tree from
 * offsets into PRIM's payload.
 */
#include "threedo_file.h"

#include "errors.h"
#include "node_tree.h"

namespace trivex {

namespace {

// The file around node records of nodeSize bytes, which writeRecords puts
// behind the root word and whose root offset it returns.
template <class WriteRecords>
int64_t WriteFile(ByteSink& out, const ZertexList& vertices, const ZertexList& planes, GStringList& strings,
                  int64_t nodeSize, WriteRecords writeRecords, const Collisions& collisions) {
  const bool volumes = collisions.Count() > 0;
  // The name is added before any chunk size is taken, so strings.ChunkSize() below already counts
  // it and the STRN chunk that is written matches fileLength.
  const int32_t collisionId = volumes ? strings.Add(kCollisionName) : -1;
  const int64_t collisionSize = volumes ? collisions.Size3DO() : 0;
  // 12 bytes of file header, then each chunk in turn. With volumes, the collision records come on
  // top, plus 20 bytes for HAND's three-word header and its two words.
  const int64_t fileLength = 12 + vertices.ChunkSize() + planes.ChunkSize() + strings.ChunkSize() +
                             kChunkHeaderSize + 4 + nodeSize + (volumes ? collisionSize + 20 : 0);
  // This is checked before a single byte is written, because the length field and the chunk sizes
  // go out as 32-bit values.
  if (fileLength > INT32_MAX) {
    throw ConversionError(kExitTooComplex, "the object needs " + std::to_string(fileLength) +
                                               " bytes, more than a 3DO file can hold");
  }

  WriteUInt32(out, kTag3DO4);
  WriteInt32(out, 1);
  WriteUInt32(out, kLengthPlaceholder);
  int64_t length = 12;
  vertices.Write(out, kTagXYZS);
  length += vertices.ChunkSize();
  planes.Write(out, kTagPLAN);
  length += planes.ChunkSize();
  strings.Write(out);
  length += strings.ChunkSize();

  WriteUInt32(out, kTagPRIM);
  WriteInt32(out, 0);
  // PRIM's size covers the root word, the node records and the collision records written after
  // them inside the same chunk.
  WriteInt32(out, static_cast<int32_t>(4 + nodeSize + collisionSize));
  length += kChunkHeaderSize;
  const int64_t rootWord = length;
  WriteUInt32(out, kRootOffsetPlaceholder);
  length += 4;
  // Offsets count from the start of PRIM's payload, where the root word sits at 0. So node records
  // begin at 4, and collision records begin at nodeSize + 4.
  const int32_t rootOffset = writeRecords();
  length += nodeSize;

  if (volumes) {
    const int32_t collisionRoot =
        collisions.Write3DO(out, static_cast<int32_t>(nodeSize + 4), vertices, planes);
    WriteUInt32(out, kTagHAND);
    WriteInt32(out, 0);
    WriteInt32(out, 8);
    WriteInt32(out, collisionId);
    WriteInt32(out, collisionRoot);
    length += collisionSize + 20;
  }

  // The placeholders can be patched only now, when the root offset is known. The length field
  // holds the bytes after the 12-byte header, which is what ReadThreeDo checks. The last seek
  // leaves the sink at the end of the file.
  out.Seek(rootWord);
  WriteInt32(out, rootOffset);
  out.Seek(8);
  WriteInt32(out, static_cast<int32_t>(length - 12));
  out.Seek(length);
  return length;
}

}  // namespace

int64_t WriteThreeDo(ByteSink& out, const ZertexList& vertices, const ZertexList& planes,
                     GStringList& strings, const Node& root, const Collisions& collisions) {
  // TotalSize must equal the bytes root.Write emits, because PRIM's size was written before them.
  return WriteFile(out, vertices, planes, strings, root.TotalSize(),
                   [&] { return root.Write(out, 4, vertices, planes); }, collisions);
}

int64_t WriteThreeDo(ByteSink& out, const ZertexList& vertices, const ZertexList& planes,
                     GStringList& strings, const NodeRecords& records, const Collisions& collisions) {
  return WriteFile(out, vertices, planes, strings, static_cast<int64_t>(records.bytes.Size()),
                   [&] {
                     records.bytes.WriteTo(out);
                     return records.root;
                   },
                   collisions);
}

namespace {

// Each entry is four 32-bit floats. For a plane the fourth float moves to the front, giving the
// (d, a, b, c) order the converter holds.
ZertexList ReadTable(std::span<const uint8_t> payload, bool plane) {
  if (payload.size() % 16 != 0) throw MalformedFile("table chunk size is not a multiple of 16");
  ByteReader in(payload);
  ZertexList table;
  for (size_t i = 0; i < payload.size() / 16; ++i) {
    double v[4];
    for (double& x : v) x = in.ReadFloat32();
    if (plane) {
      table.Append(v[3], v[0], v[1], v[2]);
    } else {
      table.Append(v[0], v[1], v[2], v[3]);
    }
  }
  return table;
}

}  // namespace

ThreeDoContents ReadThreeDo(std::span<const uint8_t> bytes) {
  ByteReader in(bytes);
  if (static_cast<uint32_t>(in.ReadInt32()) != kTag3DO4) throw MalformedFile("not a 3DO file");
  if (in.ReadInt32() != 1) throw MalformedFile("unknown 3DO version");
  const int32_t length = in.ReadInt32();
  if (static_cast<int64_t>(length) != static_cast<int64_t>(bytes.size()) - 12) {
    throw MalformedFile("length field " + std::to_string(length) + " does not match the file size " +
                        std::to_string(bytes.size()));
  }

  ThreeDoContents contents;
  std::span<const uint8_t> prim, hand, strn;
  int32_t strnSize = 0;
  while (in.Position() < bytes.size()) {
    const size_t at = in.Position();
    const auto tag = static_cast<uint32_t>(in.ReadInt32());
    in.ReadInt32();
    const int32_t size = in.ReadInt32();
    if (size < 0) throw MalformedFile("negative chunk size at offset " + std::to_string(at));
    // Only STRN's payload is padded to a multiple of 4 in the file: a size of 5 reads 8 bytes. Its
    // unpadded size is kept for FromPayload.
    const size_t stored = tag == kTagSTRN ? (static_cast<size_t>(size) + 3) / 4 * 4 : static_cast<size_t>(size);
    std::span<const uint8_t> payload = in.ReadBytes(stored);
    // Every chunk is recorded, unknown ones too. A later chunk with a known tag replaces an
    // earlier one.
    contents.chunkTags.push_back(tag);
    switch (tag) {
      case kTagXYZS: contents.vertices = ReadTable(payload, false); break;
      case kTagPLAN: contents.planes = ReadTable(payload, true); break;
      case kTagSTRN: strn = payload; strnSize = size; break;
      case kTagPRIM: prim = payload; break;
      case kTagHAND:
        if (size != 8) throw MalformedFile("HAND chunk of " + std::to_string(size) + " bytes");
        hand = payload;
        break;
      default: break;
    }
  }
  if (strn.empty()) throw MalformedFile("no string table");
  contents.strings = GStringList::FromPayload(strn, strnSize);
  // Fewer than 4 bytes leave no root word to read.
  if (prim.size() < 4) throw MalformedFile("no node data");
  contents.primSize = static_cast<int32_t>(prim.size());

  const NodeReadContext context{contents.strings, &contents.vertices, &contents.planes};
  std::unordered_set<int32_t> visited;
  ByteReader primIn(prim);
  // The first word of PRIM is the root offset. Both trees are read from the same payload with one
  // visited set.
  contents.rootOffset = primIn.ReadInt32();
  contents.root = ReadNodeTree(prim, contents.rootOffset, context, visited);
  if (!hand.empty()) {
    ByteReader handIn(hand);
    contents.hasHand = true;
    contents.handNameId = handIn.ReadInt32();
    contents.collisionRootOffset = handIn.ReadInt32();
    contents.collisionRoot = ReadNodeTree(prim, contents.collisionRootOffset, context, visited);
  }
  return contents;
}

}  // namespace trivex
