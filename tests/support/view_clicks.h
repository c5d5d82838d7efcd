// An editor on a real X display with its 3D view seen from above in parallel
// projection, so a world unit is the same number of pixels everywhere, and
// mouse clicks at the pixels the camera maths puts model points on.
#pragma once

#include <QCheckBox>
#include <QGuiApplication>
#include <QTest>
#include <cmath>

#include "editor_fixture.h"
#include "optionsform.h"
#include "viewform.h"

class ViewClickFixture : public EditorFixture {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    EditorFixture::SetUp();
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->ViewForm));
    ASSERT_TRUE(view().HasContext()) << view().ContextLog().toStdString();
    app->OptionsForm->PlaySoundCheckBox->setChecked(false);
    view().ViewType = view::ViewTop;
    app->SetPerspective(false);
    Project& p = project();
    p.GeometryShown = true;
    p.ShowVerticesNow = true;
    p.Zoom = 10;
    p.VertexDisplaySize = 30;  // markers of 2 units
  }

  TViewForm& view() { return *app->ViewForm; }

  // Where a world point lands under the view's camera, in device pixels.
  view::WindowPoint Window(float x, float y) {
    const view::ViewSettings settings = view().ReadSettings();
    const view::ViewMenuChecks checks = view().ReadChecks();
    const view::SceneInput scene = view().CurrentScene(settings, checks);
    const auto matrix = view::SceneMatrix(view::CameraFor(scene));
    const auto w = matrix ? view::ProjectToWindow(*matrix, scene.ClientWidth, scene.ClientHeight, {x, y, 0})
                          : std::nullopt;
    EXPECT_TRUE(w);
    return w.value_or(view::WindowPoint{});
  }
  // The device pixel it lands on.
  QPoint DevicePixel(float x, float y) {
    const view::WindowPoint w = Window(x, y);
    return {int(std::floor(w.X)), int(std::floor(w.Y))};
  }
  // The widget's coordinates of that pixel.
  QPoint At(float x, float y) {
    const QPoint d = DevicePixel(x, y);
    const qreal ratio = view().devicePixelRatioF();
    return {int(std::floor(d.x() / ratio)), int(std::floor(d.y() / ratio))};
  }
  void Click(float x, float y, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mouseClick(&view(), button, Qt::NoModifier, At(x, y));
  }
};
