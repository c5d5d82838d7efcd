// The layout of the 3DO file: header, the table chunks, the node tree in
// "PRIM" and, with collision volumes, "HAND". Also the reader our tests use.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "binary_io.h"
#include "collisions.h"
#include "nodes.h"
#include "tables.h"

namespace trivex {

struct NodeRecords;

constexpr uint32_t kLengthPlaceholder = 0xFDECFDEC;
constexpr uint32_t kRootOffsetPlaceholder = 0xABCDABCD;
// The string that "HAND" uses to name the collision tree.
constexpr const char* kCollisionName = "collision";

// Writes the whole file. The collision planes must be registered already;
// "collision" is added to the string table when there are volumes. The
// length and the root offset are patched by seeking back. Returns the file's
// length in bytes.
int64_t WriteThreeDo(ByteSink& out, const ZertexList& vertices, const ZertexList& planes,
                     GStringList& strings, const Node& root, const Collisions& collisions);
// The same with the node records already written (WriteRecords).
int64_t WriteThreeDo(ByteSink& out, const ZertexList& vertices, const ZertexList& planes,
                     GStringList& strings, const NodeRecords& records, const Collisions& collisions);

struct ThreeDoContents {
  std::vector<uint32_t> chunkTags;  // in file order
  ZertexList vertices;
  ZertexList planes;  // entries (d, a, b, c), as the converter holds them
  GStringList strings;
  int32_t primSize = 0;
  int32_t rootOffset = 0;
  std::unique_ptr<Node> root;
  bool hasHand = false;
  int32_t handNameId = -1;
  int32_t collisionRootOffset = -1;
  std::unique_ptr<Node> collisionRoot;
};

// Reads a whole 3DO file; throws MalformedFile when its bytes do not fit together.
ThreeDoContents ReadThreeDo(std::span<const uint8_t> bytes);

}  // namespace trivex
