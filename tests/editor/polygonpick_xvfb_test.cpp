// Making a polygon through the polygon dialog by clicking its corners in the
// 3D view on a real X display; the clicks land where the camera maths puts
// the vertices.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include "editor_fixture.h"
#include "modal_dialogs.h"
#include "optionsform.h"
#include "polygoncolorform.h"
#include "polygonform.h"
#include "scripted_prompts.h"
#include "viewform.h"

namespace {

class PolygonPickInView : public EditorFixture {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    EditorFixture::SetUp();
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->ViewForm));
    ASSERT_TRUE(view().HasContext()) << view().ContextLog().toStdString();
    app->OptionsForm->PlaySoundCheckBox->setChecked(false);
    app->OptionsForm->RandomCheckBox->setChecked(false);
    // Seen from above, parallel: a world unit is the same number of pixels everywhere.
    view().ViewType = view::ViewTop;
    app->SetPerspective(false);
    Project& p = project();
    p.Vertices = {{-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0}};
    p.HasGeometry = p.GeometryShown = true;
    p.ShowVerticesNow = true;
    p.Zoom = 10;
    p.VertexDisplaySize = 30;
    p.StructureChanged();
    UpdateBounds(p);
    p.CenterX = p.CenterY = 0;
    app->RepaintView();
  }

  TViewForm& view() { return *app->ViewForm; }

  // The widget point over a world point under the view's camera.
  QPoint At(float x, float y) {
    const view::ViewSettings settings = view().ReadSettings();
    const view::ViewMenuChecks checks = view().ReadChecks();
    const view::SceneInput scene = view().CurrentScene(settings, checks);
    const auto matrix = view::SceneMatrix(view::CameraFor(scene));
    const auto w = matrix ? view::ProjectToWindow(*matrix, scene.ClientWidth, scene.ClientHeight, {x, y, 0})
                          : std::nullopt;
    EXPECT_TRUE(w);
    const view::WindowPoint d = w.value_or(view::WindowPoint{});
    const qreal ratio = view().devicePixelRatioF();
    return {int(std::floor(std::floor(d.X) / ratio)), int(std::floor(std::floor(d.Y) / ratio))};
  }
  void Click(float x, float y) { QTest::mouseClick(&view(), Qt::LeftButton, Qt::NoModifier, At(x, y)); }
};

TEST_F(PolygonPickInView, ThreeClickedVerticesAndTheFirstAgainMakeAPolygon) {
  ScriptedPrompts prompts;
  main().PolyMenu->setEnabled(true);
  main().PolyMenu->trigger();
  TPolygonform& form = *app->Polygonform;
  ASSERT_TRUE(form.isVisible());
  prompts.Then(Answer::Yes);  // "Pick vertices with the mouse?"
  form.FlatButton->click();
  ASSERT_EQ(project().PolygonPickMode, -1);
  EXPECT_FALSE(form.isVisible());
  app->RepaintView();
  EXPECT_EQ(view().cursor().shape(), Qt::PointingHandCursor);

  Click(-30, -30);
  Click(30, -30);
  Click(30, 30);
  EXPECT_EQ(project().PickList, (std::vector<int32_t>{0, 1, 2}));
  OnModal<TPolygonColorForm> stop([](TPolygonColorForm& d) { d.NoButton->click(); });
  Click(-30, -30);
  EXPECT_TRUE(stop.ran());

  Project& p = project();
  ASSERT_EQ(p.PolygonCount(), 1);
  EXPECT_EQ(p.Polygons[0].VertexIdx, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(p.Polygons[0].ObjectType, ObjectTypeFlatPolygon);
  EXPECT_EQ(p.PolygonPickMode, 0);
  EXPECT_EQ(p.Vertices[1].Selected, 0);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.RowText(0), "0  :  None  0, 1, 2");
  const QStringList log = main().LogMemo->toPlainText().split(QLatin1Char('\n'));
  EXPECT_EQ(log.back(), "Polygon No. 1 created, using vertices 0, 1, 2, 0");
  EXPECT_EQ(view().cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(prompts.unexpected, 0);
}

}  // namespace
