// Pick names of the 3D view's selection mode. Each kind of object has a
// range of its own, so a model with 10,000 or more vertices, lines or
// polygons never gives two objects the same name. Name 0 belongs to no
// object: whatever is drawn before any name is loaded picks nothing.
#pragma once

#include <cstdint>

namespace view {

enum class PickKind { None, Vertex, Line, Polygon, Other };

constexpr uint32_t PickIndexBits = 28;
constexpr uint32_t MaxPickIndex = (uint32_t{1} << PickIndexBits) - 1;

constexpr uint32_t PickName(PickKind kind, uint32_t index) {
  return (static_cast<uint32_t>(kind) << PickIndexBits) | (index & MaxPickIndex);
}
// Axis, grid, visualization lines and the origin marker.
constexpr uint32_t NonObjectPickName = PickName(PickKind::Other, 0);

// The name an object of that kind and index is drawn with; objects past the
// range (never met in practice) are drawn as non-objects rather than under
// another object's name.
constexpr uint32_t ObjectPickName(PickKind kind, int index) {
  return index >= 0 && static_cast<uint32_t>(index) <= MaxPickIndex
             ? PickName(kind, static_cast<uint32_t>(index))
             : NonObjectPickName;
}

struct PickTarget {
  PickKind Kind = PickKind::None;
  int Index = 0;
};

constexpr PickTarget DecodePickName(uint32_t name) {
  const uint32_t kind = name >> PickIndexBits;
  if (kind > static_cast<uint32_t>(PickKind::Other)) return {};
  return {static_cast<PickKind>(kind), static_cast<int>(name & MaxPickIndex)};
}

}  // namespace view
