// The vertex markers drawn from vertex arrays: every marker's corners are
// moved and scaled here, exactly as one sphere after another would be sent
// corner by corner, and many markers go to OpenGL in one draw call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "camera.h"
#include "footprint.h"

namespace view {

// Corners per draw call: as many as 16-bit indices can name.
constexpr size_t CornersPerDraw = 65536;
// A marker over at most this many pixel centres sends only the triangles
// that can reach one of them; larger ones send all.
constexpr int FewSamples = 16;

// Needs the view's context current. Draws what was added, in the order
// added, when full, on Flush and when destroyed; it leaves the vertex and
// colour arrays off. Given the window of the frame, it leaves out the
// triangles that cover no pixel centre, which add nothing to the picture.
class MarkerBatch {
 public:
  explicit MarkerBatch(std::optional<WindowMapping> window = std::nullopt);
  ~MarkerBatch();
  MarkerBatch(const MarkerBatch&) = delete;
  MarkerBatch& operator=(const MarkerBatch&) = delete;

  // False when the marker covers no pixel centre and was left out.
  bool Add(float x, float y, float z, float radius, float r, float g, float b);
  void Flush();

 private:
  // The triangles of a marker that can reach one of its few samples.
  void nearTriangles(const MarkerImage& image);

  std::optional<WindowMapping> window_;
  std::vector<std::array<double, 3>> steps_;  // per corner of the mesh
  std::vector<unsigned> sides_;  // per corner, for the marker at hand
  std::vector<uint16_t> kept_, remap_;
  std::vector<Vec3f> positions_;
  std::vector<Vec3f> colours_;
  std::vector<uint16_t> indices_;
};

}  // namespace view
