// Small builders and views of project records for tests.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "project.h"

// A project holding these vertices and nothing else, shown.
inline Project WithVertices(std::vector<VertexData> vertices) {
  Project p;
  p.Vertices = std::move(vertices);
  p.HasGeometry = p.GeometryShown = !p.Vertices.empty();
  ObjectsReplaced(p);
  return p;
}

inline ObjectData Line(int32_t a, int32_t b) {
  ObjectData o;
  o.ObjectType = ObjectTypeLine;
  o.VertexIdx = {a, b};
  return o;
}

// An untextured polygon; the loop repeats its first corner at the end.
inline ObjectData Polygon(std::vector<int32_t> loop) {
  ObjectData o;
  o.ObjectType = ObjectTypeFlatPolygon;
  o.VertexIdx = std::move(loop);
  o.TextureIdx = NoTexture;
  return o;
}

// A textured polygon on these corners (the loop is closed here), with the
// texture coordinates given.
inline ObjectData PolygonOnTexture(std::vector<int32_t> corners, int32_t texture, std::vector<TexCoordData> coords) {
  ObjectData o;
  o.ObjectType = ObjectTypeTexturedPolygon;
  o.VertexIdx = std::move(corners);
  if (!o.VertexIdx.empty()) o.VertexIdx.push_back(o.VertexIdx.front());
  o.TextureIdx = texture;
  o.TexCoords = std::move(coords);
  return o;
}

// A library entry for a bitmap, with its background colour.
inline TextureData Texture(std::string file, int32_t back = DefaultBackColor) {
  TextureData t;
  t.Filename = std::move(file);
  t.BackColor = back;
  return t;
}

// With every field a project file stores.
inline TextureData Texture(std::string file, int transparent, std::string mask, int repeat, int32_t back) {
  TextureData t = Texture(std::move(file), back);
  t.Transparent = transparent;
  t.MaskFilename = std::move(mask);
  t.RepeatValue = repeat;
  return t;
}

// One triangle textured with the bitmap at `bitmap`: what a conversion needs.
inline void MakeTexturedTriangle(Project& p, const std::string& bitmap) {
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  p.HasGeometry = true;
  p.Polygons = {PolygonOnTexture({0, 1, 2}, 0, {{0, 0}, {1, 0}, {0, 1}})};
  p.Textures = {Texture(bitmap)};
}

// make(0) .. make(count - 1), object i tagged i by its R value, so tests can
// tell which ones are left.
template <typename Make>
std::vector<ObjectData> Tagged(int count, Make make) {
  std::vector<ObjectData> objects;
  for (int i = 0; i < count; ++i) {
    ObjectData o = make(i);
    o.R = static_cast<float>(i);
    objects.push_back(o);
  }
  return objects;
}

inline std::vector<float> Tags(const std::vector<ObjectData>& objects) {
  std::vector<float> tags;
  for (const auto& o : objects) tags.push_back(o.R);
  return tags;
}

inline std::vector<std::vector<int32_t>> Refs(const std::vector<ObjectData>& objects) {
  std::vector<std::vector<int32_t>> refs;
  for (const auto& o : objects) refs.push_back(o.VertexIdx);
  return refs;
}

using Coords = std::vector<std::array<float, 3>>;

inline Coords CoordsOf(const Project& p) {
  Coords c;
  for (const auto& v : p.Vertices) c.push_back({v.X, v.Y, v.Z});
  return c;
}

inline void ExpectNear(const Coords& actual, const Coords& expected, float tolerance = 1e-5f) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(actual[i][k], expected[i][k], tolerance) << "vertex " << i << " axis " << k;
}

// Indices of the vertices whose Selected mark is set.
inline std::vector<int> Marked(const Project& p) {
  std::vector<int> m;
  for (int i = 0; i < p.VertexCount(); ++i)
    if (p.Vertices[i].Selected) m.push_back(i);
  return m;
}

// Texture coordinates as plain pairs, for comparing.
using Mapping = std::vector<std::pair<float, float>>;

inline Mapping Pairs(const std::vector<TexCoordData>& coords) {
  Mapping m;
  for (const TexCoordData& c : coords) m.emplace_back(c.U, c.V);
  return m;
}

inline std::vector<TexCoordData> TexCoordsOf(const Mapping& m) {
  std::vector<TexCoordData> c;
  for (const auto& [u, v] : m) c.push_back({u, v});
  return c;
}

// A height field: columns × rows vertices with varied heights, and the first
// `quads` cells of the grid as quads, row by row.
inline Project QuadGrid(int columns, int rows, int quads) {
  Project p;
  for (int i = 0; i < columns * rows; ++i) {
    p.Vertices.push_back({static_cast<float>(i % columns), static_cast<float>(i / columns),
                          0.25f * static_cast<float>(i * 7 % 13) - 1.1f});
  }
  for (int q = 0; q < quads; ++q) {
    const int a = q / (columns - 1) * columns + q % (columns - 1);
    p.Polygons.push_back(Polygon({a, a + 1, a + 1 + columns, a + columns, a}));
  }
  p.HasGeometry = true;
  return p;
}
