// The records of the "PRIM" chunk: decision records, lists, the texture and
// display-class record and the primitives. Trees are written children first,
// so that a parent can name its children by their offsets. Every traversal is
// iterative: a convex object gives a tree as deep as it has faces.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include "binary_io.h"
#include "tables.h"

namespace trivex {

enum NodeTag : int32_t {
  kTagNode4 = 0x4,
  kTagNode5 = 0x5,
  kTagNode6 = 0x6,
  kTagNode8 = 0x8,
  kTagNode9 = 0x9,
  kTagNodeB = 0xB,
  kTagNode10 = 0x10,
  kTagNode11 = 0x11,
  kTagNode815 = 0x815,
  kTagNode81B = 0x81B,
  kTagNode81C = 0x81C,
  kTagNode81D = 0x81D,
  kTagNode81E = 0x81E,
  kTagNode81F = 0x81F,
  kTagNode820 = 0x820,
  kTagNode821 = 0x821,
};

// A child offset that names no record.
constexpr int32_t kNoChild = -1;

// What reading needs besides the bytes: the string table for names, and the
// tables that vertex and plane indices must fall into (skipped when null).
struct NodeReadContext {
  const GStringList& strings;
  const ZertexList* vertices = nullptr;
  const ZertexList* planes = nullptr;
};

class Node {
 public:
  virtual ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  int32_t Tag() const { return tag_; }
  // The "PRIM" payload offset the record was read from, -1 for a built node.
  int32_t RecordOffset() const { return recordOffset_; }
  virtual int32_t EntryCount() const { return 0; }
  virtual int32_t VertexCount() const { return 0; }
  // Child links in the order they are written; a missing child is null.
  const std::vector<std::unique_ptr<Node>>& Links() const { return links_; }
  Node* Link(size_t i) const { return i < links_.size() ? links_[i].get() : nullptr; }
  void SetLink(size_t i, std::unique_ptr<Node> child);

  virtual int64_t OwnSize() const = 0;
  // Appends a vertex to a polygon record; other records ignore it.
  virtual void AddVertex(int32_t position, int32_t spare, uint32_t colour, int32_t spare2, double u,
                         double v);
  int64_t TotalSize() const;
  // Writes the sub-tree at the given payload offset, which must be the sink's
  // position relative to the payload; returns the offset of the own record.
  int32_t Write(ByteSink& out, int32_t offset, const ZertexList& vertices,
                const ZertexList& planes) const;
  // Writes the own record alone, its children being at those offsets
  // (kNoChild where missing), one per link; a list takes as many as given.
  void WriteOwn(ByteSink& out, std::span<const int32_t> childOffsets, const ZertexList& vertices,
                const ZertexList& planes) const {
    WriteRecord(out, childOffsets, vertices, planes);
  }
  // Gives every named record below the id of its name, adding names as needed.
  void ResolveStrings(GStringList& strings);

 protected:
  Node(int32_t tag, size_t links) : tag_(tag), links_(links) {}
  // Writes the own record; childOffsets[i] belongs to link i, kNoChild when missing.
  virtual void WriteRecord(ByteSink& out, std::span<const int32_t> childOffsets,
                           const ZertexList& vertices, const ZertexList& planes) const = 0;
  // Reads the fields after the tag and returns the child offsets in link
  // order, each kNoChild where the record names none.
  virtual std::vector<int32_t> ReadRecord(ByteReader& in, const NodeReadContext& context) = 0;
  // Takes the children read for the offsets ReadRecord gave.
  virtual void AttachReadChildren(std::vector<std::unique_ptr<Node>> children);
  virtual void ResolveOwnString(GStringList&) {}

  int32_t tag_;
  int32_t recordOffset_ = -1;
  std::vector<std::unique_ptr<Node>> links_;

  friend std::unique_ptr<Node> ReadNodeTree(std::span<const uint8_t>, int32_t, const NodeReadContext&,
                                            std::unordered_set<int32_t>&);
};

// A list of sub-trees.
class Node4 : public Node {
 public:
  Node4() : Node(kTagNode4, 0) {}
  void Add(std::unique_ptr<Node> child) { links_.push_back(std::move(child)); }
  int32_t EntryCount() const override { return static_cast<int32_t>(links_.size()); }
  int64_t OwnSize() const override { return 8 + 4 * static_cast<int64_t>(links_.size()); }

 protected:
  void WriteRecord(ByteSink&, std::span<const int32_t>, const ZertexList&, const ZertexList&) const override;
  std::vector<int32_t> ReadRecord(ByteReader&, const NodeReadContext&) override;
  void AttachReadChildren(std::vector<std::unique_ptr<Node>> children) override;
};

// Attaches a texture name and a display class to its sub-tree.
class Node5 : public Node {
 public:
  enum class Mode : int32_t { Name = 1, DisplayClass = 4, NameAndDisplayClass = 5 };
  static constexpr int32_t kDefaultDisplayClass = 3;

  Node5() : Node(kTagNode5, 1) {}
  Node5(int32_t stringId, int32_t displayClass, std::string name = {});
  Mode mode = Mode::NameAndDisplayClass;
  int32_t stringId = 0;
  int32_t displayClass = kDefaultDisplayClass;
  std::string name;

  int32_t EntryCount() const override { return 1; }
  int64_t OwnSize() const override { return mode == Mode::NameAndDisplayClass ? 20 : 16; }

 protected:
  void WriteRecord(ByteSink&, std::span<const int32_t>, const ZertexList&, const ZertexList&) const override;
  std::vector<int32_t> ReadRecord(ByteReader&, const NodeReadContext&) override;
  void ResolveOwnString(GStringList& strings) override;
};

// Decision records: a plane-table index and up to four sub-trees.
class PlaneNode : public Node {
 public:
  int32_t plane = 0;
  int32_t EntryCount() const override { return static_cast<int32_t>(links_.size()); }
  int64_t OwnSize() const override { return 8 + 4 * static_cast<int64_t>(links_.size()); }

 protected:
  PlaneNode(int32_t tag, size_t links) : Node(tag, links) {}
  void WriteRecord(ByteSink&, std::span<const int32_t>, const ZertexList&, const ZertexList&) const override;
  std::vector<int32_t> ReadRecord(ByteReader&, const NodeReadContext&) override;
};

class Node6 : public PlaneNode {
 public:
  Node6() : PlaneNode(kTagNode6, 1) {}

 protected:
  // Its missing child is written as 0, not -1.
  void WriteRecord(ByteSink&, std::span<const int32_t>, const ZertexList&, const ZertexList&) const override;
  std::vector<int32_t> ReadRecord(ByteReader&, const NodeReadContext&) override;
};

class Node8 : public PlaneNode {
 public:
  Node8() : PlaneNode(kTagNode8, 4) {}
};

class Node9 : public PlaneNode {
 public:
  Node9() : PlaneNode(kTagNode9, 3) {}
};

class NodeB : public PlaneNode {
 public:
  NodeB() : PlaneNode(kTagNodeB, 2) {}
};

// A list of integers (a collision plane's surface value).
class Node10 : public Node {
 public:
  Node10() : Node(kTagNode10, 0) {}
  void Add(int32_t value) { values.push_back(value); }
  std::vector<int32_t> values;
  int32_t EntryCount() const override { return static_cast<int32_t>(values.size()); }
  int64_t OwnSize() const override { return 8 + 4 * static_cast<int64_t>(values.size()); }

 protected:
  void WriteRecord(ByteSink&, std::span<const int32_t>, const ZertexList&, const ZertexList&) const override;
  std::vector<int32_t> ReadRecord(ByteReader&, const NodeReadContext&) override;
};

// Pairs of a real and a sub-tree, read from files only.
class Node11 : public Node {
 public:
  Node11() : Node(kTagNode11, 0) {}
  void Add(float value, std::unique_ptr<Node> child);
  int32_t fields[3] = {0, 0, 0};
  std::vector<float> values;  // parallel to the links
  int32_t EntryCount() const override { return static_cast<int32_t>(links_.size()); }
  int64_t OwnSize() const override { return 20 + 8 * static_cast<int64_t>(links_.size()); }

 protected:
  void WriteRecord(ByteSink&, std::span<const int32_t>, const ZertexList&, const ZertexList&) const override;
  std::vector<int32_t> ReadRecord(ByteReader&, const NodeReadContext&) override;
};

// The primitives read from files only: an integer field, vertex indices and
// per-vertex integer lists (none, one or two), kept unchanged.
class IndexedPrimitive : public Node {
 public:
  int32_t field = 0;
  std::vector<int32_t> indices;
  std::vector<std::vector<int32_t>> lists;
  int32_t VertexCount() const override { return static_cast<int32_t>(indices.size()); }
  int64_t OwnSize() const override;

 protected:
  IndexedPrimitive(int32_t tag, int listCount, bool counted)
      : Node(tag, 0), lists(static_cast<size_t>(listCount)), counted_(counted) {}
  void WriteRecord(ByteSink&, std::span<const int32_t>, const ZertexList&, const ZertexList&) const override;
  std::vector<int32_t> ReadRecord(ByteReader&, const NodeReadContext&) override;

 private:
  bool counted_;  // false: a fixed pair of indices without a count (a line)
};

class Node815 : public IndexedPrimitive {
 public:
  Node815() : IndexedPrimitive(kTagNode815, 0, false) { indices.assign(2, 0); }
};
class Node81B : public IndexedPrimitive {
 public:
  Node81B() : IndexedPrimitive(kTagNode81B, 0, true) {}
};
class Node81C : public IndexedPrimitive {
 public:
  Node81C() : IndexedPrimitive(kTagNode81C, 1, true) {}
};
class Node81D : public IndexedPrimitive {
 public:
  Node81D() : IndexedPrimitive(kTagNode81D, 1, true) {}
};
class Node81E : public IndexedPrimitive {
 public:
  Node81E() : IndexedPrimitive(kTagNode81E, 2, true) {}
};

// Textured polygons: a colour word and per vertex a table index and u, v.
class TexturedPolygon : public Node {
 public:
  struct Vertex {
    int32_t position = 0;
    int32_t spare = -1;
    double u = 0, v = 0;
    uint32_t colour = 0;
  };
  uint32_t colour = 0;
  int32_t field = 0;
  std::vector<Vertex> vertices;
  int32_t VertexCount() const override { return static_cast<int32_t>(vertices.size()); }
  int64_t OwnSize() const override;

 protected:
  TexturedPolygon(int32_t tag, bool vertexColours) : Node(tag, 0), vertexColours_(vertexColours) {}
  void WriteRecord(ByteSink&, std::span<const int32_t>, const ZertexList&, const ZertexList&) const override;
  std::vector<int32_t> ReadRecord(ByteReader&, const NodeReadContext&) override;

  bool vertexColours_;
  // Read from a file: v already holds the value written (V - v), kept as is.
  bool vWritten_ = false;
};

class Node81F : public TexturedPolygon {
 public:
  Node81F() : TexturedPolygon(kTagNode81F, false) {}
  void AddVertex(int32_t position, int32_t spare, uint32_t colour, int32_t spare2, double u,
                 double v) override;
};
class Node820 : public TexturedPolygon {
 public:
  Node820() : TexturedPolygon(kTagNode820, true) {}
  void AddVertex(int32_t position, int32_t spare, uint32_t colour, int32_t spare2, double u,
                 double v) override;
};
class Node821 : public TexturedPolygon {
 public:
  Node821() : TexturedPolygon(kTagNode821, true) {}
};

// A new node of the class with that tag; null for tag 0 and unknown tags.
std::unique_ptr<Node> CreateNode(int32_t tag);
// 0 for kNoChild, else the integer at that payload offset.
int32_t ReadNodeTag(ByteReader& prim, int32_t offset);
// Reads the tree whose root record starts at that "PRIM" payload offset.
// Offsets must lie inside the payload and each record may be read once
// (visited collects them across the trees of one file), so cycles and shared
// records are refused with MalformedFile.
std::unique_ptr<Node> ReadNodeTree(std::span<const uint8_t> prim, int32_t offset,
                                   const NodeReadContext& context,
                                   std::unordered_set<int32_t>& visited);

}  // namespace trivex
