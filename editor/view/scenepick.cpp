#include "scenepick.h"

#include <algorithm>

#include "glbinding.h"
#include "paths.h"
#include "picking.h"

namespace view {
namespace {

using namespace gl;

// Every hit record holds its name count, two depths and the names; the
// name stack is one deep, so a record is four words.
constexpr int RecordWords = 4;

// Draws the scene in selection mode into a buffer of `words` words and
// returns the record count, negative when the buffer was too small.
GLint selectInto(const SceneInput& in, int x, int y, std::vector<GLuint>& buffer) {
  std::fill(buffer.begin(), buffer.end(), 0u);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);  // name 0 is no object: what loads no name of its own picks nothing
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glPushMatrix();
  // Centred on the pixel's centre, not its corner, so that a one-pixel line
  // through the pixel crosses the region.
  gluPickMatrix(x + 0.5, viewport[3] - y - 0.5, 1, 1, viewport);
  DrawScene(in, DrawMode::Select);
  glPopMatrix();
  glPopName();
  glFinish();
  return glRenderMode(GL_RENDER);
}

std::vector<PickTarget> records(const std::vector<GLuint>& buffer, GLint hits) {
  std::vector<PickTarget> out;
  out.reserve(static_cast<size_t>(hits));
  size_t at = 0;
  for (GLint k = 0; k < hits && at + 3 <= buffer.size(); ++k) {
    const GLuint names = buffer[at];
    at += 3;
    if (names == 0 || at + names > buffer.size()) {
      out.push_back({});
      at += names;
      continue;
    }
    out.push_back(DecodePickName(buffer[at + names - 1]));  // the top of the stack
    at += names;
  }
  return out;
}

}  // namespace

PickResult PickScene(const SceneInput& in, int x, int y) {
  PickResult result;
  if (!glRenderMode || !gluPickMatrix) return result;
  std::vector<GLuint> buffer(SelectBufferWords);
  GLint hits = selectInto(in, x, y, buffer);
  if (hits < 0) {
    // No more records than the names the scene loads, and one before them.
    const Project& p = in.P;
    const size_t names = static_cast<size_t>(p.VertexCount()) + p.LineCount() + p.PolygonCount() + 8;
    buffer.resize(std::max(buffer.size() * 2, names * RecordWords));
    hits = selectInto(in, x, y, buffer);
  }
  if (hits < 0) {
    result.Overflow = true;
    return result;
  }
  result.Records = records(buffer, hits);
  return result;
}

std::vector<int> VertexHits(const Project& p, const PickResult& pick) {
  if (pick.Overflow) return {NotAVertexHit};
  std::vector<int> hits;
  hits.reserve(pick.Records.size());
  for (const PickTarget& t : pick.Records)
    hits.push_back(t.Kind == PickKind::Vertex && t.Index < p.VertexCount() ? t.Index
                                                                            : NotAVertexHit);
  return hits;
}

HoverHint HoverHintFor(const Project& p, const std::vector<PickTarget>& records,
                       const std::string& previousText) {
  HoverHint hint{!records.empty(), previousText};
  for (const PickTarget& t : records) {
    switch (t.Kind) {
      case PickKind::Vertex:
        hint.Text = "Vertex No. " + std::to_string(t.Index);
        break;
      case PickKind::Line:
        hint.Text = "Line No. " + std::to_string(t.Index);
        break;
      case PickKind::Polygon: {
        if (t.Index >= p.PolygonCount()) break;
        const int texture = p.Polygons[t.Index].TextureIdx;
        std::string name = "Untextured";
        if (texture < NoTexture && texture >= 0 && texture < p.TextureCount()) {
          name = FileNameOf(p.Textures[texture].Filename);
          name.resize(name.size() > 4 ? name.size() - 4 : 0);  // its extension
        }
        hint.Text = "Polygon No. " + std::to_string(t.Index) + "\r\nTexture Name: " + name;
        break;
      }
      case PickKind::None:
      case PickKind::Other:
        break;
    }
  }
  return hint;
}

}  // namespace view
