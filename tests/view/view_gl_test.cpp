// The drawing under Xvfb: frames drawn into the back buffer and read back at
// pixels whose place the camera maths predicts.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <array>
#include <cmath>
#include <memory>

#include "gl_view_fixture.h"
#include "glbinding.h"
#include "glviewwidget.h"
#include "glxcontext.h"
#include "pickname.h"
#include "scene.h"
#include "texture.h"
#include "wait_until.h"
#include "window_manager.h"

namespace view {
namespace {

using namespace gl;

constexpr int Width = 200, Height = 150;
constexpr int Tolerance = 3;  // per channel, for blending and filtering

struct Rgb {
  int R, G, B;
};
std::ostream& operator<<(std::ostream& os, const Rgb& c) {
  return os << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}
Rgb Byte(float r, float g, float b) {
  return {int(std::lround(r * 255)), int(std::lround(g * 255)), int(std::lround(b * 255))};
}
bool Near(const Rgb& a, const Rgb& b) {
  return std::abs(a.R - b.R) <= Tolerance && std::abs(a.G - b.G) <= Tolerance &&
         std::abs(a.B - b.B) <= Tolerance;
}

// Background and the quad's half size; the Top view, parallel, zoom 10 shows
// 120 units across 200 pixels.
constexpr float Bg[3] = {0.2f, 0.4f, 0.6f};
constexpr float Half = 30;

// Draws a frame into the back buffer of the current context and reads the
// colour at the pixel where the camera maths puts a world point.
Rgb ColourAt(const SceneInput& in, const Vec3f& point) {
  const auto m = SceneMatrix(CameraFor(in));
  const auto w = m ? ProjectToWindow(*m, in.ClientWidth, in.ClientHeight, point) : std::nullopt;
  EXPECT_TRUE(w);
  if (!w) return {};
  PaintFrame(in);
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  std::array<GLubyte, 4> px{};
  glReadPixels(int(w->X), in.ClientHeight - 1 - int(w->Y), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
               px.data());
  EXPECT_EQ(glGetError(), GL_NO_ERROR);
  return {px[0], px[1], px[2]};
}

// A project showing one square in the XY plane from above, parallel.
Project QuadScene(float r, float g, float b) {
  Project p;
  p.GeometryShown = true;
  p.BackgroundColorR = Bg[0], p.BackgroundColorG = Bg[1], p.BackgroundColorB = Bg[2];
  p.Zoom = 10;
  const float xy[4][2] = {{-Half, -Half}, {Half, -Half}, {Half, Half}, {-Half, Half}};
  for (const auto& c : xy) p.Vertices.push_back({c[0], c[1], 0});
  ObjectData poly;
  poly.R = r, poly.G = g, poly.B = b;
  poly.TextureIdx = NoTexture;
  poly.VertexIdx = {0, 1, 2, 3, 0};
  p.Polygons.push_back(poly);
  return p;
}

class ViewDrawing : public GlViewFixture<Width, Height> {
 protected:
  void SetUp() override {
    GlViewFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    p_.GeometryShown = true;
    p_.ShowVerticesNow = false;
    p_.BackgroundColorR = Bg[0];
    p_.BackgroundColorG = Bg[1];
    p_.BackgroundColorB = Bg[2];
    p_.Zoom = 10;
    checks_.PerspectiveMenu = false;
    viewType_ = ViewTop;
  }
  void TearDown() override {
    if (!textures_.empty() && glDeleteTextures)
      glDeleteTextures(GLsizei(textures_.size()), textures_.data());
  }

  SceneInput Input() const { return {p_, settings_, checks_, viewType_, Width, Height}; }

  // The four corners of a square in the XY plane, seen from above
  // counter-clockwise (front facing) unless clockwise is asked for.
  void AddQuad(float r, float g, float b, bool clockwise = false, float x = 0, float y = 0,
               float half = Half) {
    const int first = p_.VertexCount();
    const float xy[4][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
    for (const auto& c : xy) p_.Vertices.push_back({x + c[0], y + c[1], 0});
    ObjectData poly;
    poly.ObjectType = ObjectTypeFlatPolygon;
    poly.R = r, poly.G = g, poly.B = b;
    poly.TextureIdx = NoTexture;
    poly.VertexIdx = {first, first + 1, first + 2, first + 3, first};
    if (clockwise) poly.VertexIdx = {first, first + 3, first + 2, first + 1, first};
    p_.Polygons.push_back(poly);
  }

  Rgb At(float x, float y, float z = 0) { return ColourAt(Input(), {x, y, z}); }

  GLuint Texture(const BitmapImage& image) {
    const GLuint name = NewTextureName();
    EXPECT_NE(name, 0u);
    UploadTextureImage(name, image);
    textures_.push_back(name);
    return name;
  }

  Project p_;
  ViewSettings settings_;
  ViewMenuChecks checks_;
  int viewType_ = ViewTop;
  std::vector<GLuint> textures_;
};

TEST_F(ViewDrawing, TheContextIsDoubleBufferedWithADepthBuffer) {
  const GlContextInfo& info = widget_->Context()->Info();
  RecordProperty("context", widget_->ContextLog().toStdString());
  EXPECT_TRUE(info.DoubleBuffered);
  EXPECT_GE(info.ColorBits, 16);
  EXPECT_GE(info.DepthBits, 16);
  GLint depth = 0;
  glGetIntegerv(GL_DEPTH_BITS, &depth);
  EXPECT_EQ(depth, info.DepthBits);
}

TEST_F(ViewDrawing, OpenGLComposesTheSameMatrixAsTheCameraMaths) {
  struct Case {
    int ViewType;
    bool Perspective;
    int Zoom, PanX, PanY, RotX, RotY, RotZ;
  };
  const Case cases[] = {{ViewCustom, true, 70, 4, -3, 10, 20, 45},
                        {ViewLeft, true, 120, 7, 2, 0, 0, 0},
                        {ViewBottom, false, 33, -5, 9, 30, 0, 90},
                        {ViewNone, true, 70, 0, 0, 15, 0, 0},
                        {ViewFront, true, 453, 0, 0, 0, 0, 0}};
  p_.GeometryShown = false;  // composes the matrix and stops
  p_.CenterX = 12, p_.CenterY = -4, p_.CenterZ = 3;
  for (const Case& c : cases) {
    viewType_ = c.ViewType;
    checks_.PerspectiveMenu = c.Perspective;
    p_.Zoom = c.Zoom, p_.PanX = c.PanX, p_.PanY = c.PanY;
    p_.RotX = c.RotX, p_.RotY = c.RotY, p_.RotZ = c.RotZ;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    DrawScene(Input(), DrawMode::Render);
    std::array<GLdouble, 16> gotMatrix{};
    glGetDoublev(GL_PROJECTION_MATRIX, gotMatrix.data());
    const Matrix4 want = *SceneMatrix(CameraFor(Input()));
    for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(gotMatrix[i], want[i], 1e-5 * (1 + std::abs(want[i])))
          << "view " << c.ViewType << " element " << i;
  }
  glLoadIdentity();
}

TEST_F(ViewDrawing, QuadFacesWithCullingOnAndOff) {
  struct Case {
    bool Clockwise;
    bool FaceCheckBox;  // "Show Polygon Backfaces"
    bool Visible;
  };
  // Culling removes front faces, counter-clockwise ones.
  const Case cases[] = {
      {false, true, true}, {true, true, true}, {false, false, false}, {true, false, true}};
  for (const Case& c : cases) {
    p_ = Project{};
    SetUp();
    AddQuad(1, 0.5f, 0, c.Clockwise);
    settings_.FaceCheckBox = c.FaceCheckBox;
    const Rgb want = c.Visible ? Byte(1, 0.5f, 0) : Byte(Bg[0], Bg[1], Bg[2]);
    const Rgb got = At(5, 7);
    EXPECT_TRUE(Near(got, want)) << "clockwise " << c.Clockwise << " backfaces "
                                 << c.FaceCheckBox << ": " << got << " want " << want;
  }
}

TEST_F(ViewDrawing, OnlyTheBackgroundWhileNoGeometryIsShown) {
  AddQuad(1, 1, 0);
  p_.ShowVerticesNow = true;
  checks_.ShowAxisMenu = true;
  EXPECT_TRUE(Near(At(0, 0), Byte(1, 1, 0)));
  p_.GeometryShown = false;
  for (const auto& xy : {std::array<float, 2>{0, 0}, {20, -20}, {-50, 40}})
    EXPECT_TRUE(Near(At(xy[0], xy[1]), Byte(Bg[0], Bg[1], Bg[2]))) << xy[0];
}

TEST_F(ViewDrawing, SelectedPolygonGetsAnOutlineInTheInverseColour) {
  AddQuad(0.2f, 0.6f, 1);
  p_.Polygons[0].Selected = 1;
  // The outline lies at the fill's depth, so its outer half is what shows.
  const float out = Half + 1;  // under two pixels outside the edge
  EXPECT_TRUE(Near(At(0, -out), Byte(0.8f, 0.4f, 0))) << At(0, -out);
  EXPECT_TRUE(Near(At(-out, 10), Byte(0.8f, 0.4f, 0))) << At(-out, 10);
  EXPECT_TRUE(Near(At(out, 0), Byte(0.8f, 0.4f, 0))) << At(out, 0);
  EXPECT_TRUE(Near(At(0, 0), Byte(0.2f, 0.6f, 1))) << At(0, 0);
  p_.Polygons[0].Selected = 0;
  EXPECT_TRUE(Near(At(0, -out), Byte(Bg[0], Bg[1], Bg[2])));
}

// An 8 x 8 image whose left half is one colour and right half another,
// bottom row first.
BitmapImage Halves(Rgb left, Rgb right, bool topBottom = false) {
  BitmapImage image{8, 8, {}};
  for (int row = 0; row < 8; ++row)
    for (int col = 0; col < 8; ++col) {
      const Rgb& c = (topBottom ? row >= 4 : col < 4) ? left : right;
      image.Pixels.insert(image.Pixels.end(), {uint8_t(c.R), uint8_t(c.G), uint8_t(c.B)});
    }
  return image;
}

TEST_F(ViewDrawing, TexturedQuadWithMaskMultipliesThenAdds) {
  AddQuad(0.5f, 0.25f, 0);
  ObjectData& poly = p_.Polygons[0];
  poly.ObjectType = ObjectTypeTexturedPolygon;
  poly.TextureIdx = 0;
  poly.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  TextureData tex;
  tex.Filename = "road.bmp";
  tex.MaskFilename = "road_mask.bmp";
  p_.Textures.push_back(tex);
  const Rgb a{200, 40, 40}, black{0, 0, 0}, white{255, 255, 255};
  GLTextureData names;
  names.ImageName = Texture(Halves(a, black));          // left a, right black
  names.MaskName = Texture(Halves(white, black, true));  // top white, bottom black
  p_.GLTextureNames.push_back(names);
  checks_.ShowTexturesMenu = true;

  // Texel centres away from the colour edges, so filtering changes nothing.
  const float lo = -Half / 2, hi = Half / 2;
  const Rgb bg = Byte(Bg[0], Bg[1], Bg[2]);
  struct Case {
    float X, Y;
    Rgb Want;
    const char* What;
  };
  const Case masked[] = {
      {lo, lo, a, "mask black, image colour: the image"},
      {hi, lo, black, "mask black, image black: black"},
      {lo, hi, {bg.R + a.R, bg.G + a.G, std::min(255, bg.B + a.B)}, "mask white: background plus image"},
      {hi, hi, bg, "mask white, image black: the background shows through"},
  };
  for (const Case& c : masked) {
    const Rgb got = At(c.X, c.Y);
    EXPECT_TRUE(Near(got, c.Want)) << c.What << ": " << got << " want " << c.Want;
  }

  // Without a mask the image is drawn once, modulated by white.
  p_.Textures[0].MaskFilename.clear();
  EXPECT_TRUE(Near(At(lo, hi), a)) << At(lo, hi);
  EXPECT_TRUE(Near(At(hi, hi), black)) << At(hi, hi);

  // Masked with textures hidden: both passes in the flat colour.
  p_.Textures[0].MaskFilename = "road_mask.bmp";
  checks_.ShowTexturesMenu = false;
  const Rgb flat = Byte(Bg[0] * 0.5f + 0.5f, Bg[1] * 0.25f + 0.25f, 0);
  EXPECT_TRUE(Near(At(lo, lo), flat)) << At(lo, lo) << " want " << flat;
}

TEST_F(ViewDrawing, NeighbouringPolygonsKeepTheirOwnTextureAndColour) {
  // Four quads in a row: red texture, flat, green texture, red texture
  // selected; drawn one after another without a state change between some.
  const Rgb red{220, 20, 20}, green{20, 220, 20};
  const GLTextureData redNames{Texture(Halves(red, red)), 0};
  const GLTextureData greenNames{Texture(Halves(green, green)), 0};
  p_.GLTextureNames = {redNames, greenNames};
  p_.Textures.resize(2);
  checks_.ShowTexturesMenu = true;
  const float xs[] = {-45, -15, 15, 45};
  const int textures[] = {0, NoTexture, 1, 0};
  for (int i = 0; i < 4; ++i) {
    AddQuad(0.1f, 0.3f, 0.9f, false, xs[i], 0, 10);
    p_.Polygons[i].TextureIdx = textures[i];
    p_.Polygons[i].TexCoords = {{0.2f, 0.2f}, {0.8f, 0.2f}, {0.8f, 0.8f}, {0.2f, 0.8f}};
  }
  p_.Polygons[3].Selected = 1;
  EXPECT_TRUE(Near(At(-45, 0), red)) << At(-45, 0);
  EXPECT_TRUE(Near(At(-15, 0), Byte(0.1f, 0.3f, 0.9f))) << At(-15, 0);
  EXPECT_TRUE(Near(At(15, 0), green)) << At(15, 0);
  EXPECT_TRUE(Near(At(45, 0), red)) << At(45, 0);
  // The outline is not textured: the inverse of the polygon's own colour.
  EXPECT_TRUE(Near(At(45, -11), Byte(0.9f, 0.7f, 0.1f))) << At(45, -11);
}

TEST_F(ViewDrawing, VerticesLinesAndAxisInTheirColours) {
  p_.ShowVerticesNow = true;
  p_.VertexDisplaySize = 60;  // radius 4 units, about 7 pixels
  p_.Vertices = {{-20, 20, 0}, {20, 20, 0}, {-40, -20, 0}, {40, -20, 0}};
  p_.Vertices[1].Selected = 1;
  ObjectData line;
  line.R = 0, line.G = 0, line.B = 1;
  line.VertexIdx = {2, 3};
  p_.Lines.push_back(line);
  checks_.ShowAxisMenu = true;
  p_.AxisSize = 15;
  p_.CenterX = p_.CenterY = 0;

  EXPECT_TRUE(Near(At(-20, 20), Byte(0, 0.6f, 0))) << At(-20, 20);
  EXPECT_TRUE(Near(At(20, 20), Byte(1, 0, 0))) << At(20, 20);
  EXPECT_TRUE(Near(At(0, -20), Byte(0, 0, 1))) << At(0, -20);
  EXPECT_TRUE(Near(At(10, 0), Byte(1, 0, 0))) << At(10, 0);  // the X axis
  EXPECT_TRUE(Near(At(0, 10), Byte(0, 1, 0))) << At(0, 10);  // the Y axis
  checks_.ShowLinesMenu = false;
  EXPECT_TRUE(Near(At(0, -20), Byte(Bg[0], Bg[1], Bg[2])));
}

TEST_F(ViewDrawing, ObjectsWhoseIndicesDoNotFitAreLeftOut) {
  AddQuad(1, 0, 0);
  p_.Polygons[0].VertexIdx[2] = 4;  // one past the vertices
  ObjectData textured;
  textured.VertexIdx = {0, 1, 2, 0};
  textured.TextureIdx = 3;  // no such texture
  p_.Polygons.push_back(textured);
  ObjectData line;
  line.VertexIdx = {0, -1};
  p_.Lines.push_back(line);
  p_.VisLines.push_back(line);
  EXPECT_TRUE(Near(At(5, 7), Byte(Bg[0], Bg[1], Bg[2])));
}

// A 1 x 1 pick at a world point, as the view's picking does it.
std::vector<GLuint> PickAt(const SceneInput& in, float x, float y) {
  const auto w = ProjectToWindow(*SceneMatrix(CameraFor(in)), Width, Height, {x, y, 0});
  GLuint buffer[512] = {};
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  glSelectBuffer(512, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glPushMatrix();
  gluPickMatrix(w->X, viewport[3] - w->Y, 1, 1, viewport);
  DrawScene(in, DrawMode::Select);
  glPopMatrix();
  glPopName();
  glFinish();
  const GLint hits = glRenderMode(GL_RENDER);
  std::vector<GLuint> names;
  for (GLint k = 0; k < hits && k < 128; ++k) names.push_back(buffer[4 * k + 3]);
  return names;
}

TEST_F(ViewDrawing, PickNamesStaySeparatePastTenThousandObjects) {
  // 10,001 vertices: vertex 10000 would once have carried line 0's name.
  p_.ShowVerticesNow = true;
  p_.VertexDisplaySize = 30;
  p_.Vertices.assign(10001, VertexData{-50, -50, 0});
  p_.Vertices[10000] = {20, 20, 0};
  ObjectData line;
  line.VertexIdx = {0, 10000};
  p_.Lines.push_back(line);
  AddQuad(1, 1, 1);
  p_.Vertices.back() = {-Half, Half, 0};

  const std::vector<GLuint> atVertex = PickAt(Input(), 20, 20);
  ASSERT_FALSE(atVertex.empty());
  EXPECT_EQ(atVertex.front(), ObjectPickName(PickKind::Vertex, 10000));
  const std::vector<GLuint> atQuad = PickAt(Input(), -5, 3);
  ASSERT_EQ(atQuad.size(), 1u);
  EXPECT_EQ(DecodePickName(atQuad[0]).Kind, PickKind::Polygon);
  EXPECT_EQ(DecodePickName(atQuad[0]).Index, 0);

  // A visualization line is no object: it never answers for the vertex or
  // line drawn before it.
  ObjectData vis;
  vis.VertexIdx = {10000, p_.VertexCount() - 1};
  p_.VisLines.push_back(vis);
  p_.Polygons.clear();
  const std::vector<GLuint> atVisLine = PickAt(Input(), -5, 25);  // its middle
  ASSERT_EQ(atVisLine.size(), 1u);
  EXPECT_EQ(atVisLine[0], NonObjectPickName);
}

TEST_F(ViewDrawing, TheGridCoversTheBoxOnePointPerUnit) {
  settings_.GridCheckBox = true;
  settings_.GridScale = 10;
  settings_.GridPointSize = 40;  // 4 pixels
  settings_.GridColorR = 1;
  p_.MinX = p_.MinY = -2;
  p_.MaxX = p_.MaxY = 2;
  EXPECT_TRUE(Near(At(10, 20), Byte(1, 0, 0))) << At(10, 20);
  EXPECT_TRUE(Near(At(15, 20), Byte(Bg[0], Bg[1], Bg[2]))) << At(15, 20);
  EXPECT_TRUE(Near(At(30, 20), Byte(Bg[0], Bg[1], Bg[2]))) << At(30, 20);  // beyond the box
}

// The fallback for a window whose visual has no config, and the window
// changes the view meets inside the main window, on a plain native widget.
class ViewWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    checks_.PerspectiveMenu = false;
  }
  void TearDown() override { UnloadGlLibraries(); }
  SceneInput Input(const Project& p, int w, int h) const {
    return {p, settings_, checks_, ViewTop, w, h};
  }
  ViewSettings settings_;
  ViewMenuChecks checks_;
};

void* Display() {
  return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->display();
}

TEST_F(ViewWindow, TheFirstFrameAfterAResizeHasTheNewSize) {
  // In the widget's own window, and in the child window of the fallback for
  // a window whose visual has no config.
  for (bool child : {false, true}) {
    QWidget window;
    window.setAttribute(Qt::WA_NativeWindow);
    window.resize(160, 120);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    GlContextOptions options;
    options.ForceChildWindow = child;
    std::string log;
    auto context = GlContext::New(Display(), window.winId(), 160, 120, options, 16, 0, &log);
    ASSERT_TRUE(context) << log;
    EXPECT_EQ(context->Info().ChildWindow, child);
    ASSERT_TRUE(context->MakeCurrent());
    InitSceneState();
    SetViewport(160, 120);
    const Project p = QuadScene(0, 1, 0);
    EXPECT_TRUE(context->RunGuarded([&] {
      EXPECT_TRUE(Near(ColourAt(Input(p, 160, 120), {10, 10, 0}), Byte(0, 1, 0))) << child;
    }));

    // No swap since that frame, as after a pick.
    window.resize(320, 240);
    ASSERT_TRUE(WaitUntil([&] { return wm::ClientGeometry(&window).size() == QSize(320, 240); }));
    context->Resize(320, 240);
    SetViewport(320, 240);
    // Zoom 10 shows 120 units across the width, so the quad now reaches
    // pixels that did not exist before.
    const SceneInput in = Input(p, 320, 240);
    EXPECT_TRUE(Near(ColourAt(in, {25, 25, 0}), Byte(0, 1, 0))) << child << ColourAt(in, {25, 25, 0});
    EXPECT_TRUE(Near(ColourAt(in, {50, 40, 0}), Byte(Bg[0], Bg[1], Bg[2]))) << child;
    context.reset();
    EXPECT_EQ(glXGetCurrentContext(), nullptr);
  }
}

TEST_F(ViewWindow, TheContextFollowsTheViewIntoAMaximisedMdiChild) {
  auto* view = new GlViewWidget;
  view->resize(120, 90);
  view->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  ASSERT_TRUE(view->EnsureContext()) << view->ContextLog().toStdString();

  // Moving the view into the MDI area reparents its native window.
  QMainWindow main;
  auto* mdi = new QMdiArea;
  main.setCentralWidget(mdi);
  QMdiSubWindow* sub = mdi->addSubWindow(view);
  main.resize(400, 300);
  main.show();
  sub->showMaximized();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
  // The view's window has its place in the maximised child on the server too.
  ASSERT_TRUE(WaitUntil([&] {
    return wm::ClientGeometry(view).size() == QSize(view->ClientWidth(), view->ClientHeight());
  }));
  ASSERT_TRUE(view->HasContext()) << view->ContextLog().toStdString();
  ASSERT_TRUE(view->MakeCurrent());

  const Project p = QuadScene(1, 0, 1);
  EXPECT_TRUE(Near(ColourAt(Input(p, view->ClientWidth(), view->ClientHeight()), {-10, 5, 0}),
                   Byte(1, 0, 1)));

  // The first frame painted after the main window grows already has the new
  // size: a corner that did not exist before shows the background.
  const int before = view->ClientWidth();
  bool seen = false;
  Rgb corner{}, centre{};
  view->DrawFrame = [&] {
    const SceneInput in = Input(p, view->ClientWidth(), view->ClientHeight());
    if (seen || view->ClientWidth() <= before + 100) return PaintFrame(in);
    seen = true;
    centre = ColourAt(in, {-10, 5, 0});
    corner = ColourAt(in, {55, -40, 0});
  };
  main.resize(700, 500);
  ASSERT_TRUE(WaitUntil([&] { return seen; }));
  EXPECT_TRUE(Near(centre, Byte(1, 0, 1))) << centre;
  EXPECT_TRUE(Near(corner, Byte(Bg[0], Bg[1], Bg[2]))) << corner;
}

}  // namespace
}  // namespace view
