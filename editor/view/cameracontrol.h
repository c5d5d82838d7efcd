// What the view's input does to the camera, as plain arithmetic: the
// rotation timer's step, the wheel's zoom step, "Zoom All", and the clock
// that keeps auto-rotation at a steady rate.
#pragma once

#include <cstdint>

struct Project;

namespace view {

constexpr int ResetZoom = 70;
constexpr int WheelZoomStep = 3;
constexpr int PanKeyStep = 2;
// The settings dialog's range of the vertex marker size.
constexpr int MinVertexDisplaySize = 1, MaxVertexDisplaySize = 30;

// One degree of auto-rotation: ..., 360, 361, then 0.
int NextRotation(int degrees);

// The wheel turned towards the user (zooming out) or away from him. The test
// is made before the step, so the zoom can end 3 beyond the bar's range.
int WheelZoom(int zoom, bool towardsUser);

struct ZoomAllValues {
  int Zoom = ResetZoom;
  int VertexDisplaySize = 3;
};
// The zoom and marker size that "Zoom All" gives the box's X extent, kept
// within the zoom bar's and the settings dialog's ranges.
ZoomAllValues ZoomAllFor(float minX, float maxX);

// One degree per step at this many steps a second, however long a repaint
// takes: a slow repaint makes the next tick take several steps.
constexpr int AutoRotationStepsPerSecond = 64;
// A tick that comes after a long stall takes at most this many steps; the
// clock then counts on from there rather than catching up.
constexpr int MaxStepsPerTick = 32;

class RotationClock {
 public:
  void Start(int64_t nowMs);
  // The steps due at a tick at nowMs (milliseconds on any steady clock).
  int StepsDue(int64_t nowMs);

 private:
  int64_t startMs_ = 0;
  int64_t stepsTaken_ = 0;
};

}  // namespace view
