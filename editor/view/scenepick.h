// Picking in the 3D view: the scene drawn in OpenGL's selection mode through
// a pick region of one pixel, under the camera of the last paint, and what
// the hit records name.
#pragma once

#include <string>
#include <vector>

#include "picking.h"
#include "pickname.h"
#include "scene.h"

namespace view {

// The first selection buffer; a pick with more hit records than fit is
// drawn again into a buffer large enough for every name the scene loads.
constexpr int SelectBufferWords = 512;

struct PickResult {
  std::vector<PickTarget> Records;  // one per hit record, in buffer order
  bool Overflow = false;            // more records than even the larger buffer held
};

// Needs the view's context current. x and y are the client pixel in device
// pixels, y counted from the top; the region is centred on that pixel's
// centre. The viewport and face culling are those the last paint left.
PickResult PickScene(const SceneInput& in, int x, int y);

// The records as ChooseVertex takes them: the vertex each names, or
// NotAVertexHit. An overflowed pick counts as records without a vertex.
std::vector<int> VertexHits(const Project& p, const PickResult& pick);

struct HoverHint {
  bool On = false;
  std::string Text;
};

// The tooltip for the records under the mouse: on when there is any record,
// the text named by the last record that names an object, else the text it
// had before.
HoverHint HoverHintFor(const Project& p, const std::vector<PickTarget>& records,
                       const std::string& previousText);

}  // namespace view
