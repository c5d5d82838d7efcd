/*
 * Draws sphere markers by copying the shared unit-sphere mesh, scaled and moved per marker, into
 * position, colour and 16-bit index arrays, then sending them with one glDrawElements per batch.
 * The array memory is swapped in from a static pool on construction and swapped back on
 * destruction. Given a WindowMapping, a marker over no pixel centre is skipped, and one over few
 * centres sends only the triangles that can reach them.
 */
#include "markers.h"

#include "glbinding.h"
#include "sphere.h"

namespace view {
namespace {

using namespace gl;

// The arrays' memory, handed from one frame's batch to the next so that no
// frame allocates it again.
struct Arrays {
  std::vector<Vec3f> Positions, Colours;
  std::vector<uint16_t> Indices;
};
Arrays& pool() {
  static Arrays arrays;  // the window thread's
  return arrays;
}

constexpr uint16_t NoCorner = 0xFFFF;

}  // namespace

MarkerBatch::MarkerBatch(std::optional<WindowMapping> window) : window_(std::move(window)) {
  positions_.swap(pool().Positions);
  colours_.swap(pool().Colours);
  indices_.swap(pool().Indices);
  positions_.reserve(CornersPerDraw);
  colours_.reserve(CornersPerDraw);
  // The mesh is the same for every marker, so each corner's clip step is worked out once per
  // batch.
  if (window_)
    for (const Vec3f& c : UnitSphereMesh().Corners) steps_.push_back(window_->ClipStep(c));
}

MarkerBatch::~MarkerBatch() {
  Flush();
  positions_.swap(pool().Positions);
  colours_.swap(pool().Colours);
  indices_.swap(pool().Indices);
}

void MarkerBatch::nearTriangles(const MarkerImage& image) {
  sides_.clear();
  for (const auto& step : steps_) sides_.push_back(window_->CornerSides(image, step));
  const std::vector<uint16_t>& indices = UnitSphereMesh().Indices;
  kept_.clear();
  // A triangle is dropped when the AND of its three corners' side bits is nonzero, that is, when
  // all three share one set bit.
  for (size_t t = 0; t + 2 < indices.size(); t += 3)
    if ((sides_[indices[t]] & sides_[indices[t + 1]] & sides_[indices[t + 2]]) == 0)
      kept_.insert(kept_.end(), {indices[t], indices[t + 1], indices[t + 2]});
}

bool MarkerBatch::Add(float x, float y, float z, float radius, float r, float g, float b) {
  const SphereMesh& mesh = UnitSphereMesh();
  const std::vector<uint16_t>* triangles = &mesh.Indices;
  if (window_) {
    const std::optional<MarkerImage> image = window_->MarkerOf(x, y, z, radius);
    if (image) {
      const SampleRect& s = image->Samples;
      if (s.Empty()) return false;
      // For example, a 4 by 4 rectangle gives 16 samples and is trimmed, while 5 by 4 gives 20 and
      // sends the whole mesh.
      if ((s.X1 - s.X0 + 1) * (s.Y1 - s.Y0 + 1) <= FewSamples) {
        nearTriangles(*image);
        if (kept_.empty()) return false;
        triangles = &kept_;
      }
    }
  }
  // Flushing first keeps every index of this marker within 16 bits; using the full corner count is
  // an upper bound even when trimmed.
  if (positions_.size() + mesh.Corners.size() > CornersPerDraw) Flush();
  auto corner = [&](uint16_t i) {
    const Vec3f& c = mesh.Corners[i];
    positions_.push_back({x + radius * c.X, y + radius * c.Y, z + radius * c.Z});
    colours_.push_back({r, g, b});
  };
  if (triangles == &mesh.Indices) {
    // Offsetting each mesh index by base makes it point into this marker's copy.
    const uint16_t base = static_cast<uint16_t>(positions_.size());
    for (uint16_t i = 0; i < mesh.Corners.size(); ++i) corner(i);
    for (uint16_t i : mesh.Indices) indices_.push_back(static_cast<uint16_t>(base + i));
    return true;
  }
  // Only the corners the kept triangles use.
  remap_.assign(mesh.Corners.size(), NoCorner);
  // Each kept corner is copied once: kept {3,4,5,4,5,6} copies four corners and pushes six
  // indices.
  for (uint16_t i : kept_) {
    if (remap_[i] == NoCorner) {
      remap_[i] = static_cast<uint16_t>(positions_.size());
      corner(i);
    }
    indices_.push_back(remap_[i]);
  }
  return true;
}

void MarkerBatch::Flush() {
  if (indices_.empty()) {
    positions_.clear();
    colours_.clear();
    return;
  }
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_COLOR_ARRAY);
  glVertexPointer(3, GL_FLOAT, sizeof(Vec3f), positions_.data());
  glColorPointer(3, GL_FLOAT, sizeof(Vec3f), colours_.data());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices_.size()), GL_UNSIGNED_SHORT,
                 indices_.data());
  glDisableClientState(GL_COLOR_ARRAY);
  glDisableClientState(GL_VERTEX_ARRAY);
  // Clearing keeps the capacity, so later markers and the pool reuse it.
  positions_.clear();
  colours_.clear();
  indices_.clear();
}

}  // namespace view
