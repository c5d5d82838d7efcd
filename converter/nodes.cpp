/*
 * Writes, sizes, reads and frees the "PRIM" records without recursion. Write visits the tree
 * children first on an explicit stack: each record is placed at the running offset, and that
 * offset then grows by the record's OwnSize. So every OwnSize must equal the bytes its WriteRecord
 * emits, or the offsets of all later records go wrong. ReadNodeTree runs the other way: each
 * ReadRecord returns its child offsets, the children are made from their tags, and
 * AttachReadChildren hands them over. ResolveStrings sets each named Node5's stringId, which is
 * the value Write emits.
 */
#include "nodes.h"

#include <cmath>
#include <stdexcept>

namespace trivex {

namespace {

// Write-side checks throw logic_error, not MalformedFile, since these indices come from the
// converter's own tables rather than from a file.
void CheckPlane(const ZertexList& planes, int32_t index) {
  if (!planes.At(index)) throw std::logic_error("plane index " + std::to_string(index) + " is not in the plane table");
}

void CheckVertex(const ZertexList& vertices, int32_t index) {
  if (!vertices.At(index)) throw std::logic_error("vertex index " + std::to_string(index) + " is not in the vertex table");
}

// A count read from a record, refused when negative or when its entries of
// bytesPerEntry cannot fit in what is left of the payload.
int32_t ReadCount(ByteReader& in, size_t bytesPerEntry) {
  // The position of the count word itself, kept for the error message.
  const size_t at = in.Position();
  const int32_t n = in.ReadInt32();
  // The remaining bytes are divided instead of multiplying n, so a huge n cannot overflow. For
  // example, 100 bytes left at 12 bytes per entry allows at most 8 entries.
  if (n < 0 || static_cast<size_t>(n) > (in.Size() - in.Position()) / bytesPerEntry) {
    throw MalformedFile("count " + std::to_string(n) + " at offset " + std::to_string(at) +
                        " runs past the end of the node data");
  }
  return n;
}

// The check is skipped when the context gives no plane table; the error names the offset of the
// index word.
void CheckReadPlane(const NodeReadContext& context, int32_t index, size_t at) {
  if (context.planes && !context.planes->At(index)) {
    throw MalformedFile("plane index " + std::to_string(index) + " at offset " + std::to_string(at) +
                        " is not in the plane table");
  }
}

void CheckReadVertex(const NodeReadContext& context, int32_t index, size_t at) {
  if (context.vertices && !context.vertices->At(index)) {
    throw MalformedFile("vertex index " + std::to_string(index) + " at offset " + std::to_string(at) +
                        " is not in the vertex table");
  }
}

}  // namespace

Node::~Node() {
  // Released one by one, without recursion (a deep tree would overflow the
  // stack) and without allocating (this also runs when memory ran out):
  // records still holding children wait in a chain through their first link,
  // whose child their parent holds meanwhile.
  std::unique_ptr<Node> chain;
  // For each slot, the child is moved out. A leaf dies at the end of the iteration with nothing
  // below it. A record with children hands its first child to the slot, so the same slot walks
  // down first links, and it joins the chain through its emptied first link.
  auto release = [&chain](std::vector<std::unique_ptr<Node>>& links) {
    for (std::unique_ptr<Node>& slot : links) {
      while (slot) {
        std::unique_ptr<Node> child = std::move(slot);
        // Also reached for records with no links; their destructor finds nothing to release.
        if (child->links_.empty()) continue;  // no children: released here
        slot = std::move(child->links_[0]);
        child->links_[0] = std::move(chain);
        chain = std::move(child);
      }
    }
  };
  // For example, a child A with children B and C: A goes onto the chain, and B, a leaf, is freed
  // here. Then the loop below takes A, frees C and finally A, whose links are all empty by then.
  release(links_);
  while (chain) {
    std::unique_ptr<Node> node = std::move(chain);
    // The record's first link held the rest of the chain, so it is unhooked before its other links
    // are released.
    chain = std::move(node->links_[0]);
    release(node->links_);
  }
}

void Node::SetLink(size_t i, std::unique_ptr<Node> child) {
  // Only the fixed links made by the constructor can be set; lists grow through their own Add.
  if (i >= links_.size()) throw std::logic_error("record has no link " + std::to_string(i));
  links_[i] = std::move(child);
}

// Only Node81F and Node820 override this, so every other record, Node821 included, ignores added
// vertices.
void Node::AddVertex(int32_t, int32_t, uint32_t, int32_t, double, double) {}

// The visiting order does not matter for a sum. The total equals the bytes Write emits as long as
// every OwnSize matches its WriteRecord.
int64_t Node::TotalSize() const {
  int64_t total = 0;
  std::vector<const Node*> pending{this};
  while (!pending.empty()) {
    const Node* node = pending.back();
    pending.pop_back();
    total += node->OwnSize();
    for (const auto& link : node->links_) {
      if (link) pending.push_back(link.get());
    }
  }
  return total;
}

// Each frame remembers the next link to visit and the offsets of the children already written. For
// example, a Node4 with two 16-byte leaves written at offset 4: the leaves land at 4 and 20, the
// list at 36 naming {4, 20}, and 36 is returned.
int32_t Node::Write(ByteSink& out, int32_t offset, const ZertexList& vertices,
                    const ZertexList& planes) const {
  struct Frame {
    const Node* node;
    size_t next = 0;
    std::vector<int32_t> childOffsets;
  };
  std::vector<Frame> stack;
  stack.push_back({this, 0, {}});
  int64_t current = offset;
  int32_t result = kNoChild;
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next < frame.node->links_.size()) {
      const Node* child = frame.node->links_[frame.next++].get();
      if (child) {
        stack.push_back({child, 0, {}});
      } else {
        // A null link still takes its place, so childOffsets stays index-aligned with links_.
        frame.childOffsets.push_back(kNoChild);
      }
      continue;
    }
    // Only a record's start offset has to fit in int32_t, since it is the value parents store.
    if (current > INT32_MAX) throw std::length_error("node data exceeds the 3DO file's offset range");
    const auto own = static_cast<int32_t>(current);
    frame.node->WriteRecord(out, frame.childOffsets, vertices, planes);
    // This relies on OwnSize matching the bytes WriteRecord just emitted.
    current += frame.node->OwnSize();
    stack.pop_back();
    if (stack.empty()) {
      result = own;
    } else {
      stack.back().childOffsets.push_back(own);
    }
  }
  return result;
}

void Node::ResolveStrings(GStringList& strings) {
  std::vector<Node*> pending{this};
  while (!pending.empty()) {
    Node* node = pending.back();
    pending.pop_back();
    node->ResolveOwnString(strings);
    // Children in link order, so that new names get ids in depth-first order.
    for (auto it = node->links_.rbegin(); it != node->links_.rend(); ++it) {
      if (*it) pending.push_back(it->get());
    }
  }
}

void Node::AttachReadChildren(std::vector<std::unique_ptr<Node>> children) {
  // Records with a fixed link count keep their size: children beyond it are dropped, and links
  // with no child stay null.
  for (size_t i = 0; i < children.size() && i < links_.size(); ++i) links_[i] = std::move(children[i]);
}

// Node4

void Node4::WriteRecord(ByteSink& out, std::span<const int32_t> childOffsets, const ZertexList&,
                        const ZertexList&) const {
  WriteInt32(out, kTagNode4);
  // A missing child is written as kNoChild (-1); the count and offsets give the 8 + 4n of OwnSize.
  WriteInt32(out, static_cast<int32_t>(childOffsets.size()));
  for (int32_t offset : childOffsets) WriteInt32(out, offset);
}

std::vector<int32_t> Node4::ReadRecord(ByteReader& in, const NodeReadContext&) {
  const int32_t n = ReadCount(in, 4);
  std::vector<int32_t> offsets(static_cast<size_t>(n));
  for (auto& offset : offsets) offset = in.ReadInt32();
  return offsets;
}

void Node4::AttachReadChildren(std::vector<std::unique_ptr<Node>> children) {
  // A link whose child cannot be made is left out of the list.
  links_.clear();
  for (auto& child : children) {
    // Children that are null (kNoChild, or an unknown tag in ReadNodeTree) are dropped, so
    // EntryCount can be smaller than the count read.
    if (child) links_.push_back(std::move(child));
  }
}

// Node5

Node5::Node5(int32_t id, int32_t cls, std::string text) : Node5() {
  // The delegated default constructor sets the tag and the single link; mode stays
  // NameAndDisplayClass.
  stringId = id;
  displayClass = cls;
  name = std::move(text);
}

void Node5::WriteRecord(ByteSink& out, std::span<const int32_t> childOffsets, const ZertexList&,
                        const ZertexList&) const {
  WriteInt32(out, kTagNode5);
  // A missing child is stored as 0, which ReadRecord maps back to kNoChild. No record can sit at
  // 0, since the root word is there.
  WriteInt32(out, childOffsets[0] == kNoChild ? 0 : childOffsets[0]);
  // Mode 1 writes only the id and mode 4 only the class, giving 16 bytes; mode 5 writes both,
  // giving 20, as in OwnSize.
  WriteInt32(out, static_cast<int32_t>(mode));
  if (mode != Mode::DisplayClass) WriteInt32(out, stringId);
  if (mode != Mode::Name) WriteInt32(out, displayClass);
}

std::vector<int32_t> Node5::ReadRecord(ByteReader& in, const NodeReadContext& context) {
  const int32_t child = in.ReadInt32();
  const size_t at = in.Position();
  const int32_t m = in.ReadInt32();
  // The mode decides which fields follow, so any other value would misread the rest of the record.
  if (m != 1 && m != 4 && m != 5) {
    throw MalformedFile("texture record mode " + std::to_string(m) + " at offset " + std::to_string(at));
  }
  mode = static_cast<Mode>(m);
  if (mode != Mode::DisplayClass) {
    stringId = in.ReadInt32();
    // The name is taken from the table so that ResolveOwnString can map it back to an id when the
    // tree is written again.
    name = context.strings.NameOf(stringId);
  }
  if (mode != Mode::Name) displayClass = in.ReadInt32();
  return {child == 0 ? kNoChild : child};
}

void Node5::ResolveOwnString(GStringList& strings) {
  // A record in DisplayClass mode writes no id and keeps its stored one.
  if (mode != Mode::DisplayClass) stringId = strings.Add(name);
}

// Decision records

void PlaneNode::WriteRecord(ByteSink& out, std::span<const int32_t> childOffsets, const ZertexList&,
                            const ZertexList& planes) const {
  // The plane is checked before any byte is written. The record is the tag, the plane and one
  // offset per link (-1 where missing): 8 + 4 per link.
  CheckPlane(planes, plane);
  WriteInt32(out, tag_);
  WriteInt32(out, plane);
  for (int32_t offset : childOffsets) WriteInt32(out, offset);
}

std::vector<int32_t> PlaneNode::ReadRecord(ByteReader& in, const NodeReadContext& context) {
  const size_t at = in.Position();
  plane = in.ReadInt32();
  CheckReadPlane(context, plane, at);
  // The link count is fixed by the subclass: Node6 1, NodeB 2, Node9 3, Node8 4.
  std::vector<int32_t> offsets(links_.size());
  for (auto& offset : offsets) offset = in.ReadInt32();
  return offsets;
}

void Node6::WriteRecord(ByteSink& out, std::span<const int32_t> childOffsets, const ZertexList&,
                        const ZertexList& planes) const {
  CheckPlane(planes, plane);
  WriteInt32(out, kTagNode6);
  WriteInt32(out, plane);
  // Unlike the other decision records, a missing child is stored as 0; ReadRecord turns 0 back
  // into kNoChild.
  WriteInt32(out, childOffsets[0] == kNoChild ? 0 : childOffsets[0]);
}

std::vector<int32_t> Node6::ReadRecord(ByteReader& in, const NodeReadContext& context) {
  std::vector<int32_t> offsets = PlaneNode::ReadRecord(in, context);
  if (offsets[0] == 0) offsets[0] = kNoChild;
  return offsets;
}

// Node10

void Node10::WriteRecord(ByteSink& out, std::span<const int32_t>, const ZertexList&,
                         const ZertexList&) const {
  WriteInt32(out, kTagNode10);
  // Node10 has no links, so any child offsets passed in are ignored.
  WriteInt32(out, static_cast<int32_t>(values.size()));
  for (int32_t v : values) WriteInt32(out, v);
}

std::vector<int32_t> Node10::ReadRecord(ByteReader& in, const NodeReadContext&) {
  const int32_t n = ReadCount(in, 4);
  values.resize(static_cast<size_t>(n));
  for (auto& v : values) v = in.ReadInt32();
  // No child offsets, so ReadNodeTree attaches nothing.
  return {};
}

// Node11

void Node11::Add(float value, std::unique_ptr<Node> child) {
  // The links grow with the values so that index i names the same pair in both.
  values.push_back(value);
  links_.push_back(std::move(child));
}

void Node11::WriteRecord(ByteSink& out, std::span<const int32_t> childOffsets, const ZertexList&,
                         const ZertexList&) const {
  // The layout is the tag, three fields, the count, then pairs of a float and an offset: 20 + 8n
  // bytes.
  WriteInt32(out, kTagNode11);
  for (int32_t f : fields) WriteInt32(out, f);
  WriteInt32(out, static_cast<int32_t>(links_.size()));
  for (size_t i = 0; i < links_.size(); ++i) {
    const bool present = childOffsets[i] != kNoChild;
    // A pair with no child is written with value 0 and offset -1.
    WriteFloat32(out, present ? values[i] : 0.0);
    WriteInt32(out, childOffsets[i]);
  }
}

std::vector<int32_t> Node11::ReadRecord(ByteReader& in, const NodeReadContext&) {
  for (auto& f : fields) f = in.ReadInt32();
  // Each pair is 8 bytes. links_ is resized so the base AttachReadChildren can fill it; children
  // with unknown tags stay null.
  const int32_t n = ReadCount(in, 8);
  values.resize(static_cast<size_t>(n));
  links_.resize(static_cast<size_t>(n));
  std::vector<int32_t> offsets(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    values[static_cast<size_t>(i)] = in.ReadFloat32();
    offsets[static_cast<size_t>(i)] = in.ReadInt32();
  }
  return offsets;
}

// Primitives read from files

int64_t IndexedPrimitive::OwnSize() const {
  // Node815 has the tag, the field and two indices, with no count. Counted records have the tag,
  // field and count, plus one word per index in the index block and in each list. For example,
  // Node81E with 3 indices: 12 + 4·3·3 = 48.
  if (!counted_) return 16;
  return 12 + 4 * static_cast<int64_t>(indices.size()) * static_cast<int64_t>(1 + lists.size());
}

void IndexedPrimitive::WriteRecord(ByteSink& out, std::span<const int32_t>, const ZertexList& vertices,
                                   const ZertexList&) const {
  WriteInt32(out, tag_);
  WriteInt32(out, field);
  if (counted_) WriteInt32(out, static_cast<int32_t>(indices.size()));
  for (int32_t index : indices) {
    CheckVertex(vertices, index);
    WriteInt32(out, index);
  }
  for (const auto& list : lists) {
    // Each list is written at exactly the index count, padded with 0 or cut short, so the length
    // matches OwnSize.
    for (size_t i = 0; i < indices.size(); ++i) WriteInt32(out, i < list.size() ? list[i] : 0);
  }
}

std::vector<int32_t> IndexedPrimitive::ReadRecord(ByteReader& in, const NodeReadContext& context) {
  field = in.ReadInt32();
  // Each index brings one word in the index block and one in every list, which gives the per-entry
  // size used to bound the count.
  const size_t n = counted_ ? static_cast<size_t>(ReadCount(in, 4 * (1 + lists.size()))) : 2;
  indices.resize(n);
  for (auto& index : indices) {
    const size_t at = in.Position();
    index = in.ReadInt32();
    CheckReadVertex(context, index, at);
  }
  for (auto& list : lists) {
    list.resize(n);
    for (auto& v : list) v = in.ReadInt32();
  }
  return {};
}

// Textured polygons

int64_t TexturedPolygon::OwnSize() const {
  // The 16 bytes are the tag, field, colour and count. Each vertex adds u, v and an index, plus a
  // colour word for the vertex-coloured tags.
  return 16 + (vertexColours_ ? 16 : 12) * static_cast<int64_t>(vertices.size());
}

void TexturedPolygon::WriteRecord(ByteSink& out, std::span<const int32_t>, const ZertexList& vertexTable,
                                  const ZertexList&) const {
  // Texture v is written downwards from the next whole number above the largest v.
  double largest = -1e9;
  for (const Vertex& vx : vertices) {
    if (vx.v > largest) largest = vx.v;
  }
  const double top = std::ceil(largest);
  WriteInt32(out, tag_);
  WriteInt32(out, field);
  WriteUInt32(out, colour);
  WriteInt32(out, static_cast<int32_t>(vertices.size()));
  for (const Vertex& vx : vertices) {
    WriteFloat32(out, vx.u);
    // Records read from a file already hold the written value, so it is not flipped a second time.
    WriteFloat32(out, vWritten_ ? vx.v : top - vx.v);
  }
  for (const Vertex& vx : vertices) {
    CheckVertex(vertexTable, vx.position);
    WriteInt32(out, vx.position);
  }
  if (vertexColours_) {
    for (const Vertex& vx : vertices) WriteUInt32(out, vx.colour);
  }
}

std::vector<int32_t> TexturedPolygon::ReadRecord(ByteReader& in, const NodeReadContext& context) {
  field = in.ReadInt32();
  colour = static_cast<uint32_t>(in.ReadInt32());
  // The per-vertex size here matches OwnSize's.
  const int32_t n = ReadCount(in, vertexColours_ ? 16 : 12);
  vertices.resize(static_cast<size_t>(n));
  for (Vertex& vx : vertices) {
    vx.u = in.ReadFloat32();
    vx.v = in.ReadFloat32();
  }
  for (Vertex& vx : vertices) {
    const size_t at = in.Position();
    vx.position = in.ReadInt32();
    CheckReadVertex(context, vx.position, at);
  }
  if (vertexColours_) {
    for (Vertex& vx : vertices) vx.colour = static_cast<uint32_t>(in.ReadInt32());
  }
  // This marks the v values as already flipped, so writing the record back keeps them.
  vWritten_ = true;
  return {};
}

void Node81F::AddVertex(int32_t position, int32_t spare, uint32_t, int32_t, double u, double v) {
  // Node81F keeps no vertex colour; the vertex's colour is stored as 0.
  vertices.push_back({position, spare, u, v, 0});
}

void Node820::AddVertex(int32_t position, int32_t spare, uint32_t vertexColour, int32_t, double u,
                        double v) {
  vertices.push_back({position, spare, u, v, vertexColour});
}

// Reading

std::unique_ptr<Node> CreateNode(int32_t tag) {
  // A null result makes ReadNodeTree refuse the root, while a child gets left out.
  switch (tag) {
    case kTagNode4: return std::make_unique<Node4>();
    case kTagNode5: return std::make_unique<Node5>();
    case kTagNode6: return std::make_unique<Node6>();
    case kTagNode8: return std::make_unique<Node8>();
    case kTagNode9: return std::make_unique<Node9>();
    case kTagNodeB: return std::make_unique<NodeB>();
    case kTagNode10: return std::make_unique<Node10>();
    case kTagNode11: return std::make_unique<Node11>();
    case kTagNode815: return std::make_unique<Node815>();
    case kTagNode81B: return std::make_unique<Node81B>();
    case kTagNode81C: return std::make_unique<Node81C>();
    case kTagNode81D: return std::make_unique<Node81D>();
    case kTagNode81E: return std::make_unique<Node81E>();
    case kTagNode81F: return std::make_unique<Node81F>();
    case kTagNode820: return std::make_unique<Node820>();
    case kTagNode821: return std::make_unique<Node821>();
    default: return nullptr;
  }
}

int32_t ReadNodeTag(ByteReader& prim, int32_t offset) {
  if (offset == kNoChild) return 0;
  if (offset < 0) throw MalformedFile("record offset " + std::to_string(offset) + " is negative");
  // Leaves the reader just past the tag.
  prim.Seek(static_cast<size_t>(offset));
  return prim.ReadInt32();
}

std::unique_ptr<Node> ReadNodeTree(std::span<const uint8_t> prim, int32_t offset,
                                   const NodeReadContext& context,
                                   std::unordered_set<int32_t>& visited) {
  ByteReader in(prim);
  // Records start behind the root-offset word at payload offset 0.
  auto checkOffset = [&](int32_t at) {
    // Offset 0 holds the root word, and the tag word must fit before the end. The sum is taken in
    // 64 bits so that it cannot overflow.
    if (at < 4 || static_cast<int64_t>(at) + 4 > static_cast<int64_t>(prim.size())) {
      throw MalformedFile("record offset " + std::to_string(at) + " lies outside the node data (" +
                          std::to_string(prim.size()) + " bytes)");
    }
  };
  auto claim = [&](int32_t at) {
    // visited is shared by the trees of one file, so a record reached from two roots is refused
    // too.
    if (!visited.insert(at).second) {
      throw MalformedFile("record at offset " + std::to_string(at) + " is reached twice");
    }
  };

  checkOffset(offset);
  std::unique_ptr<Node> root = CreateNode(ReadNodeTag(in, offset));
  if (!root) throw MalformedFile("record at offset " + std::to_string(offset) + " has an unknown tag");
  // Claimed only once its tag is known; an unknown root has already thrown.
  claim(offset);

  std::vector<std::pair<Node*, int32_t>> pending{{root.get(), offset}};
  while (!pending.empty()) {
    auto [node, at] = pending.back();
    pending.pop_back();
    in.Seek(static_cast<size_t>(at));
    in.ReadInt32();  // the tag, already known
    // Set through the friend declaration; built nodes keep -1.
    node->recordOffset_ = at;
    const std::vector<int32_t> childOffsets = node->ReadRecord(in, context);
    std::vector<std::unique_ptr<Node>> children(childOffsets.size());
    for (size_t i = 0; i < childOffsets.size(); ++i) {
      const int32_t childAt = childOffsets[i];
      if (childAt == kNoChild) continue;
      checkOffset(childAt);
      children[i] = CreateNode(ReadNodeTag(in, childAt));
      // A child with an unknown tag is neither claimed nor read, and stays null for
      // AttachReadChildren to keep or drop.
      if (!children[i]) continue;
      claim(childAt);
      // The raw pointer stays valid after the child's ownership moves into its parent below,
      // because the object itself does not move.
      pending.push_back({children[i].get(), childAt});
    }
    node->AttachReadChildren(std::move(children));
  }
  return root;
}

}  // namespace trivex
