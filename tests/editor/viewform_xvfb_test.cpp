// The 3D view in the main window on a real X display: one context for the
// whole run, and the editor started on a small textured project shows it.
#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include "editor_fixture.h"
#include "projectfile.h"
#include "qt_files.h"
#include "view_shot.h"
#include "wait_until.h"
#include "viewform.h"

namespace {

class ViewInEditor : public EditorFixture {
 protected:
  void SetUp() override {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs an X display";
    EditorFixture::SetUp();
  }
  void ShowAndWait() {
    main().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(app->ViewForm));
    ASSERT_TRUE(app->ViewForm->HasContext()) << app->ViewForm->ContextLog().toStdString();
  }
};

TEST_F(ViewInEditor, KeepsItsOneContextThroughCloseRequestsResizesResetsAndNoTitleBar) {
  ShowAndWait();
  const gl::GlContext* context = app->ViewForm->Context();
  QMdiSubWindow* frame = main().MdiArea->subWindowList().value(0);
  EXPECT_FALSE(frame->close());
  const QSize before = app->ViewForm->size();
  main().resize(main().width() + 150, main().height() + 100);
  EXPECT_TRUE(WaitUntil([&] {
    return app->ViewForm->width() > before.width() && app->ViewForm->height() > before.height();
  }));
  main().ClearAllMenuClick();
  app->RepaintView();
  app->ViewForm->HideViewCaption();  // "No Title Bar for View Window"
  EXPECT_TRUE(WaitUntil([&] { return app->ViewForm->height() == frame->height(); }));
  app->RepaintView();
  EXPECT_EQ(app->ViewForm->Context(), context);
  EXPECT_TRUE(app->ViewForm->MakeCurrent());
}

class StartedOnAProject : public ViewInEditor {
 protected:
  void SetUp() override {
    // A textured square of 200 units on the XY plane in red, its texture
    // beside it: green over blue, and shown.
    Project p;
    p.Vertices = {{-100, -100, 0}, {100, -100, 0}, {100, 100, 0}, {-100, 100, 0}};
    ObjectData quad;
    quad.R = 1, quad.G = 0, quad.B = 0;
    quad.VertexIdx = {0, 1, 2, 3, 0};
    quad.TextureIdx = 0;
    quad.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    p.Polygons = {quad};
    QImage bitmap(16, 16, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) bitmap.setPixelColor(x, y, Qt::green);  // the top rows
    const QString bmp = Path(QStringLiteral("road.bmp"));
    ASSERT_TRUE(bitmap.save(bmp, "BMP"));
    TextureData texture;
    texture.Filename = bmp.toStdString();
    p.Textures = {texture};
    std::string text, refusal;
    ProjectOptions options;
    options.ShowTextures = true;
    ASSERT_TRUE(BuildProjectFileText(p, options, text, refusal)) << refusal;
    file = Path(QStringLiteral("square.3dp"));
    WriteAll(file, QByteArray::fromStdString(text));
    args = {file};
    ViewInEditor::SetUp();
  }
  QString file;
};

TEST_F(StartedOnAProject, ShowsItOnTheScreen) {
  ShowAndWait();
  ASSERT_TRUE(WaitUntil([&] { return project().HasProjectFile(); }));
  ASSERT_EQ(project().PolygonCount(), 1);
  TViewForm& view = *app->ViewForm;
  view.repaint();

  // What the X server shows in the view's window, once the frame is there.
  EXPECT_TRUE(WaitUntil([&] { return ViewShot(view).At(60, -70) == QColor(0, 0, 255); }));
  const ViewShot shot(view);
  shot.image.save(QStringLiteral(KESTRANO_BIN_DIR "/../tests/editor_view_screenshot.png"));
  ASSERT_EQ(shot.image.width(), view.ClientWidth());
  ASSERT_TRUE(shot.HasCamera());
  // The bitmap's bottom row lies at V 0, the bottom edge of the square.
  EXPECT_EQ(shot.At(60, -70), QColor(0, 0, 255));
  EXPECT_EQ(shot.At(-40, 50), QColor(0, 255, 0));
  EXPECT_EQ(shot.At(0, 140), QColor(255, 255, 255));  // the white background
  ASSERT_EQ(project().GLTextureNames.size(), 1u);
  EXPECT_NE(project().GLTextureNames[0].ImageName, 0u);
  EXPECT_NE(project().GLTextureNames[0].MaskName, 0u);  // no mask.bmp here: a stand-in

  // Textures switched off: the square in its own colour.
  main().ShowTexturesMenu->trigger();
  view.repaint();
  EXPECT_TRUE(WaitUntil([&] { return ViewShot(view).At(60, -70) == QColor(255, 0, 0); }));
}

}  // namespace
