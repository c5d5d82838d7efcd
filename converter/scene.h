// The scene an ASE file describes: geometric objects with their vertices,
// faces and texture coordinates, and the materials (the cupboard).
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace trivex {

struct Vertex {
  int32_t index = 0;  // as written; faces address vertices by position
  float x = 0, y = 0, z = 0;
};

struct TVertex {
  int32_t index = 0;
  float u = 0, v = 0, w = 0;
};

// Positions in the object's texture-vertex list of corners a, b and c.
struct TFace {
  int32_t index = 0;
  int32_t a = -1, b = -1, c = -1;
};

// Read and kept, never used.
struct Normal {
  int32_t index = 0;
  float x = 1, y = 0, z = 0;
};

struct Face {
  int32_t index = 0;
  int32_t a = -1, b = -1, c = -1;  // positions in the object's vertex list
  int32_t smoothing = 0;
  int32_t mtlId = -1;
  int32_t displayClass = 3;
  float ua = 0, va = 0, ub = 0, vb = 0, uc = 0, vc = 0;
  int32_t materialRef = -1;
  float wireR = 1, wireG = 1, wireB = 1;
};

class GeomObject {
 public:
  void AddVertex(const Vertex& v) { vertices_.push_back(v); }
  void AddFace(const Face& f) { faces_.push_back(f); }
  void AddTVertex(const TVertex& t) { tvertices_.push_back(t); }
  void AddTFace(const TFace& t) { tfaces_.push_back(t); }
  void AddNormal(const Normal& n) { normals_.push_back(n); }
  // The element at that position, or null when there is none.
  const Vertex* VertexAt(int32_t position) const;
  const TVertex* TVertexAt(int32_t position) const;
  // Both act on the faces read so far. Faces are only ever appended, so the
  // last call covers every face an earlier one did: the values are kept with
  // the face count and given to the faces by Settle, which keeps a file of
  // many such lines from costing faces times lines.
  void SetMaterialRef(int32_t number);
  void SetWireColor(float r, float g, float b);
  void Settle();
  // Gives every face the texture coordinates of the texture face at its position.
  void ApplyTexCoords();
  // Empty again, as a new object, keeping the room of the lists.
  void Clear();

  const std::vector<Vertex>& Vertices() const { return vertices_; }
  const std::vector<Face>& Faces() const { return faces_; }
  const std::vector<TVertex>& TVertices() const { return tvertices_; }
  const std::vector<TFace>& TFaces() const { return tfaces_; }
  const std::vector<Normal>& Normals() const { return normals_; }

 private:
  std::vector<Vertex> vertices_;
  std::vector<Face> faces_;
  std::vector<TVertex> tvertices_;
  std::vector<TFace> tfaces_;
  std::vector<Normal> normals_;
  int32_t materialRef_ = -1;
  size_t materialRefFaces_ = 0;
  float wire_[3] = {1, 1, 1};
  size_t wireFaces_ = 0;
};

struct Scene {
  std::vector<GeomObject> objects;
  void Add(GeomObject object) { objects.push_back(std::move(object)); }
  // Settles every object's material reference and wire colour, then its
  // texture coordinates.
  void ApplyTexCoords();
  int64_t FaceCount() const;
};

struct Material {
  int32_t index = -1;  // numbered by order in the file
  int32_t sub = -1;    // -1 for a top-level material
  std::string bitmap;
  float r = 1, g = 1, b = 1;  // the diffuse values in the order read
  void SetBitmap(std::string text) { bitmap = std::move(text); }
  // Keeps the name between the last backslash and the first '.' after it.
  void StripBitmapName();
};

// The material list. Look-ups return the first match, as a linear search would.
class Cupboard {
 public:
  void Add(Material m);
  // The material with exactly that number and sub-material, else the first
  // with that number; null when there is none.
  const Material* Find(int32_t number, int32_t sub) const;
  std::string TextureName(int32_t number, int32_t sub) const;
  void StripBitmapNames();
  const std::vector<Material>& Materials() const { return materials_; }

 private:
  struct PairHash {
    size_t operator()(const std::pair<int32_t, int32_t>& p) const {
      return std::hash<int64_t>()(static_cast<int64_t>(p.first) << 32 ^ static_cast<uint32_t>(p.second));
    }
  };
  std::vector<Material> materials_;
  std::unordered_map<std::pair<int32_t, int32_t>, size_t, PairHash> exact_;
  std::unordered_map<int32_t, size_t> byNumber_;
};

}  // namespace trivex
