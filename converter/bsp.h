// The BSP builder: at every node one polygon's plane splits the others into
// a front and a back child; polygons in the plane stay at the node, sorted by
// the way they face.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "geometry.h"
#include "memory_budget.h"

namespace trivex {

struct BSPNode {
  BSPNode() = default;
  BSPNode(const BSPNode&) = delete;
  BSPNode& operator=(const BSPNode&) = delete;
  ~BSPNode();  // releases the subtree without recursion

  PolyList polys;  // to be sorted here; emptied by the distribution
  Plane plane;     // the splitting plane
  bool built = false;
  std::unique_ptr<BSPNode> infront;
  PolyList onfront;  // in the plane, facing the same way
  PolyList onback;   // in the plane, facing the other way
  std::unique_ptr<BSPNode> inback;
  // Holds every polygon of a node whose sort made no progress; its children
  // were then not built.
  PolyList stallList;
};

// Bounds that end a runaway build with an error instead of exhausting memory.
struct BuildLimits {
  int64_t maxDepth = 5'000'000;
  int64_t maxPolygons = PolygonsWithin(kDefaultMemoryBudget);  // polygons in the tree at once
  const MemoryGauge* memory = nullptr;  // the memory the run may hold, where it is measured
};

struct BuildStats {
  int64_t nodes = 0;
  int64_t depth = 0;
  int64_t stalls = 0;
  int64_t splits = 0;
  bool noSplitter = false;  // the root had no polygon: the "ARSE!" case
};

void CountSides(BSPNode& node);
// False when the list is empty and there is no splitter.
bool ChooseSplitter(BSPNode& node);
void Distribute(BSPNode& node, BuildStats& stats);
// Puts one polygon where its side of the node's plane sends it; the parts of
// a crossing polygon, made by the caller, go to the children.
void Place(BSPNode& node, Poly&& poly, Side side, Poly* front, Poly* back);

using SortCounts = std::array<int64_t, 4>;  // in front, on front, on back, in back
// The four results of a node's distribution.
SortCounts SortResults(const BSPNode& node);
// A node that sorted its polygons exactly as its parent did keeps them all in
// its stall list: the children's, then those of onfront and onback.
void Stall(BSPNode& node);
// Throws ConversionError past the depth, polygon or memory limit.
void CheckLimits(const BuildLimits& limits, int64_t depth, int64_t polygons);

class TaskPool;

// Builds the tree below the root, depth first and front first, with an
// explicit stack. Throws ConversionError when a limit is passed. This is the
// plain, obviously faithful form: every node compares each of its polygons
// with every other one.
void Build(BSPNode& root, const BuildLimits& limits, BuildStats& stats);

// Builds the same tree, fast: a child's counts are derived from its parent's
// where few polygons left it, counts are shared by polygons of one plane,
// whole groups of polygons far from a plane are counted at once, and the
// counting and the subtrees run on the pool's threads.
void BuildFast(BSPNode& root, const BuildLimits& limits, BuildStats& stats, TaskPool& pool);
// The counting step of BuildFast on its own, all polygons counted afresh;
// gives every polygon the counters CountSides gives it.
void CountSidesFast(BSPNode& node, TaskPool& pool);

}  // namespace trivex
