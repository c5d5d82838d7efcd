#include "scene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "footprint.h"
#include "glbinding.h"
#include "grid.h"
#include "markers.h"
#include "pickname.h"
#include "polygonbatches.h"

namespace view {
namespace {

using namespace gl;

bool fits(const Project& p, int32_t vertex) { return vertex >= 0 && vertex < p.VertexCount(); }

bool segmentFits(const Project& p, const ObjectData& o) {
  return o.VertexIdx.size() >= 2 && fits(p, o.VertexIdx[0]) && fits(p, o.VertexIdx[1]);
}

// A line's two ends; entries past them are not part of the line.
std::span<const int32_t> segment(const ObjectData& o) { return {o.VertexIdx.data(), 2}; }

void vertex(const VertexData& v) { glVertex3f(v.X, v.Y, v.Z); }

// In Render mode consecutive primitives of one kind go into one glBegin
// batch; the picture is the same, the call count much lower. In Select mode
// every object gets its own batch, since names change only outside one.
class Batch {
 public:
  explicit Batch(DrawMode mode) : mode_(mode) {}
  ~Batch() { Close(); }
  void Open(GLenum primitive, uint32_t pickName) {
    if (mode_ == DrawMode::Select) {
      Close();
      glLoadName(pickName);
    } else if (open_ && primitive_ == primitive) {
      return;
    }
    Close();
    glBegin(primitive);
    open_ = true;
    primitive_ = primitive;
  }
  void Close() {
    if (open_) glEnd();
    open_ = false;
  }

 private:
  DrawMode mode_;
  bool open_ = false;
  GLenum primitive_ = 0;
};

// In Select mode, what cannot reach the pick region is left out: it could
// give no hit, and a region of one pixel leaves out nearly everything, which
// keeps picking in large models fast.
class PickVolume {
 public:
  explicit PickVolume(DrawMode mode) : active_(mode == DrawMode::Select) {
    if (active_) {
      Matrix4 m{};
      glGetDoublev(GL_PROJECTION_MATRIX, m.data());
      volume_.emplace(m);
    }
  }
  bool MayHit(const Vec3f& lo, const Vec3f& hi) const {
    return !active_ || volume_->BoxMayReach(lo, hi);
  }
  bool MayHit(const Project& p, std::span<const int32_t> vertices) const {
    if (!active_ || vertices.empty()) return true;
    const VertexData& first = p.Vertices[vertices[0]];
    Vec3f lo{first.X, first.Y, first.Z}, hi = lo;
    for (int32_t i : vertices) {
      const VertexData& v = p.Vertices[i];
      lo = {std::min(lo.X, v.X), std::min(lo.Y, v.Y), std::min(lo.Z, v.Z)};
      hi = {std::max(hi.X, v.X), std::max(hi.Y, v.Y), std::max(hi.Z, v.Z)};
    }
    return MayHit(lo, hi);
  }

 private:
  bool active_;
  std::optional<ClipVolume> volume_;
};

void drawVertices(const Project& p, const ViewMenuChecks& checks, DrawMode mode,
                  const PickVolume& volume) {
  const float r = p.VertexDisplaySize / 15.0f;
  // The largest marker a vertex can have.
  const float reach = std::abs(r) * std::max(SelectedVertexScale, PivotVertexScale);
  // Spheres of radius 0 cover no pixel; only picking still wants them.
  const bool emit = r != 0 || mode == DrawMode::Select;
  if (!emit) return;
  const bool select = mode == DrawMode::Select;
  // Painting leaves out what covers no pixel centre; picking wants all.
  MarkerBatch batch(select ? std::nullopt : std::optional(WindowMapping::Current()));
  // In Select mode every marker is drawn on its own, under its name.
  auto named = [&](uint32_t name) {
    if (!select) return;
    batch.Flush();
    glLoadName(name);
  };
  for (int i = 0; i < p.VertexCount(); ++i) {
    const VertexData& v = p.Vertices[i];
    if (!volume.MayHit({v.X - reach, v.Y - reach, v.Z - reach},
                       {v.X + reach, v.Y + reach, v.Z + reach}))
      continue;
    named(ObjectPickName(PickKind::Vertex, i));
    if (v.Selected == 1)
      batch.Add(v.X, v.Y, v.Z, SelectedVertexScale * r, p.SelVertexColorR, p.SelVertexColorG,
                p.SelVertexColorB);
    else
      batch.Add(v.X, v.Y, v.Z, r, p.VertexColorR, p.VertexColorG, p.VertexColorB);
    // No pivot (NoSelection) is no vertex, whatever the model's size.
    if (i == p.PivotVertex)
      batch.Add(v.X, v.Y, v.Z, PivotVertexScale * r, p.SelVertexColorR, p.SelVertexColorG,
                p.SelVertexColorB);
  }
  if (checks.OriginRadio) {
    named(NonObjectPickName);
    batch.Add(0, 0, 0, PivotVertexScale * r, p.SelVertexColorR, p.SelVertexColorG,
              p.SelVertexColorB);
  }
}

void drawLines(const Project& p, DrawMode mode, const PickVolume& volume) {
  glLineWidth(LineWidth);
  Batch batch(mode);
  for (int i = 0; i < p.LineCount(); ++i) {
    const ObjectData& line = p.Lines[i];
    if (!segmentFits(p, line) || !volume.MayHit(p, segment(line))) continue;
    if (line.Selected) {
      batch.Close();
      if (mode == DrawMode::Select) glLoadName(ObjectPickName(PickKind::Line, i));
      glLineWidth(SelectedLineWidth);
      glEnable(GL_LINE_STIPPLE);
      glLineStipple(1, SelectedLineStipple);
      glBegin(GL_LINES);
    } else {
      batch.Open(GL_LINES, ObjectPickName(PickKind::Line, i));
    }
    glColor3f(line.R, line.G, line.B);
    vertex(p.Vertices[line.VertexIdx[0]]);
    vertex(p.Vertices[line.VertexIdx[1]]);
    if (line.Selected) {
      glEnd();
      glLineWidth(LineWidth);
      glDisable(GL_LINE_STIPPLE);
    }
  }
}

void drawVisLines(const Project& p, DrawMode mode, const PickVolume& volume) {
  glLineWidth(VisLineWidth);
  // Not pickable: they carry the non-object name rather than the name of
  // whatever was drawn before them.
  Batch batch(DrawMode::Render);
  if (mode == DrawMode::Select) glLoadName(NonObjectPickName);
  for (const ObjectData& line : p.VisLines) {
    if (!segmentFits(p, line) || !volume.MayHit(p, segment(line))) continue;
    batch.Open(GL_LINES, NonObjectPickName);
    glColor3f(line.R, line.G, line.B);
    vertex(p.Vertices[line.VertexIdx[0]]);
    vertex(p.Vertices[line.VertexIdx[1]]);
  }
}

// Picking needs only the shapes under their names: neither textures nor
// blending change which names are hit.
void pickPolygons(const Project& p, const ViewMenuChecks& checks, const PickVolume& volume) {
  for (int i = 0; i < p.PolygonCount(); ++i) {
    const ObjectData& poly = p.Polygons[i];
    if (!LookOf(p, poly, checks) || !volume.MayHit(p, poly.VertexIdx)) continue;
    glLoadName(ObjectPickName(PickKind::Polygon, i));
    glBegin(GL_POLYGON);
    for (int k = 0; k < poly.CornerCount(); ++k) vertex(p.Vertices[poly.VertexIdx[k]]);
    glEnd();
    if (poly.Selected) DrawSelectedOutline(p, poly);
  }
}

void drawAxis(const Project& p) {
  const float a = static_cast<float>(p.AxisSize);
  glLineWidth(AxisLineWidth);
  glBegin(GL_LINES);
  glColor3f(1, 0, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(a, 0, 0);
  glColor3f(0, 1, 0);
  glVertex3f(0, 0, 0);
  glVertex3f(0, a, 0);
  glColor3f(0, 0, 1);
  glVertex3f(0, 0, 0);
  glVertex3f(0, 0, a);
  glEnd();
}

void drawGrid(const Project& p, const ViewSettings& settings, const PickVolume& volume) {
  const GridLattice grid = GridFor(p.MinX, p.MaxX, p.MinY, p.MaxY, p.MinZ, p.MaxZ);
  glPointSize(settings.GridPointSize / 10.0f);
  glBegin(GL_POINTS);
  glColor3f(settings.GridColorR, settings.GridColorG, settings.GridColorB);
  const float scale = static_cast<float>(settings.GridScale);
  for (int64_t i = 0; i < grid.X.Count; ++i) {
    const float x = scale * static_cast<float>(grid.X.First + i * grid.Step);
    for (int64_t j = 0; j < grid.Y.Count; ++j) {
      const float y = scale * static_cast<float>(grid.Y.First + j * grid.Step);
      for (int64_t k = 0; k < grid.Z.Count; ++k) {
        const Vec3f point{x, y, scale * static_cast<float>(grid.Z.First + k * grid.Step)};
        if (volume.MayHit(point, point)) glVertex3f(point.X, point.Y, point.Z);
      }
    }
  }
  glEnd();
}

}  // namespace

CameraInput CameraFor(const SceneInput& in) {
  CameraInput c;
  c.Perspective = in.Checks.PerspectiveMenu;
  c.Zoom = in.P.Zoom;
  c.ClientWidth = in.ClientWidth;
  c.ClientHeight = in.ClientHeight;
  c.ViewType = in.ViewType;
  c.BoxCentre = {in.P.CenterX, in.P.CenterY, in.P.CenterZ};
  c.PanX = in.P.PanX;
  c.PanY = in.P.PanY;
  c.PanScale = in.Checks.SpinEdit1;
  c.RotX = in.P.RotX;
  c.RotY = in.P.RotY;
  c.RotZ = in.P.RotZ;
  return c;
}

void InitSceneState() {
  if (!glEnable) return;
  glEnable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
  glEnable(GL_POINT_SMOOTH);  // round grid points
  glClearDepth(1);
  glDepthFunc(GL_LESS);
}

void SetViewport(int clientWidth, int clientHeight) {
  if (glViewport) glViewport(0, 0, clientWidth, clientHeight);
}

void PaintFrame(const SceneInput& in) {
  if (!glClear) return;
  if (in.Settings.FaceCheckBox) {
    glDisable(GL_CULL_FACE);
  } else {
    glCullFace(GL_FRONT);
    glEnable(GL_CULL_FACE);
  }
  glClearColor(in.P.BackgroundColorR, in.P.BackgroundColorG, in.P.BackgroundColorB, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glPushMatrix();
  DrawScene(in, DrawMode::Render);
  glPopMatrix();
}

void DrawScene(const SceneInput& in, DrawMode mode) {
  if (!glBegin) return;
  const CameraInput cam = CameraFor(in);
  const Projection proj =
      ProjectionFor(cam.Perspective, cam.Zoom, cam.ClientWidth, cam.ClientHeight);
  if (!proj.Valid) return;
  if (proj.Perspective)
    gluPerspective(proj.FieldOfView, proj.Aspect, proj.Near, proj.Far);
  else
    glOrtho(proj.Left, proj.Right, proj.Bottom, proj.Top, proj.Near, proj.Far);
  const CameraPlacement eye =
      PlaceCamera(cam.ViewType, cam.Perspective, cam.BoxCentre, cam.PanX, cam.PanY, cam.PanScale);
  if (eye.Placed)
    gluLookAt(eye.Eye.X, eye.Eye.Y, eye.Eye.Z, eye.Centre.X, eye.Centre.Y, eye.Centre.Z,
              eye.Up.X, eye.Up.Y, eye.Up.Z);
  // About the world origin, not the box centre the camera looks at.
  glRotatef(static_cast<float>(cam.RotX), 1, 0, 0);
  glRotatef(static_cast<float>(cam.RotY), 0, 1, 0);
  glRotatef(static_cast<float>(cam.RotZ), 0, 0, 1);

  const Project& p = in.P;
  if (!p.GeometryShown) return;
  const PickVolume volume(mode);
  if (p.ShowVerticesNow) drawVertices(p, in.Checks, mode, volume);
  if (in.Checks.ShowLinesMenu && p.LineCount() > 0) drawLines(p, mode, volume);
  if (p.VisLineCount() > 0) drawVisLines(p, mode, volume);
  if (in.Checks.ShowPolygonsMenu && p.PolygonCount() > 0) {
    if (mode == DrawMode::Select)
      pickPolygons(p, in.Checks, volume);
    else
      PaintPolygons(p, in.Checks);
  }
  glLoadName(NonObjectPickName);
  if (in.Checks.ShowAxisMenu) drawAxis(p);
  if (in.Settings.GridCheckBox) drawGrid(p, in.Settings, volume);
}

void DrawGrid(const Project& p, const ViewSettings& settings) {
  if (glBegin) drawGrid(p, settings, PickVolume(DrawMode::Render));
}

}  // namespace view
