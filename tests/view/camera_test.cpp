/*
 * Checks how the view turns a view type, zoom, pans and client size into a camera. PlaceCamera
 * gives the eye, look-at centre and up vector, and ProjectionFor gives a perspective or parallel
 * volume. SceneMatrix combines both with the rotations in a CameraInput. The matrix tests send
 * world points through ProjectToWindow and compare pixel positions, whose Y grows downward from
 * the top. BoxMayReachClipVolume is tried with boxes on each side of the view and across its
 * edges.
 */
#include "camera.h"

#include <gtest/gtest.h>

#include <cmath>

namespace view {
namespace {

// Reading a row, for ViewLeft the eye sits 1000 below the centre's X. PanX 3 moves Y to 23 and
// PanY 5 moves Z by 10 to 40. In perspective only the centre moves; in parallel the eye moves with
// it. ViewCustom rows are the same in both projections.
struct PlacementCase {
  int ViewType;
  bool Perspective;
  Vec3f Eye, Centre, Up;
};

// Box centre (10, 20, 30), PanX 3, PanY 5: the vertical pan counts double.
const PlacementCase Placements[] = {
    {ViewLeft, true, {-990, 20, 30}, {10, 23, 40}, {0, 0, 1}},
    {ViewRight, true, {1010, 20, 30}, {10, 17, 40}, {0, 0, 1}},
    {ViewFront, true, {10, -980, 30}, {7, 20, 40}, {0, 0, 1}},
    {ViewBack, true, {10, 1020, 30}, {13, 20, 40}, {0, 0, 1}},
    {ViewTop, true, {10, 20, 1030}, {7, 30, 30}, {0, 1, 0}},
    {ViewBottom, true, {10, 20, -970}, {13, 30, 30}, {0, 1, 0}},
    {ViewCustom, true, {13, 1010, 1030}, {13, 10, 30}, {0, 0, 1}},
    {ViewLeft, false, {-990, 23, 40}, {10, 23, 40}, {0, 0, 1}},
    {ViewRight, false, {1010, 17, 40}, {10, 17, 40}, {0, 0, 1}},
    {ViewFront, false, {7, -980, 40}, {7, 20, 40}, {0, 0, 1}},
    {ViewBack, false, {13, 1020, 40}, {13, 20, 40}, {0, 0, 1}},
    {ViewTop, false, {7, 30, 1030}, {7, 30, 30}, {0, 1, 0}},
    {ViewBottom, false, {13, 30, -970}, {13, 30, 30}, {0, 1, 0}},
    {ViewCustom, false, {13, 1010, 1030}, {13, 10, 30}, {0, 0, 1}},
};

void ExpectVec(const Vec3f& got, const Vec3f& want, const std::string& what) {
  EXPECT_FLOAT_EQ(got.X, want.X) << what;
  EXPECT_FLOAT_EQ(got.Y, want.Y) << what;
  EXPECT_FLOAT_EQ(got.Z, want.Z) << what;
}

TEST(CameraPlacement, FollowsTheTableOfEveryViewInBothProjections) {
  for (const PlacementCase& c : Placements) {
    const std::string what =
        "view " + std::to_string(c.ViewType) + (c.Perspective ? " perspective" : " parallel");
    const CameraPlacement cam = PlaceCamera(c.ViewType, c.Perspective, {10, 20, 30}, 3, 5);
    ASSERT_TRUE(cam.Placed) << what;
    ExpectVec(cam.Eye, c.Eye, what + " eye");
    ExpectVec(cam.Centre, c.Centre, what + " centre");
    ExpectVec(cam.Up, c.Up, what + " up");
  }
}

// A factor of 5 halves the offsets in the table's ViewCustom row: X gains 1.5 instead of 3, and Y
// loses 5 instead of 10, on both eye and centre.
TEST(CameraPlacement, CustomViewScalesThePansByTheHiddenFactor) {
  // fx = (5 * 3) / 10, fy = (5 * 2 * 5) / 10
  const CameraPlacement cam = PlaceCamera(ViewCustom, true, {10, 20, 30}, 3, 5, 5);
  ExpectVec(cam.Eye, {11.5f, 1015, 1030}, "eye");
  ExpectVec(cam.Centre, {11.5f, 15, 30}, "centre");
}

TEST(CameraPlacement, ViewTypesOutsideOneToSevenPlaceNoCamera) {
  for (int type : {int(ViewNone), 8, -1}) EXPECT_FALSE(PlaceCamera(type, true, {}, 0, 0).Placed);
}

TEST(Projection, PerspectiveUsesHalfTheZoomAsFieldOfView) {
  // Zoom 70 on a 400 by 300 client gives a 35 degree field, an aspect of 4/3 and fixed near and
  // far planes.
  const Projection p = ProjectionFor(true, 70, 400, 300);
  ASSERT_TRUE(p.Valid);
  EXPECT_DOUBLE_EQ(p.FieldOfView, 35);
  EXPECT_DOUBLE_EQ(p.Aspect, 400.0 / 300.0);
  EXPECT_DOUBLE_EQ(p.Near, 20);
  EXPECT_DOUBLE_EQ(p.Far, 20000);
}

TEST(Projection, ParallelShowsTwelveTimesTheZoomAcrossTheWidth) {
  // 12 times 70 is 840, so the half width is 420. The height follows the client's ratio: 420 times
  // 300/400 is 315 each way.
  const Projection p = ProjectionFor(false, 70, 400, 300);
  ASSERT_TRUE(p.Valid);
  EXPECT_DOUBLE_EQ(p.Right - p.Left, 840);
  EXPECT_DOUBLE_EQ(p.Top, 315);
  EXPECT_DOUBLE_EQ(p.Bottom, -315);
  EXPECT_DOUBLE_EQ(p.Near, -1);
  EXPECT_DOUBLE_EQ(p.Far, 10000);
}

TEST(Projection, ZoomBeyondTheBarNeverFlipsOrInvalidatesTheImage) {
  struct Case {
    int Zoom;
    double FieldOfView, HalfWidth;
  };
  // The wheel can leave the zoom 3 past either end of the bar.
  const Case cases[] = {{-2, 0.5, 6}, {0, 0.5, 6}, {1, 0.5, 6},
                        {358, 179, 2148}, {360, 179, 2160}, {450, 179, 2700}, {453, 179, 2700}};
  // The field of view is half the zoom, held to 0.5..179. The parallel half width is six times the
  // zoom, held to 1..450. So zoom -2 gives 0.5 and 6, zoom 360 gives 179 and 2160, and zoom 453
  // gives 179 and 2700.
  for (const Case& c : cases) {
    const Projection persp = ProjectionFor(true, c.Zoom, 100, 100);
    EXPECT_DOUBLE_EQ(persp.FieldOfView, c.FieldOfView) << c.Zoom;
    EXPECT_GT(persp.FieldOfView, 0) << c.Zoom;
    EXPECT_LT(persp.FieldOfView, 180) << c.Zoom;
    EXPECT_DOUBLE_EQ(ProjectionFor(false, c.Zoom, 100, 100).Right, c.HalfWidth) << c.Zoom;
  }
}

TEST(Projection, AClientAreaWithoutWidthOrHeightDrawsNothing) {
  EXPECT_FALSE(ProjectionFor(true, 70, 0, 300).Valid);
  EXPECT_FALSE(ProjectionFor(false, 70, 400, 0).Valid);
  CameraInput in;
  in.ClientWidth = 0;
  in.ClientHeight = 10;
  EXPECT_FALSE(SceneMatrix(in).has_value());
}

CameraInput Input(int viewType, bool perspective, int w, int h) {
  CameraInput in;
  in.ViewType = viewType;
  in.Perspective = perspective;
  in.ClientWidth = w;
  in.ClientHeight = h;
  return in;
}

TEST(SceneMatrix, TheCameraLooksAtTheBoxCentre) {
  for (int type = ViewLeft; type <= ViewCustom; ++type)
    for (bool perspective : {true, false}) {
      CameraInput in = Input(type, perspective, 400, 300);
      in.BoxCentre = {50, -20, 7};
      const auto p = ProjectToWindow(*SceneMatrix(in), 400, 300, in.BoxCentre);
      ASSERT_TRUE(p) << type;
      EXPECT_NEAR(p->X, 200, 1e-6) << type;
      EXPECT_NEAR(p->Y, 150, 1e-6) << type;
    }
}

TEST(SceneMatrix, ParallelFrontViewShowsOneUnitPerPixelAtZoom70On840Pixels) {
  const CameraInput in = Input(ViewFront, false, 840, 600);
  // Half of 840 plus 210 is 630, and half of 600 minus 100 is 200. So one world unit is one pixel,
  // and window Y grows downward.
  const auto p = ProjectToWindow(*SceneMatrix(in), 840, 600, {210, 0, 100});
  ASSERT_TRUE(p);
  EXPECT_NEAR(p->X, 630, 1e-6);  // +X to the right
  EXPECT_NEAR(p->Y, 200, 1e-6);  // +Z up
}

TEST(SceneMatrix, TopViewHasXRightAndYUp) {
  const CameraInput in = Input(ViewTop, false, 840, 600);
  const auto p = ProjectToWindow(*SceneMatrix(in), 840, 600, {100, 50, 0});
  ASSERT_TRUE(p);
  // 420 + 100 = 520 and 300 - 50 = 250, so world +Y points up the screen in the top view.
  EXPECT_NEAR(p->X, 520, 1e-6);
  EXPECT_NEAR(p->Y, 250, 1e-6);
}

TEST(SceneMatrix, RotationsTurnTheSceneAboutTheWorldOrigin) {
  CameraInput in = Input(ViewTop, false, 840, 600);
  in.BoxCentre = {100, 0, 0};
  // RotZ 180 turns (100, 0, 0) onto (-100, 0, 0) about the world origin, not about the box centre.
  // So the turned point must land where (-100, 0, 0) lands unturned.
  const auto unturned = ProjectToWindow(*SceneMatrix(in), 840, 600, {-100, 0, 0});
  in.RotZ = 180;
  const auto turned = ProjectToWindow(*SceneMatrix(in), 840, 600, {100, 0, 0});
  ASSERT_TRUE(unturned && turned);
  EXPECT_NEAR(turned->X, unturned->X, 1e-6);
  EXPECT_NEAR(turned->Y, unturned->Y, 1e-6);
}

TEST(SceneMatrix, PointsBehindThePerspectiveCameraDoNotProject) {
  const CameraInput in = Input(ViewTop, true, 400, 300);
  // A point at Z 2000 lies behind the perspective top camera and gets no window position. The
  // origin in front of it gets a depth strictly between 0 and 1.
  EXPECT_FALSE(ProjectToWindow(*SceneMatrix(in), 400, 300, {0, 0, 2000}));
  const auto near = ProjectToWindow(*SceneMatrix(in), 400, 300, {0, 0, 0});
  ASSERT_TRUE(near);
  EXPECT_GT(near->Depth, 0);
  EXPECT_LT(near->Depth, 1);
}

TEST(SceneMatrix, BoxesOutsideTheClipVolumeCannotBeHit) {
  // At 840 by 600 and zoom 70, the parallel top view spans X from -420 to 420 and Y from -300 to
  // 300. The parallel cases below straddle those edges and corners.
  const Matrix4 parallel = *SceneMatrix(Input(ViewTop, false, 840, 600));
  const Matrix4 perspective = *SceneMatrix(Input(ViewTop, true, 400, 300));
  struct Case {
    const Matrix4* M;
    Vec3f Lo, Hi;
    bool MayHit;
    const char* What;
  };
  const Case cases[] = {
      {&parallel, {-1, -1, -1}, {1, 1, 1}, true, "around the centre"},
      {&parallel, {500, 0, 0}, {510, 5, 5}, false, "right of the view"},
      {&parallel, {-400, -310, 0}, {-400, -310, 0}, false, "a point below the view"},
      {&parallel, {-1000, -1000, 0}, {1000, 1000, 0}, true, "larger than the view"},
      {&parallel, {410, 290, 0}, {430, 310, 0}, true, "across the corner"},
      {&perspective, {-5, -5, 2000}, {5, 5, 2100}, false, "behind the camera"},
      {&perspective, {-5, -5, 900}, {5, 5, 2100}, true, "from before to behind the camera"},
  };
  for (const Case& c : cases) EXPECT_EQ(BoxMayReachClipVolume(*c.M, c.Lo, c.Hi), c.MayHit) << c.What;
}

}  // namespace
}  // namespace view
