#include "node_tree.h"

#include <cmath>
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

std::unique_ptr<Node> PolygonNode(const Poly& poly, const NodeTables& t) {
  auto polygon = std::make_unique<Node81F>();
  const uint32_t colour = ColourWord(t.cupboard.Find(poly.materialRef, poly.subMaterial));
  polygon->colour = colour;
  for (const APoint& p : poly.points) {
    if (!std::isfinite(p.u) || !std::isfinite(p.v)) {
      throw ConversionError(kExitBadNumber, "a texture coordinate grew past single precision while splitting");
    }
    const int32_t index = t.vertices.AddVertex(p.x, p.y, p.z);
    polygon->AddVertex(index, -1, colour, -1, p.u, p.v);
  }
  const int32_t id = t.strings.Add(t.cupboard.TextureName(poly.materialRef, poly.subMaterial));
  auto texture = std::make_unique<Node5>(id, poly.displayClass);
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

template <class T>
std::unique_ptr<Node> WithPlane(int32_t plane, std::vector<std::unique_ptr<Node>>& links,
                                std::initializer_list<size_t> slots) {
  if (plane < 0) return nullptr;  // the node and its polygons do not reach the file
  auto node = std::make_unique<T>();
  node->plane = plane;
  size_t i = 0;
  for (size_t slot : slots) node->SetLink(slot, std::move(links[i++]));
  return node;
}

// Makes the record once all links are made; the plane is looked up last.
std::unique_ptr<Node> Finish(BSPNode& n, const Rule& rule, std::vector<std::unique_ptr<Node>>& links,
                             const NodeTables& t) {
  switch (rule.number) {
    case 3: return WithPlane<Node6>(PlaneIndex(n.onfront, t.planes), links, {0});
    case 4: return WithPlane<Node9>(PlaneIndex(n.onback, t.planes), links, {1});
    case 5: return WithPlane<NodeB>(t.planes.Append(0.0, 0.0, 1.0, 0.0), links, {0, 1});
    case 6: {
      // Without polygons on its front side the node still has its own
      // splitting plane, and dropping it would lose the whole subtree.
      const int32_t plane = n.onfront.empty() ? t.planes.AddPlane(n.plane.d, n.plane.a, n.plane.b, n.plane.c)
                                              : PlaneIndex(n.onfront, t.planes);
      return WithPlane<Node8>(plane, links, {0, 1, 2, 3});
    }
    case 7: return WithPlane<Node9>(PlaneIndex(n.onfront, t.planes), links, {0, 1, 2});
    default: return nullptr;
  }
}

}  // namespace

std::unique_ptr<Node> Create3DO(std::unique_ptr<BSPNode> root, const NodeTables& tables) {
  struct Frame {
    std::unique_ptr<BSPNode> bsp;
    Rule rule;
    size_t next = 0;
    std::vector<std::unique_ptr<Node>> links;
  };
  std::vector<Frame> stack;
  std::unique_ptr<Node> result;
  auto enter = [&](std::unique_ptr<BSPNode> bsp) {
    if (!bsp->stallList.empty()) {
      // A stalled node becomes its list alone.
      result = Create3DO(bsp->stallList, tables);
      return false;
    }
    Rule rule = ChooseRule(*bsp);
    stack.push_back({std::move(bsp), std::move(rule), 0, {}});
    return true;
  };
  if (!enter(std::move(root))) return result;

  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.rule.links.size()) {
      const Link link = f.rule.links[f.next++];
      if (link == Link::OnFront || link == Link::OnBack) {
        PolyList& list = link == Link::OnFront ? f.bsp->onfront : f.bsp->onback;
        f.links.push_back(Create3DO(list, tables));
        // Only the first polygon is still wanted, for the node's plane.
        if (list.size() > 1) PolyList(std::make_move_iterator(list.begin()), std::make_move_iterator(list.begin() + 1)).swap(list);
        continue;
      }
      std::unique_ptr<BSPNode>& child = link == Link::Front ? f.bsp->infront : f.bsp->inback;
      if (!child) {
        f.links.push_back(nullptr);
        continue;
      }
      if (!enter(std::move(child))) stack.back().links.push_back(std::move(result));
      continue;
    }
    std::unique_ptr<Node> made = Finish(*f.bsp, f.rule, f.links, tables);
    stack.pop_back();  // frees the BSP node and its lists
    if (stack.empty()) return made;
    stack.back().links.push_back(std::move(made));
  }
  return nullptr;
}

}  // namespace trivex
