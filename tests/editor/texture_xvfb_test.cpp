// A bitmap loaded into the library and assigned to a polygon through the
// dialogs shows on that polygon in the 3D view on a real X display.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QListView>
#include <QTest>

#include "dialogs/selecttextureform.h"
#include "dialogs/textureform.h"
#include "list_clicks.h"
#include "scripted_prompts.h"
#include "texture_support.h"
#include "view_shot.h"
#include "wait_until.h"
#include "viewform.h"

namespace {

class TextureInView : public TextureEditorTest {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    TextureEditorTest::SetUp();
  }
};

TEST_F(TextureInView, AssignedTextureIsDrawnOnThePolygon) {
  main().show();
  TViewForm& view = *app->ViewForm;
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
  ASSERT_TRUE(view.HasContext()) << view.ContextLog().toStdString();

  // A red square of 200 units on the XY plane.
  Project& p = project();
  p.Vertices = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
  ObjectData quad = Polygon({0, 1, 2, 3, 0});
  quad.R = 1;
  p.Polygons = {quad};
  p.HasGeometry = p.GeometryShown = true;
  UpdateBounds(p);
  ObjectsReplaced(p);

  // Green top rows over blue ones.
  const QString road = Bitmap(QStringLiteral("road.bmp"), 16, 16, Qt::blue,
                              [](int, int y) { return y < 8 ? QColor(Qt::green) : QColor(Qt::blue); });
  ScriptedPrompts prompts;
  prompts.ThenFile(road);
  main().LoadRemTexfileMenuClick();
  app->Textureform->LoadTexButtonClick();
  app->Textureform->CancelTexButtonClick();
  ASSERT_EQ(p.TextureCount(), 1);
  ASSERT_NE(p.GLTextureNames[0].ImageName, 0u);

  main().AssignTexMenuClick();
  TSelectTextureForm& assign = *app->SelectTextureForm;
  SelectListRows(assign.SelPolyListBox, {0});
  assign.TextureComboBox->setCurrentIndex(0);
  assign.TextureComboBoxChange(0);
  assign.OKButtonClick();
  ASSERT_EQ(p.Polygons[0].TextureIdx, 0);
  EXPECT_TRUE(main().ShowTexturesMenu->isChecked());

  view.repaint();
  // The frame is on the screen once its first checked pixel is.
  EXPECT_TRUE(WaitUntil([&] { return ViewShot(view).At(60, 0) == QColor(0, 255, 0); }));
  const ViewShot shot(view);
  ASSERT_TRUE(shot.HasCamera());
  // The entire texture: V runs from corner 0 to corner 1, along X, so the
  // bitmap's top rows lie on the right half.
  EXPECT_EQ(shot.At(60, 0), QColor(0, 255, 0));
  EXPECT_EQ(shot.At(-60, 0), QColor(0, 0, 255));
  EXPECT_EQ(shot.At(0, 140), QColor(255, 255, 255));  // the background beside it
  EXPECT_EQ(prompts.unexpected, 0);
}

}  // namespace
