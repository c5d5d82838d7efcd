// The 3D view's projection and camera placement as plain arithmetic: what
// the drawing hands to OpenGL, and the same transform computed here so that
// tests and picking can say where a point lands on the screen.
#pragma once

#include <array>
#include <optional>

namespace view {

struct Vec3f {
  float X = 0, Y = 0, Z = 0;
};

// Camera placements (ViewType); anything outside 1..7 places no camera.
enum ViewTypeValue : int {
  ViewNone = 0,
  ViewLeft = 1,
  ViewRight = 2,
  ViewFront = 3,
  ViewBack = 4,
  ViewTop = 5,
  ViewBottom = 6,
  ViewCustom = 7,
};

constexpr int MinZoom = 1;    // the zoom bar's range; the wheel may step 3 beyond it
constexpr int MaxZoom = 450;
// Zoom / 2 degrees reaches 180 at zoom 360, where the perspective turns the
// image upside down; it stops just short of that.
constexpr double MaxFieldOfView = 179.0;
constexpr double PerspectiveNear = 20, PerspectiveFar = 20000;
constexpr double ParallelNear = -1, ParallelFar = 10000;
constexpr float CameraDistance = 1000;  // from the point looked at
constexpr int DefaultPanScale = 10;     // the hidden pan factor of the main window

// The zoom the projection uses: any stored zoom kept within the bar's range.
int ClampedZoom(int zoom);

struct Projection {
  bool Valid = false;  // false for a client area without width or height
  bool Perspective = true;
  // gluPerspective
  double FieldOfView = 0, Aspect = 0, Near = 0, Far = 0;
  // glOrtho
  double Left = 0, Right = 0, Bottom = 0, Top = 0;
};

Projection ProjectionFor(bool perspective, int zoom, int clientWidth, int clientHeight);

struct CameraPlacement {
  bool Placed = false;
  Vec3f Eye, Centre, Up;
};

// gluLookAt's arguments for a placement. With the perspective the pan of the
// axis views turns the camera (only the point looked at moves); with the
// parallel projection it slides eye and centre together. The vertical pan
// counts double; the Custom view scales both pans by panScale / 10.
CameraPlacement PlaceCamera(int viewType, bool perspective, const Vec3f& boxCentre, int panX,
                            int panY, int panScale = DefaultPanScale);

// Everything that decides the frame's transform.
struct CameraInput {
  bool Perspective = true;
  int Zoom = 70;
  int ClientWidth = 0, ClientHeight = 0;
  int ViewType = ViewCustom;
  Vec3f BoxCentre;
  int PanX = 0, PanY = 0;
  int PanScale = DefaultPanScale;
  int RotX = 0, RotY = 0, RotZ = 0;
};

// Column-major, as OpenGL keeps it.
using Matrix4 = std::array<double, 16>;

Matrix4 IdentityMatrix();
Matrix4 Multiply(const Matrix4& a, const Matrix4& b);
Matrix4 PerspectiveMatrix(double fieldOfView, double aspect, double zNear, double zFar);
Matrix4 OrthoMatrix(double left, double right, double bottom, double top, double zNear,
                    double zFar);
Matrix4 LookAtMatrix(const CameraPlacement& camera);
Matrix4 RotationMatrix(double degrees, double x, double y, double z);

// projection x camera x rotation about X x about Y x about Z: the one matrix
// a frame is drawn with. Nullopt when the projection is not valid.
std::optional<Matrix4> SceneMatrix(const CameraInput& input);

struct WindowPoint {
  double X = 0, Y = 0;  // client pixels, Y counted from the top
  double Depth = 0;     // 0 near .. 1 far
};

// Where a world point lands in the client area; nullopt behind the camera.
std::optional<WindowPoint> ProjectToWindow(const Matrix4& scene, int clientWidth,
                                           int clientHeight, const Vec3f& point);

// False only when no part of the box can lie in the clip volume of the
// matrix: every corner beyond one and the same clip plane, by more than
// OpenGL's single-precision rounding could undo. Selection hits come only
// from what reaches the clip volume, so picking may leave such objects out.
bool BoxMayReachClipVolume(const Matrix4& scene, const Vec3f& lo, const Vec3f& hi);

// The same test for many boxes against one matrix.
class ClipVolume {
 public:
  explicit ClipVolume(const Matrix4& scene);
  bool BoxMayReach(const Vec3f& lo, const Vec3f& hi) const;

 private:
  // Per clip plane the world-space function that is negative beyond it:
  // w - x, w + x, w - y, w + y, w - z, w + z.
  std::array<std::array<double, 4>, 6> planes_{};
};

}  // namespace view
