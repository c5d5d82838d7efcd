/*
 * Implements the per-object bookkeeping of the scene and the material cupboard. A material
 * reference or wire colour is stored as one value plus the face count at the time of the call, and
 * Settle later stamps it onto that many leading faces. Scene::ApplyTexCoords settles each object
 * before copying texture coordinates from texture faces into faces by position. The cupboard
 * indexes materials both by (number, sub) and by number alone.
 */
#include "scene.h"

#include <algorithm>

namespace trivex {

const Vertex* GeomObject::VertexAt(int32_t position) const {
  if (position < 0 || static_cast<size_t>(position) >= vertices_.size()) return nullptr;
  return &vertices_[static_cast<size_t>(position)];
}

const TVertex* GeomObject::TVertexAt(int32_t position) const {
  if (position < 0 || static_cast<size_t>(position) >= tvertices_.size()) return nullptr;
  return &tvertices_[static_cast<size_t>(position)];
}

void GeomObject::SetMaterialRef(int32_t number) {
  materialRef_ = number;
  materialRefFaces_ = faces_.size();
}

void GeomObject::SetWireColor(float r, float g, float b) {
  wire_[0] = r;
  wire_[1] = g;
  wire_[2] = b;
  wireFaces_ = faces_.size();
}

void GeomObject::Settle() {
  // Only the faces that existed at the last call get the value; faces added afterwards keep their
  // own.
  for (size_t i = 0; i < materialRefFaces_; ++i) faces_[i].materialRef = materialRef_;
  for (size_t i = 0; i < wireFaces_; ++i) {
    faces_[i].wireR = wire_[0];
    faces_[i].wireG = wire_[1];
    faces_[i].wireB = wire_[2];
  }
  // With the counts at zero, a second Settle changes nothing until another Set call.
  materialRefFaces_ = wireFaces_ = 0;
}

void GeomObject::ApplyTexCoords() {
  if (tfaces_.empty() || tvertices_.empty()) return;
  // Faces past the end of the texture-face list keep their coordinates, and so does any corner
  // whose index is out of range.
  const size_t n = std::min(faces_.size(), tfaces_.size());
  for (size_t i = 0; i < n; ++i) {
    Face& f = faces_[i];
    const TFace& t = tfaces_[i];
    if (const TVertex* a = TVertexAt(t.a)) {
      f.ua = a->u;
      f.va = a->v;
    }
    if (const TVertex* b = TVertexAt(t.b)) {
      f.ub = b->u;
      f.vb = b->v;
    }
    if (const TVertex* c = TVertexAt(t.c)) {
      f.uc = c->u;
      f.vc = c->v;
    }
  }
}

void GeomObject::Clear() {
  vertices_.clear();
  faces_.clear();
  tvertices_.clear();
  tfaces_.clear();
  normals_.clear();
  materialRef_ = -1;
  materialRefFaces_ = 0;
  wire_[0] = wire_[1] = wire_[2] = 1;
  wireFaces_ = 0;
}

void Scene::ApplyTexCoords() {
  for (GeomObject& o : objects) {
    o.Settle();
    o.ApplyTexCoords();
  }
}

int64_t Scene::FaceCount() const {
  int64_t n = 0;
  for (const GeomObject& o : objects) n += static_cast<int64_t>(o.Faces().size());
  return n;
}

void Material::StripBitmapName() {
  if (bitmap.empty()) return;
  // For example "C:\maps\wall.tga" becomes "wall"; only backslashes count as separators, so a '/'
  // stays in the name.
  const size_t slash = bitmap.find_last_of('\\');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  const size_t dot = bitmap.find('.', start);
  bitmap = bitmap.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
}

void Cupboard::Add(Material m) {
  const size_t position = materials_.size();
  // emplace leaves an existing key alone, so for a repeated key the earlier material keeps the
  // slot.
  exact_.emplace(std::pair(m.index, m.sub), position);
  byNumber_.emplace(m.index, position);
  materials_.push_back(std::move(m));
}

const Material* Cupboard::Find(int32_t number, int32_t sub) const {
  if (auto it = exact_.find({number, sub}); it != exact_.end()) return &materials_[it->second];
  if (auto it = byNumber_.find(number); it != byNumber_.end()) return &materials_[it->second];
  return nullptr;
}

std::string Cupboard::TextureName(int32_t number, int32_t sub) const {
  const Material* m = Find(number, sub);
  // An unknown material gives the texture name "0".
  return m ? m->bitmap : std::string("0");
}

void Cupboard::StripBitmapNames() {
  for (Material& m : materials_) m.StripBitmapName();
}

}  // namespace trivex
