// The fast BSP builder must write exactly the bytes of the plain one.
#include <gtest/gtest.h>

#include <functional>

#include "ase_reader.h"
#include "binary_io.h"
#include "bsp.h"
#include "conversion.h"
#include "meshes.h"
#include "task_pool.h"
#include "threedo_file.h"

using namespace trivex;

namespace {

std::vector<uint8_t> Convert3DO(const std::string& ase, bool reference, TaskPool* pool) {
  Conversion c;
  c.referenceBuild = reference;
  c.pool = pool;
  Convert(std::span(reinterpret_cast<const uint8_t*>(ase.data()), ase.size()), c);
  if (!c.root) return {};
  MemorySink sink;
  WriteThreeDo(sink, c.vertices, c.planes, c.strings, *c.root, c.collisions);
  return sink.Bytes();
}

struct Input {
  std::string name;
  std::function<Project()> make;
};

std::vector<Input> Corpus() {
  std::vector<Input> corpus;
  for (uint32_t seed = 0; seed < 160; ++seed) {
    const int faces = 8 + static_cast<int>(seed % 9) * 7;
    corpus.push_back({"soup " + std::to_string(seed), [=] { return meshes::TriangleSoup(faces, seed); }});
  }
  for (uint32_t seed = 0; seed < 60; ++seed) {
    const int faces = 10 + static_cast<int>(seed % 6) * 12;
    corpus.push_back({"nearly coplanar " + std::to_string(seed), [=] { return meshes::NearlyCoplanar(faces, seed); }});
  }
  for (uint32_t seed = 0; seed < 60; ++seed) {
    corpus.push_back({"soup with volumes " + std::to_string(seed), [=] {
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
  // Big enough for the bounding hierarchy and the threads to take part.
  corpus.push_back({"soup 700", [] { return meshes::TriangleSoup(700, 77); }});
  corpus.push_back({"nearly coplanar 900", [] { return meshes::NearlyCoplanar(900, 5); }});
  corpus.push_back({"grid 2000", [] { return meshes::TerrainGrid(2000); }});
  for (int faces : {200, 600, 1200}) {
    corpus.push_back({"terraces " + std::to_string(faces), [=] { return meshes::Terraces(faces); }});
  }
  return corpus;
}

}  // namespace

TEST(FastBuilder, WritesTheReferenceBytesOnGeneratedObjects) {
  TaskPool single(0), several(3);
  int compared = 0;
  for (const Input& input : Corpus()) {
    const std::string ase = meshes::AseText(input.make());
    const auto reference = Convert3DO(ase, true, nullptr);
    ASSERT_FALSE(reference.empty()) << input.name;
    EXPECT_EQ(Convert3DO(ase, false, &single), reference) << input.name << " on one thread";
    EXPECT_EQ(Convert3DO(ase, false, &several), reference) << input.name << " on four threads";
    ++compared;
  }
  EXPECT_GE(compared, 300);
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
    ReadAseFile(std::span(reinterpret_cast<const uint8_t*>(ase.data()), ase.size()), c);
    BSPNode plain, fast;
    plain.polys = c.polys;
    fast.polys = c.polys;
    CountSides(plain);
    CountSidesFast(fast, pool);
    for (size_t i = 0; i < plain.polys.size(); ++i) {
      ASSERT_TRUE(std::equal(std::begin(plain.polys[i].counters), std::end(plain.polys[i].counters),
                             std::begin(fast.polys[i].counters)))
          << input.name << " polygon " << i;
    }
  }
}
