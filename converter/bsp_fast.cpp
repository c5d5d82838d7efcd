// The fast BSP builder. It builds exactly the tree of Build: every count it
// derives is the count the plain pairwise comparison gives, and the splitter
// choice, the distribution and the stall check are the plain ones.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "bsp.h"
#include "task_pool.h"

namespace trivex {

namespace {

constexpr size_t kPieceWork = 1 << 16;    // polygon tests per piece of a parallel loop
constexpr size_t kSpawnPolygons = 1024;   // subtrees at least this big are built as tasks
constexpr size_t kDirectLimit = 8;        // fewer changes than this are applied without grouping
constexpr size_t kClusterSize = 8;        // polygons in a leaf of the bounding hierarchy
constexpr size_t kBoundsMinPolygons = 512;

using Counts = std::array<int32_t, kCounterCount>;

void Add(Counts& c, Side s, int32_t n) {
  if (s == xdOnEither) return;
  c[s == xdCrossing ? static_cast<size_t>(kCrossing) : static_cast<size_t>(s)] += n;
}

// Polygons of one plane share every count against the others, so counts
// are worked out once per distinct plane (compared bit for bit).
struct PlaneGroups {
  std::vector<Plane> planes;
  std::vector<uint32_t> groupOf;  // per member
};

PlaneGroups GroupByPlane(const PolyList& list, const std::vector<uint32_t>& members) {
  struct Key {
    uint32_t bits[4];
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      uint64_t h = 0x9E3779B97F4A7C15ull;
      for (uint32_t b : k.bits) h = (h ^ b) * 0xBF58476D1CE4E5B9ull;
      return static_cast<size_t>(h ^ (h >> 29));
    }
  };
  PlaneGroups g;
  std::unordered_map<Key, uint32_t, KeyHash> index;
  index.reserve(members.size());
  g.groupOf.reserve(members.size());
  for (uint32_t i : members) {
    const Plane& p = list[i].plane;
    const Key k{{std::bit_cast<uint32_t>(p.a), std::bit_cast<uint32_t>(p.b), std::bit_cast<uint32_t>(p.c),
                 std::bit_cast<uint32_t>(p.d)}};
    auto [it, added] = index.emplace(k, static_cast<uint32_t>(g.planes.size()));
    if (added) g.planes.push_back(p);
    g.groupOf.push_back(it->second);
  }
  return g;
}

// Whether every point of the box lies in front of the plane (1) or behind it
// (-1) by more than the on-plane tolerance, as the single-precision test of
// each point finds it; 0 when that is not certain. The margin is far larger
// than the rounding of the per-point sums.
int BoxSide(const Plane& p, const float lo[3], const float hi[3]) {
  const double coef[3] = {p.a, p.b, p.c};
  double least = p.d, most = p.d, size = std::fabs(static_cast<double>(p.d));
  for (int k = 0; k < 3; ++k) {
    const double l = coef[k] * lo[k], h = coef[k] * hi[k];
    least += std::min(l, h);
    most += std::max(l, h);
    size += std::max(std::fabs(l), std::fabs(h));
  }
  const double margin = size * 1e-12;
  const double tolerance = kOnPlaneEpsilon;
  if (least - margin >= tolerance) return 1;
  if (most + margin <= -tolerance) return -1;
  return 0;
}

// A bounding-box hierarchy over a node's polygons, for counting them against
// a plane: a cluster wholly on one side counts at once.
class PolyBounds {
 public:
  explicit PolyBounds(const PolyList& list) : order_(list.size()) {
    boxes_.resize(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      order_[i] = static_cast<uint32_t>(i);
      Box& b = boxes_[i];
      for (int k = 0; k < 3; ++k) {
        b.lo[k] = INFINITY;
        b.hi[k] = -INFINITY;
      }
      for (const APoint& pt : list[i].points) {
        const float c[3] = {pt.x, pt.y, pt.z};
        for (int k = 0; k < 3; ++k) {
          b.lo[k] = std::min(b.lo[k], c[k]);
          b.hi[k] = std::max(b.hi[k], c[k]);
        }
      }
    }
    if (list.empty()) return;
    Split(0, static_cast<uint32_t>(list.size()));
    // The corners in the order the hierarchy visits them: counting reads
    // them from one array instead of following each polygon's points.
    start_.reserve(list.size() + 1);
    planes_.reserve(list.size());
    for (uint32_t i : order_) {
      start_.push_back(static_cast<uint32_t>(xyz_.size() / 3));
      planes_.push_back(list[i].plane);
      for (const APoint& pt : list[i].points) xyz_.insert(xyz_.end(), {pt.x, pt.y, pt.z});
    }
    start_.push_back(static_cast<uint32_t>(xyz_.size() / 3));
    boxes_.clear();
    boxes_.shrink_to_fit();
  }

  Counts Count(const Plane& p) const {
    Counts c{};
    if (clusters_.empty()) return c;
    uint32_t stack[64];
    size_t top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Cluster& n = clusters_[stack[--top]];
      const int side = BoxSide(p, n.box.lo, n.box.hi);
      const auto count = static_cast<int32_t>(n.end - n.begin);
      if (side > 0) {
        c[kInFront] += count;
      } else if (side < 0) {
        c[kInBack] += count;
      } else if (n.left < 0 || top + 2 > std::size(stack)) {
        for (uint32_t k = n.begin; k < n.end; ++k) {
          const float* corners = &xyz_[3 * static_cast<size_t>(start_[k])];
          const Side side = ClassifyCorners(
              p, start_[k + 1] - start_[k],
              [corners](size_t q) { return std::array<float, 3>{corners[3 * q], corners[3 * q + 1], corners[3 * q + 2]}; },
              planes_[k]);
          Add(c, side, 1);
        }
      } else {
        stack[top++] = static_cast<uint32_t>(n.right);
        stack[top++] = static_cast<uint32_t>(n.left);
      }
    }
    return c;
  }

 private:
  struct Box {
    float lo[3], hi[3];
  };
  struct Cluster {
    Box box;
    uint32_t begin, end;
    int32_t left = -1, right = -1;
  };

  // Median splits along the widest axis; the depth stays near log2 of the count.
  int32_t Split(uint32_t begin, uint32_t end) {
    const auto id = static_cast<int32_t>(clusters_.size());
    clusters_.push_back({});
    Box box{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (uint32_t k = begin; k < end; ++k) {
      const Box& b = boxes_[order_[k]];
      for (int a = 0; a < 3; ++a) {
        box.lo[a] = std::min(box.lo[a], b.lo[a]);
        box.hi[a] = std::max(box.hi[a], b.hi[a]);
      }
    }
    clusters_[static_cast<size_t>(id)].box = box;
    clusters_[static_cast<size_t>(id)].begin = begin;
    clusters_[static_cast<size_t>(id)].end = end;
    if (end - begin <= kClusterSize) return id;
    int axis = 0;
    for (int a = 1; a < 3; ++a) {
      if (box.hi[a] - box.lo[a] > box.hi[axis] - box.lo[axis]) axis = a;
    }
    const uint32_t mid = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](uint32_t x, uint32_t y) {
                       return boxes_[x].lo[axis] + boxes_[x].hi[axis] < boxes_[y].lo[axis] + boxes_[y].hi[axis];
                     });
    const int32_t left = Split(begin, mid);
    const int32_t right = Split(mid, end);
    clusters_[static_cast<size_t>(id)].left = left;
    clusters_[static_cast<size_t>(id)].right = right;
    return id;
  }

  std::vector<uint32_t> order_;
  std::vector<Box> boxes_;  // per polygon, while building
  std::vector<Cluster> clusters_;
  std::vector<float> xyz_;
  std::vector<uint32_t> start_;
  std::vector<Plane> planes_;
};

// What counting one plane against n polygons costs, roughly: all of them, or
// with the hierarchy the clusters near the plane.
double PlaneCost(size_t n) {
  if (n < kBoundsMinPolygons) return static_cast<double>(n);
  return std::min(static_cast<double>(n), 64 + 8 * std::sqrt(static_cast<double>(n)));
}

// Items per piece of a parallel loop when each costs `cost` polygon tests.
size_t Grain(double cost) { return std::max<size_t>(1, static_cast<size_t>(kPieceWork / std::max(1.0, cost))); }

// Gives every polygon without counts its counts against the whole list.
// Planes are current: the root's are computed before the build and every
// part's right after its split, as CountSides would compute them.
void CountFast(BSPNode& node, TaskPool& pool) {
  PolyList& list = node.polys;
  std::vector<uint32_t> uncounted;
  for (size_t i = 0; i < list.size(); ++i) {
    if (!list[i].counted) uncounted.push_back(static_cast<uint32_t>(i));
  }
  if (uncounted.empty()) return;
  const PlaneGroups groups = GroupByPlane(list, uncounted);
  std::vector<Counts> sums(groups.planes.size());
  const double direct = static_cast<double>(groups.planes.size()) * static_cast<double>(list.size());
  const double bounded = static_cast<double>(list.size()) * 24 + static_cast<double>(groups.planes.size()) * PlaneCost(list.size());
  if (list.size() >= kBoundsMinPolygons && bounded < direct) {
    const PolyBounds bounds(list);
    pool.ParallelFor(sums.size(), Grain(PlaneCost(list.size())), [&](size_t b, size_t e) {
      for (size_t g = b; g < e; ++g) sums[g] = bounds.Count(groups.planes[g]);
    });
  } else {
    pool.ParallelFor(sums.size(), Grain(static_cast<double>(list.size())), [&](size_t b, size_t e) {
      for (size_t g = b; g < e; ++g) {
        for (const Poly& other : list) Add(sums[g], Classify(groups.planes[g], other), 1);
      }
    });
  }
  pool.ParallelFor(uncounted.size(), Grain(3), [&](size_t b, size_t e) {
    for (size_t k = b; k < e; ++k) {
      Poly& p = list[uncounted[k]];
      Counts c = sums[groups.groupOf[k]];
      Add(c, Classify(p.plane, p), -1);  // a polygon is not counted against itself
      std::copy(c.begin(), c.end(), p.counters);
      p.counted = true;
    }
  });
}

// Derives the counts of the polygons that go unsplit to one child from the
// counts they had here: minus the polygons that do not go there with them,
// plus the parts made by splitting that do. Keeps them only where that is
// cheaper than counting the child afresh.
void PrepareChild(PolyList& list, const std::vector<uint32_t>& stay, const std::vector<uint32_t>& leave,
                  const std::vector<const Poly*>& parts, TaskPool& pool) {
  if (stay.empty()) return;
  const size_t changes = leave.size() + parts.size();
  auto changeFor = [&](const Plane& plane) {
    Counts c{};
    for (uint32_t j : leave) Add(c, Classify(plane, list[j]), -1);
    for (const Poly* part : parts) Add(c, Classify(plane, *part), 1);
    return c;
  };
  auto apply = [](Poly& p, const Counts& c) {
    for (size_t n = 0; n < c.size(); ++n) p.counters[n] += c[n];
  };
  if (changes < kDirectLimit) {
    // Few polygons left: cheaper than grouping the ones that stay.
    pool.ParallelFor(stay.size(), Grain(static_cast<double>(changes)), [&](size_t b, size_t e) {
      for (size_t k = b; k < e; ++k) apply(list[stay[k]], changeFor(list[stay[k]].plane));
    });
    return;
  }
  const PlaneGroups groups = GroupByPlane(list, stay);
  const double derive = static_cast<double>(groups.planes.size()) * static_cast<double>(changes);
  const double afresh = static_cast<double>(groups.planes.size() + parts.size()) * PlaneCost(stay.size() + parts.size());
  if (derive > afresh) {
    for (uint32_t i : stay) list[i].counted = false;
    return;
  }
  std::vector<Counts> change(groups.planes.size());
  pool.ParallelFor(change.size(), Grain(static_cast<double>(changes)), [&](size_t b, size_t e) {
    for (size_t g = b; g < e; ++g) change[g] = changeFor(groups.planes[g]);
  });
  for (size_t k = 0; k < stay.size(); ++k) apply(list[stay[k]], change[groups.groupOf[k]]);
}

BSPNode& Child(std::unique_ptr<BSPNode>& child) {
  if (!child) child = std::make_unique<BSPNode>();
  return *child;
}

// The distribution of Distribute, with the children's counts prepared on the way.
void DistributeFast(BSPNode& node, std::atomic<int64_t>& splits, TaskPool& pool) {
  PolyList list = std::move(node.polys);
  node.polys.clear();
  if (list.empty()) return;
  std::vector<Side> sides(list.size());
  pool.ParallelFor(list.size(), Grain(3), [&](size_t b, size_t e) {
    for (size_t i = b; i < e; ++i) sides[i] = list[i].SideOfPlane(node.plane);
  });
  if (list.size() == 1 && (sides[0] == xdInFront || sides[0] == xdInBack)) {
    (sides[0] == xdInFront ? node.onfront : node.onback).push_back(std::move(list[0]));
    return;
  }

  std::vector<uint32_t> crossing;
  for (size_t i = 0; i < list.size(); ++i) {
    if (sides[i] == xdCrossing) crossing.push_back(static_cast<uint32_t>(i));
  }
  // The parts of crossing polygon crossing[k] are fronts[k] and backs[k].
  std::vector<Poly> fronts(crossing.size()), backs(crossing.size());
  pool.ParallelFor(crossing.size(), Grain(24), [&](size_t b, size_t e) {
    for (size_t k = b; k < e; ++k) {
      list[crossing[k]].Split(node.plane, fronts[k], backs[k]);
      fronts[k].CalcPlane();
      backs[k].CalcPlane();
    }
  });
  splits += static_cast<int64_t>(crossing.size());

  for (const Side side : {xdInFront, xdInBack}) {
    const std::vector<Poly>& made = side == xdInFront ? fronts : backs;
    std::vector<uint32_t> stay, leave;
    for (size_t i = 0; i < list.size(); ++i) (sides[i] == side ? stay : leave).push_back(static_cast<uint32_t>(i));
    std::vector<const Poly*> parts;
    for (const Poly& part : made) {
      if (part.points.size() > 2) parts.push_back(&part);
    }
    PrepareChild(list, stay, leave, parts, pool);
  }

  size_t toFront = 0, toBack = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    toFront += sides[i] == xdInFront;
    toBack += sides[i] == xdInBack;
  }
  for (size_t k = 0; k < crossing.size(); ++k) {
    toFront += fronts[k].points.size() > 2;
    toBack += backs[k].points.size() > 2;
  }
  if (toFront > 0) Child(node.infront).polys.reserve(toFront);
  if (toBack > 0) Child(node.inback).polys.reserve(toBack);

  size_t nextPart = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (sides[i] == xdCrossing) {
      Place(node, std::move(list[i]), sides[i], &fronts[nextPart], &backs[nextPart]);
      ++nextPart;
    } else {
      Place(node, std::move(list[i]), sides[i], nullptr, nullptr);
    }
  }
}

struct FastBuild {
  const BuildLimits& limits;
  TaskPool& pool;
  TaskPool::Group group;
  std::atomic<int64_t> polygons{0}, nodes{0}, depth{0}, stalls{0}, splits{0};
  std::atomic<bool> noSplitter{false};

  void Subtree(BSPNode* start, SortCounts parent, int64_t startDepth) {
    struct Item {
      BSPNode* node;
      SortCounts parent;
      int64_t depth;
    };
    std::vector<Item> stack{{start, parent, startDepth}};
    while (!stack.empty() && !group.Failed()) {
      const Item item = stack.back();
      stack.pop_back();
      BSPNode& node = *item.node;
      ++nodes;
      for (int64_t d = depth; d < item.depth && !depth.compare_exchange_weak(d, item.depth);) {
      }
      CheckLimits(limits, item.depth, polygons);

      const auto before = static_cast<int64_t>(node.polys.size());
      CountFast(node, pool);
      if (!ChooseSplitter(node)) noSplitter = true;
      DistributeFast(node, splits, pool);
      const SortCounts counts = SortResults(node);
      polygons += counts[0] + counts[1] + counts[2] + counts[3] - before;
      CheckLimits(limits, item.depth, polygons);

      if (counts == item.parent) {
        ++stalls;
        Stall(node);
      } else {
        // Subtrees are independent: with two, a big back subtree is built on
        // another thread while this one goes on with the front.
        BSPNode* back = node.inback.get();
        if (back && node.infront && pool.Workers() > 0 && back->polys.size() >= kSpawnPolygons) {
          pool.Spawn(group, [this, back, counts, d = item.depth + 1] { Subtree(back, counts, d); });
        } else if (back) {
          stack.push_back({back, counts, item.depth + 1});
        }
        if (node.infront) stack.push_back({node.infront.get(), counts, item.depth + 1});
      }
      node.built = true;
    }
  }
};

}  // namespace

void CountSidesFast(BSPNode& node, TaskPool& pool) {
  for (Poly& p : node.polys) {
    p.CalcPlane();
    p.counted = false;
  }
  CountFast(node, pool);
}

void BuildFast(BSPNode& root, const BuildLimits& limits, BuildStats& stats, TaskPool& pool) {
  FastBuild b{limits, pool, {}, {}, {}, {}, {}, {}, {}};
  b.polygons = static_cast<int64_t>(root.polys.size());
  pool.ParallelFor(root.polys.size(), Grain(8), [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      root.polys[i].CalcPlane();
      root.polys[i].counted = false;
    }
  });
  pool.Spawn(b.group, [&] { b.Subtree(&root, {-1, -1, -1, -1}, 1); });
  pool.Wait(b.group);
  stats.nodes = b.nodes;
  stats.depth = b.depth;
  stats.stalls = b.stalls;
  stats.splits = b.splits;
  stats.noSplitter = b.noSplitter;
}

}  // namespace trivex
