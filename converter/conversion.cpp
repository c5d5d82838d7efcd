/*
 * Runs one conversion. Read parses the ASE bytes into polygons and collision volumes. BuildTree
 * then gives the polygons to the plain or the threaded BSP builder, turns the result into node
 * records and table entries, appends the collision planes, and refuses any table value that is not
 * finite. The CheckFinite functions reject non-finite input coordinates with a ConversionError
 * carrying kExitBadNumber. Both Convert overloads share these steps; the InputBytes overload
 * releases input as it is read and trims the heap before the records are made.
 */
#include "conversion.h"

#include <malloc.h>

#include <cmath>

#include "ase_reader.h"
#include "errors.h"
#include "node_tree.h"
#include "task_pool.h"

namespace trivex {

// The order of these entries is the order in which the figures are printed.
std::vector<std::pair<std::string, int64_t>> ConversionStats::Lines() const {
  return {
      {"faces read", faces},
      {"polygons", polygons},
      {"polygons after splitting", polygonsAfterSplitting},
      {"BSP nodes", bsp.nodes},
      {"BSP depth", bsp.depth},
      {"splits", bsp.splits},
      {"stalled nodes", bsp.stalls},
      {"node records", nodeRecords},
      {"vertices", vertices},
      {"planes", planes},
      {"strings", strings},
      {"collision volumes", volumes},
      {"3DO bytes", fileBytes},
  };
}

namespace {

bool Finite(std::initializer_list<float> values) {
  for (float v : values) {
    if (!std::isfinite(v)) return false;
  }
  return true;
}

std::string Position(size_t object, size_t face) {
  return "face " + std::to_string(face) + " of object " + std::to_string(object) + " (counted from 0)";
}

}  // namespace

// A face whose corners do not all resolve to vertices is skipped, not refused. For every other
// face, the corner coordinates are checked before the texture coordinates, so the first fault
// found decides the message.
void CheckFiniteObject(const GeomObject& object, size_t o) {
  for (size_t i = 0; i < object.Faces().size(); ++i) {
    const Face& f = object.Faces()[i];
    const Vertex* corners[3] = {object.VertexAt(f.a), object.VertexAt(f.b), object.VertexAt(f.c)};
    if (!corners[0] || !corners[1] || !corners[2]) continue;  // not usable, never converted
    for (const Vertex* v : corners) {
      if (!Finite({v->x, v->y, v->z})) {
        throw ConversionError(kExitBadNumber, Position(o, i) + " has a corner coordinate that is not a finite number");
      }
    }
    if (!Finite({f.ua, f.va, f.ub, f.vb, f.uc, f.vc})) {
      throw ConversionError(kExitBadNumber, Position(o, i) + " has a texture coordinate that is not a finite number");
    }
  }
}

void CheckFinitePlanes(const Collisions& collisions) {
  const auto& volumes = collisions.Volumes();
  for (size_t v = 0; v < volumes.size(); ++v) {
    for (size_t p = 0; p < volumes[v]->planes.size(); ++p) {
      const VolumePlane& plane = volumes[v]->planes[p];
      if (!Finite({plane.a, plane.b, plane.c, plane.d})) {
        throw ConversionError(kExitBadNumber, "plane " + std::to_string(p) + " of collision volume " +
                                                  std::to_string(v) +
                                                  " (counted from 0) is not made of finite numbers");
      }
    }
  }
}

void CheckFiniteInput(const Conversion& conversion) {
  const auto& objects = conversion.scene.objects;
  for (size_t o = 0; o < objects.size(); ++o) CheckFiniteObject(objects[o], o);
  CheckFinitePlanes(conversion.collisions);
}

namespace {

// Runs on the filled tables, where finite input can still yield an infinite double in a derived
// entry; the message gives that entry's own index.
void CheckFiniteTable(const ZertexList& table, const char* what) {
  for (const Zertex& z : table.Entries()) {
    for (double v : z.value) {
      if (!std::isfinite(v)) {
        throw ConversionError(kExitBadNumber, std::string(what) + " " + std::to_string(z.index) +
                                                  " is not a finite number: the coordinates are too large");
      }
    }
  }
}

}  // namespace

namespace {

void Read(std::span<const uint8_t> ase, Conversion& c, const std::function<void(size_t)>& read = {}) {
  // Reset before reading, so that faces met before any DISPLAY_CLASS line get the default class
  // even if this Conversion was used before.
  c.currentDisplayClass = kDefaultDisplayClass;
  ReadAsePolygons(ase, c, read);
  // Counted right after reading, before BuildTree moves the polygons away.
  c.stats.polygons = static_cast<int64_t>(c.polys.size());
  c.stats.volumes = c.collisions.Count();
}

// giveBack: the conversion is the run's only work, and what the builder's
// threads freed, which stays in heaps of their own, is given back to the
// system before the records are made; where inputs split heavily this lowers
// the run's peak by a sixth. Trimming a heap that holds much freed room costs
// time, so a process that converts many times does better without it.
void BuildTree(Conversion& c, bool giveBack) {
  auto root = std::make_unique<BSPNode>();
  // The builder owns the polygons from here on; c.polys is reset so that the moved-from list is
  // left empty.
  root->polys = std::move(c.polys);
  c.polys = PolyList();
  if (c.referenceBuild) {
    Build(*root, c.limits, c.stats.bsp);
  } else {
    BuildFast(*root, c.limits, c.stats.bsp, c.pool ? *c.pool : TaskPool::Shared());
  }
  c.noSplitter = c.stats.bsp.noSplitter;
  const MemoryGauge* memory = c.limits.memory;
  // When a memory gauge is set, it is checked after the BSP build and again after the records are
  // written.
  if (memory) memory->CheckNow();
  if (giveBack) malloc_trim(0);

  c.cupboard.StripBitmapNames();
  c.records = WriteRecords(std::move(root), NodeTables{c.vertices, c.planes, c.strings, c.cupboard}, memory);
  if (memory) memory->CheckNow();
  // Collision planes are added only after WriteRecords has filled the plane table, so their
  // indexes follow the node tree's.
  if (c.collisions.Count() > 0) c.collisions.RegisterPlanes(c.planes);
  CheckFiniteTable(c.vertices, "vertex");
  CheckFiniteTable(c.planes, "plane");
  c.stats.nodeRecords = c.records.records;
  c.stats.polygonsAfterSplitting = c.records.polygons;
  c.stats.vertices = c.vertices.Count();
  c.stats.planes = c.planes.Count();
  c.stats.strings = c.strings.Count();
}

}  // namespace

void Convert(std::span<const uint8_t> ase, Conversion& c) {
  Read(ase, c);
  BuildTree(c, false);
}

void Convert(InputBytes&& ase, Conversion& c) {
  // The text read so far is given back while the polygons grow.
  Read(ase.Span(), c, [&ase](size_t read) { ase.Release(read); });
  // Drops any input bytes still held before the BSP build starts.
  ase = InputBytes();
  BuildTree(c, true);
}

}  // namespace trivex
