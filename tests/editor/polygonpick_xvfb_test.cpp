// Making a polygon through the polygon dialog by clicking its corners in the
// 3D view on a real X display; the clicks land where the camera maths puts
// the vertices.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include "modal_dialogs.h"
#include "optionsform.h"
#include "polygoncolorform.h"
#include "polygonform.h"
#include "scripted_prompts.h"
#include "view_clicks.h"
#include "viewform.h"

namespace {

class PolygonPickInView : public ViewClickFixture {
 protected:
  void SetUp() override {
    ViewClickFixture::SetUp();
    // Later steps need the app and the view, so set-up stops here when the fixture skipped the
    // test or has already failed.
    if (IsSkipped() || HasFatalFailure()) return;
    app->OptionsForm->RandomCheckBox->setChecked(false);
    Project& p = project();
    // A 60 by 60 square centred on the origin, with the view centre at 0, 0, so each click below
    // aims at one corner.
    p.Vertices = {{-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0}};
    p.HasGeometry = true;
    ObjectsReplaced(p);
    UpdateBounds(p);
    p.CenterX = p.CenterY = 0;
    app->RepaintView();
  }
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
  // The cursor is a pointing hand while picking and goes back to the arrow afterwards.
  EXPECT_EQ(view().cursor().shape(), Qt::PointingHandCursor);

  Click(-30, -30);
  Click(30, -30);
  Click(30, 30);
  EXPECT_EQ(project().PickList, (std::vector<int32_t>{0, 1, 2}));
  OnModal<TPolygonColorForm> stop([](TPolygonColorForm& d) { d.NoButton->click(); });
  // Clicking the first vertex again closes the loop and opens the colour form; No ends the series.
  Click(-30, -30);
  EXPECT_TRUE(stop.ran());

  Project& p = project();
  ASSERT_EQ(p.PolygonCount(), 1);
  EXPECT_EQ(p.Polygons[0].VertexIdx, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(p.Polygons[0].ObjectType, ObjectTypeFlatPolygon);
  EXPECT_EQ(p.PolygonPickMode, 0);
  // The vertex marks left by picking are cleared.
  EXPECT_EQ(p.Vertices[1].Selected, 0);
  EXPECT_TRUE(form.isVisible());
  EXPECT_EQ(form.RowText(0), "0  :  None  0, 1, 2");
  EXPECT_EQ(LogLines().back(), "Polygon No. 1 created, using vertices 0, 1, 2, 0");
  EXPECT_EQ(view().cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(prompts.unexpected, 0);
}

}  // namespace
