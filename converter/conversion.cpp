#include "conversion.h"

#include <cmath>

#include "ase_reader.h"
#include "errors.h"

namespace trivex {

std::vector<std::pair<std::string, int64_t>> ConversionStats::Lines() const {
  return {
      {"faces read", faces},
      {"polygons", polygons},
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

void CheckFiniteInput(const Conversion& conversion) {
  const auto& objects = conversion.scene.objects;
  for (size_t o = 0; o < objects.size(); ++o) {
    const GeomObject& object = objects[o];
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
  const auto& volumes = conversion.collisions.Volumes();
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

void Convert(std::span<const uint8_t> ase, Conversion& conversion) {
  conversion.currentDisplayClass = kDefaultDisplayClass;
  ReadAseFile(ase, conversion);
  conversion.stats.faces = conversion.scene.FaceCount();
  conversion.stats.volumes = conversion.collisions.Count();
  CheckFiniteInput(conversion);
  conversion.cupboard.StripBitmapNames();
  if (conversion.collisions.Count() > 0) conversion.collisions.RegisterPlanes(conversion.planes);
}

}  // namespace trivex
