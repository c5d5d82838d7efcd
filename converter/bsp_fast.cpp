// The fast BSP builder. It builds exactly the tree of Build: at every node it
// takes the splitter that the plain counting and choice take, and it
// distributes and stalls as the plain builder does. It only counts as far as
// the choice needs:
// - the first pass wants the polygons that cross nothing, so counting a
//   polygon's plane stops at its first crossing (and that polygon stands for
//   it until it leaves); the balance is needed exactly only for the
//   polygons that cross nothing, and only while they can still be the best;
// - the second pass takes, in list order, every polygon with fewer crossings
//   or a smaller balance than the last one taken. The last one taken is the
//   first polygon whose crossing count and balance are both no larger than
//   those of any polygon after it: taken, it is never replaced, and one
//   taken before it would end the same way. So the list is read from its
//   end, keeping the fewest crossings and the smallest balance seen, and a
//   polygon is counted only until it is plainly worse in one of them;
// - counts are kept with the plane and the set they were taken on: as the set
//   loses or gains polygons, each count moves by at most one per change, so
//   what was learnt at a node still bounds the counts further down;
// - where a splitter crosses nothing and nearly all polygons lie on one side
//   of it, only the polygons that do not are looked at and moved, and the
//   node's child goes on with the same set.
// Counting against a set goes through a bounding-box hierarchy (BoundsTree).
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <memory>
#include <mutex>
#include <new>
#include <queue>
#include <vector>

#include "bounds_tree.h"
#include "bsp.h"
#include "errors.h"
#include "task_pool.h"

namespace trivex {

namespace {

constexpr size_t kPairwiseLimit = 24;   // smaller sets are counted pair by pair
constexpr size_t kSpawnPolygons = 2048; // subtrees at least this big are built as tasks
constexpr int32_t kUnknown = 1 << 29;
constexpr int64_t kFirstPassStart = 10'000'000;
constexpr uint32_t kNone = UINT32_MAX;

// Every polygon of the build, at a fixed place, named by its number.
struct Entry {
  Poly poly;
  uint32_t key = 0;        // the list order: the number of the root polygon it comes from
  Side self = xdOnEither;  // against its own plane; no polygon is counted against itself
};

// The entries lie in chunks that double in size, the first one as large as
// the root's polygons: a small object costs what it needs, a large one a few
// chunks, and an entry stays where it was put. Room that no entry took yet is
// not written, so the system gives it no memory.
class Arena {
 public:
  explicit Arena(size_t rootPolygons)
      : shift_(std::bit_width(std::bit_ceil(std::max(rootPolygons, kSmallestChunk))) - 1) {}
  ~Arena() {
    const uint64_t made = std::min(next_.load(), kMaxEntries);
    for (int k = 0; k < kChunks; ++k) {
      Entry* chunk = chunks_[k].load();
      if (!chunk) continue;
      const uint64_t start = Start(k);
      for (uint64_t id = start; id < std::min(start + Size(k), made); ++id) chunk[id - start].~Entry();
      std::allocator<Entry>().deallocate(chunk, Size(k));
    }
  }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  uint32_t Add(Poly&& poly, uint32_t key) {
    const uint64_t next = next_.fetch_add(1);
    if (next >= kMaxEntries) throw ConversionError(kExitTooComplex, "splitting makes too many polygons");
    const auto id = static_cast<uint32_t>(next);
    const int k = ChunkOf(id);
    std::atomic<Entry*>& chunk = chunks_[k];
    if (!chunk.load(std::memory_order_acquire)) {
      std::lock_guard lock(grow_);
      if (!chunk.load(std::memory_order_relaxed)) {
        // The entries below the count in every chunk that is there are
        // taken as made: once a chunk could not be had, none is made any
        // more, since one made later could hold entries whose Add failed.
        if (outOfMemory_) throw std::bad_alloc();
        try {
          chunk.store(std::allocator<Entry>().allocate(Size(k)), std::memory_order_release);
        } catch (const std::bad_alloc&) {
          outOfMemory_ = true;
          throw;
        }
      }
    }
    Entry* e = new (&(*this)[id]) Entry{std::move(poly), key, xdOnEither};
    e->self = Classify(e->poly.plane, e->poly);
    return id;
  }
  Entry& operator[](uint32_t id) const {
    const int k = ChunkOf(id);
    return chunks_[k].load(std::memory_order_acquire)[id - Start(k)];
  }

 private:
  static constexpr size_t kSmallestChunk = 64;
  static constexpr uint64_t kMaxEntries = kNone;  // kNone names no polygon
  static constexpr int kChunks = 33;              // chunk k > 0 holds the ids of bit width k + shift
  int ChunkOf(uint32_t id) const { return std::bit_width(id >> shift_); }
  uint64_t Start(int k) const { return k == 0 ? 0 : uint64_t{1} << (k - 1 + shift_); }
  uint64_t Size(int k) const { return uint64_t{1} << (k == 0 ? shift_ : k - 1 + shift_); }

  const int shift_;  // the first chunk holds 1 << shift_ entries
  std::array<std::atomic<Entry*>, kChunks> chunks_{};
  std::atomic<uint64_t> next_{0};
  std::mutex grow_;
  bool outOfMemory_ = false;  // under grow_
};

// What is known of one plane's counts against a set: bounds as they were
// when taken, and the set's change counts at that time.
struct GroupInfo {
  Plane plane;
  // Counts never exceed the polygons in the tree, far below kUnknown.
  int32_t cLo = 0, cHi = kUnknown;          // crossing polygons
  int32_t dLo = -kUnknown, dHi = kUnknown;  // in front minus behind
  int32_t front = -1, back = -1;            // exact, at the same time, when known
  uint64_t removedAt = 0, addedAt = 0;
  // Positions of polygons of other planes seen crossing this one.
  std::array<uint32_t, Tally::kWitnesses> witness = [] {
    std::array<uint32_t, Tally::kWitnesses> none;
    none.fill(kNone);
    return none;
  }();
  bool selfCrossing = false;  // some polygon of the group crosses its own plane
  bool crossesNothing = false;  // known to hold polygons that cross nothing
};

struct Bounds {
  int64_t cLo, cHi, dLo, dHi;
};

// The polygons of one node, in list order, with what is known of their
// planes. A node that keeps most of its parent's polygons takes over the
// parent's set and its hierarchy.
struct Members {
  std::vector<uint32_t> poly;   // polygon numbers
  std::vector<uint32_t> group;  // of each polygon
  std::vector<Side> self;       // of each polygon
  std::vector<uint8_t> gone;
  std::vector<GroupInfo> groups;
  std::unique_ptr<BoundsTree> tree;
  uint64_t removed = 0, added = 0;  // changes since the root, for the bounds
  size_t live = 0;

  // The first pass's watch while the set only loses polygons: the polygons
  // that cross nothing, by the least balance they can have; for the other
  // planes, the polygon that stands for their crossing or the removal count
  // at which their crossing bound runs out.
  bool watching = false;
  using Ranked = std::pair<int64_t, uint32_t>;  // (removal count + balance bound, position)
  std::priority_queue<Ranked, std::vector<Ranked>, std::greater<>> calm;
  std::vector<int64_t> calmKey;  // per position: the valid entry's rank, or -1
  std::priority_queue<std::pair<uint64_t, uint32_t>, std::vector<std::pair<uint64_t, uint32_t>>, std::greater<>> expiry;
  std::vector<int32_t> witnessed;                  // per position: first link of the groups it stands for
  std::vector<std::pair<uint32_t, int32_t>> links;  // (group, next link)
  std::vector<uint32_t> recheck;                   // groups whose crossing must be shown again
  std::vector<uint32_t> memberStart, members;      // positions of each group's polygons

  int64_t Witnesses(const GroupInfo& g) const {
    int64_t n = 0;
    for (uint32_t w : g.witness) n += w != kNone && !gone[w];
    return n;
  }
  Bounds Now(const GroupInfo& g) const {
    const auto kr = static_cast<int64_t>(removed - g.removedAt), ka = static_cast<int64_t>(added - g.addedAt);
    return {std::max(g.cLo - kr, Witnesses(g)), g.cHi + ka, g.dLo - kr - ka, g.dHi + kr + ka};  // in 64 bits
  }
};

// A member's own counts: the plane's counts without the member itself.
Bounds ForMember(Bounds b, Side self) {
  const int64_t cross = self == xdCrossing, d = (self == xdInBack) - (self == xdInFront);
  return {std::max<int64_t>(0, b.cLo - cross), b.cHi - cross, b.dLo + d, b.dHi + d};
}

int64_t BalanceLo(const Bounds& b) { return b.dLo > 0 ? b.dLo : b.dHi < 0 ? -b.dHi : 0; }
bool Exact(const Bounds& b) { return b.cLo == b.cHi && b.dLo == b.dHi; }

struct PlaneKey {
  uint32_t bits[4];
  bool operator==(const PlaneKey&) const = default;
  explicit PlaneKey(const Plane& p)
      : bits{std::bit_cast<uint32_t>(p.a), std::bit_cast<uint32_t>(p.b), std::bit_cast<uint32_t>(p.c),
             std::bit_cast<uint32_t>(p.d)} {}
  size_t Hash() const {
    uint64_t h = 0x9E3779B97F4A7C15ull;
    for (uint32_t b : bits) {
      h = (h ^ b) * 0xBF58476D1CE4E5B9ull;
      h ^= h >> 31;
    }
    h *= 0x94D049BB133111EBull;
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// Where the polygons of a set went, by position: the position in a child
// set, with kBack set for the back child.
using PositionMap = std::vector<uint32_t>;
constexpr uint32_t kBack = 1u << 31;

class Builder {
 public:
  Builder(const BuildLimits& limits, TaskPool& pool, size_t rootPolygons)
      : limits_(limits), pool_(pool), arena_(rootPolygons) {}

  void Run(BSPNode& root, BuildStats& stats) {
    std::vector<uint32_t> ids;
    ids.reserve(root.polys.size());
    for (size_t i = 0; i < root.polys.size(); ++i) {
      root.polys[i].CalcPlane();
      ids.push_back(arena_.Add(std::move(root.polys[i]), static_cast<uint32_t>(i)));
    }
    root.polys = PolyList();
    polygons_ = static_cast<int64_t>(ids.size());
    auto item = std::make_shared<Item>(Item{&root, RootSet(std::move(ids)), {-1, -1, -1, -1}, 1});
    if (item->set.live < kSpawnPolygons) {
      // No set holds more polygons than its parent's, so a small object is
      // built on this thread alone: waking another would cost more than its
      // tree. This thread may have measured its memory just now and end the
      // build before it measures again, so it measures once first.
      if (limits_.memory) limits_.memory->CheckNow();
      Subtree(std::move(*item));
    } else {
      pool_.Spawn(group_, [this, item] { Subtree(std::move(*item)); });
    }
    pool_.Wait(group_);
    stats.nodes = nodes_;
    stats.depth = depth_;
    stats.stalls = stalls_;
    stats.splits = splits_;
    stats.noSplitter = noSplitter_;
  }

 private:
  struct Item {
    BSPNode* node;
    Members set;
    SortCounts parent;
    int64_t depth;
  };

  static Members EmptySet(std::vector<uint32_t> ids, uint64_t removed, uint64_t added) {
    Members s;
    s.poly = std::move(ids);
    const size_t n = s.poly.size();
    s.group.resize(n);
    s.self.resize(n);
    s.gone.assign(n, 0);
    s.live = n;
    s.removed = removed;
    s.added = added;
    return s;
  }

  // The root's polygons, grouped by plane bit for bit.
  Members RootSet(std::vector<uint32_t> ids) const {
    Members s = EmptySet(std::move(ids), 0, 0);
    const size_t n = s.poly.size();
    size_t capacity = 16;
    while (capacity < 2 * n) capacity *= 2;
    std::vector<uint32_t> table(capacity, kNone);
    for (size_t i = 0; i < n; ++i) {
      const Entry& e = arena_[s.poly[i]];
      s.self[i] = e.self;
      const PlaneKey key(e.poly.plane);
      size_t h = key.Hash() & (capacity - 1);
      while (table[h] != kNone && !(PlaneKey(s.groups[table[h]].plane) == key)) h = (h + 1) & (capacity - 1);
      if (table[h] == kNone) {
        table[h] = static_cast<uint32_t>(s.groups.size());
        s.groups.push_back({});
        s.groups.back().plane = e.poly.plane;
      }
      s.group[i] = table[h];
      s.groups[table[h]].selfCrossing |= e.self == xdCrossing;
    }
    return s;
  }

  // The polygons a node hands to a child, in list order: those of `from`
  // keep their group and what was known of its plane (oldGroup: the group
  // there, or -1 for a part made by splitting, which gets a group of its
  // own); moved tells where from's positions went, for the polygons that
  // stand for a crossing.
  Members ChildSet(std::vector<uint32_t> ids, const std::vector<int32_t>& oldGroup, std::vector<Side> self,
                   const Members& from, const PositionMap& moved, uint32_t side, uint64_t removed,
                   uint64_t added) const {
    Members s = EmptySet(std::move(ids), removed, added);
    s.self = std::move(self);
    // A set this small is counted pair by pair, and so are all below it.
    if (s.poly.size() <= kPairwiseLimit) return s;
    size_t parts = 0;
    for (int32_t g : oldGroup) parts += g < 0;
    s.groups.reserve(std::min(s.poly.size(), from.groups.size() + parts));
    std::vector<uint32_t> mapped(from.groups.size(), kNone);
    for (size_t i = 0; i < s.poly.size(); ++i) {
      uint32_t g;
      if (oldGroup[i] < 0) {
        g = static_cast<uint32_t>(s.groups.size());
        s.groups.push_back({});
        s.groups.back().plane = arena_[s.poly[i]].poly.plane;
      } else if ((g = mapped[static_cast<size_t>(oldGroup[i])]) == kNone) {
        g = mapped[static_cast<size_t>(oldGroup[i])] = static_cast<uint32_t>(s.groups.size());
        GroupInfo info = from.groups[static_cast<size_t>(oldGroup[i])];
        info.selfCrossing = false;
        info.crossesNothing = false;
        for (uint32_t& w : info.witness) {
          w = w != kNone && moved[w] != kNone && (moved[w] & kBack) == side ? moved[w] & ~kBack : kNone;
        }
        s.groups.push_back(info);
      }
      s.group[i] = g;
      s.groups[g].selfCrossing |= s.self[i] == xdCrossing;
    }
    return s;
  }

  BoundsTree& Tree(Members& s) const {
    if (!s.tree) {
      std::vector<const Poly*> polys(s.poly.size());
      for (size_t i = 0; i < s.poly.size(); ++i) polys[i] = &arena_[s.poly[i]].poly;
      s.tree = std::make_unique<BoundsTree>(polys);
      for (size_t i = 0; i < s.poly.size(); ++i) {
        if (s.gone[i]) s.tree->Remove(s.tree->SlotOf(i));
      }
    }
    return *s.tree;
  }

  // Drops the polygons that left, once they are the most; the hierarchy and
  // the watch are then made anew when next needed.
  static void Compact(Members& s) {
    if (s.live * 2 >= s.poly.size()) return;
    PositionMap moved(s.poly.size(), kNone);
    size_t to = 0;
    for (size_t i = 0; i < s.poly.size(); ++i) {
      if (s.gone[i]) continue;
      moved[i] = static_cast<uint32_t>(to);
      s.poly[to] = s.poly[i];
      s.group[to] = s.group[i];
      s.self[to] = s.self[i];
      ++to;
    }
    s.poly.resize(to);
    s.group.resize(to);
    s.self.resize(to);
    s.gone.assign(to, 0);
    for (GroupInfo& g : s.groups) {
      for (uint32_t& w : g.witness) w = w == kNone ? kNone : moved[w];
    }
    s.tree.reset();
    s.watching = false;
  }

  // A polygon of the set that crosses the plane, or kNone.
  static uint32_t Witness(const GroupInfo& g, const Members& s) {
    for (uint32_t w : g.witness) {
      if (w != kNone && !s.gone[w]) return w;
    }
    return kNone;
  }
  static bool WitnessHolds(const GroupInfo& g, const Members& s) { return Witness(g, s) != kNone; }

  // Keeps the tighter of what was known and what the count so far shows.
  static void Store(GroupInfo& g, const Tally& t, Members& s) {
    const Bounds was = s.Now(g);
    auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, -kUnknown, kUnknown)); };
    g.cLo = clamp(std::max(was.cLo, t.crossing));
    g.cHi = clamp(std::min(was.cHi, t.crossing + t.open));
    g.dLo = clamp(std::max(was.dLo, t.D() - t.open));
    g.dHi = clamp(std::min(was.dHi, t.D() + t.open));
    g.removedAt = s.removed;
    g.addedAt = s.added;
    if (t.Exact()) {
      g.front = static_cast<int32_t>(t.front);
      g.back = static_cast<int32_t>(t.back);
    } else {
      g.front = g.back = -1;
    }
    // The polygons still known to cross, then those just found.
    uint32_t kept[Tally::kWitnesses];
    int n = 0;
    for (uint32_t w : g.witness) {
      if (w != kNone && !s.gone[w]) kept[n++] = w;
    }
    for (int k = 0; k < t.witnesses && n < Tally::kWitnesses; ++k) {
      const auto w = static_cast<uint32_t>(s.tree->IndexOf(static_cast<uint32_t>(t.witness[k])));
      if (std::find(kept, kept + n, w) == kept + n) kept[n++] = w;
    }
    for (int k = 0; k < Tally::kWitnesses; ++k) g.witness[k] = k < n ? kept[k] : kNone;
  }

  static bool ExactNow(const GroupInfo& g, const Members& s) {
    return g.front >= 0 && g.removedAt == s.removed && g.addedAt == s.added;
  }

  void CountExactly(GroupInfo& g, Members& s) {
    if (ExactNow(g, s)) return;
    BoundsTree& tree = Tree(s);
    tree.Start(tally_, g.plane);
    tree.Finish(tally_);
    Store(g, tally_, s);
  }

  // Whether some polygon of the group may cross nothing; when so, the
  // crossing count of its plane is exact.
  // The search starts at the polygon at `near`, one of the group's: a plane
  // that bends away from its surroundings crosses them close by.
  bool MayCrossNothing(GroupInfo& g, Members& s, uint32_t near) {
    if (WitnessHolds(g, s)) return false;
    const int64_t need = 1 + g.selfCrossing;
    Bounds b = s.Now(g);
    if (b.cLo >= need) return false;
    if (b.cLo == b.cHi) return true;
    BoundsTree& tree = Tree(s);
    tree.StartNear(tally_, g.plane, tree.SlotOf(near));
    for (;;) {
      const bool more = tree.Step(tally_, false);
      if (tally_.crossing >= need || !more) {
        Store(g, tally_, s);
        b = s.Now(g);
        if (b.cLo >= need) return false;
        if (b.cLo == b.cHi) return true;
      }
    }
  }

  // Sorts a group into the watch: its polygons that cross nothing ranked by
  // balance, or what shows that all of them cross something.
  void Watch(Members& s, uint32_t gi) {
    GroupInfo& g = s.groups[gi];
    uint32_t near = kNone;
    for (uint32_t k = s.memberStart[gi]; k < s.memberStart[gi + 1] && near == kNone; ++k) {
      if (!s.gone[s.members[k]]) near = s.members[k];
    }
    if (near == kNone) return;  // all its polygons have left
    if (MayCrossNothing(g, s, near)) {
      g.crossesNothing = true;
      for (uint32_t k = s.memberStart[gi]; k < s.memberStart[gi + 1]; ++k) Rank(s, s.members[k]);
      // Only a polygon that crosses its own plane crosses this one: once
      // any polygon leaves, that may change.
      if (s.Now(g).cLo > 0) s.expiry.emplace(s.removed + 1, gi);
      return;
    }
    g.crossesNothing = false;
    if (WitnessHolds(g, s)) {
      for (uint32_t w : g.witness) {
        if (w == kNone || s.gone[w]) continue;
        s.links.emplace_back(gi, s.witnessed[w]);
        s.witnessed[w] = static_cast<int32_t>(s.links.size() - 1);
      }
    } else {
      // The bound holds while fewer polygons than its margin have left.
      const Bounds b = s.Now(g);
      s.expiry.emplace(s.removed + static_cast<uint64_t>(b.cLo - (1 + g.selfCrossing)) + 1, gi);
    }
  }

  void Rank(Members& s, uint32_t pos) {
    if (s.gone[pos]) return;
    const Bounds b = ForMember(s.Now(s.groups[s.group[pos]]), s.self[pos]);
    if (b.cHi != 0) {
      s.calmKey[pos] = -1;
      return;
    }
    const int64_t key = static_cast<int64_t>(s.removed) + BalanceLo(b);
    if (s.calmKey[pos] == key) return;
    s.calmKey[pos] = key;
    s.calm.emplace(key, pos);
  }

  void StartWatch(Members& s) {
    const size_t n = s.poly.size();
    s.calm = {};
    s.calmKey.assign(n, -1);
    s.expiry = {};
    s.witnessed.assign(n, -1);
    s.links.clear();
    s.recheck.clear();
    s.memberStart.assign(s.groups.size() + 1, 0);
    for (size_t i = 0; i < n; ++i) {
      if (!s.gone[i]) ++s.memberStart[s.group[i] + 1];
    }
    for (size_t g = 0; g < s.groups.size(); ++g) s.memberStart[g + 1] += s.memberStart[g];
    s.members.resize(s.memberStart.back());
    std::vector<uint32_t> fill(s.memberStart.begin(), s.memberStart.end() - 1);
    for (size_t i = 0; i < n; ++i) {
      if (!s.gone[i]) s.members[fill[s.group[i]]++] = static_cast<uint32_t>(i);
    }
    s.watching = true;
    for (uint32_t g = 0; g < s.groups.size(); ++g) {
      if (s.memberStart[g] < s.memberStart[g + 1]) Watch(s, g);
    }
  }

  // A polygon left the set: the planes it stood for must show their crossing again.
  static void Left(Members& s, uint32_t pos) {
    if (!s.watching) return;
    for (int32_t l = s.witnessed[pos]; l >= 0; l = s.links[static_cast<size_t>(l)].second) {
      s.recheck.push_back(s.links[static_cast<size_t>(l)].first);
    }
    s.witnessed[pos] = -1;
  }

  // The first pass: among the polygons that cross nothing, the first with
  // the smallest balance; -1 when none crosses nothing.
  int64_t FirstPass(Members& s) {
    if (!s.watching) {
      StartWatch(s);
    } else {
      while (!s.expiry.empty() && s.expiry.top().first <= s.removed) {
        s.recheck.push_back(s.expiry.top().second);
        s.expiry.pop();
      }
      std::vector<uint32_t> again;
      again.swap(s.recheck);
      for (uint32_t g : again) Watch(s, g);
    }
    // The smallest rank first; a polygon counted exactly now, at the top,
    // is the one: every other can have no smaller balance, and one with the
    // same balance comes later in the list.
    while (!s.calm.empty()) {
      const auto [key, pos] = s.calm.top();
      if (s.gone[pos] || s.calmKey[pos] != key) {
        s.calm.pop();
        continue;
      }
      const uint32_t gi = s.group[pos];
      GroupInfo& g = s.groups[gi];
      if (ExactNow(g, s) && key == static_cast<int64_t>(s.removed) + BalanceLo(ForMember(s.Now(g), s.self[pos]))) {
        return key - static_cast<int64_t>(s.removed) < kFirstPassStart ? static_cast<int64_t>(pos) : -1;
      }
      CountExactly(g, s);
      for (uint32_t k = s.memberStart[gi]; k < s.memberStart[gi + 1]; ++k) Rank(s, s.members[k]);
    }
    return -1;
  }

  Bounds MemberNow(const Members& s, size_t pos) const { return ForMember(s.Now(s.groups[s.group[pos]]), s.self[pos]); }

  enum Next { kCrossings, kBalance, kSettled };

  // Counts the plane of the polygon at pos step by step, as `next` asks
  // from the bounds so far, until it is settled or the count is exact.
  // Returns the polygon's bounds.
  template <class Decide>
  Bounds Settle(Members& s, size_t pos, uint32_t& counting, Decide next) {
    const uint32_t gi = s.group[pos];
    GroupInfo& g = s.groups[gi];
    Bounds b = MemberNow(s, pos);
    Next n = Exact(b) ? kSettled : next(b);
    if (n == kSettled) return b;
    BoundsTree& tree = *s.tree;
    if (counting != gi) {
      if (const uint32_t w = Witness(g, s); w != kNone) {
        tree.StartNear(tally_, g.plane, tree.SlotOf(w));
      } else {
        tree.Start(tally_, g.plane);
      }
      counting = gi;
    }
    const Side self = s.self[pos];
    const int64_t cross = self == xdCrossing, shift = (self == xdInBack) - (self == xdInFront);
    const Bounds known = b;
    while (n != kSettled && tree.Step(tally_, n == kBalance)) {
      const Tally& t = tally_;
      b.cLo = std::max(known.cLo, t.crossing - cross);
      b.cHi = std::min(known.cHi, t.crossing + t.open - cross);
      b.dLo = std::max(known.dLo, t.D() - t.open + shift);
      b.dHi = std::min(known.dHi, t.D() + t.open + shift);
      n = Exact(b) ? kSettled : next(b);
    }
    Store(g, tally_, s);
    return MemberNow(s, pos);
  }

  static int64_t BalanceHi(const Bounds& b) { return std::max(std::abs(b.dLo), std::abs(b.dHi)); }

  // The second pass (see the top of the file). Read from the end, a polygon
  // drops out as soon as a later one is shown to have fewer crossings or a
  // smaller balance; the others are counted exactly. Of those, the first
  // that no later polygon beats in either count is the one taken.
  size_t SecondPass(Members& s) {
    Tree(s);
    uint32_t counting = kNone;  // the group whose plane tally_ counts
    // Bounds from above of the fewest crossings and the smallest balance after i.
    int64_t fewest = kUnknown, smallest = kUnknown;
    std::vector<size_t> contenders;
    for (size_t i = s.poly.size(); i-- > 0;) {
      if (s.gone[i]) continue;
      // Either count may show it first: crossings found one by one, or the
      // balance as the open boxes shrink; both are tried in turn.
      bool crossings = false;
      Bounds b = Settle(s, i, counting, [&](const Bounds& c) {
        if (c.cLo > fewest || BalanceLo(c) > smallest) return kSettled;
        crossings = !crossings && c.cHi > fewest;
        return crossings ? kCrossings : kBalance;
      });
      if (b.cLo < fewest && b.cHi > fewest) {
        // Out on its balance, it may still have the fewest crossings so far,
        // and a small count puts every earlier polygon out early: planes that
        // cross few polygons pass near few, so this count is cheap.
        b = Settle(s, i, counting, [&](const Bounds& c) { return c.cLo >= fewest ? kSettled : kCrossings; });
      }
      if (b.cLo <= fewest && BalanceLo(b) <= smallest) contenders.push_back(i);
      fewest = std::min(fewest, b.cHi);
      smallest = std::min(smallest, BalanceHi(b));
    }
    for (size_t k = contenders.size(); k-- > 0;) {
      const size_t i = contenders[k];
      const Bounds own = MemberNow(s, i);
      const int64_t crossings = own.cLo, balance = std::abs(own.dLo);
      bool beaten = false;
      for (size_t r = i + 1; r < s.poly.size() && !beaten; ++r) {
        if (s.gone[r]) continue;
        const Bounds b = Settle(s, r, counting, [&](const Bounds& c) {
          if (c.cHi < crossings || BalanceHi(c) < balance) return kSettled;
          if (c.cLo >= crossings && BalanceLo(c) >= balance) return kSettled;
          return c.cLo < crossings ? kCrossings : kBalance;
        });
        beaten = b.cHi < crossings || BalanceHi(b) < balance;
      }
      if (!beaten) return i;
    }
    return contenders.front();  // the last polygon: nothing comes after it
  }

  // Counts pair by pair and chooses as the plain builder does.
  size_t ChoosePairwise(const Members& s) const {
    std::vector<size_t> live;
    for (size_t i = 0; i < s.poly.size(); ++i) {
      if (!s.gone[i]) live.push_back(i);
    }
    // The corners of all the polygons, side by side, in runs of whole
    // polygons that fit one classification of up to 64 corners.
    struct Run {
      size_t firstPolygon, endPolygon;
      uint32_t firstCorner, corners;
    };
    thread_local std::vector<float> xs, ys, zs;
    thread_local std::vector<uint32_t> firstCorner;
    thread_local std::vector<Run> runs;
    xs.clear();
    ys.clear();
    zs.clear();
    firstCorner.clear();
    runs.clear();
    for (size_t j = 0; j < live.size(); ++j) {
      const Poly& p = arena_[s.poly[live[j]]].poly;
      const auto at = static_cast<uint32_t>(xs.size());
      if (runs.empty() || at - runs.back().firstCorner + p.points.size() > 64) runs.push_back({j, j, at, 0});
      firstCorner.push_back(at);
      for (const APoint& pt : p.points) {
        xs.push_back(pt.x);
        ys.push_back(pt.y);
        zs.push_back(pt.z);
      }
      runs.back().endPolygon = j + 1;
      runs.back().corners = static_cast<uint32_t>(xs.size()) - runs.back().firstCorner;
    }
    firstCorner.push_back(static_cast<uint32_t>(xs.size()));
    for (int k = 0; k < 4; ++k) {  // read past the last corner, four at a time
      xs.push_back(0);
      ys.push_back(0);
      zs.push_back(0);
    }
    struct Count {
      int32_t c[kCounterCount];
      int64_t Balance() const { return std::abs(static_cast<int64_t>(c[kInFront]) - c[kInBack]); }
    };
    std::vector<Count> counts(live.size());
    for (size_t i = 0; i < live.size(); ++i) {
      const Plane& plane = arena_[s.poly[live[i]]].poly.plane;
      const double coef[4] = {plane.a, plane.b, plane.c, plane.d};
      Count& c = counts[i];
      std::fill(std::begin(c.c), std::end(c.c), 0);
      for (const Run& run : runs) {
        const bool together = run.corners <= 64;
        uint64_t front = 0, behind = 0;
        if (together) {
          CornerSides(coef, &xs[run.firstCorner], &ys[run.firstCorner], &zs[run.firstCorner], run.corners, front, behind);
        }
        for (size_t j = run.firstPolygon; j < run.endPolygon; ++j) {
          if (j == i) continue;
          const Poly& other = arena_[s.poly[live[j]]].poly;
          const uint32_t corners = firstCorner[j + 1] - firstCorner[j];
          const Side side = together ? FromCorners(SeenOf(front, behind, firstCorner[j] - run.firstCorner, corners),
                                                   corners, other.plane, plane)
                                     : Classify(plane, other);
          if (side != xdOnEither) ++c.c[side == xdCrossing ? static_cast<int>(kCrossing) : static_cast<int>(side)];
        }
      }
    }
    int64_t chosen = -1, bestBalance = kFirstPassStart;
    for (size_t i = 0; i < live.size(); ++i) {
      if (counts[i].c[kCrossing] == 0 && counts[i].Balance() < bestBalance) {
        bestBalance = counts[i].Balance();
        chosen = static_cast<int64_t>(i);
      }
    }
    if (chosen < 0) {
      int64_t bestCrossing = 1'000'000'000;
      bestBalance = 1'000'000'000;
      for (size_t i = 0; i < live.size(); ++i) {
        if (counts[i].c[kCrossing] < bestCrossing || counts[i].Balance() < bestBalance) {
          bestCrossing = counts[i].c[kCrossing];
          bestBalance = counts[i].Balance();
          chosen = static_cast<int64_t>(i);
        }
      }
    }
    return live[static_cast<size_t>(std::max<int64_t>(chosen, 0))];
  }

  Poly Take(uint32_t id) { return std::move(arena_[id].poly); }

  // Puts a polygon that stays at the node into the node's lists.
  void Keep(BSPNode& node, uint32_t id, Side side) {
    if (side == xdOnEither) {
      node.onfront.push_back(arena_[id].poly);
      node.onback.push_back(Take(id));
    } else {
      (side == xdOnFront ? node.onfront : node.onback).push_back(Take(id));
    }
  }

  // Room for the polygons that stay at the node, counted beforehand: lists
  // that double as they grow hold up to twice what they need.
  template <class SideAt>
  static void ReserveKept(BSPNode& node, size_t n, SideAt sideAt) {
    size_t onFront = 0, onBack = 0;
    for (size_t k = 0; k < n; ++k) {
      const Side side = sideAt(k);
      onFront += side == xdOnFront || side == xdOnEither;
      onBack += side == xdOnBack || side == xdOnEither;
    }
    node.onfront.reserve(node.onfront.size() + onFront);
    node.onback.reserve(node.onback.size() + onBack);
  }

  void StallNode(BSPNode& node, const std::vector<uint32_t>& front, const std::vector<uint32_t>& back) {
    ++stalls_;
    for (const auto* list : {&front, &back}) {
      for (uint32_t id : *list) node.stallList.push_back(Take(id));
    }
    for (PolyList* list : {&node.onfront, &node.onback}) {
      for (Poly& p : *list) node.stallList.push_back(std::move(p));
      *list = PolyList();
    }
  }

  // Where nearly every polygon lies on one side of a splitter that crosses
  // nothing: only the others leave the set, which goes on as that side's child.
  bool DistributeAround(Item& item, uint32_t splitterGroup, std::vector<Item>& next) {
    Members& s = item.set;
    GroupInfo& g = s.groups[splitterGroup];
    CountExactly(g, s);
    if (g.cHi != 0) return false;
    const bool backStays = g.back >= g.front;
    const int64_t stays = backStays ? g.back : g.front;
    if (static_cast<size_t>(4 * (static_cast<int64_t>(s.live) - stays)) > s.live) return false;

    BSPNode& node = *item.node;
    BoundsTree& tree = Tree(s);
    std::vector<std::pair<uint32_t, Side>> moved;
    tree.Collect(node.plane, backStays ? xdInBack : xdInFront, moved);
    for (auto& m : moved) m.first = static_cast<uint32_t>(tree.IndexOf(m.first));
    std::sort(moved.begin(), moved.end());
    std::vector<uint32_t> other;
    std::vector<int32_t> otherGroup;
    std::vector<Side> otherSelf;
    PositionMap otherPlace(s.poly.size(), kNone);
    const int64_t before = static_cast<int64_t>(s.live);
    const uint64_t removedBefore = s.removed;
    ReserveKept(node, moved.size(), [&](size_t k) { return moved[k].second; });
    for (const auto& [pos, side] : moved) {
      const uint32_t id = s.poly[pos];
      if (side == xdInFront || side == xdInBack) {
        otherPlace[pos] = static_cast<uint32_t>(other.size());
        other.push_back(id);
        otherGroup.push_back(static_cast<int32_t>(s.group[pos]));
        otherSelf.push_back(s.self[pos]);
      } else {
        Keep(node, id, side);
      }
      s.gone[pos] = 1;
      tree.Remove(tree.SlotOf(pos));
    }
    s.live -= moved.size();
    s.removed += moved.size();
    for (const auto& m : moved) Left(s, m.first);

    const auto staying = static_cast<int64_t>(s.live), leaving = static_cast<int64_t>(other.size());
    const SortCounts counts = backStays ? SortCounts{leaving, static_cast<int64_t>(node.onfront.size()),
                                                     static_cast<int64_t>(node.onback.size()), staying}
                                        : SortCounts{staying, static_cast<int64_t>(node.onfront.size()),
                                                     static_cast<int64_t>(node.onback.size()), leaving};
    polygons_ += counts[0] + counts[1] + counts[2] + counts[3] - before;
    CheckLimits(limits_, item.depth, polygons_);
    if (counts == item.parent) {
      std::vector<uint32_t> rest;
      for (size_t i = 0; i < s.poly.size(); ++i) {
        if (!s.gone[i]) rest.push_back(s.poly[i]);
      }
      StallNode(node, backStays ? other : rest, backStays ? rest : other);
      return true;
    }
    if (leaving > 0) {
      const uint64_t removed = removedBefore + static_cast<uint64_t>(before - leaving);
      std::unique_ptr<BSPNode>& child = backStays ? node.infront : node.inback;
      child = std::make_unique<BSPNode>();
      next.push_back({child.get(),
                      ChildSet(std::move(other), otherGroup, std::move(otherSelf), s, otherPlace, 0, removed, s.added),
                      counts, item.depth + 1});
    }
    if (staying > 0) {
      std::unique_ptr<BSPNode>& child = backStays ? node.inback : node.infront;
      child = std::make_unique<BSPNode>();
      next.push_back({child.get(), std::move(s), counts, item.depth + 1});
    }
    return true;
  }

  // The plain distribution over the whole set.
  void Distribute(Item& item, std::vector<Item>& next) {
    Members& s = item.set;
    BSPNode& node = *item.node;
    const Plane& plane = node.plane;
    const size_t n = s.poly.size();
    const int64_t before = static_cast<int64_t>(s.live);
    std::vector<uint8_t> sides(n, xdOnEither);
    if (s.tree) {
      std::vector<uint8_t> bySlot;
      s.tree->Sides(plane, bySlot);
      for (size_t i = 0; i < n; ++i) sides[i] = bySlot[s.tree->SlotOf(i)];
    } else {
      for (size_t i = 0; i < n; ++i) {
        if (!s.gone[i]) sides[i] = static_cast<uint8_t>(Classify(plane, arena_[s.poly[i]].poly));
      }
    }
    size_t toFront = 0, toBack = 0;
    for (size_t i = 0; i < n; ++i) {
      if (s.gone[i]) continue;
      toFront += sides[i] == xdInFront || sides[i] == xdCrossing;
      toBack += sides[i] == xdInBack || sides[i] == xdCrossing;
    }
    struct Child {
      std::vector<uint32_t> ids;
      std::vector<int32_t> oldGroup;
      std::vector<Side> self;
      uint64_t kept = 0, parts = 0;
      void Reserve(size_t k) {
        ids.reserve(k);
        oldGroup.reserve(k);
        self.reserve(k);
      }
      void Add(uint32_t id, int32_t group, Side side) {
        ids.push_back(id);
        oldGroup.push_back(group);
        self.push_back(side);
      }
    } front, back;
    front.Reserve(toFront);
    back.Reserve(toBack);
    PositionMap place(n, kNone);
    const bool single = s.live == 1;
    if (!single) ReserveKept(node, n, [&](size_t k) { return s.gone[k] ? xdInFront : static_cast<Side>(sides[k]); });
    for (size_t i = 0; i < n; ++i) {
      if (s.gone[i]) continue;
      const uint32_t id = s.poly[i];
      const auto side = static_cast<Side>(sides[i]);
      if (single && (side == xdInFront || side == xdInBack)) {
        (side == xdInFront ? node.onfront : node.onback).push_back(Take(id));
        continue;
      }
      switch (side) {
        case xdInFront:
          place[i] = static_cast<uint32_t>(front.ids.size());
          front.Add(id, static_cast<int32_t>(s.group[i]), s.self[i]);
          ++front.kept;
          break;
        case xdInBack:
          place[i] = static_cast<uint32_t>(back.ids.size()) | kBack;
          back.Add(id, static_cast<int32_t>(s.group[i]), s.self[i]);
          ++back.kept;
          break;
        case xdCrossing: {
          Entry& e = arena_[id];
          Poly parts[2];
          e.poly.Split(plane, parts[0], parts[1]);
          ++splits_;
          const uint32_t key = e.key;
          e.poly = Poly{};
          for (int k = 0; k < 2; ++k) {
            if (parts[k].points.size() <= 2) continue;  // too small a part is dropped
            parts[k].CalcPlane();
            Child& c = k == 0 ? front : back;
            const uint32_t part = arena_.Add(std::move(parts[k]), key);
            c.Add(part, -1, arena_[part].self);
            ++c.parts;
          }
          break;
        }
        default: Keep(node, id, side); break;
      }
    }
    const SortCounts counts{static_cast<int64_t>(front.ids.size()), static_cast<int64_t>(node.onfront.size()),
                            static_cast<int64_t>(node.onback.size()), static_cast<int64_t>(back.ids.size())};
    polygons_ += counts[0] + counts[1] + counts[2] + counts[3] - before;
    CheckLimits(limits_, item.depth, polygons_);
    if (counts == item.parent) {
      StallNode(node, front.ids, back.ids);
      return;
    }
    for (Child* c : {&back, &front}) {
      if (c->ids.empty()) continue;
      const bool isBack = c == &back;
      std::unique_ptr<BSPNode>& child = isBack ? node.inback : node.infront;
      child = std::make_unique<BSPNode>();
      const uint64_t removed = s.removed + (static_cast<uint64_t>(before) - c->kept);
      next.push_back({child.get(),
                      ChildSet(std::move(c->ids), c->oldGroup, std::move(c->self), s, place, isBack ? kBack : 0, removed,
                               s.added + c->parts),
                      counts, item.depth + 1});
    }
  }

  void Process(Item& item, std::vector<Item>& next) {
    ++nodes_;
    for (int64_t d = depth_; d < item.depth && !depth_.compare_exchange_weak(d, item.depth);) {
    }
    CheckLimits(limits_, item.depth, polygons_);
    BSPNode& node = *item.node;
    node.built = true;
    Members& s = item.set;
    if (s.live == 0) {
      noSplitter_ = true;  // only the root can be empty
      return;
    }
    Compact(s);
    size_t splitter;
    bool crossesNothing = false;
    if (s.live <= kPairwiseLimit) {
      splitter = ChoosePairwise(s);
    } else {
      const int64_t first = FirstPass(s);
      crossesNothing = first >= 0;
      splitter = crossesNothing ? static_cast<size_t>(first) : SecondPass(s);
    }
    node.plane = arena_[s.poly[splitter]].poly.plane;
    if (crossesNothing && DistributeAround(item, s.group[splitter], next)) return;
    Distribute(item, next);
  }

  void Subtree(Item start) {
    std::vector<Item> stack;
    stack.push_back(std::move(start));
    std::vector<Item> next;
    while (!stack.empty() && !group_.Failed()) {
      Item item = std::move(stack.back());
      stack.pop_back();
      next.clear();
      Process(item, next);
      // Children come back-first; the front is built first. A big second
      // child is built on another thread.
      for (size_t k = 0; k < next.size(); ++k) {
        if (k == 0 && next.size() == 2 && pool_.Workers() > 0 && next[0].set.live >= kSpawnPolygons) {
          auto task = std::make_shared<Item>(std::move(next[0]));
          pool_.Spawn(group_, [this, task] { Subtree(std::move(*task)); });
        } else {
          stack.push_back(std::move(next[k]));
        }
      }
    }
  }

  const BuildLimits& limits_;
  TaskPool& pool_;
  TaskPool::Group group_;
  Arena arena_;
  std::atomic<int64_t> polygons_{0}, nodes_{0}, depth_{0}, stalls_{0}, splits_{0};
  std::atomic<bool> noSplitter_{false};
  static thread_local Tally tally_;
};

thread_local Tally Builder::tally_;

}  // namespace

void CountSidesFast(BSPNode& node, TaskPool& pool) {
  PolyList& list = node.polys;
  std::vector<const Poly*> polys;
  for (Poly& p : list) {
    p.CalcPlane();
    polys.push_back(&p);
  }
  const BoundsTree tree(polys);
  pool.ParallelFor(list.size(), 64, [&](size_t b, size_t e) {
    Tally t;
    for (size_t i = b; i < e; ++i) {
      Poly& p = list[i];
      tree.Start(t, p.plane);
      tree.Finish(t);
      int32_t* c = p.counters;
      c[kInFront] = static_cast<int32_t>(t.front);
      c[kInBack] = static_cast<int32_t>(t.back);
      c[kOnFront] = static_cast<int32_t>(t.onFront);
      c[kOnBack] = static_cast<int32_t>(t.onBack);
      c[kCrossing] = static_cast<int32_t>(t.crossing);
      const Side self = Classify(p.plane, p);  // a polygon is not counted against itself
      if (self != xdOnEither) --c[self == xdCrossing ? static_cast<int>(kCrossing) : static_cast<int>(self)];
    }
  });
}

void BuildFast(BSPNode& root, const BuildLimits& limits, BuildStats& stats, TaskPool& pool) {
  Builder(limits, pool, root.polys.size()).Run(root, stats);
}

}  // namespace trivex
