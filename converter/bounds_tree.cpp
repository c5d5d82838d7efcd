/*
 * Builds a bounding-box hierarchy over polygons and classifies them against planes. The
 * constructor sorts the polygons along a Morton curve of their box centres and stores their
 * corners slot by slot in padded x, y and z arrays. Build then splits the slots recursively into
 * boxes. Counting a Tally starts with Start or StartNear, which put the root or the boxes around
 * one leaf into the tally's frontier. Each Step opens one frontier box, and Finish runs Step until
 * nothing is open. Collect and Sides walk the whole tree at once. Remove lowers the live counts up
 * the parent chain but never shrinks a box.
 */
#include "bounds_tree.h"

#include <algorithm>
#include <bit>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace trivex {

namespace {

constexpr uint32_t kLeafPolygons = 8;
constexpr int kCellBits = 10;  // per axis of the Morton code
constexpr uint32_t kCells = 1u << kCellBits;
constexpr uint32_t kLeafCorners = 64;  // leaves with more corners are classified slot by slot
constexpr uint32_t kPadding = 4;       // corners read past the last one, four at a time
// Far more than the rounding of a sum of three products and an offset, in
// units of the largest term.
constexpr double kBoxMargin = 1e-12;

// The bits of v spread to every third place.
uint32_t Spread(uint32_t v) {
  // Each step moves groups of bits apart and masks away what crossed over. For example, v = 3
  // (bits 0 and 1) ends as 9 (bits 0 and 3).
  v &= kCells - 1;
  v = (v | v << 16) & 0x030000FF;
  v = (v | v << 8) & 0x0300F00F;
  v = (v | v << 4) & 0x030C30C3;
  v = (v | v << 2) & 0x09249249;
  return v;
}

uint32_t Cell(double c, double lo, double extent) {
  // A zero, NaN or infinite extent puts every centre into cell 0.
  if (!(extent > 0) || !std::isfinite(extent)) return 0;
  const double q = (c - lo) / extent * kCells;
  // Negative and NaN offsets also land in cell 0.
  if (!(q > 0)) return 0;
  // The highest centre gives q = kCells, which is clamped into the last cell.
  return q >= kCells - 1 ? kCells - 1 : static_cast<uint32_t>(q);
}

bool SameBits(const Plane& a, const Plane& b) {
  // Compares bit patterns, so +0 and -0 differ, and identical NaNs count as equal.
  return std::bit_cast<uint32_t>(a.a) == std::bit_cast<uint32_t>(b.a) &&
         std::bit_cast<uint32_t>(a.b) == std::bit_cast<uint32_t>(b.b) &&
         std::bit_cast<uint32_t>(a.c) == std::bit_cast<uint32_t>(b.c) &&
         std::bit_cast<uint32_t>(a.d) == std::bit_cast<uint32_t>(b.d);
}

// The side of a corner as Plane::SideOf finds it: 1 in front, 2 behind, 0 on.
inline uint8_t CornerSide(double a, double b, double c, double d, float x, float y, float z) {
  // The sum is rounded to float before the epsilon tests, and the vector path in CornerSides does
  // the same, so both paths agree corner by corner.
  const auto s = static_cast<float>(a * x + b * y + c * z + d);
  const bool front = s >= kOnPlaneEpsilon, on = std::fabs(s) < kOnPlaneEpsilon;
  // Front is 1 and behind is 2, so OR-ing the sides of all corners gives the `seen` that
  // FromCorners reads.
  return front ? 1 : on ? 0 : 2;
}

}  // namespace

Side FromCorners(uint8_t seen, uint32_t corners, const Plane& own, const Plane& plane) {
  if (seen == 3) return xdCrossing;
  if (seen == 1) return xdInFront;
  if (seen == 2) return xdInBack;
  // No corner off the plane means the polygon lies in it, and CoplanarSide settles the side from
  // the two planes. A polygon with no corners at all counts as crossing.
  return corners > 0 ? CoplanarSide(own, plane) : xdCrossing;
}

// Polygons whose scratch space a thread keeps between trees.
constexpr size_t kKeptScratch = size_t{1} << 16;

BoundsTree::BoundsTree(std::span<const Poly* const> polys) {
  const size_t n = polys.size();
  slotOf_.resize(n);
  indexOf_.resize(n);
  alive_.assign(n, 1);
  leafOf_.resize(n);
  if (n == 0) return;

  // Polygons sorted along a Morton curve through their box centres: runs of
  // the order are compact in space.
  // Scratch space, kept from tree to tree of the same thread.
  thread_local std::vector<double> centre;
  // Codes and centres are kept in thread_local vectors, so trees built on different threads never
  // share them.
  thread_local std::vector<uint64_t> codes;
  centre.resize(3 * n);
  double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (size_t i = 0; i < n; ++i) {
    float l[3] = {INFINITY, INFINITY, INFINITY}, h[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const APoint& pt : polys[i]->points) {
      const float c[3] = {pt.x, pt.y, pt.z};
      for (int k = 0; k < 3; ++k) {
        l[k] = std::min(l[k], c[k]);
        h[k] = std::max(h[k], c[k]);
        // reach_ later bounds the terms of a plane's sum in Prepare.
        reach_[k] = std::max(reach_[k], static_cast<double>(std::fabs(c[k])));
      }
    }
    for (int k = 0; k < 3; ++k) {
      // The midpoint of the polygon's box, computed in double. A polygon without corners is placed
      // at 0.
      const double c = polys[i]->points.empty() ? 0.0 : 0.5 * l[k] + 0.5 * static_cast<double>(h[k]);
      centre[3 * i + k] = c;
      lo[k] = std::min(lo[k], c);
      hi[k] = std::max(hi[k], c);
    }
  }
  codes.resize(n);
  for (size_t i = 0; i < n; ++i) {
    uint32_t m = 0;
    // Axis k takes bits k, k + 3, k + 6 and so on of the 30-bit code.
    for (int k = 0; k < 3; ++k) m |= Spread(Cell(centre[3 * i + k], lo[k], hi[k] - lo[k])) << k;
    // The code sits in the high half and the polygon index in the low half. Sorting therefore
    // orders by cell, then by index, and the low half gives back the index afterwards.
    codes[i] = static_cast<uint64_t>(m) << 32 | i;
  }
  std::sort(codes.begin(), codes.end());

  size_t corners = 0;
  for (const Poly* p : polys) corners += p->points.size();
  x_.reserve(corners + kPadding);
  y_.reserve(corners + kPadding);
  z_.reserve(corners + kPadding);
  start_.reserve(n + 1);
  own_.reserve(n);
  // Slot s is the s-th polygon in Morton order, and slotOf_ and indexOf_ map between slots and the
  // caller's indices.
  for (size_t s = 0; s < n; ++s) {
    const auto i = static_cast<uint32_t>(codes[s]);
    slotOf_[i] = static_cast<uint32_t>(s);
    indexOf_[s] = i;
    start_.push_back(static_cast<uint32_t>(x_.size()));
    own_.push_back(polys[i]->plane);
    for (const APoint& pt : polys[i]->points) {
      x_.push_back(pt.x);
      y_.push_back(pt.y);
      z_.push_back(pt.z);
    }
  }
  // The final entry makes start_[s + 1] - start_[s] the corner count of every slot, including the
  // last one.
  start_.push_back(static_cast<uint32_t>(x_.size()));
  for (size_t slot = 0; slot < n; ++slot) cornerless_ += start_[slot + 1] == start_[slot];
  // CornerSides loads four corners at a time, so the last slot's final load may read up to three
  // corners past its end. These zeros keep that read inside the arrays.
  for (uint32_t k = 0; k < kPadding; ++k) {
    x_.push_back(0);
    y_.push_back(0);
    z_.push_back(0);
  }
  boxes_.reserve(2 * (n / kLeafPolygons + 1));
  boxes_.push_back({});
  // Bit 61 (32 + 3 * 10 - 1) is the highest bit any Morton code can set.
  Build(0, 0, static_cast<uint32_t>(n), codes, 32 + 3 * kCellBits - 1);
  // Kept for the many small trees; the room of a big one is given back.
  if (n > kKeptScratch) {
    centre = {};
    codes = {};
  }
}

// Splits where the highest differing code bit changes, so that each box
// holds one half of its parent's cell; equal codes are halved by count.
void BoundsTree::Build(int32_t id, uint32_t begin, uint32_t end, const std::vector<uint64_t>& codes, int bit) {
  {
    Box& b = boxes_[static_cast<size_t>(id)];
    b.begin = begin;
    b.end = end;
    b.live = 0;
    // Only slots with corners count as live in boxes, because cornerless ones are counted apart.
    for (uint32_t s = begin; s < end; ++s) b.live += start_[s + 1] > start_[s];
  }
  if (end - begin <= kLeafPolygons) {
    Box& b = boxes_[static_cast<size_t>(id)];
    for (int k = 0; k < 3; ++k) {
      // A leaf whose slots all lack corners keeps an empty, inverted box. Its live count is 0, so
      // the walks skip it.
      b.bound[k] = INFINITY;
      b.bound[k + 3] = -INFINITY;
    }
    for (uint32_t q = start_[begin]; q < start_[end]; ++q) {
      const float c[3] = {x_[q], y_[q], z_[q]};
      for (int k = 0; k < 3; ++k) {
        b.bound[k] = std::min(b.bound[k], c[k]);
        b.bound[k + 3] = std::max(b.bound[k + 3], c[k]);
      }
    }
    for (uint32_t s = begin; s < end; ++s) leafOf_[s] = static_cast<uint32_t>(id);
    return;
  }
  uint32_t mid = begin + (end - begin) / 2;
  // The codes are sorted and share every bit above `bit` within this range. So the first differing
  // bit splits them into two non-empty runs, and partition_point finds the boundary. When no
  // Morton bit differs, the count-based middle stays.
  for (; bit >= 32; --bit) {
    const uint64_t mask = uint64_t{1} << bit;
    if ((codes[begin] & mask) != (codes[end - 1] & mask)) {
      mid = static_cast<uint32_t>(
          std::partition_point(codes.begin() + begin, codes.begin() + end, [mask](uint64_t c) { return !(c & mask); }) -
          codes.begin());
      break;
    }
  }
  // The two children are pushed before recursing, so they sit side by side and a parent reaches
  // both through `first`.
  const auto first = static_cast<int32_t>(boxes_.size());
  boxes_.push_back({});
  boxes_.push_back({});
  boxes_[static_cast<size_t>(id)].first = first;
  boxes_[static_cast<size_t>(first)].parent = id;
  boxes_[static_cast<size_t>(first + 1)].parent = id;
  // Once bit drops below 32, the loop no longer runs and deeper splits halve by count.
  Build(first, begin, mid, codes, bit - 1);
  Build(first + 1, mid, end, codes, bit - 1);
  Box& b = boxes_[static_cast<size_t>(id)];
  const Box& l = boxes_[static_cast<size_t>(first)];
  const Box& r = boxes_[static_cast<size_t>(first + 1)];
  for (int k = 0; k < 3; ++k) {
    b.bound[k] = std::min(l.bound[k], r.bound[k]);
    b.bound[k + 3] = std::max(l.bound[k + 3], r.bound[k + 3]);
  }
}

void BoundsTree::Remove(uint32_t slot) {
  if (!alive_[slot]) return;
  alive_[slot] = 0;
  // A cornerless slot was never counted in any box, so only cornerless_ changes.
  if (start_[slot + 1] == start_[slot]) {
    --cornerless_;
    return;
  }
  // Every box from the leaf to the root loses one live polygon. Their bounds stay as they are and
  // remain bounds of what is left.
  for (int32_t b = static_cast<int32_t>(leafOf_[slot]); b >= 0; b = boxes_[static_cast<size_t>(b)].parent) {
    --boxes_[static_cast<size_t>(b)].live;
  }
}

Side BoundsTree::SlotSide(uint32_t slot, const Plane& p) const {
  const uint32_t first = start_[slot];
  return ClassifyCorners(
      p, start_[slot + 1] - first,
      [&](size_t k) { return std::array<float, 3>{x_[first + k], y_[first + k], z_[first + k]}; }, own_[slot]);
}

void BoundsTree::Prepare(Tally& t, const Plane& p) const {
  t.front = t.back = t.onFront = t.onBack = t.crossing = 0;
  t.open = 0;
  t.witnesses = 0;
  t.frontier_.clear();
  t.head_ = 0;
  t.plane_ = p;
  CountCornerless(t);
  t.coef_[0] = p.a;
  t.coef_[1] = p.b;
  t.coef_[2] = p.c;
  t.coef_[3] = p.d;
  // No term of a box's sum is larger than the plane's terms at the corner
  // farthest out.
  double size = std::fabs(t.coef_[3]);
  for (int k = 0; k < 3; ++k) size += std::fabs(t.coef_[k]) * reach_[k];
  t.threshold_ = static_cast<double>(kOnPlaneEpsilon) + size * kBoxMargin;
  for (int k = 0; k < 3; ++k) {
    const bool rising = t.coef_[k] >= 0;
    // For a rising coefficient the lowest bound gives the smallest term. For a = -1 the least term
    // uses bound[3], the highest x.
    t.least_[k] = static_cast<uint8_t>(rising ? k : k + 3);
    t.most_[k] = static_cast<uint8_t>(rising ? k + 3 : k);
  }
}

[[gnu::always_inline]] inline int BoundsTree::Side3(const Tally& t, const Box& b) const {
  const double least = t.coef_[3] + t.coef_[0] * b.bound[t.least_[0]] + t.coef_[1] * b.bound[t.least_[1]] +
                       t.coef_[2] * b.bound[t.least_[2]];
  // If even the smallest value over the box clears the threshold, every corner tests at or above
  // the epsilon, so every corner is in front.
  if (least >= t.threshold_) return 1;
  const double most = t.coef_[3] + t.coef_[0] * b.bound[t.most_[0]] + t.coef_[1] * b.bound[t.most_[1]] +
                      t.coef_[2] * b.bound[t.most_[2]];
  if (most <= -t.threshold_) return -1;
  return 0;
}

[[gnu::always_inline]] inline void BoundsTree::Sort(Tally& t, int32_t id) const {
  const Box& b = boxes_[static_cast<size_t>(id)];
  // Boxes with no live polygons add nothing, and they are neither counted nor opened.
  if (b.live == 0) return;
  const int side = Side3(t, b);
  if (side > 0) {
    t.front += b.live;
  } else if (side < 0) {
    t.back += b.live;
  } else {
    t.frontier_.push_back(static_cast<uint32_t>(id));
    t.open += b.live;
  }
}

void BoundsTree::Start(Tally& t, const Plane& p) const {
  Prepare(t, p);
  if (!boxes_.empty()) Sort(t, 0);
}

// A polygon without corners crosses every plane, wherever its box would be:
// such polygons stay out of the boxes and count apart.
void BoundsTree::CountCornerless(Tally& t) const {
  if (cornerless_ == 0) return;
  t.crossing += cornerless_;
  for (uint32_t s = 0; s < alive_.size() && t.witnesses < Tally::kWitnesses; ++s) {
    if (alive_[s] && start_[s + 1] == start_[s] && !SameBits(own_[s], t.plane_)) {
      t.witness[t.witnesses++] = static_cast<int32_t>(s);
    }
  }
}

void BoundsTree::StartNear(Tally& t, const Plane& p, uint32_t slot) const {
  Prepare(t, p);
  // The boxes beside the path from the root down to the leaf cover the rest
  // of the tree once each; the leaf goes last, so that it is opened first.
  int32_t path[64];
  size_t depth = 0;
  for (int32_t b = static_cast<int32_t>(leafOf_[slot]); b >= 0 && depth < std::size(path);
       b = boxes_[static_cast<size_t>(b)].parent) {
    path[depth++] = b;
  }
  // A path that fills the array falls back to sorting from the root.
  if (depth == std::size(path)) {
    Sort(t, 0);
    return;
  }
  // path[0] is the leaf and path[depth - 1] is the root. Going down, each step sorts the child of
  // path[k] that is off the path. These siblings cover the tree outside the leaf once each, and
  // the siblings nearer the leaf land later in the frontier.
  for (size_t k = depth; k-- > 1;) {
    const int32_t first = boxes_[static_cast<size_t>(path[k])].first;
    Sort(t, path[k - 1] == first ? first + 1 : first);
  }
  Sort(t, path[0]);
}

void CornerSides(const double coef[4], const float* xs, const float* ys, const float* zs, uint32_t n, uint64_t& front,
                 uint64_t& behind) {
  front = behind = 0;
#if defined(__SSE2__)
  // Two corners per double vector, with the scalar rounding at each step.
  const __m128d a = _mm_set1_pd(coef[0]), b = _mm_set1_pd(coef[1]), c = _mm_set1_pd(coef[2]), d = _mm_set1_pd(coef[3]);
  const __m128 eps = _mm_set1_ps(kOnPlaneEpsilon), sign = _mm_set1_ps(-0.0f);
  for (uint32_t k = 0; k < n; k += 4) {
    const __m128 x = _mm_loadu_ps(xs + k), y = _mm_loadu_ps(ys + k), z = _mm_loadu_ps(zs + k);
    auto half = [&](__m128 xh, __m128 yh, __m128 zh) {
      const __m128d s = _mm_add_pd(
          _mm_add_pd(_mm_add_pd(_mm_mul_pd(a, _mm_cvtps_pd(xh)), _mm_mul_pd(b, _mm_cvtps_pd(yh))),
                     _mm_mul_pd(c, _mm_cvtps_pd(zh))),
          d);
      return _mm_cvtpd_ps(s);
    };
    // Joins the two low results with the two high results, which keeps the corners in order.
    const __m128 s = _mm_movelh_ps(half(x, y, z), half(_mm_movehl_ps(x, x), _mm_movehl_ps(y, y), _mm_movehl_ps(z, z)));
    const __m128 isFront = _mm_cmpge_ps(s, eps);
    // Clearing the sign bit gives |s|. A NaN sum fails both comparisons and counts as behind, as
    // CornerSide also returns 2 for it.
    const __m128 isOn = _mm_cmplt_ps(_mm_andnot_ps(sign, s), eps);
    const auto f = static_cast<uint64_t>(_mm_movemask_ps(isFront));
    const auto o = static_cast<uint64_t>(_mm_movemask_ps(isOn));
    front |= f << k;
    // Behind means neither in front nor on the plane, limited to this group's four bits.
    behind |= (~(f | o) & 0xF) << k;
  }
  // Bits past n come from padding or from the next slots' corners and are cleared. For n = 64 the
  // shift would be undefined, and no bit lies past n.
  if (n < 64) {
    const uint64_t mask = (uint64_t{1} << n) - 1;
    front &= mask;
    behind &= mask;
  }
#else
  for (uint32_t k = 0; k < n; ++k) {
    const uint8_t side = CornerSide(coef[0], coef[1], coef[2], coef[3], xs[k], ys[k], zs[k]);
    front |= static_cast<uint64_t>(side == 1) << k;
    behind |= static_cast<uint64_t>(side == 2) << k;
  }
#endif
}

void BoundsTree::CornerSides(const Tally& t, uint32_t q0, uint32_t n, uint64_t& front, uint64_t& behind) const {
  trivex::CornerSides(t.coef_, x_.data() + q0, y_.data() + q0, z_.data() + q0, n, front, behind);
}

void BoundsTree::Classify(Tally& t, const Box& leaf) const {
  const uint32_t q0 = start_[leaf.begin], q1 = start_[leaf.end];
  const double a = t.coef_[0], b = t.coef_[1], c = t.coef_[2], d = t.coef_[3];
  uint64_t front = 0, behind = 0;
  // Leaves with at most 64 corners are classified in one vector pass, and each slot's bits are
  // picked out at its offset from q0.
  const bool together = q1 - q0 <= kLeafCorners;
  if (together) CornerSides(t, q0, q1 - q0, front, behind);
  for (uint32_t s = leaf.begin; s < leaf.end; ++s) {
    // Cornerless slots were already counted by CountCornerless in Prepare.
    if (!alive_[s] || start_[s + 1] == start_[s]) continue;
    const uint32_t first = start_[s], count = start_[s + 1] - first;
    uint8_t seen = 0;
    if (together) {
      seen = SeenOf(front, behind, first - q0, count);
    } else {
      for (uint32_t q = first; q < first + count; ++q) seen |= CornerSide(a, b, c, d, x_[q], y_[q], z_[q]);
    }
    switch (FromCorners(seen, count, own_[s], t.plane_)) {
      case xdInFront: ++t.front; break;
      case xdInBack: ++t.back; break;
      case xdOnFront: ++t.onFront; break;
      case xdOnBack: ++t.onBack; break;
      // Polygons that count as on either side enter no count.
      case xdOnEither: break;
      case xdCrossing:
        ++t.crossing;
        // A witness must lie in a plane whose bits differ from the splitting plane, and at most
        // kWitnesses are kept.
        if (t.witnesses < Tally::kWitnesses && !SameBits(own_[s], t.plane_)) {
          t.witness[t.witnesses++] = static_cast<int32_t>(s);
        }
        break;
    }
  }
}

bool BoundsTree::Step(Tally& t, bool breadth) const {
  if (t.head_ == t.frontier_.size()) return false;
  uint32_t id;
  if (breadth) {
    id = t.frontier_[t.head_++];
  } else {
    id = t.frontier_.back();
    t.frontier_.pop_back();
  }
  // When everything has been taken, the frontier is emptied and restarted from the front. This
  // drops the consumed prefix that breadth-first stepping leaves behind.
  if (t.head_ == t.frontier_.size()) {
    t.frontier_.clear();
    t.head_ = 0;
  }
  const Box& box = boxes_[id];
  // The box's live polygons leave the open count now, and opening the box puts each one back as
  // counted or open.
  t.open -= box.live;
  if (box.first < 0) {
    Classify(t, box);
  } else {
    // The second child is pushed first, so that depth-first stepping opens the first child next.
    Sort(t, box.first + 1);
    Sort(t, box.first);
  }
  return true;
}

void BoundsTree::Collect(const Plane& p, Side side, std::vector<std::pair<uint32_t, Side>>& out) const {
  if (boxes_.empty()) return;
  Tally t;
  Prepare(t, p);
  // skip is the Side3 value of boxes wholly on `side`, whose polygons are left out.
  const int skip = side == xdInFront ? 1 : -1;
  std::vector<uint32_t> stack{0};
  while (!stack.empty()) {
    const Box& box = boxes_[stack.back()];
    stack.pop_back();
    if (box.live == 0) continue;
    const int s = Side3(t, box);
    if (s == skip) continue;
    if (s != 0 || box.first < 0) {
      const Side whole = s > 0 ? xdInFront : xdInBack;
      for (uint32_t slot = box.begin; slot < box.end; ++slot) {
        if (!alive_[slot] || start_[slot + 1] == start_[slot]) continue;
        // A box wholly on the other side reports every slot with that side without testing
        // corners. A leaf the plane passes through tests each slot.
        const Side c = s != 0 ? whole : SlotSide(slot, p);
        if (c != side) out.emplace_back(slot, c);
      }
      continue;
    }
    stack.push_back(static_cast<uint32_t>(box.first + 1));
    stack.push_back(static_cast<uint32_t>(box.first));
  }
  // Cornerless live slots sit outside every box and are always reported as crossing.
  for (uint32_t slot = 0; cornerless_ > 0 && slot < alive_.size(); ++slot) {
    if (alive_[slot] && start_[slot + 1] == start_[slot]) out.emplace_back(slot, xdCrossing);
  }
}

void BoundsTree::Sides(const Plane& p, std::vector<uint8_t>& bySlot) const {
  // Slots in boxes with no live polygons keep xdOnEither.
  bySlot.assign(alive_.size(), xdOnEither);
  if (boxes_.empty()) return;
  Tally t;
  Prepare(t, p);
  std::vector<uint32_t> stack{0};
  while (!stack.empty()) {
    const Box& box = boxes_[stack.back()];
    stack.pop_back();
    if (box.live == 0) continue;
    const int s = Side3(t, box);
    if (s != 0) {
      // The fill covers the box's whole slot range, live or not.
      std::fill(bySlot.begin() + box.begin, bySlot.begin() + box.end, s > 0 ? xdInFront : xdInBack);
      continue;
    }
    if (box.first >= 0) {
      stack.push_back(static_cast<uint32_t>(box.first + 1));
      stack.push_back(static_cast<uint32_t>(box.first));
      continue;
    }
    const uint32_t q0 = start_[box.begin], q1 = start_[box.end];
    const bool together = q1 - q0 <= kLeafCorners;
    uint64_t front = 0, behind = 0;
    if (together) CornerSides(t, q0, q1 - q0, front, behind);
    for (uint32_t slot = box.begin; slot < box.end; ++slot) {
      if (!alive_[slot]) continue;
      if (!together) {
        bySlot[slot] = static_cast<uint8_t>(SlotSide(slot, p));
        continue;
      }
      const uint32_t first = start_[slot], count = start_[slot + 1] - first;
      bySlot[slot] = static_cast<uint8_t>(FromCorners(SeenOf(front, behind, first - q0, count), count, own_[slot], p));
    }
  }
  for (uint32_t slot = 0; cornerless_ > 0 && slot < alive_.size(); ++slot) {
    // This overwrites whatever the walk gave cornerless live slots.
    if (alive_[slot] && start_[slot + 1] == start_[slot]) bySlot[slot] = xdCrossing;
  }
}

}  // namespace trivex
