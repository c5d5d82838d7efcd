/*
 * Checks a project before a geometry export writes it, stopping at the first problem and leaving a
 * message that names it in refusal. Vertex coordinates are always checked first, since any written
 * line or polygon reaches them. Lines, then polygons, are checked only when their GeometryToWrite
 * flag is set. Objects are named by their index, as in "polygon 4".
 */
#include "geometrycheck.h"

#include <cmath>

#include "numtext.h"

namespace {

// A polygon's loop: at least two corners and the closing repeat.
constexpr int MinPolygonEntries = 3;

std::string Numbered(const char* kind, int index) { return std::string(kind) + " " + FormatInt(index); }

bool IndicesExist(const Project& p, const ObjectData& o, const std::string& name, std::string& refusal) {
  for (const int32_t idx : o.VertexIdx) {
    // Any index below zero or at or past VertexCount fails, so with no vertices every index fails.
    if (idx < 0 || idx >= p.VertexCount()) {
      refusal = name + " names vertex " + FormatInt(idx) + ", which does not exist";
      return false;
    }
  }
  return true;
}

}  // namespace

bool CheckGeometryToWrite(const Project& p, GeometryToWrite what, std::string& refusal) {
  for (int i = 0; i < p.VertexCount(); ++i) {
    const VertexData& v = p.Vertices[i];
    if (!std::isfinite(v.X) || !std::isfinite(v.Y) || !std::isfinite(v.Z)) {
      refusal = Numbered("vertex", i) + ": a coordinate is not a finite number";
      return false;
    }
  }
  if (what.lines) {
    for (int i = 0; i < p.LineCount(); ++i) {
      const ObjectData& l = p.Lines[i];
      const std::string name = Numbered("line", i);
      if (l.VertexIdx.size() != 2) {
        refusal = name + " does not have two vertices";
        return false;
      }
      if (!IndicesExist(p, l, name, refusal)) return false;
    }
  }
  if (what.polygons) {
    for (int i = 0; i < p.PolygonCount(); ++i) {
      const ObjectData& poly = p.Polygons[i];
      const std::string name = Numbered("polygon", i);
      // Three entries are two corners plus the closing repeat, which is why the message speaks of
      // two corners while the constant is three.
      if (poly.NumVerts() < MinPolygonEntries) {
        refusal = name + " has fewer than two corners";
        return false;
      }
      if (!IndicesExist(p, poly, name, refusal)) return false;
    }
  }
  return true;
}
