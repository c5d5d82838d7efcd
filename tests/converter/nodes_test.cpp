/*
 * Tests the node records of a 3DO tree. Each record writes itself into a sink at a given offset
 * after its children, reports its own and its total size, and reads back from a PRIM payload whose
 * first word holds the root's offset. The Tables fixture provides the vertex, plane and string
 * lists that writing and reading check indices against. WritePrim reserves the root word, writes
 * the tree from offset 4 and then patches that word, while ReadPrim follows the word with one
 * visited set. Random trees round-trip through both; hand-made bytes check sizes, missing
 * children, malformed input and deep chains.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "bytes.h"
#include "nodes.h"

using namespace trivex;

namespace {

// Ten vertices and five planes make indices 0 to 9 and 0 to 4 valid, the ranges RandomTrees picks
// from.
struct Tables {
  Tables() {
    for (int i = 0; i < 10; ++i) vertices.AddVertex(i, 0, 0);
    for (int i = 0; i < 5; ++i) planes.Append(i, 0, 0, 1);
  }
  ZertexList vertices, planes;
  GStringList strings;
};

// A "PRIM" payload holding the tree: the root offset, then the records.
std::vector<uint8_t> WritePrim(const Node& root, const Tables& t) {
  MemorySink sink;
  WriteInt32(sink, 0);
  const int32_t rootOffset = root.Write(sink, 4, t.vertices, t.planes);
  sink.Seek(0);
  WriteInt32(sink, rootOffset);
  return sink.Bytes();
}

std::unique_ptr<Node> ReadPrim(const std::vector<uint8_t>& prim, const Tables& t) {
  // One set serves the whole read, so a record reached twice, through two links or through a
  // cycle, can be refused.
  std::unordered_set<int32_t> visited;
  return ReadNodeTree(prim, Int32At(prim, 0), {t.strings, &t.vertices, &t.planes}, visited);
}

std::unique_ptr<Node> Polygon(std::initializer_list<std::pair<int32_t, double>> vertexAndV) {
  auto p = std::make_unique<Node81F>();
  p->colour = 0xFF112233;
  for (auto [index, v] : vertexAndV) p->AddVertex(index, -1, 0, -1, 0.5, v);
  return p;
}

}  // namespace

// The polygon at 4 takes 52 bytes (four words, six floats and three indices), the texture record
// at 56 takes 20 and the decision at 76 takes 12. That gives 52 + 20 + 12 = 84, and 76 is the
// returned offset.
TEST(NodeRecords, DecisionOverTextureOverPolygonLiesChildrenFirst) {
  Tables t;
  auto polygon = Polygon({{0, 0.0}, {1, 0.5}, {2, 1.0}});
  auto texture = std::make_unique<Node5>(7, 3);
  texture->SetLink(0, std::move(polygon));
  Node6 decision;
  decision.plane = 2;
  decision.SetLink(0, std::move(texture));

  MemorySink sink;
  WriteInt32(sink, 0);
  EXPECT_EQ(decision.Write(sink, 4, t.vertices, t.planes), 76);
  EXPECT_EQ(decision.TotalSize(), 84);
  // The leading 0 is the placeholder root word, which is never patched here. The v values 0, 0.5
  // and 1 are written as 1, 0.5 and 0.
  const auto expected = Bytes()
                            .I(0)
                            .I(0x81F).I(0).U(0xFF112233).I(3)
                            .F(0.5f).F(1.0f).F(0.5f).F(0.5f).F(0.5f).F(0.0f)
                            .I(0).I(1).I(2)
                            .I(5).I(4).I(5).I(7).I(3)
                            .I(6).I(2).I(56)
                            .Get();
  EXPECT_EQ(sink.Bytes(), expected);
}

TEST(NodeRecords, ListsAndDecisionsWriteMissingChildrenAsTheirClassSays) {
  Tables t;
  Node4 list;
  list.Add(std::make_unique<Node10>());
  list.Add(std::make_unique<Node10>());
  MemorySink a;
  WriteInt32(a, 0);
  EXPECT_EQ(list.Write(a, 4, t.vertices, t.planes), 20);
  // Each Node10 is a tag and a count of 0, placed at 4 and at 12. The list at 20 writes tag 4,
  // count 2 and both offsets.
  EXPECT_EQ(a.Bytes(), Bytes().I(0).I(16).I(0).I(16).I(0).I(4).I(2).I(4).I(12).Get());

  Node9 nine;
  nine.plane = 1;
  nine.SetLink(1, std::make_unique<Node10>());
  MemorySink b;
  WriteInt32(b, 0);
  EXPECT_EQ(nine.Write(b, 4, t.vertices, t.planes), 12);
  // The child sits at 4, and the Node9 at 12 writes its tag and plane 1, then -1 for each empty
  // link around offset 4.
  EXPECT_EQ(b.Bytes(), Bytes().I(0).I(16).I(0).I(9).I(1).I(-1).I(4).I(-1).Get());

  Node5 bare(3, 8);
  Node6 six;
  MemorySink c;
  bare.Write(c, 4, t.vertices, t.planes);
  six.Write(c, 24, t.vertices, t.planes);
  // The Node5 fills bytes 0 to 19 and the Node6 follows it; both write 0 for their missing child.
  EXPECT_EQ(c.Bytes(), Bytes().I(5).I(0).I(5).I(3).I(8).I(6).I(0).I(0).Get());

  Node6 dangling;
  dangling.plane = 5;  // past the plane table
  MemorySink d;
  // Plane 5 lies past the five planes, so writing throws instead of emitting the record.
  EXPECT_THROW(dangling.Write(d, 4, t.vertices, t.planes), std::logic_error);
}

TEST(NodeRecords, TexturedPolygonWritesVDownFromTheCeilingOfTheLargest) {
  struct Case {
    std::vector<double> v;
    std::vector<float> written;
  };
  // The written v is the ceiling of the largest v minus v. For 0.25, 0.75 and 1.5 the ceiling is
  // 2, giving 1.75, 1.25 and 0.5; for the all-negative case the ceiling of -0.5 is 0.
  const Case cases[] = {
      {{0.25, 0.75, 1.5}, {1.75f, 1.25f, 0.5f}},
      {{0, 0, 0}, {0, 0, 0}},
      {{0, 1, 0.5}, {1, 0, 0.5f}},
      {{-0.5, -1.5, -2}, {0.5f, 1.5f, 2}},
  };
  Tables t;
  for (const Case& c : cases) {
    Node81F p;
    for (double v : c.v) p.AddVertex(0, -1, 0, -1, 0, v);
    MemorySink sink;
    p.Write(sink, 4, t.vertices, t.planes);
    // A 16-byte header precedes the vertices, each of which takes two floats; the second float is
    // v.
    for (size_t i = 0; i < c.v.size(); ++i) EXPECT_EQ(FloatAt(sink.Bytes(), 16 + 8 * i + 4), c.written[i]);
  }
}

TEST(NodeRecords, TagsMakeTheirClasses) {
  for (int32_t tag : {4, 5, 6, 8, 9, 0xB, 0x10, 0x11, 0x815, 0x81B, 0x81C, 0x81D, 0x81E, 0x81F, 0x820, 0x821}) {
    auto node = CreateNode(tag);
    ASSERT_NE(node, nullptr) << tag;
    EXPECT_EQ(node->Tag(), tag);
  }
  // Tag 0 and unlisted tags such as 0x81A make no node.
  EXPECT_EQ(CreateNode(0), nullptr);
  EXPECT_EQ(CreateNode(0x81A), nullptr);
  const auto bytes = Bytes().I(77).Get();
  ByteReader in(bytes);
  // kNoChild gives tag 0, while offset 0 reads the 77 stored there.
  EXPECT_EQ(ReadNodeTag(in, kNoChild), 0);
  EXPECT_EQ(ReadNodeTag(in, 0), 77);
}

namespace {

class RandomTrees {
 public:
  explicit RandomTrees(uint32_t seed, Tables& t) : rng_(seed), t_(t) {}

  std::unique_ptr<Node> Make(int depth) {
    // At depth 0 only kinds 0 to 8, which have no children, can be picked, so Make(5) stops within
    // six levels.
    const int kind = Pick(depth > 0 ? 16 : 9);
    switch (kind) {
      case 0: return Leaf10();
      case 1: {
        auto p = std::make_unique<Node815>();
        p->field = Pick(100);
        p->indices = {Pick(10), Pick(10)};
        return p;
      }
      case 2: case 3: case 4: case 5: {
        std::unique_ptr<IndexedPrimitive> p;
        if (kind == 2) p = std::make_unique<Node81B>();
        if (kind == 3) p = std::make_unique<Node81C>();
        if (kind == 4) p = std::make_unique<Node81D>();
        if (kind == 5) p = std::make_unique<Node81E>();
        p->field = Pick(100);
        // n runs from 0 to 4, and every list gets n values from -500 to 499.
        const int n = Pick(5);
        for (int i = 0; i < n; ++i) p->indices.push_back(Pick(10));
        for (auto& list : p->lists) {
          for (int i = 0; i < n; ++i) list.push_back(Pick(1000) - 500);
        }
        return p;
      }
      case 6: case 7: case 8: {
        std::unique_ptr<Node> p;
        if (kind == 6) p = std::make_unique<Node81F>();
        if (kind == 7) p = std::make_unique<Node820>();
        if (kind == 8) p = std::make_unique<Node821>();
        static_cast<TexturedPolygon&>(*p).colour = static_cast<uint32_t>(rng_());
        auto& tp = static_cast<TexturedPolygon&>(*p);
        const int n = 3 + Pick(3);
        for (int i = 0; i < n; ++i) {
          // Coordinates are multiples of 1/64 from -3 to about 3.23, which floats hold exactly.
          // The last field takes a full random 32-bit value.
          tp.vertices.push_back({Pick(10), -1, Pick(400) / 64.0 - 3, Pick(400) / 64.0 - 3,
                                 static_cast<uint32_t>(rng_())});
        }
        return p;
      }
      case 9: {
        auto list = std::make_unique<Node4>();
        for (int i = 1 + Pick(3); i > 0; --i) list->Add(Make(depth - 1));
        return list;
      }
      case 10: {
        static const char* names[] = {"wall", "grass", "0", "tree01"};
        auto n5 = std::make_unique<Node5>();
        n5->mode = std::array{Node5::Mode::Name, Node5::Mode::DisplayClass,
                              Node5::Mode::NameAndDisplayClass}[static_cast<size_t>(Pick(3))];
        n5->name = names[Pick(4)];
        // The name is added to the tables' string list, and the returned id is stored with the
        // node.
        n5->stringId = t_.strings.Add(n5->name);
        n5->displayClass = Pick(21);
        // Three times in four the texture record gets a child.
        if (Pick(4) > 0) n5->SetLink(0, Make(depth - 1));
        return n5;
      }
      case 11: {
        auto n11 = std::make_unique<Node11>();
        n11->fields[0] = Pick(9);
        n11->fields[2] = -Pick(9);
        for (int i = Pick(4); i > 0; --i) {
          if (Pick(3) == 0) {
            // One entry in three has no child.
            n11->Add(0.0f, nullptr);
          } else {
            n11->Add(static_cast<float>(Pick(100)) / 8, Make(depth - 1));
          }
        }
        return n11;
      }
      default: {
        std::unique_ptr<PlaneNode> d;
        if (kind == 12) d = std::make_unique<Node6>();
        if (kind == 13) d = std::make_unique<Node8>();
        if (kind == 14) d = std::make_unique<Node9>();
        if (kind == 15) d = std::make_unique<NodeB>();
        // The plane is 0 to 4, within the five planes, and each link is filled two times in three.
        d->plane = Pick(5);
        for (size_t i = 0; i < d->Links().size(); ++i) {
          if (Pick(3) > 0) d->SetLink(i, Make(depth - 1));
        }
        return d;
      }
    }
  }

 private:
  // Reduces the generator's 32-bit output modulo n, giving 0 to n - 1.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  std::unique_ptr<Node> Leaf10() {
    auto n = std::make_unique<Node10>();
    for (int i = Pick(4); i > 0; --i) n->Add(Pick(100) - 50);
    return n;
  }
  std::mt19937 rng_;
  Tables& t_;
};

// Maps each record's offset to its node, recursing through every non-empty link; it is only used
// on shallow random trees.
void CollectRecords(const Node& node, std::map<int32_t, const Node*>& byOffset) {
  byOffset[node.RecordOffset()] = &node;
  for (const auto& link : node.Links()) {
    if (link) CollectRecords(*link, byOffset);
  }
}

}  // namespace

TEST(NodeRecords, RandomTreesTileTheirBytesAndReadBackUnchanged) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    Tables t;
    RandomTrees trees(seed, t);
    const auto root = trees.Make(5);
    const auto prim = WritePrim(*root, t);
    // The payload holds the root word plus the size of every record.
    ASSERT_EQ(static_cast<int64_t>(prim.size()), 4 + root->TotalSize()) << "seed " << seed;

    const auto back = ReadPrim(prim, t);
    EXPECT_EQ(back->TotalSize(), root->TotalSize()) << "seed " << seed;
    // Rewriting the tree that was read back must give the same bytes.
    EXPECT_EQ(WritePrim(*back, t), prim) << "seed " << seed;

    // Every record spans exactly its own size, up to the next record.
    std::map<int32_t, const Node*> byOffset;
    CollectRecords(*back, byOffset);
    int32_t expectedStart = 4;
    // The map orders records by offset, so each record must start where the one before it ended,
    // leaving no gap or overlap.
    for (const auto& [offset, node] : byOffset) {
      EXPECT_EQ(offset, expectedStart) << "seed " << seed << " tag " << node->Tag();
      expectedStart = offset + static_cast<int32_t>(node->OwnSize());
    }
    EXPECT_EQ(expectedStart, static_cast<int32_t>(prim.size())) << "seed " << seed;
    // Children are written first, so the root word names the last record.
    EXPECT_EQ(byOffset.rbegin()->first, Int32At(prim, 0)) << "the root is the last record";
  }
}

TEST(NodeRecords, ReadingMalformedBytesFailsCleanly) {
  Tables t;
  struct Case {
    const char* what;
    std::vector<uint8_t> prim;
  };
  // In "list naming itself" the root at 4 is a list of one whose link is 4 again. In "two links to
  // one record" the list at 16 links the Node10 at 4 twice.
  const Case cases[] = {
      {"root offset past the end", Bytes().I(40).I(16).I(0).Get()},
      {"root offset inside the root word", Bytes().I(0).I(16).I(0).Get()},
      {"child offset past the end", Bytes().I(4).I(4).I(1).I(400).Get()},
      {"negative child offset", Bytes().I(4).I(4).I(1).I(-8).Get()},
      {"list naming itself", Bytes().I(4).I(4).I(1).I(4).Get()},
      {"two links to one record", Bytes().I(16).I(16).I(0).I(0).I(4).I(2).I(4).I(4).Get()},
      {"cycle through two records", Bytes().I(4).I(4).I(1).I(16).I(6).I(0).I(4).Get()},
      {"list count past the end", Bytes().I(4).I(4).I(1000000).I(4).Get()},
      {"negative count", Bytes().I(4).I(0x10).I(-1).Get()},
      {"polygon count past the end", Bytes().I(4).I(0x81F).I(0).I(0).I(0x7FFFFFFF).Get()},
      {"texture record of unknown mode", Bytes().I(4).I(5).I(0).I(2).I(0).Get()},
      {"plane index past the table", Bytes().I(4).I(6).I(5).I(0).Get()},
      {"vertex index past the table", Bytes().I(4).I(0x81B).I(0).I(1).I(10).Get()},
      {"record cut short", Bytes().I(4).I(9).I(0).I(-1).Get()},
      {"unknown root tag", Bytes().I(4).I(0x999).Get()},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(ReadPrim(c.prim, t), MalformedFile) << c.what;
  }
}

TEST(NodeRecords, ReadingTreatsNoChildValuesAsTheirClassWritesThem) {
  Tables t;
  // A list whose second link names an unknown tag: that link is left out.
  const auto list = ReadPrim(Bytes().I(16).I(0x10).I(0).I(0x7777).I(4).I(2).I(4).I(12).Get(), t);
  EXPECT_EQ(list->EntryCount(), 1);
  // Node5 and Node6 write 0 for no child; Node9 writes -1.
  const auto five = ReadPrim(Bytes().I(4).I(5).I(0).I(4).I(2).Get(), t);
  EXPECT_EQ(five->Link(0), nullptr);
  EXPECT_EQ(static_cast<Node5&>(*five).displayClass, 2);
  const auto six = ReadPrim(Bytes().I(4).I(6).I(1).I(0).Get(), t);
  EXPECT_EQ(six->Link(0), nullptr);
  // The Node9 at 16 has plane 4 and links -1, 4 and -1; the 0 at 12 is reached by no link.
  const auto nine = ReadPrim(Bytes().I(16).I(0x10).I(0).I(0).I(9).I(4).I(-1).I(4).I(-1).Get(), t);
  EXPECT_EQ(nine->Link(0), nullptr);
  ASSERT_NE(nine->Link(1), nullptr);
  EXPECT_EQ(nine->Link(1)->Tag(), 0x10);
}

TEST(NodeRecords, DeepChainsAreWrittenSizedAndFreedWithoutRecursion) {
  Tables t;
  std::unique_ptr<Node> chain = std::make_unique<Node10>();
  // Each Node9 holds the chain so far in link 2. 200000 records of 20 bytes above one Node10 of 8
  // bytes give 4000008 bytes.
  constexpr int kDepth = 200000;
  for (int i = 0; i < kDepth; ++i) {
    auto link = std::make_unique<Node9>();
    link->SetLink(2, std::move(chain));
    chain = std::move(link);
  }
  EXPECT_EQ(chain->TotalSize(), 8 + 20LL * kDepth);
  const auto prim = WritePrim(*chain, t);
  EXPECT_EQ(static_cast<int64_t>(prim.size()), 4 + chain->TotalSize());
  EXPECT_EQ(ReadPrim(prim, t)->TotalSize(), chain->TotalSize());
}

// The repeated "b" reuses its first id, 0, while "a", met second, gets 2.
TEST(NodeRecords, ResolveStringsRegistersNamesInDepthFirstOrder) {
  Node4 list;
  for (const char* name : {"b", "a", "b"}) {
    auto n5 = std::make_unique<Node5>();
    n5->name = name;
    list.Add(std::move(n5));
  }
  GStringList strings;
  list.ResolveStrings(strings);
  EXPECT_EQ(static_cast<Node5*>(list.Link(0))->stringId, 0);
  EXPECT_EQ(static_cast<Node5*>(list.Link(1))->stringId, 2);
  EXPECT_EQ(static_cast<Node5*>(list.Link(2))->stringId, 0);
}
