// The fast BSP builder must write exactly the bytes of the plain one.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>

#include "ase_reader.h"
#include "binary_io.h"
#include "bsp.h"
#include "conversion.h"
#include "input_file.h"
#include "meshes.h"
#include "node_tree.h"
#include "plain_files.h"
#include "task_pool.h"
#include "temp_folder.h"
#include "threedo_file.h"

using namespace trivex;

namespace {

// Runs the whole conversion on ASE text held in memory and returns the written 3DO bytes. It uses
// the reference builder when asked, and otherwise the fast builder on the given pool. A run that
// leaves no records gives an empty vector.
std::vector<uint8_t> Convert3DO(const std::string& ase, bool reference, TaskPool* pool) {
  Conversion c;
  c.referenceBuild = reference;
  c.pool = pool;
  Convert(std::span(reinterpret_cast<const uint8_t*>(ase.data()), ase.size()), c);
  if (c.records.Empty()) return {};
  MemorySink sink;
  WriteThreeDo(sink, c.vertices, c.planes, c.strings, c.records, c.collisions);
  return sink.Bytes();
}

// A named generator: the mesh is made only when make is called, so the corpus itself holds no
// meshes.
struct Input {
  std::string name;
  std::function<Project()> make;
};

// Builds 350 inputs: 160 soups, 60 nearly coplanar sets, 60 soups with volumes, 20 boxes, 10
// spheres, 12 grids, 20 soups with degenerate triangles and 8 larger objects.
std::vector<Input> Corpus() {
  std::vector<Input> corpus;
  for (uint32_t seed = 0; seed < 160; ++seed) {
    // Face counts cycle from 8 to 64 in steps of 7; seed 10 gives 8 + 1 * 7 = 15.
    const int faces = 8 + static_cast<int>(seed % 9) * 7;
    // The lambda captures faces and seed by value, so each entry keeps its own pair after the loop
    // moves on.
    corpus.push_back({"soup " + std::to_string(seed), [=] { return meshes::TriangleSoup(faces, seed); }});
  }
  for (uint32_t seed = 0; seed < 60; ++seed) {
    const int faces = 10 + static_cast<int>(seed % 6) * 12;
    corpus.push_back({"nearly coplanar " + std::to_string(seed), [=] { return meshes::NearlyCoplanar(faces, seed); }});
  }
  for (uint32_t seed = 0; seed < 60; ++seed) {
    corpus.push_back({"soup with volumes " + std::to_string(seed), [=] {
                        // Seeds start at 1000 so these soups differ from the plain ones above;
                        // they have 12 to 36 faces.
                        Project p = meshes::TriangleSoup(12 + static_cast<int>(seed % 5) * 6, 1000 + seed);
                        meshes::AddCollisionVolumes(p, 3, 1 + static_cast<int>(seed % 4));
                        return p;
                      }});
  }
  for (int faces : {12, 20, 32, 48, 64, 104, 160, 224, 300, 432}) {
    corpus.push_back({"box " + std::to_string(faces), [=] { return meshes::ClosedBox(faces); }});
    corpus.push_back({"box with volume " + std::to_string(faces), [=] {
                        Project p = meshes::ClosedBox(faces);
                        meshes::AddCollisionVolumes(p, 5, 4);
                        return p;
                      }});
  }
  for (int faces : {16, 40, 60, 96, 126, 160, 200, 288, 400, 640}) {
    corpus.push_back({"sphere " + std::to_string(faces), [=] { return meshes::Sphere(faces); }});
  }
  for (int faces : {8, 18, 32, 50, 72, 98, 128, 200, 288, 392, 512, 800}) {
    corpus.push_back({"grid " + std::to_string(faces), [=] { return meshes::TerrainGrid(faces); }});
  }
  for (uint32_t seed = 0; seed < 20; ++seed) {
    corpus.push_back({"soup with degenerate triangles " + std::to_string(seed), [=] {
                        // Seeds start at 2000 for the same reason; soups of 10 to 70 faces get 3
                        // to 15 degenerate triangles added.
                        Project p = meshes::TriangleSoup(10 + static_cast<int>(seed % 5) * 15, 2000 + seed);
                        meshes::AddDegenerateTriangles(p, 3 + static_cast<int>(seed % 4) * 4, seed);
                        return p;
                      }});
  }
  // Big enough for the bounding hierarchy and the threads to take part.
  corpus.push_back({"grid with degenerate triangles", [] {
                      Project p = meshes::TerrainGrid(600);
                      meshes::AddDegenerateTriangles(p, 40, 9);
                      return p;
                    }});
  corpus.push_back({"sphere 900", [] { return meshes::Sphere(900); }});
  corpus.push_back({"soup 700", [] { return meshes::TriangleSoup(700, 77); }});
  corpus.push_back({"nearly coplanar 900", [] { return meshes::NearlyCoplanar(900, 5); }});
  corpus.push_back({"grid 2000", [] { return meshes::TerrainGrid(2000); }});
  for (int faces : {200, 600, 1200}) {
    corpus.push_back({"terraces " + std::to_string(faces), [=] { return meshes::Terraces(faces); }});
  }
  return corpus;
}

}  // namespace

// Each input is converted three times from the same ASE text: by the reference builder with no
// pool, then by the fast builder on a pool made with 0 and on one made with 3.
TEST(FastBuilder, WritesTheReferenceBytesOnGeneratedObjects) {
  TaskPool single(0), several(3);
  int compared = 0;
  for (const Input& input : Corpus()) {
    const std::string ase = meshes::AseText(input.make());
    const auto reference = Convert3DO(ase, true, nullptr);
    // ASSERT ends the whole test at the first input whose reference writes nothing, since
    // comparing against empty bytes would prove nothing.
    ASSERT_FALSE(reference.empty()) << input.name;
    EXPECT_EQ(Convert3DO(ase, false, &single), reference) << input.name << " on one thread";
    EXPECT_EQ(Convert3DO(ase, false, &several), reference) << input.name << " on four threads";
    ++compared;
  }
  // Corpus yields 350 inputs, so fewer than 300 comparisons means inputs were lost.
  EXPECT_GE(compared, 300);
}

namespace {

// The 3DO records of a tree built straight from polygons.
std::vector<uint8_t> TreeBytes(PolyList polys, bool fast, TaskPool& pool) {
  // Builds straight from a polygon list with default limits and skips ASE reading, so both
  // builders get identical input. Create3DO may return null, which gives empty bytes.
  auto root = std::make_unique<BSPNode>();
  root->polys = std::move(polys);
  BuildStats stats;
  if (fast) {
    BuildFast(*root, BuildLimits{}, stats, pool);
  } else {
    Build(*root, BuildLimits{}, stats);
  }
  ZertexList vertices, planes;
  GStringList strings;
  Cupboard cupboard;
  const auto tree = Create3DO(std::move(root), {vertices, planes, strings, cupboard});
  if (!tree) return {};
  MemorySink sink;
  // With no collision volumes, only the tree and the vertex, plane and string tables reach the
  // bytes.
  WriteThreeDo(sink, vertices, planes, strings, *tree, Collisions{});
  return sink.Bytes();
}

Poly Corners(std::initializer_list<std::array<float, 3>> corners) {
  Poly p;
  for (const auto& c : corners) p.points.push_back({c[0], c[1], c[2]});
  return p;
}

}  // namespace

TEST(FastBuilder, BuildsThePlainTreeFromPolygonsNoFaceMakes) {
  // Polygons with more corners than a leaf classifies at once, on a line
  // across the default plane, and sharing planes either way, among a grid
  // and loose triangles: fewer than are counted pair by pair, and more.
  // (Polygons with fewer than three corners get the plane 0, 0, 0, 0, which
  // takes every node they reach; the bounding-box test checks their counts.)
  auto make = [](int grid, int loose) {
    PolyList list;
    for (int i = 0; i < grid; ++i) {
      for (int j = 0; j < grid; ++j) {
        // Each cell is a tilted triangle whose height is (i * 7 + j * 3) % 5 times 0.3; cell (1,
        // 0) sits at 0.6 and cell (1, 1) at 0.
        const float x = 2.0f * i, y = 2.0f * j, z = 0.3f * static_cast<float>((i * 7 + j * 3) % 5);
        list.push_back(Corners({{x, y, z}, {x, y + 2, z + 0.1f}, {x + 2, y + 2, z}}));
      }
    }
    // Seeded from the grid and loose counts, so each size gets its own fixed scatter; 2 and 4 give
    // seed 66.
    std::mt19937 rng(static_cast<uint32_t>(grid * 31 + loose));
    std::uniform_real_distribution<float> place(-6, 14), size(-3, 3);
    for (int k = 0; k < loose; ++k) {
      // Heights are scaled by 0.2, which keeps loose triangles between -1.2 and 2.8, near the
      // grid.
      const float x = place(rng), y = place(rng), z = place(rng) * 0.2f;
      list.push_back(Corners({{x, y, z}, {x + size(rng), y + size(rng), z + size(rng)}, {x + size(rng), y, z}}));
    }
    list.push_back(Corners({{0, 0, -1}, {1, 0, 0}, {2, 0, 1}}));
    list.push_back(Corners({{0, 3, 1}, {1, 3, 1}, {2, 3, 1}}));
    list.push_back(Corners({{0, 0, 0.3f}, {1, 0, 0.3f}, {0, 1, 0.3f}}));
    // Holds the previous triangle's corners in reverse order, so the two share a plane facing
    // opposite ways.
    list.push_back(Corners({{0, 1, 0.3f}, {1, 0, 0.3f}, {0, 0, 0.3f}}));
    Poly round;
    // Places 70 corners on a circle of radius 5 around (4, 4) at height 0.2.
    for (int k = 0; k < 70; ++k) {
      const float a = static_cast<float>(2 * M_PI * k / 70);
      round.points.push_back({4 + 5 * std::cos(a), 4 + 5 * std::sin(a), 0.2f});
    }
    list.push_back(round);
    return list;
  };
  TaskPool single(0), several(3);
  // These sizes give 13, 20, 61 and 146 polygons: the grid count squared, plus the loose
  // triangles, plus the five fixed polygons.
  for (const auto& [grid, loose] : {std::pair{2, 4}, std::pair{3, 6}, std::pair{6, 20}, std::pair{9, 60}}) {
    const PolyList polys = make(grid, loose);
    // The plain Build does not use the pool argument.
    const auto reference = TreeBytes(polys, false, single);
    ASSERT_FALSE(reference.empty());
    EXPECT_EQ(TreeBytes(polys, true, single), reference) << grid << "x" << grid << " grid, one thread";
    EXPECT_EQ(TreeBytes(polys, true, several), reference) << grid << "x" << grid << " grid, four threads";
  }
}

TEST(FastBuilder, CountsEveryPolygonAsThePairwiseComparisonDoes) {
  TaskPool pool(2);
  const std::vector<Input> inputs = {
      {"terraces", [] { return meshes::Terraces(1500); }},
      {"grid", [] { return meshes::TerrainGrid(1200); }},
      {"soup", [] { return meshes::TriangleSoup(900, 3); }},
      {"nearly coplanar", [] { return meshes::NearlyCoplanar(1000, 9); }},
      {"sphere", [] { return meshes::Sphere(800); }},
  };
  for (const Input& input : inputs) {
    const std::string ase = meshes::AseText(input.make());
    Conversion c;
    // Only reads the ASE into polygons without building, so both counters start from the same
    // list.
    ReadAseFile(std::span(reinterpret_cast<const uint8_t*>(ase.data()), ase.size()), c);
    BSPNode plain, fast;
    plain.polys = c.polys;
    fast.polys = c.polys;
    CountSides(plain);
    CountSidesFast(fast, pool);
    // Relies on both counters keeping the polygon order, and compares each polygon's counters
    // element by element.
    for (size_t i = 0; i < plain.polys.size(); ++i) {
      ASSERT_TRUE(std::equal(std::begin(plain.polys[i].counters), std::end(plain.polys[i].counters),
                             std::begin(fast.polys[i].counters)))
          << input.name << " polygon " << i;
    }
  }
}

TEST(FastBuilder, ConvertingFromTheFileGivesBackItsTextAsReadAndWritesTheSameBytes) {
  // Several MiB, so that the text read so far is given back more than once
  // while the rest is read.
  const std::string ase = meshes::AseText(meshes::ClosedBox(24000));
  // 6 << 20 is 6291456 bytes.
  ASSERT_GT(ase.size(), size_t{6} << 20);
  TempFolder dir;
  const std::string path = dir.File("large.ase");
  Put(path, ase);
  InputBytes bytes;
  std::string error;
  ASSERT_TRUE(ReadInputFile(path, bytes, error)) << error;
  // The path is removed before converting, so the conversion cannot reopen the file by name.
  std::filesystem::remove(path);

  Conversion fromFile;
  Convert(std::move(bytes), fromFile);
  ASSERT_FALSE(fromFile.records.Empty());
  MemorySink sink;
  WriteThreeDo(sink, fromFile.vertices, fromFile.planes, fromFile.strings, fromFile.records, fromFile.collisions);
  TaskPool single(0);
  // Must match the fast build, on one thread, of the same text held in memory.
  EXPECT_EQ(sink.Bytes(), Convert3DO(ase, false, &single));
}
