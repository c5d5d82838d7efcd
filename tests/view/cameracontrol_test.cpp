// What the view's input does to the camera, and the hover hint's text.
#include <gtest/gtest.h>

#include <algorithm>

#include "cameracontrol.h"
#include "project.h"
#include "scenepick.h"

namespace view {
namespace {

TEST(AutoRotation, StepsOneDegreeUpToThreeSixtyOneThenZero) {
  EXPECT_EQ(NextRotation(360), 361);
  EXPECT_EQ(NextRotation(361), 0);
  EXPECT_EQ(NextRotation(400), 0);  // a value the bar never had
  int r = -5;
  std::vector<int> seen;
  for (int i = 0; i < 7; ++i) seen.push_back(r = NextRotation(r));
  EXPECT_EQ(seen, (std::vector<int>{-4, -3, -2, -1, 0, 1, 2}));
}

TEST(AutoRotation, KeepsItsRateWhateverTheTicksAndRepaintsTake) {
  // Ticks at the pace of fast repaints, of slow ones, and irregular ones all
  // reach the same angle after the same time.
  const std::vector<std::vector<int64_t>> intervals = {{5}, {100}, {1, 259, 3, 137}};
  for (const auto& pace : intervals) {
    RotationClock clock;
    clock.Start(0);
    int steps = 0;
    for (int64_t t = 0, i = 0; t < 1000; ++i) {
      t = std::min<int64_t>(1000, t + pace[i % pace.size()]);
      steps += clock.StepsDue(t);
    }
    EXPECT_EQ(steps, AutoRotationStepsPerSecond);
  }
  RotationClock clock;
  clock.Start(0);
  EXPECT_EQ(clock.StepsDue(10), 0);
  EXPECT_EQ(clock.StepsDue(500), AutoRotationStepsPerSecond / 2);
  // After a stall it takes a bounded step and goes on from there.
  EXPECT_EQ(clock.StepsDue(60'000), MaxStepsPerTick);
  EXPECT_EQ(clock.StepsDue(60'000 + 250), AutoRotationStepsPerSecond / 4);
}

TEST(WheelZoom, StepsByThreeAndStopsOneStepBeyondTheBar) {
  std::vector<int> down;
  int z = 70;
  for (int i = 0; i < 26; ++i) down.push_back(z = WheelZoom(z, true));
  EXPECT_EQ(down[0], 67);
  EXPECT_EQ(down[21], 4);
  EXPECT_EQ(down[22], 1);
  EXPECT_EQ(down[23], -2);
  EXPECT_EQ(down[25], -2);
  EXPECT_EQ(WheelZoom(448, false), 451);
  EXPECT_EQ(WheelZoom(451, false), 451);
  EXPECT_EQ(WheelZoom(-2, false), 1);
}

TEST(ZoomAll, SizesFromTheXExtentWithinTheSettingsRanges) {
  struct Case {
    float MinX, MaxX;
    int Zoom, VertexDisplaySize;
  };
  const Case cases[] = {
      {-50, 50, 9, 1},         // 8.75 rounds to 9; a size of 0 would hide the markers
      {0, 120, 21, 30},        // 72 is past the largest marker
      {0, 20, 4, 12},          // 3.5 rounds away from zero
      {2, 5, 1, 4},            // 0.875 rounds to 1
      {10, 15, 3, 15},
      {-9000, 40000, 450, 30}, // far beyond the zoom bar
      {-100, -60, 1, 1},       // negative
  };
  for (const Case& c : cases) {
    const ZoomAllValues v = ZoomAllFor(c.MinX, c.MaxX);
    EXPECT_EQ(v.Zoom, c.Zoom) << c.MinX << ".." << c.MaxX;
    EXPECT_EQ(v.VertexDisplaySize, c.VertexDisplaySize) << c.MinX << ".." << c.MaxX;
  }
}

TEST(HoverHint, TheLastRecordThatNamesAnObjectDecides) {
  Project p;
  p.Vertices.resize(12000);
  p.Textures.resize(1);
  p.Textures[0].Filename = "C:\\tex\\road.bmp";
  ObjectData flat, textured;
  flat.TextureIdx = NoTexture;
  textured.TextureIdx = 0;
  p.Polygons = {flat, textured};
  const PickTarget vertex{PickKind::Vertex, 11000}, line{PickKind::Line, 3},
      poly0{PickKind::Polygon, 0}, poly1{PickKind::Polygon, 1}, other{PickKind::Other, 0};
  struct Case {
    std::vector<PickTarget> Records;
    bool On;
    std::string Text;
  };
  const Case cases[] = {
      {{}, false, "before"},
      {{vertex}, true, "Vertex No. 11000"},
      {{vertex, line}, true, "Line No. 3"},
      {{vertex, line, poly0}, true, "Polygon No. 0\r\nTexture Name: Untextured"},
      {{poly1, other}, true, "Polygon No. 1\r\nTexture Name: road"},
      {{other}, true, "before"},  // the axis or grid alone keeps the text
  };
  for (const Case& c : cases) {
    const HoverHint h = HoverHintFor(p, c.Records, "before");
    EXPECT_EQ(h.On, c.On) << c.Text;
    EXPECT_EQ(h.Text, c.Text);
  }
}

TEST(VertexHits, OnlyVertexRecordsNameVertices) {
  Project p;
  p.Vertices.resize(3);
  PickResult pick;
  pick.Records = {{PickKind::None, 0}, {PickKind::Vertex, 2}, {PickKind::Line, 1},
                  {PickKind::Vertex, 5}, {PickKind::Polygon, 0}};
  EXPECT_EQ(VertexHits(p, pick), (std::vector<int>{NotAVertexHit, 2, NotAVertexHit,
                                                   NotAVertexHit, NotAVertexHit}));
  pick.Overflow = true;
  EXPECT_EQ(VertexHits(p, pick), std::vector<int>{NotAVertexHit});
}

}  // namespace
}  // namespace view
