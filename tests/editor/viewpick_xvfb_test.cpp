// Picking in the 3D view on a real X display: clicks and pauses of the mouse
// at pixels that the camera maths computes for known points of the model.
// Also run with the screen scaled by 2, where device pixels are not the
// widget's coordinates.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "hints.h"
#include "optionsform.h"
#include "picking.h"
#include "rotatebox.h"
#include "scripted_prompts.h"
#include "view_clicks.h"
#include "viewform.h"
#include "wait_until.h"

namespace {

class PickInView : public ViewClickFixture {
 protected:
  void SetUp() override {
    ViewClickFixture::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR")) {
      ASSERT_EQ(view().devicePixelRatioF(), qEnvironmentVariable("QT_SCALE_FACTOR").toDouble());
    }
  }
  void TearDown() override {
    platform::SetHintsShown(false);
    ViewClickFixture::TearDown();
  }

  // A square of side 60 on vertices 0..3, and a line 4-5 beside it.
  void SquareAndLine() {
    Project& p = project();
    p.Vertices = {{-30, -30, 0}, {30, -30, 0}, {30, 30, 0}, {-30, 30, 0},
                  {40, -30, 0},  {40, 30, 0}};
    ObjectData square;
    square.R = 0.2f, square.G = 0.3f, square.B = 0.9f;
    square.VertexIdx = {0, 1, 2, 3, 0};
    square.TextureIdx = NoTexture;
    p.Polygons = {square};
    ObjectData line;
    line.VertexIdx = {4, 5};
    p.Lines = {line};
    UpdateBounds(p);
    p.CenterX = p.CenterY = 0;
    app->RepaintView();
  }

  // Moves the mouse there in small steps and waits for the hint's pick.
  void Hover(float x, float y) {
    const int before = view().HoverPicks();
    const QPoint to = At(x, y);
    for (int dx : {-3, -2, -1, 0}) {
      QMouseEvent move(QEvent::MouseMove, QPointF(to.x() + dx, to.y()),
                       view().mapToGlobal(QPointF(to.x() + dx, to.y())), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(&view(), &move);
    }
    ASSERT_TRUE(WaitUntil([&] { return view().HoverPicks() > before; }));
    EXPECT_EQ(view().HoverPicks(), before + 1);  // one pick for the whole movement
  }
};

TEST_F(PickInView, TheHintNamesTheVertexLineAndPolygonUnderTheResting) {
  SquareAndLine();
  platform::SetHintsShown(true);
  Hover(30, 30);
  EXPECT_TRUE(view().HintOn());
  // The square is drawn after the vertex marker: it decides.
  EXPECT_EQ(view().HintText(), "Polygon No. 0\r\nTexture Name: Untextured");
  Hover(40, 0);
  EXPECT_EQ(view().HintText(), "Line No. 0");
  Hover(40, 30);
  EXPECT_EQ(view().HintText(), "Line No. 0");  // the line is drawn after its end's marker
  Hover(0, 0);
  EXPECT_EQ(view().HintText(), "Polygon No. 0\r\nTexture Name: Untextured");
  project().Polygons.clear();
  Hover(30, 30);
  EXPECT_EQ(view().HintText(), "Vertex No. 2");
  Hover(-45, 0);  // nothing there: off, and the text stays
  EXPECT_FALSE(view().HintOn());
  EXPECT_EQ(view().HintText(), "Vertex No. 2");
}

TEST_F(PickInView, AThinLineIsPickedWhereverItCrossesTheClickedPixel) {
  Project& p = project();
  p.Vertices = {{0, -20, 0}, {0, 20, 0}};
  ObjectData line;
  line.VertexIdx = {0, 1};
  p.Lines = {line};
  p.ShowVerticesNow = false;
  // The view is parallel: world x maps linearly onto window x.
  const double x0 = Window(0, 0).X;
  const double pixelsPerUnit = (Window(10, 0).X - x0) / 10;
  const QPoint centre = DevicePixel(0, 0);
  for (double within : {0.1, 0.5, 0.9}) {
    // The line through the clicked pixel, at that fraction of its width.
    const float x = float((centre.x() + within - x0) / pixelsPerUnit);
    p.Vertices[0].X = p.Vertices[1].X = x;
    const view::PickResult pick = view().PickAt(centre.x(), centre.y());
    ASSERT_EQ(pick.Records.size(), 1u) << within;
    EXPECT_EQ(pick.Records[0].Kind, view::PickKind::Line) << within;
  }
}

TEST_F(PickInView, MoreHitsThanTheFirstBufferHoldsAreAllSeen) {
  // 300 markers on one point: more records than 512 words hold.
  Project& p = project();
  p.Vertices.assign(300, VertexData{5, 5, 0});
  p.PivotPickMode = -1;
  const QPoint at = DevicePixel(5, 5);
  EXPECT_EQ(view().PickAt(at.x(), at.y()).Records.size(), 300u);
  Click(5, 5);
  EXPECT_EQ(p.PivotVertex, 299);
}

TEST_F(PickInView, ClicksMakeAPolygonAndALine) {
  SquareAndLine();
  int polygonPrompts = 0, linePrompts = 0;
  app->polygonColorFormHook = [&] { ++polygonPrompts; };
  app->lineColorFormHook = [&] { ++linePrompts; };
  Project& p = project();
  p.PolygonPickMode = -1;
  app->RepaintView();
  EXPECT_EQ(view().cursor().shape(), Qt::PointingHandCursor);
  Click(-30, -30);
  Click(30, -30);
  Click(30, 30);
  EXPECT_EQ(p.PickList, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(p.Vertices[1].Selected, 1);
  Click(-30, -30);
  ASSERT_EQ(p.PolygonCount(), 2);
  EXPECT_EQ(p.Polygons[1].VertexIdx, (std::vector<int32_t>{0, 1, 2, 0}));
  EXPECT_EQ(polygonPrompts, 1);
  EXPECT_EQ(p.PolygonPickMode, 0);
  EXPECT_EQ(LogTail(2), (QStringList{"Picked = 0", "Polygon No. 2 created, using vertices 0, 1, 2, 0"}));
  EXPECT_EQ(view().cursor().shape(), Qt::ArrowCursor);

  p.LinePickMode = -1;
  Click(40, -30);
  Click(30, 30);
  ASSERT_EQ(p.LineCount(), 2);
  EXPECT_EQ(p.Lines[1].VertexIdx, (std::vector<int32_t>{4, 2}));
  EXPECT_EQ(linePrompts, 1);
  EXPECT_EQ(LogTail(1), QStringList{"Line No. 2 created, using vertices 4 and 2"});
}

TEST_F(PickInView, EmptyAndPolygonClicksAreRefusedByLogOrBeep) {
  SquareAndLine();
  ScriptedPrompts prompts;
  Project& p = project();
  p.LinePickMode = -1;
  Click(-50, 0);  // nothing there
  EXPECT_EQ(LogTail(1), QStringList{"Oops, nothing Selected !"});
  Click(0, 5);  // inside the square, on no vertex
  EXPECT_EQ(LogTail(1), QStringList{"Select Vertex only !"});
  EXPECT_TRUE(prompts.requests.empty());

  app->OptionsForm->PlaySoundCheckBox->setChecked(true);
  const QString before = main().LogMemo->toPlainText();
  Click(0, 5);
  Click(-50, 0);
  EXPECT_EQ(main().LogMemo->toPlainText(), before);  // a beep instead of a line
  ASSERT_EQ(prompts.requests.size(), 2u);
  EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::Beep);
  EXPECT_EQ(p.LinePickMode, -1);  // the mode waits on
  EXPECT_EQ(p.LinePickCount, 0);
}

TEST_F(PickInView, RepicksAndThePivotTakeTheClickedVertices) {
  SquareAndLine();
  int polygonDialogs = 0, lineDialogs = 0;
  app->polygonformHook = [&] { ++polygonDialogs; };
  app->lineformHook = [&] { ++lineDialogs; };
  Project& p = project();
  p.PolygonRepickTarget.SetOne(0);
  p.PolygonRepickMode = -1;
  for (auto [x, y] : {std::pair{30.f, 30.f}, {-30.f, 30.f}, {-30.f, -30.f}, {30.f, -30.f}})
    Click(x, y);
  EXPECT_EQ(p.Polygons[0].VertexIdx, (std::vector<int32_t>{2, 3, 0, 1, 2}));
  EXPECT_EQ(polygonDialogs, 1);
  EXPECT_EQ(p.Vertices[0].Selected, 0);

  p.LineRepickTarget.SetOne(0);
  p.LineRepickMode = -1;
  Click(40, 30);
  Click(40, 30);  // refused: the same vertex twice
  Click(40, -30);
  EXPECT_EQ(p.Lines[0].VertexIdx, (std::vector<int32_t>{5, 4}));
  EXPECT_EQ(lineDialogs, 1);
  EXPECT_EQ(LogTail(3), (QStringList{"Select different Vertex !", "Picked vertex 4",
                                     "Line No. 0 redefined."}));

  p.PivotPickMode = -1;
  Click(-30, 30, Qt::RightButton);  // opens the popup, never picks
  view().PopupMenu1->close();
  EXPECT_EQ(p.PivotPickMode, -1);
  Click(-30, 30);
  EXPECT_EQ(p.PivotVertex, 3);
  EXPECT_EQ(p.PivotPickMode, 0);
  EXPECT_EQ(LogTail(1), QStringList{"Picked vertex 3 as pivot point."});
}

TEST_F(PickInView, TheRotateDialogStaysShownWhileThePivotIsPicked) {
  SquareAndLine();
  TRotateBox& rotate = *app->RotateBox;
  main().RotateMenuClick();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&rotate));
  ScriptedPrompts prompts;
  rotate.VertexRadio->click();
  EXPECT_TRUE(rotate.isVisible());
  Click(-30, 30);
  EXPECT_EQ(project().PivotVertex, 3);
  EXPECT_TRUE(rotate.isVisible());
  EXPECT_TRUE(rotate.VertexRadio->isChecked());
  EXPECT_EQ(view().cursor().shape(), Qt::ArrowCursor);
  // Turned about vertex 3 at (-30, 30): vertex 0 at (-30, -30) goes to (30, 30).
  const int item = rotate.FixedComboBox->findText(QStringLiteral("90°"));
  rotate.FixedComboBox->setCurrentIndex(item);
  emit rotate.FixedComboBox->activated(item);
  EXPECT_NEAR(project().Vertices[0].X, 30, 1e-4);
  EXPECT_NEAR(project().Vertices[0].Y, 30, 1e-4);
  EXPECT_EQ(project().Vertices[3].X, -30);
  rotate.CancelButton->click();
  EXPECT_EQ(project().Vertices[0].X, -30);
}

TEST_F(PickInView, PicksTheRightVertexAmongMoreThanTenThousand) {
  // A lattice of 105 x 100 vertices one unit apart, and a polygon on every
  // cell of its lowest rows, so vertex, line and polygon names all pass 10,000.
  Project& p = project();
  constexpr int Columns = 105, Rows = 100;
  for (int y = 0; y < Rows; ++y)
    for (int x = 0; x < Columns; ++x) p.Vertices.push_back({x - 52.f, y - 50.f, 0});
  for (int i = 0; i + 1 < Columns * 97; ++i) {
    if (i % Columns == Columns - 1) continue;
    ObjectData cell;
    cell.VertexIdx = {i, i + 1, i + Columns + 1, i + Columns, i};
    cell.TextureIdx = NoTexture;
    p.Polygons.push_back(cell);
  }
  ASSERT_GT(p.PolygonCount(), 10000);
  UpdateBounds(p);
  p.Zoom = 20;
  p.VertexDisplaySize = 6;
  const int target = 98 * Columns + 60;  // 10,350
  const VertexData& v = p.Vertices[target];
  p.PivotPickMode = -1;
  app->RepaintView();
  Click(v.X, v.Y);
  EXPECT_EQ(p.PivotVertex, target);

  platform::SetHintsShown(true);
  const VertexData& inCell = p.Vertices[10 * Columns + 20];
  Hover(inCell.X + 0.5f, inCell.Y + 0.5f);
  EXPECT_EQ(view().HintText(), "Polygon No. " + std::to_string(10 * (Columns - 1) + 20) +
                                   "\r\nTexture Name: Untextured");
}

}  // namespace
