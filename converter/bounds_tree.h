// A bounding-box hierarchy over one set of the BSP builder's polygons, for
// counting them against a plane: a box wholly on one side counts all its
// polygons at once, and only the boxes the plane passes through are opened.
// Counting goes step by step, so that a caller can stop as soon as the counts
// so far settle its question. Polygons can be taken out of the set; the boxes
// stay as they were, which keeps them safe bounds.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "geometry.h"

namespace trivex {

// Counts of a plane against a set, while some polygons are still open.
struct Tally {
  int64_t front = 0, back = 0, onFront = 0, onBack = 0, crossing = 0;
  int64_t open = 0;  // polygons not classified yet, each may land anywhere
  // The slots of the first crossing polygons found whose planes differ from
  // this one.
  static constexpr int kWitnesses = 8;
  int32_t witness[kWitnesses];
  int witnesses = 0;

  bool Exact() const { return open == 0; }
  // Front minus back lies in [D() - open, D() + open].
  int64_t D() const { return front - back; }

 private:
  friend class BoundsTree;
  Plane plane_;
  double coef_[4] = {0, 0, 0, 0};
  double threshold_ = 0;  // a box is wholly on one side beyond this
  uint8_t least_[3] = {0, 1, 2}, most_[3] = {3, 4, 5};  // the box bounds that give the extremes
  // Boxes the plane passes through, not opened yet: [head_, end) of frontier_.
  std::vector<uint32_t> frontier_;
  size_t head_ = 0;
};

// Bit k of front (behind) is set when corner k lies in front of the plane
// (behind it), as Plane::SideOf finds it; n is at most 64, and x, y and z can
// be read three places past n.
void CornerSides(const double coef[4], const float* x, const float* y, const float* z, uint32_t n, uint64_t& front,
                 uint64_t& behind);
// What ClassifyCorners makes of a polygon whose corners showed `seen` (1 for
// one in front, 2 for one behind, or both).
Side FromCorners(uint8_t seen, uint32_t corners, const Plane& own, const Plane& plane);
// The `seen` of the polygon whose corners are bits [first, first + count).
inline uint8_t SeenOf(uint64_t front, uint64_t behind, uint32_t first, uint32_t count) {
  const uint64_t mask = count >= 64 ? ~uint64_t{0} : ((uint64_t{1} << count) - 1) << first;
  return static_cast<uint8_t>((front & mask ? 1 : 0) | (behind & mask ? 2 : 0));
}

class BoundsTree {
 public:
  // Over the polygons in this order; slot numbers are given by SlotOf.
  explicit BoundsTree(std::span<const Poly* const> polys);

  uint32_t SlotOf(size_t index) const { return slotOf_[index]; }
  size_t IndexOf(uint32_t slot) const { return indexOf_[slot]; }
  bool Alive(uint32_t slot) const { return alive_[slot] != 0; }
  void Remove(uint32_t slot);

  void Start(Tally& t, const Plane& p) const;
  // The same, opening the leaf of `slot` first and then its surroundings,
  // nearest first: where one polygon crosses a plane, others are near it.
  void StartNear(Tally& t, const Plane& p, uint32_t slot) const;
  // Opens one box: the last one found (depth first: crossings come soon) or
  // the first one found (breadth first: the biggest boxes go first, so the
  // open count shrinks fastest). False when nothing is open.
  bool Step(Tally& t, bool breadth) const;
  void Finish(Tally& t) const {
    while (Step(t, false)) {
    }
  }

  // Every live slot whose polygon is not wholly on `side` (xdInFront or
  // xdInBack) of the plane, with its classification.
  void Collect(const Plane& p, Side side, std::vector<std::pair<uint32_t, Side>>& out) const;
  // The classification of every live slot against the plane, by slot; a
  // box wholly on one side gives all its slots at once.
  void Sides(const Plane& p, std::vector<uint8_t>& bySlot) const;

 private:
  struct Box {
    float bound[6];       // lowest x, y, z, then highest
    int32_t first = -1;   // the first of its two children, side by side; -1 for a leaf
    int32_t parent = -1;
    uint32_t begin, end;  // slots
    int32_t live = 0;
  };
  void Build(int32_t id, uint32_t begin, uint32_t end, const std::vector<uint64_t>& codes, int bit);
  void Prepare(Tally& t, const Plane& p) const;
  void CountCornerless(Tally& t) const;
  // 1 wholly in front, -1 wholly behind, 0 not certain.
  int Side3(const Tally& t, const Box& b) const;
  void Sort(Tally& t, int32_t id) const;
  void CornerSides(const Tally& t, uint32_t q0, uint32_t n, uint64_t& front, uint64_t& behind) const;
  void Classify(Tally& t, const Box& leaf) const;
  Side SlotSide(uint32_t slot, const Plane& p) const;

  std::vector<Box> boxes_;
  std::vector<float> x_, y_, z_;   // corners, slot by slot
  std::vector<uint32_t> start_;    // first corner of each slot, and one past the last
  std::vector<Plane> own_;         // each slot's own plane
  std::vector<uint32_t> leafOf_;
  std::vector<uint8_t> alive_;
  std::vector<uint32_t> slotOf_, indexOf_;
  double reach_[3] = {0, 0, 0};    // the largest magnitude of any corner, per axis
  int64_t cornerless_ = 0;         // live slots without corners, outside every box
};

}  // namespace trivex
