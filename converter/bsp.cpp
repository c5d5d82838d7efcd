/*
 * Builds a BSP tree from the polygons at the root without recursion. For each node taken from an
 * explicit stack, CountSides tallies how every other polygon lies against each polygon's plane.
 * ChooseSplitter takes one of those planes, and Distribute moves the polygons into child lists,
 * into onfront/onback, or splits them in two. A node whose four counts repeat its parent's stops
 * dividing and keeps all its polygons in stallList. The running polygon total and the depth are
 * checked against BuildLimits before and after each node.
 */
#include "bsp.h"

#include <vector>

#include "errors.h"

namespace trivex {

BSPNode::~BSPNode() {
  // Released one by one, without recursion (a deep tree would overflow the
  // stack) and without allocating (this also runs when memory ran out):
  // nodes still holding children wait in a chain through their infront.
  std::unique_ptr<BSPNode> chain;
  // Each child is taken out of its slot, and its own infront replaces it there, so the loop walks
  // the whole infront spine. The child then joins the chain through its infront. Only unique_ptr
  // moves happen, so nothing is allocated.
  auto release = [&chain](BSPNode& node) {
    for (std::unique_ptr<BSPNode>* slot : {&node.infront, &node.inback}) {
      while (*slot) {
        std::unique_ptr<BSPNode> child = std::move(*slot);
        *slot = std::move(child->infront);
        child->infront = std::move(chain);
        chain = std::move(child);
      }
    }
  };
  release(*this);
  // Each node taken from the chain has its children moved into the chain in turn. When it is
  // destroyed, both of its slots are already empty, so its destructor does no further work.
  while (chain) {
    std::unique_ptr<BSPNode> node = std::move(chain);
    chain = std::move(node->infront);
    release(*node);
  }
}

void CountSides(BSPNode& node) {
  PolyList& list = node.polys;
  // Planes are recomputed first, because every comparison below reads them.
  for (Poly& p : list) p.CalcPlane();
  for (size_t i = 0; i < list.size(); ++i) {
    Poly& pi = list[i];
    for (int32_t& c : pi.counters) c = 0;
    for (size_t j = 0; j < list.size(); ++j) {
      if (j == i) continue;
      const Side s = pi.SideOfPoly(list[j]);
      // Crossings go into the kCrossing counter, and every other side uses its own value as the
      // index.
      if (s != xdOnEither) ++pi.counters[s == xdCrossing ? static_cast<int>(kCrossing) : static_cast<int>(s)];
    }
  }
}

bool ChooseSplitter(BSPNode& node) {
  const PolyList& list = node.polys;
  if (list.empty()) return false;
  const Poly* chosen = nullptr;
  // First pass: the first polygon that crosses no other plane with the best balance.
  int64_t bestBalance = 10'000'000;
  for (const Poly& p : list) {
    // Only a balance strictly below the best so far replaces the choice, so the first of equal
    // balances wins. Only balances under the starting value qualify at all.
    if (p.counters[kCrossing] == 0 && p.Balance() < bestBalance) {
      bestBalance = p.Balance();
      chosen = &p;
    }
  }
  if (!chosen) {
    // Every polygon crosses another's plane. Either count being better takes
    // the polygon, so this is no minimum of either.
    int64_t bestCrossing = 1'000'000'000;
    bestBalance = 1'000'000'000;
    for (const Poly& p : list) {
      // For example, (crossing 2, balance 5) followed by (crossing 3, balance 1) takes the second
      // polygon, because its balance is better.
      if (p.counters[kCrossing] < bestCrossing || p.Balance() < bestBalance) {
        bestCrossing = p.counters[kCrossing];
        bestBalance = p.Balance();
        chosen = &p;
      }
    }
  }
  // Reached when no count beat the starting values.
  if (!chosen) chosen = &list.front();
  node.plane = chosen->plane;
  return true;
}

namespace {

BSPNode& Child(std::unique_ptr<BSPNode>& child) {
  if (!child) child = std::make_unique<BSPNode>();
  return *child;
}

}  // namespace

void Distribute(BSPNode& node, BuildStats& stats) {
  PolyList list = std::move(node.polys);
  // Clearing puts the moved-from vector into a definite empty state.
  node.polys.clear();
  if (list.empty()) return;
  // A lone polygon wholly on one side stays at this node instead of starting a child, which ends
  // the branch here.
  if (list.size() == 1) {
    const Side s = list[0].SideOfPlane(node.plane);
    if (s == xdInFront) {
      node.onfront.push_back(std::move(list[0]));
      return;
    }
    if (s == xdInBack) {
      node.onback.push_back(std::move(list[0]));
      return;
    }
  }
  for (Poly& p : list) {
    const Side side = p.SideOfPlane(node.plane);
    if (side == xdCrossing) {
      Poly front, back;
      p.Split(node.plane, front, back);
      ++stats.splits;
      // For a crossing side, Place files only the two parts, and the moved-in original is dropped.
      Place(node, std::move(p), side, &front, &back);
    } else {
      Place(node, std::move(p), side, nullptr, nullptr);
    }
  }
}

void Place(BSPNode& node, Poly&& p, Side side, Poly* front, Poly* back) {
  switch (side) {
    case xdInFront: Child(node.infront).polys.push_back(std::move(p)); break;
    case xdInBack: Child(node.inback).polys.push_back(std::move(p)); break;
    case xdOnFront: node.onfront.push_back(std::move(p)); break;
    case xdOnBack: node.onback.push_back(std::move(p)); break;
    case xdOnEither:
      // A polygon on either side is copied into both lists, so it counts twice from then on.
      node.onfront.push_back(p);
      node.onback.push_back(std::move(p));
      break;
    case xdCrossing:
      // A part with fewer than three points is dropped.
      if (front->points.size() > 2) Child(node.infront).polys.push_back(std::move(*front));
      if (back->points.size() > 2) Child(node.inback).polys.push_back(std::move(*back));
      break;
  }
}

namespace {

int64_t ListSize(const std::unique_ptr<BSPNode>& child) {
  return child ? static_cast<int64_t>(child->polys.size()) : 0;
}

void Append(PolyList& to, PolyList& from) {
  for (Poly& p : from) to.push_back(std::move(p));
  // shrink_to_fit releases the emptied lists' memory, not just their contents.
  from.clear();
  from.shrink_to_fit();
}

}  // namespace

SortCounts SortResults(const BSPNode& node) {
  // The order is infront, onfront, onback, inback, which is the order Build compares and sums.
  return {ListSize(node.infront), static_cast<int64_t>(node.onfront.size()),
          static_cast<int64_t>(node.onback.size()), ListSize(node.inback)};
}

void Stall(BSPNode& node) {
  if (node.infront) Append(node.stallList, node.infront->polys);
  if (node.inback) Append(node.stallList, node.inback->polys);
  Append(node.stallList, node.onfront);
  Append(node.stallList, node.onback);
  // The children are dropped after their polygons move up, so a stalled node is a leaf.
  node.infront.reset();
  node.inback.reset();
}

void CheckLimits(const BuildLimits& limits, int64_t depth, int64_t polygons) {
  if (depth > limits.maxDepth) {
    throw ConversionError(kExitTooComplex, "the BSP tree grows deeper than " + std::to_string(limits.maxDepth) + " levels");
  }
  if (polygons > limits.maxPolygons) {
    throw ConversionError(kExitTooComplex, "splitting makes more than " + std::to_string(limits.maxPolygons) +
                                               " polygons, more than the memory budget holds");
  }
  if (limits.memory) limits.memory->Check();
}

void Build(BSPNode& root, const BuildLimits& limits, BuildStats& stats) {
  struct Item {
    BSPNode* node;
    SortCounts parent;
    int64_t depth;
  };
  // The root's parent counts are all -1, which no real counts equal, so the root never stalls.
  std::vector<Item> stack{{&root, {-1, -1, -1, -1}, 1}};
  int64_t polygons = static_cast<int64_t>(root.polys.size());
  while (!stack.empty()) {
    const Item item = stack.back();
    stack.pop_back();
    BSPNode& node = *item.node;
    ++stats.nodes;
    stats.depth = std::max(stats.depth, item.depth);
    CheckLimits(limits, item.depth, polygons);

    const int64_t before = static_cast<int64_t>(node.polys.size());
    CountSides(node);
    if (!ChooseSplitter(node)) stats.noSplitter = true;
    Distribute(node, stats);
    const SortCounts counts = SortResults(node);
    // This is the net change from splitting, dropped parts and doubled on-either polygons. For
    // example, 10 polygons with one split into two parts and one on either side give counts
    // summing to 12, so the total rises by 2.
    polygons += counts[0] + counts[1] + counts[2] + counts[3] - before;
    CheckLimits(limits, item.depth, polygons);

    if (counts == item.parent) {
      // Sorted exactly as the parent did: no progress, so the node keeps all.
      ++stats.stalls;
      Stall(node);
    } else {
      // The back child is pushed first, so the front child is built next.
      if (node.inback) stack.push_back({node.inback.get(), counts, item.depth + 1});
      if (node.infront) stack.push_back({node.infront.get(), counts, item.depth + 1});
    }
    node.built = true;
  }
}

}  // namespace trivex
