// What the X server shows in the 3D view's window, read at the window pixel
// where a model point is drawn, for GL tests.
#pragma once

#include <QImage>
#include <QScreen>

#include "viewform.h"

class ViewShot {
 public:
  // Grabs the window now, with the camera the view draws with now.
  explicit ViewShot(TViewForm& view)
      : image(view.screen()->grabWindow(view.winId()).toImage()),
        settings_(view.ReadSettings()),
        checks_(view.ReadChecks()),
        scene_(view.CurrentScene(settings_, checks_)),
        matrix_(view::SceneMatrix(view::CameraFor(scene_))) {}

  bool HasCamera() const { return matrix_.has_value(); }
  // Invalid when the point is not in front of the camera.
  QColor At(float x, float y, float z = 0) const {
    if (!matrix_) return QColor();
    const auto w = view::ProjectToWindow(*matrix_, scene_.ClientWidth, scene_.ClientHeight, {x, y, z});
    return w ? image.pixelColor(int(w->X), int(w->Y)) : QColor();
  }

  const QImage image;

 private:
  const view::ViewSettings settings_;
  const view::ViewMenuChecks checks_;
  const view::SceneInput scene_;
  const std::optional<view::Matrix4> matrix_;
};
