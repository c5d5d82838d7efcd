#include "cameracontrol.h"

#include <algorithm>
#include <cmath>

#include "camera.h"

namespace view {

int NextRotation(int degrees) { return degrees >= 361 ? 0 : degrees + 1; }

int WheelZoom(int zoom, bool towardsUser) {
  if (towardsUser) return zoom >= MinZoom ? zoom - WheelZoomStep : zoom;
  return zoom <= MaxZoom ? zoom + WheelZoomStep : zoom;
}

ZoomAllValues ZoomAllFor(float minX, float maxX) {
  ZoomAllValues v;
  // The zoom rounds halves away from zero, the marker size halves to even.
  const double zoom = std::round(static_cast<double>(maxX) / 10 * 1.75);
  const double size = std::nearbyint((static_cast<double>(maxX) + minX) * 0.6);
  // A box far from the origin, or not finite, still leaves a usable view.
  v.Zoom = std::isfinite(zoom) ? static_cast<int>(std::clamp<double>(zoom, MinZoom, MaxZoom))
                               : ResetZoom;
  v.VertexDisplaySize =
      std::isfinite(size)
          ? static_cast<int>(std::clamp<double>(size, MinVertexDisplaySize, MaxVertexDisplaySize))
          : MinVertexDisplaySize;
  return v;
}

void RotationClock::Start(int64_t nowMs) {
  startMs_ = nowMs;
  stepsTaken_ = 0;
}

int RotationClock::StepsDue(int64_t nowMs) {
  const int64_t due = std::max<int64_t>(0, nowMs - startMs_) * AutoRotationStepsPerSecond / 1000;
  int64_t steps = due - stepsTaken_;
  if (steps > MaxStepsPerTick) {
    steps = MaxStepsPerTick;
    Start(nowMs);
    return static_cast<int>(steps);
  }
  stepsTaken_ = due;
  return static_cast<int>(std::max<int64_t>(0, steps));
}

}  // namespace view
