/*
 * Checks the geometry helpers of the project model against exact expected values. UpdateBounds
 * derives the bounding box and its centre from the vertices, and BuildPlanes turns each polygon's
 * first three corners into a unit plane equation. ResetProject returns a project to the state of a
 * new one. Each test fills a Project directly or through WithVertices, calls one helper and
 * compares the resulting fields with EXPECT_EQ, so the expected numbers are the ones the float
 * arithmetic yields.
 */
#include <bit>
#include <gtest/gtest.h>

#include <cmath>

#include "model_builders.h"
#include "project.h"

namespace {

// One row of the bounds table: the vertices to load and the expected minimum, maximum and centre
// for each axis.
struct BoundsCase {
  const char* name;
  std::vector<VertexData> vertices;
  float minX, maxX, minY, maxY, minZ, maxZ, cX, cY, cZ;
};

TEST(UpdateBounds, Table) {
  // The centre is the midpoint of minimum and maximum on each axis. In the third row X runs from
  // -7 to 5, so its centre is (-7 + 5) / 2 = -1, and Z runs from 0 to 3, giving 1.5.
  const BoundsCase cases[] = {
      {"one vertex", {{1, 2, 3}}, 1, 1, 2, 2, 3, 3, 1, 2, 3},
      {"two vertices", {{-2, 0, 5}, {4, 1, 5}}, -2, 4, 0, 1, 5, 5, 1, 0.5f, 5},
      {"later minimum", {{3, 3, 3}, {5, -1, 0}, {-7, 9, 2}}, -7, 5, -1, 9, 0, 3, -1, 4, 1.5f},
  };
  for (const auto& c : cases) {
    Project p;
    p.Vertices = c.vertices;
    UpdateBounds(p);
    SCOPED_TRACE(c.name);
    EXPECT_EQ(p.MinX, c.minX);
    EXPECT_EQ(p.MaxX, c.maxX);
    EXPECT_EQ(p.MinY, c.minY);
    EXPECT_EQ(p.MaxY, c.maxY);
    EXPECT_EQ(p.MinZ, c.minZ);
    EXPECT_EQ(p.MaxZ, c.maxZ);
    EXPECT_EQ(p.CenterX, c.cX);
    EXPECT_EQ(p.CenterY, c.cY);
    EXPECT_EQ(p.CenterZ, c.cZ);
  }
}

// An empty vertex list leaves the previous box and centre in place instead of setting them to
// zero.
TEST(UpdateBounds, NoVerticesKeepsTheLastBox) {
  Project p = WithVertices({{-2, 0, 5}, {4, 1, 5}});
  UpdateBounds(p);
  p.Vertices.clear();
  UpdateBounds(p);
  EXPECT_EQ(p.MinX, -2);
  EXPECT_EQ(p.MaxX, 4);
  EXPECT_EQ(p.CenterY, 0.5f);
}

struct PlaneCase {
  const char* name;
  std::vector<VertexData> vertices;  // taken as one polygon in this order
  // D equals the unit normal dotted with a corner, so A*x + B*y + C*z equals D on the plane. For
  // the triangle in z=1 with C = -1 this gives D = -1.
  float a, b, c, d;
};

// Corners running counter-clockwise seen from +z give C = -1. The row with edges of length 2 shows
// the normal is divided by its length, and the quad row shows that its fourth corner, off the
// plane, is ignored.
TEST(BuildPlanes, OrientationAndScale) {
  const PlaneCase cases[] = {
      {"unit triangle in z=0", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, 0, 0, -1, 0},
      {"triangle in z=1", {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}}, 0, 0, -1, -1},
      {"long normal scaled to 1", {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}}, 0, 0, -1, 0},
      {"reversed order flips the normal", {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, 0, 0, 1, 0},
      {"quad uses its first three corners", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 7}}, 0, 0, -1, 0},
      {"plane x=3", {{3, 0, 0}, {3, 1, 0}, {3, 0, 1}}, -1, 0, 0, -3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Project p;
    p.Vertices = c.vertices;
    std::vector<int32_t> corners;
    for (int i = 0; i < static_cast<int>(c.vertices.size()); ++i) corners.push_back(i);
    // Closes the loop by repeating the first corner, as the polygons of the other tests do.
    corners.push_back(0);
    p.Polygons.push_back(Polygon(corners));
    // An empty result means no polygon was reported as degenerate.
    EXPECT_TRUE(BuildPlanes(p).empty());
    ASSERT_EQ(p.PlaneCount(), 1);
    // Zeros may carry a minus sign.
    EXPECT_EQ(p.Planes[0].A, c.a);
    EXPECT_EQ(p.Planes[0].B, c.b);
    EXPECT_EQ(p.Planes[0].C, c.c);
    EXPECT_EQ(p.Planes[0].D, c.d);
  }
}

// Polygons whose first three corners give no plane are listed by index: collinear points, a
// repeated vertex or an index past the vertex list. Each still gets an entry in Planes, so plane i
// stays the plane of polygon i. That entry is never NaN or infinite, but it fails PlaneIsValid.
TEST(BuildPlanes, DegeneratePolygonsKeepTheirPlaceAndAreReported) {
  Project p = WithVertices({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}});
  p.Polygons.push_back(Polygon({0, 1, 2, 0}));  // collinear
  p.Polygons.push_back(Polygon({0, 1, 3, 0}));
  p.Polygons.push_back(Polygon({0, 0, 3, 0}));  // shares a vertex
  p.Polygons.push_back(Polygon({0, 1, 9, 0}));  // index out of range
  const std::vector<int> failed = BuildPlanes(p);
  EXPECT_EQ(failed, (std::vector<int>{0, 2, 3}));
  ASSERT_EQ(p.PlaneCount(), 4);
  EXPECT_FALSE(PlaneIsValid(p.Planes[0]));
  EXPECT_TRUE(PlaneIsValid(p.Planes[1]));
  for (const auto& pl : p.Planes) {
    EXPECT_TRUE(std::isfinite(pl.A) && std::isfinite(pl.B) && std::isfinite(pl.C) &&
                std::isfinite(pl.D));
  }
}

// Planes is rebuilt from scratch, so five stale entries plus one polygon leave exactly one plane.
TEST(BuildPlanes, ReplacesEarlierPlanes) {
  Project p = WithVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  p.Planes.resize(5);
  p.Polygons.push_back(Polygon({0, 1, 2, 0}));
  BuildPlanes(p);
  EXPECT_EQ(p.PlaneCount(), 1);
}

// Sets nearly every field to a value other than its default, so that each default checked below
// must have been written by ResetProject.
TEST(ResetProject, EmptiesArraysAndRestoresViewStateButKeepsPlanesAndName) {
  Project p = WithVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
  p.Polygons.push_back(Polygon({0, 1, 2, 0}));
  BuildPlanes(p);
  p.Lines.push_back(ObjectData{});
  p.VisLines.push_back(ObjectData{});
  p.Textures.push_back(TextureData{});
  p.GLTextureNames.push_back(GLTextureData{});
  p.CollisionVolumes.push_back(CollVol{{0}, {1}});
  p.ProjectName = "barrier";
  p.ProjectFileName = "/tmp/barrier.3dp";
  p.ProjectDescription = "a barrier";
  p.DisplayClass = 17;
  p.TrackFolder = "/gpl/tracks/x/";
  p.AdditionalGPLParams = "-x";
  p.SelectedLine = p.SelectedPolygon = 1;
  p.SelectedTexture = 0;
  p.HasGeometry = p.GeometryShown = true;
  p.Zoom = 12;
  p.RotX = 1, p.RotY = 2, p.RotZ = 3, p.PanX = 4, p.PanY = 5;
  p.BackgroundColorName = "clBlack";
  p.VertexColorName = p.SelVertexColorName = "$00000000";
  p.BackgroundColorR = p.BackgroundColorG = p.BackgroundColorB = 0;
  p.VertexColorR = p.VertexColorG = p.VertexColorB = 0.25f;
  p.SelVertexColorR = p.SelVertexColorG = p.SelVertexColorB = 0.25f;
  p.VertexDisplaySize = 9;
  p.AxisSize = 99;
  p.LineColorR = 0.1f;
  p.PivotVertex = 2;
  // A copy of the per-kind revision counters, taken to check afterwards that the reset marked
  // every kind as changed.
  const auto revision = p.KindRevisions;

  ResetProject(p);

  EXPECT_EQ(p.VertexCount() + p.LineCount() + p.VisLineCount() + p.PolygonCount() +
                p.TextureCount() + p.CollisionVolumeCount(),
            0);
  EXPECT_TRUE(p.GLTextureNames.empty());
  EXPECT_EQ(p.PlaneCount(), 1);
  EXPECT_EQ(p.ProjectName, "barrier");
  EXPECT_EQ(p.ProjectFileName, "None");
  EXPECT_EQ(p.ProjectDescription, "None available");
  EXPECT_EQ(p.DisplayClass, 3);
  EXPECT_TRUE(p.TrackFolder.empty());
  EXPECT_TRUE(p.AdditionalGPLParams.empty());
  EXPECT_EQ(p.SelectedLine, NoSelection);
  EXPECT_EQ(p.SelectedPolygon, NoSelection);
  EXPECT_EQ(p.SelectedTexture, NoSelection);
  EXPECT_FALSE(p.HasGeometry);
  EXPECT_FALSE(p.GeometryShown);
  EXPECT_EQ(p.Zoom, 70);
  EXPECT_EQ(p.RotX + p.RotY + p.RotZ + p.PanX + p.PanY, 0);
  EXPECT_EQ(p.BackgroundColorName, "clwhite");
  EXPECT_EQ(p.VertexColorName, "$00408000");
  EXPECT_EQ(p.SelVertexColorName, "$004080FF");
  EXPECT_EQ(p.BackgroundColorR + p.BackgroundColorG + p.BackgroundColorB, 3);
  EXPECT_EQ(p.VertexColorR, 0);
  // Compared by bit pattern, which pins the exact float the reset stores and not merely a value
  // close to it.
  EXPECT_EQ(std::bit_cast<uint32_t>(p.VertexColorG), 0x3F19999Au);
  EXPECT_EQ(p.VertexColorB, 0);
  EXPECT_EQ(p.SelVertexColorR, 1);
  EXPECT_EQ(p.SelVertexColorG + p.SelVertexColorB, 0);
  EXPECT_EQ(p.VertexDisplaySize, 3);
  EXPECT_EQ(p.AxisSize, 10);
  // Left alone.
  EXPECT_EQ(p.LineColorR, 0.1f);
  EXPECT_EQ(p.PivotVertex, 2);
  // Each kind's revision must differ from its earlier value; the streamed index names the kind
  // that failed.
  for (size_t k = 0; k < ObjectKindCount; ++k) EXPECT_NE(p.KindRevisions[k], revision[k]) << k;
}

}  // namespace
