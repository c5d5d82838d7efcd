#include "polygonbatches.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "footprint.h"
#include "glbinding.h"

namespace view {
namespace {

using namespace gl;

// Triangle corners per draw call: few calls, and what OpenGL copies of the
// arrays for each call stays in cache.
constexpr size_t ChunkIndices = 3 * 16 * 1024;
// A polygon whose box holds at most this many samples counts as covering
// them all (4 x 4): hardly more than its edges give, for far less work.
constexpr int FewSamplesForBox = 16;

bool fits(const Project& p, int32_t vertex) { return vertex >= 0 && vertex < p.VertexCount(); }

// The state a batch is drawn with. Slots number them: 0 flat, 1 flat with
// the two blended passes of a mask, 2 + 2t texture t, 3 + 2t texture t with
// its mask, and after those the outlines of selected polygons.
int slotOf(const PolygonLook& look) {
  const int masked = look.Masked ? 1 : 0;
  return look.Textured ? 2 + 2 * look.Texture + masked : masked;
}
int outlineSlot(const Project& p) { return 2 + 2 * p.TextureCount(); }
bool maskedSlot(int slot) { return slot % 2 == 1; }  // the outline slot is even

// What the previous draw left, so that only changes reach OpenGL.
class StateCache {
 public:
  StateCache() {
    // As every other pass leaves it.
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
  }
  ~StateCache() {
    Texture(0);
    Blend(false, GL_ONE, GL_ZERO);
    DepthTest(true);
  }
  void Texture(GLuint name) {  // 0: texturing off
    if (name == 0) {
      if (texturing_) glDisable(GL_TEXTURE_2D);
      texturing_ = false;
      return;
    }
    if (!texturing_) glEnable(GL_TEXTURE_2D);
    texturing_ = true;
    if (bound_ != name) glBindTexture(GL_TEXTURE_2D, name);
    bound_ = name;
  }
  void Blend(bool on, GLenum source, GLenum destination) {
    if (on != blending_) on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    blending_ = on;
    if (on && (source != source_ || destination != destination_))
      glBlendFunc(source, destination);
    if (on) source_ = source, destination_ = destination;
  }
  void DepthTest(bool on) {
    if (on != depth_) on ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    depth_ = on;
  }

 private:
  bool texturing_ = false, blending_ = false, depth_ = true;
  GLuint bound_ = 0;
  GLenum source_ = 0, destination_ = 0;  // none set yet
};

struct BatchArrays {
  std::vector<Vec3f> Positions, Colours;
  std::vector<TexCoordData> TexCoords;
  std::vector<uint32_t> Indices;
  void Clear() {
    Positions.clear();
    Colours.clear();
    TexCoords.clear();
    Indices.clear();
  }
};

// Polygons drawn with one state, in order: their fans as indexed triangles
// (each polygon fanned from its first corner as OpenGL fans a polygon),
// built while the polygons are read in their own order; or, in the outline
// slot, the polygons whose outlines it draws.
struct Batch {
  int Slot = 0;
  int32_t Id = 0;
  BatchArrays Arrays;
  std::vector<int> Outlines;
};

// Working memory of a frame, kept from frame to frame so that no frame
// allocates it again; what it holds is worked out anew every time.
struct Scratch {
  std::vector<Batch> Batches;  // the first ones in use, the rest kept for their memory
  std::vector<int> Slots;
  std::vector<uint8_t> Known;
  std::vector<WindowPos> Projected;
  std::vector<int32_t> Stamps;
  std::vector<WindowPos> Corners;
  std::vector<SampleSpan> Spans, OutlineSpans;
};
Scratch& scratch() {
  static Scratch s;  // the window thread's
  return s;
}

void fanInto(const Project& p, const ObjectData& poly, bool textured, BatchArrays& a) {
  const int n = poly.CornerCount();
  if (n < 3) return;
  const size_t base = a.Positions.size(), at = a.Indices.size();
  a.Positions.resize(base + n);
  Vec3f* position = &a.Positions[base];
  for (int k = 0; k < n; ++k) {
    const VertexData& v = p.Vertices[poly.VertexIdx[k]];
    position[k] = {v.X, v.Y, v.Z};
  }
  if (textured)
    a.TexCoords.insert(a.TexCoords.end(), poly.TexCoords.begin(), poly.TexCoords.begin() + n);
  else
    a.Colours.insert(a.Colours.end(), n, Vec3f{poly.R, poly.G, poly.B});
  // Each triangle starts at its second corner, as OpenGL's own fan of a
  // polygon does: the corner an attribute's slope is taken from changes
  // the last bit of depth and texture coordinates.
  a.Indices.resize(at + 3 * static_cast<size_t>(n - 2));
  uint32_t* index = &a.Indices[at];
  const uint32_t first = static_cast<uint32_t>(base);
  for (uint32_t k = 1; k + 1 < static_cast<uint32_t>(n); ++k, index += 3) {
    index[0] = first + k;
    index[1] = first + k + 1;
    index[2] = first;
  }
}

// Draws a batch, a chunk of triangles at a time.
class BatchDrawer {
 public:
  BatchDrawer(const Project& p, StateCache& state)
      : p_(p), state_(state), outline_(outlineSlot(p)) {}

  void Draw(const Batch& b) {
    if (b.Slot == outline_) {
      state_.Texture(0);
      state_.Blend(false, GL_ONE, GL_ZERO);
      state_.DepthTest(true);
      for (int i : b.Outlines) DrawSelectedOutline(p_, p_.Polygons[i]);
      return;
    }
    const BatchArrays& a = b.Arrays;
    if (a.Indices.empty()) return;
    const bool textured = b.Slot >= 2, masked = maskedSlot(b.Slot);
    GLuint image = 0, mask = 0;
    if (textured) {
      const GLTextureData& names = p_.GLTextureNames[(b.Slot - 2) / 2];
      image = names.ImageName;
      mask = names.MaskName;
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, sizeof(Vec3f), a.Positions.data());
    if (textured) {
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glTexCoordPointer(2, GL_FLOAT, sizeof(TexCoordData), a.TexCoords.data());
      glColor3f(1, 1, 1);
    } else {
      glEnableClientState(GL_COLOR_ARRAY);
      glColorPointer(3, GL_FLOAT, sizeof(Vec3f), a.Colours.data());
    }
    for (size_t from = 0; from < a.Indices.size(); from += ChunkIndices) {
      const GLsizei count =
          static_cast<GLsizei>(std::min(ChunkIndices, a.Indices.size() - from));
      const void* indices = a.Indices.data() + from;
      if (masked) {
        // The framebuffer multiplied by the mask, then the image added over
        // whatever is in front.
        state_.DepthTest(true);
        state_.Blend(true, GL_DST_COLOR, GL_ZERO);
        state_.Texture(mask);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices);
        state_.DepthTest(false);
        state_.Blend(true, GL_ONE, GL_ONE);
        state_.Texture(image);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices);
      } else {
        state_.DepthTest(true);
        state_.Blend(false, GL_ONE, GL_ZERO);
        state_.Texture(image);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, indices);
      }
    }
    glDisableClientState(textured ? GL_TEXTURE_COORD_ARRAY : GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
  }

 private:
  const Project& p_;
  StateCache& state_;
  int outline_;
};

// The batches waiting to be drawn, in the order they will be, and those of
// each slot, which a polygon may join.
class Planner {
 public:
  Planner(const Project& p, StateCache& state, std::vector<Batch>& batches)
      : p_(p), drawer_(p, state), batches_(batches), bySlot_(outlineSlot(p) + 1) {}
  ~Planner() { Flush(); }

  // The latest pending batch of the slot, or -1.
  int Latest(int slot) const { return bySlot_[slot].empty() ? -1 : bySlot_[slot].back(); }
  // The earliest pending batch of the slot drawn after the batch `id`
  // (or, unless `after`, that batch itself), or -1. Ids grow in drawing
  // order.
  int EarliestFrom(int slot, int32_t id, bool after) const {
    const std::vector<int>& batches = bySlot_[slot];
    const auto at = std::partition_point(batches.begin(), batches.end(), [&](int b) {
      return after ? batches_[b].Id <= id : batches_[b].Id < id;
    });
    return at == batches.end() ? -1 : *at;
  }
  const Batch& At(int index) const { return batches_[index]; }
  // Appends to a pending batch, or to a new one drawn after all pending.
  int Join(int index, int polygon) {
    add(batches_[index], polygon);
    return batches_[index].Id;
  }
  int Open(int slot, int polygon) {
    bySlot_[slot].push_back(pending_);
    Batch& b = take(slot);
    add(b, polygon);
    return b.Id;
  }
  // Draws every pending batch; later batches come after them all.
  void Flush() {
    for (int b = 0; b < pending_; ++b) drawer_.Draw(batches_[b]);
    pending_ = 0;
    for (std::vector<int>& batches : bySlot_) batches.clear();
  }
  // Draws one polygon at once, after everything pending, and the outline
  // of a selected one.
  void DrawAlone(int slot, int polygon) {
    Flush();
    Open(slot, polygon);
    if (p_.Polygons[polygon].Selected) Open(outlineSlot(p_), polygon);
    Flush();
  }

 private:
  Batch& take(int slot) {
    if (pending_ == static_cast<int>(batches_.size())) batches_.emplace_back();
    Batch& b = batches_[pending_++];
    b.Slot = slot;
    b.Id = nextId_++;
    b.Arrays.Clear();
    b.Outlines.clear();
    return b;
  }
  void add(Batch& b, int polygon) {
    if (b.Slot == outlineSlot(p_))
      b.Outlines.push_back(polygon);
    else
      fanInto(p_, p_.Polygons[polygon], b.Slot >= 2, b.Arrays);
  }

  const Project& p_;
  BatchDrawer drawer_;
  std::vector<Batch>& batches_;  // the first pending_ ones are pending
  int pending_ = 0;
  std::vector<std::vector<int>> bySlot_;  // pending batches of each slot, in order
  int32_t nextId_ = 0;
};

// The window positions of the vertices, projected when first asked for.
class VertexWindow {
 public:
  VertexWindow(const Project& p, const WindowMapping& window, std::vector<uint8_t>& known,
               std::vector<WindowPos>& at)
      : p_(p), window_(window), known_(known), at_(at) {
    known_.assign(p.Vertices.size(), 0);
    at_.resize(p.Vertices.size());
  }
  const WindowPos* At(int32_t i) {
    if (known_[i] == 0) {
      const VertexData& v = p_.Vertices[i];
      const std::optional<WindowPos> w = window_.Project(v.X, v.Y, v.Z);
      known_[i] = w ? 1 : 2;
      if (w) at_[i] = *w;
    }
    return known_[i] == 1 ? &at_[i] : nullptr;
  }

 private:
  const Project& p_;
  const WindowMapping& window_;
  std::vector<uint8_t>& known_;  // 0 not yet, 1 projected, 2 unknown
  std::vector<WindowPos>& at_;
};

// The samples the polygon, as OpenGL fans it, can cover; false when that
// cannot be told (a corner behind the eye or far outside).
bool footprint(const ObjectData& poly, VertexWindow& vertices, const WindowMapping& window,
               std::vector<WindowPos>& corners, std::vector<SampleSpan>& spans) {
  spans.clear();
  corners.clear();
  const int n = poly.CornerCount();
  if (n < 3) return true;  // a fan of no triangle
  // The box widened as ConvexSamples widens it, so it holds what that gives.
  WindowBox box{INFINITY, INFINITY, -INFINITY, -INFINITY};
  double margin = 0;
  for (int k = 0; k < n; ++k) {
    const WindowPos* w = vertices.At(poly.VertexIdx[k]);
    if (!w) return false;
    corners.push_back(*w);
    box = {std::min(box.X0, w->X), std::min(box.Y0, w->Y), std::max(box.X1, w->X),
           std::max(box.Y1, w->Y)};
    margin = std::max(margin, w->Margin);
  }
  const SampleRect rect =
      window.SamplesIn({box.X0 - margin, box.Y0 - margin, box.X1 + margin, box.Y1 + margin});
  if (rect.Empty()) return true;
  if ((rect.X1 - rect.X0 + 1) * (rect.Y1 - rect.Y0 + 1) <= FewSamplesForBox) {
    for (int j = rect.Y0; j <= rect.Y1; ++j) spans.push_back({j, rect.X0, rect.X1});
    return true;
  }
  window.FanSamples(corners, spans);
  return true;
}

// The samples a selected polygon's outline can cover.
bool outlineFootprint(const ObjectData& poly, VertexWindow& vertices, const WindowMapping& window,
                      std::vector<SampleSpan>& spans) {
  spans.clear();
  for (size_t k = 0; k + 1 < poly.VertexIdx.size(); ++k) {
    const WindowPos* a = vertices.At(poly.VertexIdx[k]);
    const WindowPos* b = vertices.At(poly.VertexIdx[k + 1]);
    if (!a || !b) return false;
    window.LineSamples(*a, *b, SelectedLineWidth, spans);
  }
  return true;
}

// The latest batch that drew each sample. A polygon may join any batch of
// its slot from the latest over its samples on (for two-pass masked
// polygons only after it), and what it joins is never earlier, so a
// sample's stamp is the latest of everything that drew it.
class Stamps {
 public:
  Stamps(const WindowMapping& window, std::vector<int32_t>& last)
      : width_(window.Width()), last_(last) {
    last_.assign(static_cast<size_t>(window.Width()) * window.Height(), -1);
  }
  int32_t Latest(const std::vector<SampleSpan>& spans) const {
    int32_t most = -1;
    for (const SampleSpan& s : spans) {
      const int32_t* row = &last_[static_cast<size_t>(s.Row) * width_];
      for (int x = s.First; x <= s.Last; ++x) most = std::max(most, row[x]);
    }
    return most;
  }
  void Mark(const std::vector<SampleSpan>& spans, int32_t id) {
    for (const SampleSpan& s : spans) {
      int32_t* row = &last_[static_cast<size_t>(s.Row) * width_];
      std::fill(row + s.First, row + s.Last + 1, id);
    }
  }

 private:
  int width_;
  std::vector<int32_t>& last_;
};

void paintInOrder(const Project& p, const std::vector<int>& slots, Planner& plan) {
  int last = -1;  // the pending batch a neighbour may join
  for (int i = 0; i < p.PolygonCount(); ++i) {
    const int slot = slots[i];
    if (slot < 0) continue;
    const ObjectData& poly = p.Polygons[i];
    if (poly.Selected) {
      plan.DrawAlone(slot, i);
      last = -1;
      continue;
    }
    const bool masked = maskedSlot(slot);
    if (!masked && last >= 0 && plan.At(last).Slot == slot) {
      plan.Join(last, i);
    } else {
      plan.Open(slot, i);
      last = masked ? -1 : plan.Latest(slot);
    }
  }
}

void paintReordered(const Project& p, const std::vector<int>& slots, Planner& plan) {
  const WindowMapping window = WindowMapping::Current();
  Scratch& work = scratch();
  VertexWindow vertices(p, window, work.Known, work.Projected);
  Stamps stamps(window, work.Stamps);
  std::vector<WindowPos>& corners = work.Corners;
  std::vector<SampleSpan>& spans = work.Spans;
  std::vector<SampleSpan>& outline = work.OutlineSpans;
  // Into the earliest batch of the slot that comes late enough, or a new one
  // drawn after all. The earliest keeps the polygon out of the way of later
  // ones that it shares samples with, so they too find an early batch.
  auto place = [&](int slot, int i, const std::vector<SampleSpan>& covered) {
    if (covered.empty()) return;  // covers no pixel centre
    const int32_t before = stamps.Latest(covered);
    const int batch = plan.EarliestFrom(slot, before, maskedSlot(slot));
    stamps.Mark(covered, batch >= 0 ? plan.Join(batch, i) : plan.Open(slot, i));
  };
  for (int i = 0; i < p.PolygonCount(); ++i) {
    const int slot = slots[i];
    if (slot < 0) continue;
    const ObjectData& poly = p.Polygons[i];
    if (!footprint(poly, vertices, window, corners, spans) ||
        (poly.Selected && !outlineFootprint(poly, vertices, window, outline))) {
      plan.DrawAlone(slot, i);
      continue;
    }
    place(slot, i, spans);
    if (poly.Selected) place(outlineSlot(p), i, outline);
  }
}

}  // namespace

std::optional<PolygonLook> LookOf(const Project& p, const ObjectData& poly,
                                  const ViewMenuChecks& checks) {
  for (int32_t v : poly.VertexIdx)
    if (!fits(p, v)) return std::nullopt;
  PolygonLook look;
  if (poly.TextureIdx < NoTexture) {
    if (poly.TextureIdx < 0 || poly.TextureIdx >= p.TextureCount()) return std::nullopt;
    look.Texture = poly.TextureIdx;
    look.Masked = !p.Textures[poly.TextureIdx].MaskFilename.empty();
    look.Textured = checks.ShowTexturesMenu;
  }
  if (look.Textured && (poly.TextureIdx >= static_cast<int>(p.GLTextureNames.size()) ||
                        static_cast<int>(poly.TexCoords.size()) < poly.CornerCount()))
    return std::nullopt;
  return look;
}

void DrawSelectedOutline(const Project& p, const ObjectData& poly) {
  glLineWidth(SelectedLineWidth);
  glBegin(GL_LINE_STRIP);
  glColor3f(1 - poly.R, 1 - poly.G, 1 - poly.B);
  for (int32_t v : poly.VertexIdx) {
    const VertexData& c = p.Vertices[v];
    glVertex3f(c.X, c.Y, c.Z);
  }
  glEnd();
  glLineWidth(LineWidth);
}

void PaintPolygons(const Project& p, const ViewMenuChecks& checks) {
  // Every polygon's slot (-1: left out), and how many state changes
  // drawing them in their own order would take.
  Scratch& work = scratch();
  std::vector<int>& slots = work.Slots;
  slots.assign(p.Polygons.size(), -1);
  int changes = 0, previous = -1, drawn = 0;
  for (int i = 0; i < p.PolygonCount(); ++i) {
    const ObjectData& poly = p.Polygons[i];
    const std::optional<PolygonLook> look = LookOf(p, poly, checks);
    if (!look) continue;
    slots[i] = slotOf(*look);
    ++drawn;
    if (slots[i] != previous || look->Masked) ++changes;
    // An outline ends the batch, and a textured one turns texturing off
    // and on again.
    if (poly.Selected) changes += look->Textured ? 2 : 1;
    previous = slots[i];
  }
  StateCache state;
  Planner plan(p, state, work.Batches);
  if (changes <= FewStateChanges || int64_t{changes} * PolygonsPerStateChange < drawn)
    paintInOrder(p, slots, plan);
  else
    paintReordered(p, slots, plan);
}

}  // namespace view
