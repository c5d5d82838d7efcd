// The batched drawing against the drawing it replaces, under Xvfb: every
// object sent on its own, one call per corner (each marker sphere triangle
// by triangle, each polygon as one GL_POLYGON with its state set and reset
// around it). The software renderer is deterministic, so both must leave
// the same colour and depth in every pixel, and picks the same records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "footprint.h"
#include "gl_view_fixture.h"
#include "glbinding.h"
#include "markers.h"
#include "pickname.h"
#include "scene.h"
#include "scenepick.h"
#include "sphere.h"
#include "texture.h"

namespace view {
namespace {

using namespace gl;

constexpr GLenum DepthComponent = 0x1902;  // GL_DEPTH_COMPONENT
constexpr GLenum DepthType = 0x1405;       // GL_UNSIGNED_INT
// These must match the fixture's client size: Read sizes its buffers from them, and the fixture
// asserts the widget has exactly this size.
constexpr int Width = 320, Height = 240;

// ---- The drawing one object at a time ----

bool fits(const Project& p, int32_t v) { return v >= 0 && v < p.VertexCount(); }

// Only Select mode touches the name stack, so the render pass sends no naming calls.
void name(DrawMode mode, uint32_t n) {
  if (mode == DrawMode::Select) glLoadName(n);
}

// Each marker is its own GL_TRIANGLES batch in one flat colour: the unit sphere's triangles,
// scaled by the radius and moved to the vertex. In the markers test every seventh radius is
// negative, which turns the sphere through its centre.
void sphere(const VertexData& v, float radius, float r, float g, float b) {
  glBegin(GL_TRIANGLES);
  glColor3f(r, g, b);
  for (const Vec3f& c : UnitSphereTriangles())
    glVertex3f(v.X + radius * c.X, v.Y + radius * c.Y, v.Z + radius * c.Z);
  glEnd();
}

void segment(const Project& p, const ObjectData& line) {
  glBegin(GL_LINES);
  glColor3f(line.R, line.G, line.B);
  for (int k = 0; k < 2; ++k) {
    const VertexData& v = p.Vertices[line.VertexIdx[k]];
    glVertex3f(v.X, v.Y, v.Z);
  }
  glEnd();
}

// Texture state is switched on here for textured faces only; the caller turns GL_TEXTURE_2D off
// after every polygon. Textured faces are drawn white, the others in their own colour.
void face(const Project& p, const ObjectData& poly, bool textured, GLuint texture) {
  if (textured) {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
  }
  glBegin(GL_POLYGON);
  textured ? glColor3f(1, 1, 1) : glColor3f(poly.R, poly.G, poly.B);
  for (int k = 0; k < poly.CornerCount(); ++k) {
    if (textured) glTexCoord2f(poly.TexCoords[k].U, poly.TexCoords[k].V);
    const VertexData& v = p.Vertices[poly.VertexIdx[k]];
    glVertex3f(v.X, v.Y, v.Z);
  }
  glEnd();
}

// Sends the scene object by object: markers, lines, vis lines, polygons, axis, grid. Each object
// is its own primitive with its state set and reset around it. Under Select each object gets its
// own pick name.
void drawOneByOne(const SceneInput& in, DrawMode mode) {
  // The frame's matrix, composed as the view composes it.
  Project bare;
  bare.Zoom = in.P.Zoom, bare.PanX = in.P.PanX, bare.PanY = in.P.PanY;
  bare.RotX = in.P.RotX, bare.RotY = in.P.RotY, bare.RotZ = in.P.RotZ;
  bare.CenterX = in.P.CenterX, bare.CenterY = in.P.CenterY, bare.CenterZ = in.P.CenterZ;
  // DrawScene gets the same camera fields with GeometryShown off, so every object is left to the
  // code below.
  bare.GeometryShown = false;
  DrawScene({bare, in.Settings, in.Checks, in.ViewType, in.ClientWidth, in.ClientHeight}, mode);
  const Project& p = in.P;
  if (!p.GeometryShown) return;

  // VertexDisplaySize 15 gives radius 1; 12, as in most cases, gives 0.8.
  const float r = p.VertexDisplaySize / 15.0f;
  // A zero radius skips markers when rendering, but Select still sends them, so zero-sized markers
  // can still be picked.
  if (p.ShowVerticesNow && (r != 0 || mode == DrawMode::Select)) {
    for (int i = 0; i < p.VertexCount(); ++i) {
      const VertexData& v = p.Vertices[i];
      name(mode, ObjectPickName(PickKind::Vertex, i));
      if (v.Selected == 1)
        sphere(v, SelectedVertexScale * r, p.SelVertexColorR, p.SelVertexColorG, p.SelVertexColorB);
      else
        sphere(v, r, p.VertexColorR, p.VertexColorG, p.VertexColorB);
      // The pivot gets a second, larger sphere over its own, under the same vertex name.
      if (i == p.PivotVertex)
        sphere(v, PivotVertexScale * r, p.SelVertexColorR, p.SelVertexColorG, p.SelVertexColorB);
    }
    if (in.Checks.OriginRadio) {
      name(mode, NonObjectPickName);
      // The origin marker picks as a non-object.
      sphere({}, PivotVertexScale * r, p.SelVertexColorR, p.SelVertexColorG, p.SelVertexColorB);
    }
  }
  auto lineFits = [&](const ObjectData& l) {
    return l.VertexIdx.size() >= 2 && fits(p, l.VertexIdx[0]) && fits(p, l.VertexIdx[1]);
  };
  // Selected lines are widened and stippled only for themselves. Width and stipple go back
  // afterwards, so no state carries into the next line.
  if (in.Checks.ShowLinesMenu) {
    glLineWidth(LineWidth);
    for (int i = 0; i < p.LineCount(); ++i) {
      const ObjectData& line = p.Lines[i];
      if (!lineFits(line)) continue;
      name(mode, ObjectPickName(PickKind::Line, i));
      if (line.Selected) {
        glLineWidth(SelectedLineWidth);
        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, SelectedLineStipple);
      }
      segment(p, line);
      if (line.Selected) {
        glLineWidth(LineWidth);
        glDisable(GL_LINE_STIPPLE);
      }
    }
  }
  // Vis lines ignore the lines menu, and all of them share the non-object name.
  glLineWidth(VisLineWidth);
  name(mode, NonObjectPickName);
  for (const ObjectData& line : p.VisLines)
    if (lineFits(line)) segment(p, line);

  if (in.Checks.ShowPolygonsMenu) {
    for (int i = 0; i < p.PolygonCount(); ++i) {
      const ObjectData& poly = p.Polygons[i];
      bool ok = true;
      for (int32_t v : poly.VertexIdx) ok = ok && fits(p, v);
      // Indices at or above NoTexture mean untextured. A texture index below 0 or past the
      // project's textures drops the polygon, such as the scene's copy pointing at texture 4.
      const bool hasTexture = poly.TextureIdx < NoTexture;
      if (hasTexture && (poly.TextureIdx < 0 || poly.TextureIdx >= p.TextureCount())) ok = false;
      if (!ok) continue;
      // Masking follows the texture's mask file even when textures are hidden, while texturing
      // needs the menu. A textured polygon is skipped if it lacks GL names or has fewer texture
      // coordinates than corners.
      const bool textured = in.Checks.ShowTexturesMenu && hasTexture;
      const bool masked = hasTexture && !p.Textures[poly.TextureIdx].MaskFilename.empty();
      if (textured && (poly.TextureIdx >= int(p.GLTextureNames.size()) ||
                       int(poly.TexCoords.size()) < poly.CornerCount()))
        continue;
      name(mode, ObjectPickName(PickKind::Polygon, i));
      const GLTextureData names = textured ? p.GLTextureNames[poly.TextureIdx] : GLTextureData{};
      // A masked polygon takes two passes. The mask multiplies what is already in the colour
      // buffer. Then the image is added on top with depth testing off, since it lies at exactly
      // the depth the mask pass just wrote.
      if (masked) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_DST_COLOR, GL_ZERO);
        face(p, poly, textured, names.MaskName);
        glDisable(GL_DEPTH_TEST);
        glBlendFunc(GL_ONE, GL_ONE);
      }
      face(p, poly, textured, names.ImageName);
      if (masked) {
        glEnable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
      }
      glDisable(GL_TEXTURE_2D);
      // The outline runs over every entry of VertexIdx, which in this scene repeats the first
      // corner at the end and so closes the loop. It is drawn in the inverse of the polygon's
      // colour.
      if (poly.Selected) {
        glLineWidth(SelectedLineWidth);
        glBegin(GL_LINE_STRIP);
        glColor3f(1 - poly.R, 1 - poly.G, 1 - poly.B);
        for (int32_t v : poly.VertexIdx) glVertex3f(p.Vertices[v].X, p.Vertices[v].Y, p.Vertices[v].Z);
        glEnd();
        glLineWidth(LineWidth);
      }
    }
  }
  glLoadName(NonObjectPickName);
  if (in.Checks.ShowAxisMenu) {
    // Three axis lines from the origin, AxisSize long: red along X, green along Y, blue along Z.
    const float a = float(p.AxisSize);
    glLineWidth(AxisLineWidth);
    glBegin(GL_LINES);
    const float ends[3][3] = {{a, 0, 0}, {0, a, 0}, {0, 0, a}};
    for (int k = 0; k < 3; ++k) {
      glColor3f(k == 0, k == 1, k == 2);
      glVertex3f(0, 0, 0);
      glVertex3f(ends[k][0], ends[k][1], ends[k][2]);
    }
    glEnd();
  }
  if (in.Settings.GridCheckBox) DrawGrid(p, in.Settings);
}

// The reference paint. The backfaces setting turns culling off; otherwise front faces are culled.
// The buffers are cleared to the project's background with alpha 0, and the projection matrix is
// pushed and popped around the drawing.
void paintOneByOne(const SceneInput& in) {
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
  drawOneByOne(in, DrawMode::Render);
  glPopMatrix();
}

// The reference pick uses a one-pixel region in select mode. Window y counts from the top, so it
// is flipped against the viewport height; the 0.5 aims at the pixel's centre.
std::vector<PickTarget> pickOneByOne(const SceneInput& in, int x, int y) {
  std::vector<GLuint> buffer(1 << 16);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glSelectBuffer(GLsizei(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  // One slot is pushed so glLoadName has a name to replace. The stack never gets deeper, so each
  // hit record is four words (name count, two depths, name), and the name sits at 4k + 3.
  glPushName(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glPushMatrix();
  gluPickMatrix(x + 0.5, viewport[3] - y - 0.5, 1, 1, viewport);
  drawOneByOne(in, DrawMode::Select);
  glPopMatrix();
  glPopName();
  glFinish();
  // glRenderMode gives a negative count when the buffer overflows, and then the loop adds nothing.
  const GLint hits = glRenderMode(GL_RENDER);
  std::vector<PickTarget> out;
  for (GLint k = 0; k < hits; ++k) out.push_back(DecodePickName(buffer[4 * k + 3]));
  return out;
}

// ---- The project ----

// An image whose texels differ from their neighbours, so that filtering
// and coordinates show.
BitmapImage Pattern(int size, int seed) {
  // Three bytes per texel, row by row.
  BitmapImage image{size, size, {}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x)
      for (int c = 0; c < 3; ++c)
        image.Pixels.push_back(uint8_t((x * 37 + y * 91 + c * 53 + seed * 29) * (c + 3) % 256));
  return image;
}

// A lattice of quads with runs of textures, flat and masked ones, a second
// layer on the same corners (the same depth: the first drawn must stay in
// front) and a third one tilted through them; odd shapes; a ground polygon
// reaching behind the camera; markers, lines, grid and axis.
Project Scene(const std::vector<GLTextureData>& names) {
  Project p;
  p.GeometryShown = true;
  p.ShowVerticesNow = true;
  p.BackgroundColorR = 0.1f, p.BackgroundColorG = 0.2f, p.BackgroundColorB = 0.3f;
  for (size_t t = 0; t < names.size(); ++t) {
    TextureData texture;
    texture.Filename = "t" + std::to_string(t) + ".bmp";
    if (t >= 2) texture.MaskFilename = "m.bmp";  // textures 2 and 3 are transparent
    p.Textures.push_back(texture);
  }
  p.GLTextureNames = names;
  // 13 by 13 vertices 10 apart, from -60 to 60 in X and Y at Z 0. Vertex 84 = 6 * 13 + 6 is the
  // origin, the pivot below.
  constexpr int Side = 13;
  constexpr float Cell = 10;
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x)
      p.Vertices.push_back({(x - Side / 2) * Cell, (y - Side / 2) * Cell, 0});
  // A fixed seed gives the same colours and coordinates in every run and for both drawings.
  std::mt19937 random(7);
  auto unit = [&] { return float(random() % 1000) / 999.0f; };
  auto quad = [&](int a, int b, int c, int d, int look) {
    ObjectData poly;
    poly.R = unit(), poly.G = unit(), poly.B = unit();
    poly.VertexIdx = {a, b, c, d, a};
    // looks: 0 flat, 1..4 textures 0..3
    poly.TextureIdx = look == 0 ? NoTexture : look - 1;
    // Coordinates run past 0..1 and differ per quad, so wrapping and interpolation show.
    poly.TexCoords = {{0, 0}, {unit() * 2, 0}, {1, unit() * 3}, {-0.5f, 1}};
    p.Polygons.push_back(poly);
  };
  for (int layer = 0; layer < 2; ++layer)
    for (int cy = 0; cy + 1 < Side; ++cy)
      for (int cx = 0; cx + 1 < Side; ++cx) {
        // For example, cell cx 5, cy 0 has run 1 in layer 0, so look 1, texture 0. In layer 1 the
        // run is (5 + 2) / 3 = 2, and the look is (2 + 2) % 5 = 4, the masked texture 3.
        const int a = cy * Side + cx, run = (cy * (Side - 1) + cx + 2 * layer) / 3;
        // The second layer winds the other way round.
        if (layer == 0)
          quad(a, a + 1, a + Side + 1, a + Side, run % 5);
        else
          quad(a, a + Side, a + Side + 1, a + 1, (run + 2) % 5);
      }
  // Tilted quads through the lattice.
  for (int k = 0; k < 12; ++k) {
    const int first = p.VertexCount();
    const float x = -55 + 10 * k, y = -40 + 6 * k;
    // Each quad rises from Z -15 to 20, cutting through the lattice at Z 0.
    p.Vertices.push_back({x, y, -15});
    p.Vertices.push_back({x + 14, y, -15});
    p.Vertices.push_back({x + 14, y + 9, 20});
    p.Vertices.push_back({x, y + 9, 20});
    quad(first, first + 1, first + 2, first + 3, k % 5);
  }
  // Transparent quads of one texture overlapping one another.
  for (int k = 0; k < 6; ++k) {
    const int first = p.VertexCount();
    const float x = -20 + 5 * k, y = -45 + 3 * k, z = 1 + 0.5f * k;
    p.Vertices.push_back({x, y, z});
    p.Vertices.push_back({x + 15, y, z});
    p.Vertices.push_back({x + 15, y + 12, z});
    p.Vertices.push_back({x, y + 12, z});
    // Looks 3 and 4 are textures 2 and 3, both masked. Each pair shares its corners, and each step
    // sits half a unit above the last.
    quad(first, first + 1, first + 2, first + 3, 3);
    quad(first, first + 1, first + 2, first + 3, 3 + k % 2);
  }
  // A triangle, a pentagon and a concave arrow, standing up.
  auto shape = [&](std::vector<std::array<float, 3>> corners, int look) {
    ObjectData poly;
    poly.R = unit(), poly.G = unit(), poly.B = unit();
    const int first = p.VertexCount();
    for (size_t k = 0; k < corners.size(); ++k) {
      p.Vertices.push_back({corners[k][0], corners[k][1], corners[k][2]});
      poly.VertexIdx.push_back(first + int(k));
      poly.TexCoords.push_back({unit(), unit()});
    }
    poly.VertexIdx.push_back(first);
    poly.TextureIdx = look == 0 ? NoTexture : look - 1;
    p.Polygons.push_back(poly);
  };
  // Looks: the triangle is 3 (masked texture 2), the pentagon 1 (texture 0) and the arrow 4
  // (masked texture 3).
  shape({{-30, -30, 5}, {-5, -32, 5}, {-18, -10, 30}}, 3);
  shape({{10, 10, 3}, {30, 8, 3}, {38, 25, 10}, {20, 38, 12}, {6, 28, 8}}, 1);
  shape({{-40, 20, 2}, {-10, 20, 2}, {-10, 10, 2}, {5, 30, 2}, {-10, 50, 2}, {-10, 40, 2},
         {-40, 40, 2}},
        4);
  // The ground, far enough to reach behind the camera.
  shape({{-3000, -3000, -30}, {3000, -3000, -30}, {3000, 3000, -30}, {-3000, 3000, -30}}, 0);
  // Left out: a corner past the vertices, and a texture that does not exist.
  ObjectData broken = p.Polygons[0];
  broken.VertexIdx[2] = p.VertexCount();
  p.Polygons.push_back(broken);
  broken = p.Polygons[1];
  broken.TextureIdx = int(names.size());
  p.Polygons.push_back(broken);
  // Every 17th polygon from the sixth on is selected.
  for (int i = 5; i < p.PolygonCount(); i += 17) p.Polygons[i].Selected = 1;

  for (int i : {3, 50, 51, 120}) p.Vertices[i].Selected = 1;
  p.PivotVertex = 84;
  p.VertexColorR = 0.9f, p.VertexColorG = 0.8f, p.VertexColorB = 0.1f;
  p.SelVertexColorR = 1, p.SelVertexColorG = 0.2f, p.SelVertexColorB = 0.7f;
  auto line = [&](int a, int b, bool selected) {
    ObjectData l;
    l.R = unit(), l.G = unit(), l.B = unit();
    l.VertexIdx = {a, b};
    l.Selected = selected;
    return l;
  };
  p.Lines = {line(0, 168, false), line(12, 156, true), line(30, 40, false), line(7, -1, false)};
  p.VisLines = {line(2, 150, false), line(60, 70, false)};
  p.AxisSize = 40;
  UpdateBounds(p);
  p.MinX = p.MinY = -30, p.MaxX = p.MaxY = 30, p.MinZ = p.MaxZ = 0;  // a small grid
  return p;
}

struct Case {
  const char* Name;
  int ViewType;
  bool Perspective;
  int Zoom, RotX, RotY, RotZ, PanX, PanY;
  int VertexDisplaySize;
  bool Textures, Backfaces;
  int Polygons;  // of the scene's, the first this many (-1 all)
};

// Gives gtest the case name when it prints a parameter.
std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.Name; }

const Case Cases[] = {
    {"custom", ViewCustom, true, 14, 0, 0, 30, 0, 0, 12, true, true, -1},
    {"custom culled", ViewCustom, true, 14, 20, 10, 30, 5, -8, 12, true, false, -1},
    {"textures hidden", ViewCustom, true, 12, 0, 0, 200, 0, 0, 10, false, true, -1},
    {"top parallel, tiny markers", ViewTop, false, 4, 0, 0, 0, 0, 0, 1, true, true, -1},
    {"far, markers under a pixel", ViewCustom, true, 1, 0, 0, 15, 0, 0, 2, true, true, -1},
    {"front, close up", ViewFront, true, 40, 0, 0, 0, 3, 2, 25, true, true, -1},
    {"top parallel, polygons of a few pixels", ViewTop, false, 100, 0, 0, 20, 0, 0, 3, true, true, -1},
    {"few polygons, drawn in their order", ViewCustom, true, 14, 0, 0, 30, 0, 0, 12, true, true, 30},
};

// Colour as RGBA bytes and depth as unsigned integers, one per pixel, bottom row first as
// glReadPixels returns them.
struct Frame {
  std::vector<GLubyte> Colour;
  std::vector<GLuint> Depth;
};
Frame Read() {
  // glFinish waits for all drawing before the back buffer is read, and pack alignment 1 keeps the
  // rows tightly packed.
  glFinish();
  Frame f{std::vector<GLubyte>(Width * Height * 4), std::vector<GLuint>(Width * Height)};
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, Width, Height, GL_RGBA, GL_UNSIGNED_BYTE, f.Colour.data());
  glReadPixels(0, 0, Width, Height, DepthComponent, DepthType, f.Depth.data());
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
  return f;
}

using ViewContext = GlViewFixture<Width, Height>;

class SamePicture : public ViewContext, public ::testing::WithParamInterface<Case> {
 protected:
  // Creates four image and mask pairs: images alternate between 8 and 16 texels wide, masks are
  // 16, each from its own seed. Nothing is created when the fixture skipped or failed.
  void SetUp() override {
    ViewContext::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (int t = 0; t < 4; ++t) {
      GLTextureData n{NewTextureName(), NewTextureName()};
      UploadTextureImage(n.ImageName, Pattern(8 << (t % 2), t));
      UploadTextureImage(n.MaskName, Pattern(16, 10 + t));
      names_.push_back(n);
    }
  }
  // Also runs after a skip, when names_ is empty.
  void TearDown() override {
    for (const GLTextureData& n : names_) {
      const GLuint both[] = {n.ImageName, n.MaskName};
      glDeleteTextures(2, both);
    }
  }
  std::vector<GLTextureData> names_;
};

TEST_P(SamePicture, EveryPixelAndEveryPickAsWhenDrawnObjectByObject) {
  const Case& c = GetParam();
  Project p = Scene(names_);
  if (c.Polygons >= 0) p.Polygons.resize(c.Polygons);
  p.Zoom = c.Zoom, p.RotX = c.RotX, p.RotY = c.RotY, p.RotZ = c.RotZ;
  p.PanX = c.PanX, p.PanY = c.PanY;
  p.VertexDisplaySize = c.VertexDisplaySize;
  ViewSettings settings;
  settings.FaceCheckBox = c.Backfaces;
  settings.GridCheckBox = true;
  settings.GridScale = 10;
  settings.GridPointSize = 30;
  settings.GridColorR = 0.5f, settings.GridColorG = 1, settings.GridColorB = 0.5f;
  ViewMenuChecks checks;
  checks.ShowAxisMenu = true;
  checks.ShowTexturesMenu = c.Textures;
  checks.PerspectiveMenu = c.Perspective;
  checks.OriginRadio = true;
  const SceneInput in{p, settings, checks, c.ViewType, Width, Height};

  paintOneByOne(in);
  const Frame want = Read();
  // Then the view's own painting of the same input is read the same way.
  PaintFrame(in);
  const Frame got = Read();
  int colours = 0, depths = 0, shown = 0, first = -1;
  for (int i = 0; i < Width * Height; ++i) {
    // Only the first three bytes, red, green and blue, are compared; alpha is left out.
    const bool colour = std::equal(&want.Colour[4 * i], &want.Colour[4 * i + 3], &got.Colour[4 * i]);
    colours += !colour;
    depths += want.Depth[i] != got.Depth[i];
    if ((!colour || want.Depth[i] != got.Depth[i]) && first < 0) first = i;
    // A depth still at the largest value means nothing was drawn at that pixel, given the default
    // clear depth of 1.
    shown += want.Depth[i] != 0xFFFFFFFFu;
  }
  EXPECT_EQ(colours, 0) << "first at x " << first % Width << ", y " << first / Width;
  EXPECT_EQ(depths, 0);
  EXPECT_GT(shown, Width * Height / 10) << "the scene should fill much of the view";

  // Picks on a lattice of points, and on some vertices.
  std::vector<std::pair<int, int>> points;
  // x 11, 58, ... 293 and y 7, 48, ... 212 give 7 by 6 = 42 points.
  for (int y = 7; y < Height; y += 41)
    for (int x = 11; x < Width; x += 47) points.push_back({x, y});
  const auto m = SceneMatrix(CameraFor(in));
  ASSERT_TRUE(m);
  // Every 11th vertex that projects inside the window adds the pixel it falls on.
  for (int i = 0; i < p.VertexCount(); i += 11) {
    const VertexData& v = p.Vertices[i];
    if (const auto w = ProjectToWindow(*m, Width, Height, {v.X, v.Y, v.Z}))
      if (w->X >= 0 && w->X < Width && w->Y >= 0 && w->Y < Height)
        points.push_back({int(w->X), int(w->Y)});
  }
  int hits = 0;
  for (const auto& [x, y] : points) {
    const std::vector<PickTarget> wantHits = pickOneByOne(in, x, y);
    const PickResult gotHits = PickScene(in, x, y);
    ASSERT_FALSE(gotHits.Overflow);
    // Both picks must give the same records in the same order.
    ASSERT_EQ(gotHits.Records.size(), wantHits.size()) << "at " << x << ", " << y;
    for (size_t k = 0; k < wantHits.size(); ++k) {
      EXPECT_EQ(gotHits.Records[k].Kind, wantHits[k].Kind) << x << ", " << y << " record " << k;
      EXPECT_EQ(gotHits.Records[k].Index, wantHits[k].Index) << x << ", " << y << " record " << k;
    }
    hits += !wantHits.empty();
  }
  // More than a quarter of the points must hit something, or the matches would mostly be empty.
  EXPECT_GT(hits, int(points.size()) / 4);
}

// ---- The parts the batching relies on ----

// Composes the frame's matrix of a camera, as painting does, and clears.
void ComposeCamera(int viewType, bool perspective, int zoom, int rotZ) {
  Project bare;
  bare.Zoom = zoom, bare.RotZ = rotZ;
  ViewSettings settings;
  ViewMenuChecks checks;
  checks.PerspectiveMenu = perspective;
  // Culling is off and the clear is black, so any pixel with non-zero red afterwards was drawn by
  // the test.
  glDisable(GL_CULL_FACE);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // With no geometry in the project, DrawScene sets up the camera's matrix for the test's own
  // drawing.
  DrawScene({bare, settings, checks, viewType, Width, Height}, DrawMode::Render);
}

struct Camera {
  int ViewType;
  bool Perspective;
  int Zoom, RotZ;
};
const Camera Cameras[] = {{ViewCustom, true, 30, 20}, {ViewTop, false, 8, 0}, {ViewFront, true, 90, 0}};

class Random {
 public:
  explicit Random(unsigned seed) : engine_(seed) {}
  // Between draws one of 100001 evenly spaced values from lo to hi inclusive; Below reduces the
  // engine's output modulo n.
  float Between(float lo, float hi) { return lo + (hi - lo) * float(engine_() % 100001) / 100000.0f; }
  int Below(int n) { return int(engine_() % unsigned(n)); }

 private:
  std::mt19937 engine_;
};

// Whether every pixel drawn (not black) is one of the samples; counts them.
::testing::AssertionResult DrawnOnlyWithin(const Frame& f, const std::vector<SampleSpan>& spans,
                                           int& drawn) {
  // Spans may cover more than OpenGL draws. Only a drawn pixel outside every span fails, and it is
  // reported with its position.
  std::vector<bool> inside(Width * Height, false);
  for (const SampleSpan& s : spans)
    for (int x = s.First; x <= s.Last; ++x) inside[s.Row * Width + x] = true;
  for (int i = 0; i < Width * Height; ++i) {
    if (f.Colour[4 * i] == 0) continue;
    ++drawn;
    if (!inside[i])
      return ::testing::AssertionFailure() << "pixel " << i % Width << ", " << i / Width;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(ViewContext, FootprintsHoldEveryPixelOpenGLDrawsOfAPolygon) {
  Random random(11);
  int drawn = 0, unknown = 0;
  for (const Camera& camera : Cameras) {
    for (int n = 0; n < 120; ++n) {
      ComposeCamera(camera.ViewType, camera.Perspective, camera.Zoom, camera.RotZ);
      const WindowMapping window = WindowMapping::Current();
      // Corners around a centre at rising angles and ragged distances:
      // convex, concave and sliver polygons, from far under a pixel to
      // far over the view.
      const float cx = random.Between(-160, 160), cy = random.Between(-160, 160);
      const float cz = random.Between(-60, 60);
      // Sizes run from about 0.03 to about 2000 units, spread evenly on a log scale.
      const float size = std::pow(10.0f, random.Between(-1.5f, 3.3f));
      const int corners = 3 + random.Below(5);
      std::vector<Vec3f> at;
      float angle = random.Between(0, 6.28f);
      for (int k = 0; k < corners; ++k) {
        // Steps up to one and a half times an even share of the turn let the corners wrap past a
        // full circle, giving concave and overlapping outlines.
        angle += random.Between(0.05f, 6.28f / corners * 1.5f);
        const float d = size * random.Between(0.2f, 1);
        at.push_back({cx + d * std::cos(angle), cy + d * std::sin(angle),
                      cz + d * random.Between(-0.5f, 0.5f)});
      }
      glColor3f(1, 1, 1);
      glBegin(GL_POLYGON);
      for (const Vec3f& v : at) glVertex3f(v.X, v.Y, v.Z);
      glEnd();
      const Frame f = Read();

      std::vector<WindowPos> w;
      for (const Vec3f& v : at)
        if (const auto pos = window.Project(v.X, v.Y, v.Z)) w.push_back(*pos);
      // A corner without a window position leaves the footprint undefined, so the polygon is
      // counted as unknown and skipped. Fewer than 120 of the 360 may be skipped.
      if (w.size() != at.size()) {
        ++unknown;  // nothing is claimed for it
        continue;
      }
      std::vector<SampleSpan> spans;
      window.FanSamples(w, spans);
      ASSERT_TRUE(DrawnOnlyWithin(f, spans, drawn))
          << "polygon " << n << " of " << corners << " corners, size " << size;
    }
  }
  EXPECT_GT(drawn, 10000);
  EXPECT_LT(unknown, 120);
}

TEST_F(ViewContext, FootprintsHoldEveryPixelOpenGLDrawsOfAWideLine) {
  Random random(13);
  int drawn = 0;
  for (const Camera& camera : Cameras) {
    for (int n = 0; n < 60; ++n) {
      ComposeCamera(camera.ViewType, camera.Perspective, camera.Zoom, camera.RotZ);
      const WindowMapping window = WindowMapping::Current();
      const Vec3f a{random.Between(-150, 150), random.Between(-150, 150), random.Between(-40, 40)};
      // Lengths run from 0.01 to about 200 units, with both ends at the same Z.
      const float d = std::pow(10.0f, random.Between(-2, 2.3f));
      const Vec3f b{a.X + d * random.Between(-1, 1), a.Y + d * random.Between(-1, 1), a.Z};
      glLineWidth(SelectedLineWidth);
      glColor3f(1, 1, 1);
      glBegin(GL_LINE_STRIP);
      glVertex3f(a.X, a.Y, a.Z);
      glVertex3f(b.X, b.Y, b.Z);
      glEnd();
      // The width is restored before reading, so later draws start from LineWidth.
      glLineWidth(LineWidth);
      const Frame f = Read();
      const auto wa = window.Project(a.X, a.Y, a.Z), wb = window.Project(b.X, b.Y, b.Z);
      if (!wa || !wb) continue;
      std::vector<SampleSpan> spans;
      window.LineSamples(*wa, *wb, SelectedLineWidth, spans);
      ASSERT_TRUE(DrawnOnlyWithin(f, spans, drawn)) << "line " << n;
    }
  }
  EXPECT_GT(drawn, 2000);
}

TEST_F(ViewContext, MarkersLeftOutOrTrimmedDrawTheSamePixels) {
  Random random(5);
  for (const Camera& camera : Cameras) {
    // Frames of a few markers, and one of more than one draw call holds.
    for (int count : {40, 40, 40, 40, 1500}) {
      // The small frames include radii down to about 0.03, under a pixel. The 1500-marker frame
      // keeps radii from 1 to 10. Every seventh radius is negative in both.
      const float smallest = count > 100 ? 0 : -1.5f;
      struct Marker {
        VertexData At;
        float Radius, R, G, B;
      };
      std::vector<Marker> markers;
      for (int k = 0; k < count; ++k)
        markers.push_back({{random.Between(-120, 120), random.Between(-120, 120), random.Between(-30, 30)},
                           std::pow(10.0f, random.Between(smallest, 1)) * (k % 7 == 0 ? -1 : 1),
                           random.Between(0, 1), random.Between(0, 1), random.Between(0, 1)});
      ComposeCamera(camera.ViewType, camera.Perspective, camera.Zoom, camera.RotZ);
      for (const Marker& m : markers) sphere(m.At, m.Radius, m.R, m.G, m.B);
      const Frame want = Read();
      ComposeCamera(camera.ViewType, camera.Perspective, camera.Zoom, camera.RotZ);
      {
        // The batch is closed at the end of its scope, before the frame is read.
        MarkerBatch batch(WindowMapping::Current());
        for (const Marker& m : markers) batch.Add(m.At.X, m.At.Y, m.At.Z, m.Radius, m.R, m.G, m.B);
      }
      const Frame got = Read();
      // Unlike the scene comparison, the whole RGBA buffer must match here, alpha included.
      EXPECT_TRUE(want.Colour == got.Colour) << "camera " << camera.ViewType << ", " << count;
      EXPECT_TRUE(want.Depth == got.Depth) << "camera " << camera.ViewType << ", " << count;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cameras, SamePicture, ::testing::ValuesIn(Cases));

}  // namespace
}  // namespace view
