#include "node_tree.h"

#include <cmath>
#include <span>
#include <tuple>
#include <vector>

#include "errors.h"

namespace trivex {

namespace {

// trunc(value × 255) as the integer the colour word takes; nothing is masked,
// so values outside 0..1 spill into the neighbouring channel. Saturated
// instead of undefined where the product has no 32-bit form.
uint32_t Channel(float value) {
  const double t = std::trunc(static_cast<double>(value) * 255);
  if (!(t == t)) return 0;
  if (t >= 2147483647.0) return 0x7FFFFFFFu;
  if (t <= -2147483648.0) return 0x80000000u;
  return static_cast<uint32_t>(static_cast<int32_t>(t));
}

// Fills one polygon's records and the tables: its corners, then its name.
void MakePolygon(const Poly& poly, const NodeTables& t, Node81F& polygon, Node5& texture) {
  const uint32_t colour = ColourWord(t.cupboard.Find(poly.materialRef, poly.subMaterial));
  polygon.colour = colour;
  for (const APoint& p : poly.points) {
    if (!std::isfinite(p.u) || !std::isfinite(p.v)) {
      throw ConversionError(kExitBadNumber, "a texture coordinate grew past single precision while splitting");
    }
    const int32_t index = t.vertices.AddVertex(p.x, p.y, p.z);
    polygon.AddVertex(index, -1, colour, -1, p.u, p.v);
  }
  texture.stringId = t.strings.Add(t.cupboard.TextureName(poly.materialRef, poly.subMaterial));
  texture.displayClass = poly.displayClass;
}

std::unique_ptr<Node> PolygonNode(const Poly& poly, const NodeTables& t) {
  auto polygon = std::make_unique<Node81F>();
  auto texture = std::make_unique<Node5>();
  MakePolygon(poly, t, *polygon, *texture);
  texture->SetLink(0, std::move(polygon));
  return texture;
}

}  // namespace

uint32_t ColourWord(const Material* m) {
  if (!m) return 0xFFFF7FBFu;
  return 0xFF000000u | Channel(m->b) << 16 | Channel(m->g) << 8 | Channel(m->r);
}

int32_t PlaneIndex(PolyList& list, ZertexList& planes) {
  if (list.empty()) return -1;
  Poly& first = list.front();
  first.CalcPlane();
  const Plane& p = first.plane;
  if (p.a == 0 && p.b == 0 && p.c == 0 && p.d == 0) return -1;
  return planes.AddPlane(p.d, p.a, p.b, p.c);
}

std::unique_ptr<Node> Create3DO(const PolyList& list, const NodeTables& tables) {
  if (list.empty()) return nullptr;
  if (list.size() == 1) return PolygonNode(list.front(), tables);
  auto all = std::make_unique<Node4>();
  for (const Poly& p : list) all->Add(PolygonNode(p, tables));
  return all;
}

namespace {

enum class Link { Front, Back, OnFront, OnBack };

// Which record a BSP node becomes, and its links in the order they are made.
struct Rule {
  int number = 2;
  std::vector<Link> links;
};

Rule ChooseRule(const BSPNode& n) {
  if (!n.stallList.empty()) return {1, {}};
  const bool front = n.infront != nullptr, back = n.inback != nullptr;
  const bool onFront = !n.onfront.empty(), onBack = !n.onback.empty();
  if (!front && !back && !onFront && !onBack) return {2, {}};
  if (onFront && !front && !back && !onBack) return {3, {Link::OnFront}};
  if (onBack && !front && !back && !onFront) return {4, {Link::OnBack}};
  if (!onFront && !onBack) return {5, {Link::Front, Link::Back}};
  if (onBack) return {6, {Link::Front, Link::OnFront, Link::OnBack, Link::Back}};
  return {7, {Link::Front, Link::OnFront, Link::Back}};
}

// Makes the node objects.
struct TreeMaker {
  using Ref = std::unique_ptr<Node>;
  struct Mark {};
  static Ref None() { return nullptr; }

  const NodeTables& tables;
  Mark Start() const { return {}; }
  Ref List(const PolyList& list) const { return Create3DO(list, tables); }
  template <class T>
  Ref Decision(int32_t plane, std::vector<Ref>& links, std::initializer_list<size_t> slots, const Mark&) const {
    if (plane < 0) return nullptr;  // the node and its polygons do not reach the file
    auto node = std::make_unique<T>();
    node->plane = plane;
    size_t i = 0;
    for (size_t slot : slots) node->SetLink(slot, std::move(links[i++]));
    return node;
  }
};

// Writes the records as they are made, children first, each at the offset
// Node::Write would give it: the records of a node's subtree end up side by
// side behind its start, so a node that is dropped takes them back.
class RecordWriter {
 public:
  using Ref = int32_t;
  struct Mark {
    size_t size;
    int64_t records, polygons;
  };
  static Ref None() { return kNoChild; }

  RecordWriter(NodeRecords& out, const NodeTables& t, const MemoryGauge* memory)
      : tables(t), out_(out), memory_(memory) {}
  const NodeTables& tables;

  Mark Start() const { return {out_.bytes.Size(), out_.records, out_.polygons}; }

  Ref List(const PolyList& list) {
    if (list.empty()) return kNoChild;
    if (list.size() == 1) return Polygon(list.front());
    offsets_.clear();
    for (const Poly& p : list) offsets_.push_back(Polygon(p));
    return Put(list_, offsets_);
  }

  template <class T>
  Ref Decision(int32_t plane, const std::vector<Ref>& links, std::initializer_list<size_t> slots, const Mark& m) {
    if (plane < 0) {
      out_.bytes.Truncate(m.size);
      out_.records = m.records;
      out_.polygons = m.polygons;
      return kNoChild;
    }
    T& record = std::get<T>(decisions_);
    record.plane = plane;
    int32_t offsets[4] = {kNoChild, kNoChild, kNoChild, kNoChild};
    size_t i = 0;
    for (size_t slot : slots) offsets[slot] = links[i++];
    return Put(record, std::span<const int32_t>(offsets, record.Links().size()));
  }

 private:
  Ref Polygon(const Poly& poly) {
    polygon_.vertices.clear();
    MakePolygon(poly, tables, polygon_, texture_);
    const int32_t child[1] = {Put(polygon_, {})};
    ++out_.polygons;
    return Put(texture_, child);
  }

  Ref Put(const Node& record, std::span<const int32_t> childOffsets) {
    const size_t at = 4 + out_.bytes.Size();  // behind the root word
    if (at > INT32_MAX) {
      throw ConversionError(kExitTooComplex, "the node records need more bytes than a 3DO file can hold");
    }
    record.WriteOwn(out_.bytes, childOffsets, tables.vertices, tables.planes);
    ++out_.records;
    if (memory_ && out_.records % kRecordsPerCheck == 0) memory_->CheckNow();
    return static_cast<int32_t>(at);
  }

  // Some 100 kB of records and table entries between two measurements.
  static constexpr int64_t kRecordsPerCheck = 4096;

  NodeRecords& out_;
  const MemoryGauge* memory_;
  Node81F polygon_;
  Node5 texture_;
  Node4 list_;
  std::tuple<Node6, Node8, Node9, NodeB> decisions_;
  std::vector<int32_t> offsets_;
};

// Makes the record once all links are made; the plane is looked up last.
template <class Maker>
typename Maker::Ref Finish(BSPNode& n, const Rule& rule, std::vector<typename Maker::Ref>& links, Maker& make,
                           const typename Maker::Mark& m) {
  const NodeTables& t = make.tables;
  switch (rule.number) {
    case 3: return make.template Decision<Node6>(PlaneIndex(n.onfront, t.planes), links, {0}, m);
    case 4: return make.template Decision<Node9>(PlaneIndex(n.onback, t.planes), links, {1}, m);
    case 5: return make.template Decision<NodeB>(t.planes.Append(0.0, 0.0, 1.0, 0.0), links, {0, 1}, m);
    case 6: {
      // Without polygons on its front side the node still has its own
      // splitting plane, and dropping it would lose the whole subtree.
      const int32_t plane = n.onfront.empty() ? t.planes.AddPlane(n.plane.d, n.plane.a, n.plane.b, n.plane.c)
                                              : PlaneIndex(n.onfront, t.planes);
      return make.template Decision<Node8>(plane, links, {0, 1, 2, 3}, m);
    }
    case 7: return make.template Decision<Node9>(PlaneIndex(n.onfront, t.planes), links, {0, 1, 2}, m);
    default: return Maker::None();
  }
}

// Visits the BSP tree depth first, releasing each node once it is made.
template <class Maker>
typename Maker::Ref Convert(std::unique_ptr<BSPNode> root, Maker& make) {
  using Ref = typename Maker::Ref;
  struct Frame {
    std::unique_ptr<BSPNode> bsp;
    Rule rule;
    size_t next = 0;
    std::vector<Ref> links;
    typename Maker::Mark mark;
  };
  std::vector<Frame> stack;
  Ref result = Maker::None();
  auto enter = [&](std::unique_ptr<BSPNode> bsp) {
    if (!bsp->stallList.empty()) {
      // A stalled node becomes its list alone.
      result = make.List(bsp->stallList);
      return false;
    }
    Rule rule = ChooseRule(*bsp);
    const auto mark = make.Start();
    stack.push_back({std::move(bsp), std::move(rule), 0, {}, mark});
    return true;
  };
  if (!enter(std::move(root))) return result;

  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.rule.links.size()) {
      const Link link = f.rule.links[f.next++];
      if (link == Link::OnFront || link == Link::OnBack) {
        PolyList& list = link == Link::OnFront ? f.bsp->onfront : f.bsp->onback;
        f.links.push_back(make.List(list));
        // Only the first polygon is still wanted, for the node's plane.
        if (list.size() > 1) PolyList(std::make_move_iterator(list.begin()), std::make_move_iterator(list.begin() + 1)).swap(list);
        continue;
      }
      std::unique_ptr<BSPNode>& child = link == Link::Front ? f.bsp->infront : f.bsp->inback;
      if (!child) {
        f.links.push_back(Maker::None());
        continue;
      }
      if (!enter(std::move(child))) stack.back().links.push_back(std::move(result));
      continue;
    }
    Ref made = Finish(*f.bsp, f.rule, f.links, make, f.mark);
    stack.pop_back();  // frees the BSP node and its lists
    if (stack.empty()) return made;
    stack.back().links.push_back(std::move(made));
  }
  return Maker::None();
}

}  // namespace

std::unique_ptr<Node> Create3DO(std::unique_ptr<BSPNode> root, const NodeTables& tables) {
  TreeMaker make{tables};
  return Convert(std::move(root), make);
}

NodeRecords WriteRecords(std::unique_ptr<BSPNode> root, const NodeTables& tables, const MemoryGauge* memory) {
  NodeRecords records;
  RecordWriter write(records, tables, memory);
  records.root = Convert(std::move(root), write);
  return records;
}

}  // namespace trivex
