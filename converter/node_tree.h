// Turns the BSP tree into the 3DO node tree. The order of the visit fixes the
// order of the entries in the vertex, plane and string tables.
#pragma once

#include <cstdint>
#include <memory>

#include "bsp.h"
#include "nodes.h"
#include "scene.h"
#include "tables.h"

namespace trivex {

struct NodeTables {
  ZertexList& vertices;
  ZertexList& planes;
  GStringList& strings;
  const Cupboard& cupboard;
};

// The colour word of a polygon's material: 0xFF, then the third, second and
// first diffuse value times 255, truncated, from the high byte down.
uint32_t ColourWord(const Material* material);
// The plane-table index of the list's plane (of its first polygon), or -1.
int32_t PlaneIndex(PolyList& list, ZertexList& planes);
// A Node5 for one polygon, a Node4 of Node5s for more, null for none.
std::unique_ptr<Node> Create3DO(const PolyList& list, const NodeTables& tables);
// Converts and releases the BSP tree, node by node as each is done.
std::unique_ptr<Node> Create3DO(std::unique_ptr<BSPNode> root, const NodeTables& tables);

// The records of the node tree as the bytes of the "PRIM" payload behind its
// root word: what Node::Write makes of Create3DO's tree, with the same tables.
struct NodeRecords {
  BlockSink bytes;
  int32_t root = kNoChild;  // the root record's offset
  int64_t records = 0;
  int64_t polygons = 0;  // textured polygon records among them
  bool Empty() const { return root == kNoChild; }
};
// The same conversion, written as it goes instead of kept as objects; the
// records and tables grow while the tree is given back, held to the memory
// budget where one is given.
NodeRecords WriteRecords(std::unique_ptr<BSPNode> root, const NodeTables& tables,
                         const MemoryGauge* memory = nullptr);

}  // namespace trivex
