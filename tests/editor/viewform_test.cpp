// The 3D view in the main window on the offscreen platform: no OpenGL
// there, so the view draws nothing while the editor goes on working.
#include <gtest/gtest.h>

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include "editor_fixture.h"
#include "projectfile.h"
#include "qt_files.h"
#include "viewform.h"

namespace {

using ViewFormTest = EditorFixture;

TEST_F(ViewFormTest, IsTheMaximisedChildOfTheMdiAreaWithItsCaption) {
  main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
  const QList<QMdiSubWindow*> children = main().MdiArea->subWindowList();
  ASSERT_EQ(children.size(), 1);
  EXPECT_EQ(children[0]->widget(), app->ViewForm);
  EXPECT_TRUE(children[0]->isMaximized());
  EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("New Project"));
  app->SetViewCaption(QStringLiteral("quad.3dp"));
  EXPECT_EQ(children[0]->windowTitle(), QStringLiteral("quad.3dp"));
  EXPECT_FALSE(app->ViewForm->HasContext());
}

TEST_F(ViewFormTest, ACloseRequestLeavesTheViewOpen) {
  main().show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&main()));
  QMdiSubWindow* frame = main().MdiArea->subWindowList().value(0);
  ASSERT_NE(frame, nullptr);
  EXPECT_FALSE(frame->close());
  EXPECT_FALSE(app->ViewForm->close());
  EXPECT_TRUE(app->ViewForm->isVisible());
  EXPECT_EQ(main().MdiArea->subWindowList().size(), 1);
}

// Counts the paints a widget gets.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

class CommandLineProjectTest : public EditorFixture {
 protected:
  void SetUp() override {
    Project p;
    p.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};
    ObjectData tri;
    tri.VertexIdx = {0, 1, 2, 0};
    tri.TextureIdx = NoTexture;
    p.Polygons = {tri};
    std::string text, refusal;
    ASSERT_TRUE(BuildProjectFileText(p, ProjectOptions{}, text, refusal)) << refusal;
    file = Path(QStringLiteral("tri.3dp"));
    WriteAll(file, QByteArray::fromStdString(text));
    args = {file};
    EditorFixture::SetUp();
  }
  QString file;
};

TEST_F(CommandLineProjectTest, OpensAfterTheViewsFirstPaintAlsoWithoutOpenGL) {
  PaintCounter counter;
  app->ViewForm->installEventFilter(&counter);
  int paintsWhenOpened = -1;
  app->repaintHook = [&] {
    if (project().HasProjectFile() && paintsWhenOpened < 0) paintsWhenOpened = counter.paints;
  };
  main().show();
  EXPECT_FALSE(project().HasProjectFile());
  ASSERT_TRUE(QTest::qWaitFor([&] { return project().HasProjectFile(); }, 5000));
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), file);
  EXPECT_GE(paintsWhenOpened, 1);
  EXPECT_EQ(app->ViewCaption(), QStringLiteral("tri.3dp"));
  EXPECT_TRUE(project().GeometryShown);
  EXPECT_FALSE(project().OpenParamPending);
  app->repaintHook = nullptr;
}

}  // namespace
