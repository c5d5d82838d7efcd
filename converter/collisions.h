// Collision volumes: their planes go into the plane table after the node
// tree's, and a second tree of records behind the node tree names them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "binary_io.h"
#include "nodes.h"
#include "tables.h"

namespace trivex {

struct VolumePlane {
  float a = 1, b = 0, c = 0, d = 0;  // a·x + b·y + c·z + d = 0
  int32_t surface = 0;               // passed through unchanged
  int32_t planeIndex = -1;           // set by Register
  void Register(ZertexList& planes);
};

struct Volume {
  std::vector<VolumePlane> planes;
  void RegisterPlanes(ZertexList& planeTable);
};

class Collisions {
 public:
  int32_t Count() const { return static_cast<int32_t>(volumes_.size()); }
  void Add(std::unique_ptr<Volume> volume) { volumes_.push_back(std::move(volume)); }
  const std::vector<std::unique_ptr<Volume>>& Volumes() const { return volumes_; }
  void RegisterPlanes(ZertexList& planes);
  // A Node4 of one Node4 per volume, each of one Node6 per plane whose
  // child is a Node10 holding the surface value.
  std::unique_ptr<Node> BuildTree() const;
  int64_t Size3DO() const;
  // Writes the collision tree at that "PRIM" payload offset; returns the
  // offset of its root record.
  int32_t Write3DO(ByteSink& out, int32_t offset, const ZertexList& vertices,
                   const ZertexList& planes) const;

 private:
  std::vector<std::unique_ptr<Volume>> volumes_;
};

}  // namespace trivex
