// One conversion: everything a run of trivexc builds, from the ASE bytes to
// the tables and the node tree that make the 3DO file.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bsp.h"
#include "collisions.h"
#include "geometry.h"
#include "input_file.h"
#include "node_tree.h"
#include "nodes.h"
#include "scene.h"
#include "tables.h"

namespace trivex {

// Counts of each stage, printed on request.
struct ConversionStats {
  std::vector<std::pair<std::string, int64_t>> Lines() const;

  int64_t faces = 0;
  int64_t polygons = 0;
  int64_t polygonsAfterSplitting = 0;
  BuildStats bsp;
  int64_t nodeRecords = 0;
  int64_t vertices = 0;
  int64_t planes = 0;
  int64_t strings = 0;
  int64_t volumes = 0;
  int64_t fileBytes = 0;
};

class TaskPool;

// The display class of faces read before any DISPLAY_CLASS line.
constexpr int32_t kDefaultDisplayClass = 3;

struct Conversion {
  Scene scene;
  Cupboard cupboard;
  int32_t currentDisplayClass = kDefaultDisplayClass;
  PolyList polys;  // one triangle per usable face
  BuildLimits limits;
  bool referenceBuild = false;  // the plain builder, for comparing outputs
  TaskPool* pool = nullptr;     // the fast builder's threads; null: the shared pool
  ZertexList vertices;
  ZertexList planes;
  GStringList strings;
  Collisions collisions;
  NodeRecords records;  // empty when the input yields no usable face
  bool noSplitter = false;     // the BSP builder found no polygon at all ("ARSE!")
  ConversionStats stats;
};

// Refuses, with ConversionError, a usable face whose corner coordinates or
// texture coordinates, or a collision plane whose coefficients, are not
// finite: such values would reach the tables.
void CheckFiniteInput(const Conversion& conversion);
// The same for the object at that position of the scene, and for the planes.
void CheckFiniteObject(const GeomObject& object, size_t position);
void CheckFinitePlanes(const Collisions& collisions);

// Reads the ASE bytes and builds the tables and the node tree; collision
// planes are registered behind the tree's. Throws ConversionError.
void Convert(std::span<const uint8_t> ase, Conversion& conversion);
// The same for a run of the program: the bytes are given back as they are
// read, and what the BSP build freed before the records are made.
void Convert(InputBytes&& ase, Conversion& conversion);

}  // namespace trivex
