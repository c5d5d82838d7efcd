// What the 3D view draws, from the project arrays, every frame: nothing is
// cached between paints. The settings and menu checks it reads come in as
// plain structs, so the forms that own those controls fill them.
#pragma once

#include "camera.h"
#include "project.h"

namespace view {

// The settings dialog's controls that the drawing reads.
struct ViewSettings {
  bool FaceCheckBox = true;    // "Show Polygon Backfaces": no culling when ticked
  bool GridCheckBox = false;   // "Show 3D Grid"
  int GridScale = 1;           // spacing of the grid points
  int GridPointSize = 1;       // tenths of a pixel
  float GridColorR = 0, GridColorG = 0, GridColorB = 0;
};

// The menu checks and other switches of the main window, the view and the
// rotate dialog that the drawing reads.
struct ViewMenuChecks {
  bool ShowAxisMenu = false;
  bool ShowLinesMenu = true;
  bool ShowPolygonsMenu = true;
  bool ShowTexturesMenu = false;
  bool PerspectiveMenu = true;  // the view's "Perspective View"
  bool OriginRadio = false;     // the rotate dialog's "Origin (0,0,0)"
  int SpinEdit1 = DefaultPanScale;  // the main window's hidden pan factor
};

// Refers to the project, settings and checks it is made from.
struct SceneInput {
  const Project& P;
  const ViewSettings& Settings;
  const ViewMenuChecks& Checks;
  int ViewType = ViewCustom;
  int ClientWidth = 0;
  int ClientHeight = 0;
};

enum class DrawMode { Render, Select };

// Line widths and the selected line's dash.
constexpr float LineWidth = 1.5f;
constexpr float SelectedLineWidth = 5;
constexpr float VisLineWidth = 0.3f;
constexpr float AxisLineWidth = 3;
constexpr unsigned short SelectedLineStipple = 0x0FFF;  // 12 pixels drawn, 4 left out
// Radii of the vertex markers, in VertexDisplaySize / 15.
constexpr float SelectedVertexScale = 1.5f;
constexpr float PivotVertexScale = 3;

CameraInput CameraFor(const SceneInput& in);

// The state the view sets once, when its context has been made current.
void InitSceneState();
// The viewport is the whole client area.
void SetViewport(int clientWidth, int clientHeight);
// A frame into the back buffer: culling, clear, DrawScene; the caller swaps.
void PaintFrame(const SceneInput& in);
// Composes projection and camera on the current matrix and draws the scene;
// in Select mode every pickable object loads its pick name. Neither clears,
// swaps nor resets the matrix. Objects whose indices do not fit the arrays
// are left out.
void DrawScene(const SceneInput& in, DrawMode mode);
void DrawGrid(const Project& p, const ViewSettings& settings);

}  // namespace view
