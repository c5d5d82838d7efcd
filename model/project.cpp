/*
 * Implements the model's helpers for ending picks, the vertex bounding box, polygon planes and the
 * full reset. BuildPlanes clears Planes and then appends exactly one entry per polygon through
 * AppendPlane, so Planes[i] always belongs to Polygons[i] and a failure is stored as a zero plane.
 * ResetProject empties the arrays, ends the window choices and the picks, resets the scalars and
 * the view, and finishes with ResetDisplaySettings.
 */
#include "project.h"

#include <cmath>

void Project::EndPickModes() {
  // All five modes and the partial pick state are reset together, so a half-collected PickList
  // never carries into the next pick.
  LinePickMode = PolygonPickMode = PolygonRepickMode = LineRepickMode = PivotPickMode = 0;
  LinePickCount = 0;
  PickList.clear();
  LineRepickTarget.Clear();
  PolygonRepickTarget.Clear();
}

Bounds ComputeBounds(const std::vector<VertexData>& vertices) {
  Bounds b;
  if (vertices.empty()) return b;
  const VertexData& v0 = vertices.front();
  // Seeding the box with the first vertex keeps a single vertex from stretching it to the origin.
  b.MinX = b.MaxX = v0.X;
  b.MinY = b.MaxY = v0.Y;
  b.MinZ = b.MaxZ = v0.Z;
  for (size_t i = 1; i < vertices.size(); ++i) {
    const VertexData& v = vertices[i];
    if (v.X < b.MinX) b.MinX = v.X;
    if (v.X > b.MaxX) b.MaxX = v.X;
    if (v.Y < b.MinY) b.MinY = v.Y;
    if (v.Y > b.MaxY) b.MaxY = v.Y;
    if (v.Z < b.MinZ) b.MinZ = v.Z;
    if (v.Z > b.MaxZ) b.MaxZ = v.Z;
  }
  // The midpoint is taken in double so that Max plus Min cannot overflow a float; e.g. Min -1 and
  // Max 3 give a centre of 1.
  b.CenterX = static_cast<float>((static_cast<double>(b.MaxX) + b.MinX) / 2);
  b.CenterY = static_cast<float>((static_cast<double>(b.MaxY) + b.MinY) / 2);
  b.CenterZ = static_cast<float>((static_cast<double>(b.MaxZ) + b.MinZ) / 2);
  return b;
}

void UpdateBounds(Project& p) {
  // With no vertices the previous box stays rather than collapsing to zero.
  if (p.Vertices.empty()) return;
  const Bounds b = ComputeBounds(p.Vertices);
  p.MinX = b.MinX, p.MaxX = b.MaxX, p.MinY = b.MinY, p.MaxY = b.MaxY, p.MinZ = b.MinZ, p.MaxZ = b.MaxZ;
  p.CenterX = b.CenterX, p.CenterY = b.CenterY, p.CenterZ = b.CenterZ;
}

bool AppendPlane(Project& p, int i0, int i1, int i2) {
  const int n = p.VertexCount();
  // An index out of range still appends a zero plane, so that the positions stay parallel to
  // Polygons.
  if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) {
    p.Planes.push_back(PlaneData{});
    return false;
  }
  // Double between the rounding points, float at each of them.
  const double x0 = p.Vertices[i0].X, y0 = p.Vertices[i0].Y, z0 = p.Vertices[i0].Z;
  const double x1 = p.Vertices[i1].X, y1 = p.Vertices[i1].Y, z1 = p.Vertices[i1].Z;
  const double x2 = p.Vertices[i2].X, y2 = p.Vertices[i2].Y, z2 = p.Vertices[i2].Z;
  // nA, nB and nC form the normal of the triangle, and d is the triple product of the three
  // points; e.g. (0,0,0), (1,0,0) and (0,1,0) give nA 0, nB 0, nC 1 and d 0.
  const float nA = static_cast<float>((z1 - z2) * y0 + (z2 - z0) * y1 + (z0 - z1) * y2);
  const float nB = static_cast<float>((x1 - x2) * z0 + (x2 - x0) * z1 + (x0 - x1) * z2);
  const float nC = static_cast<float>((y1 - y2) * x0 + (y2 - y0) * x1 + (y0 - y1) * x2);
  const float d = static_cast<float>(x0 * (y1 * z2 - y2 * z1) + x1 * (y2 * z0 - y0 * z2) +
                                     x2 * (y0 * z1 - y1 * z0));
  const double len2 = static_cast<double>(nA) * nA + static_cast<double>(nB) * nB +
                      static_cast<double>(nC) * nC;
  // For collinear or coincident points len2 is 0 and s is infinite; the check below rejects that
  // plane.
  const float s = static_cast<float>(1.0 / std::sqrt(len2));
  PlaneData pl;
  pl.A = static_cast<float>(-static_cast<double>(nA) * s);
  pl.B = static_cast<float>(-static_cast<double>(nB) * s);
  pl.C = static_cast<float>(-static_cast<double>(nC) * s);
  // The normal is negated and scaled to unit length, with D scaled alike; the example above gives
  // A 0, B 0, C -1 and D 0.
  pl.D = static_cast<float>(-static_cast<double>(d) * s);
  // len2 > 0 rejects degenerate triangles, and the finite and PlaneIsValid checks reject overflow
  // and a normal that rounds to zero.
  const bool ok = len2 > 0 && std::isfinite(pl.A) && std::isfinite(pl.B) &&
                  std::isfinite(pl.C) && std::isfinite(pl.D) && PlaneIsValid(pl);
  p.Planes.push_back(ok ? pl : PlaneData{});
  return ok;
}

std::vector<int> BuildPlanes(Project& p) {
  std::vector<int> failed;
  p.Planes.clear();
  p.Planes.reserve(p.Polygons.size());
  for (int i = 0; i < p.PolygonCount(); ++i) {
    const auto& idx = p.Polygons[i].VertexIdx;
    // Only the first three entries define the plane; fewer than three entries give a zero plane
    // and count as failed.
    const bool ok = idx.size() >= 3 ? AppendPlane(p, idx[0], idx[1], idx[2])
                                    : (p.Planes.push_back(PlaneData{}), false);
    if (!ok) failed.push_back(i);
  }
  return failed;
}

void ResetProject(Project& p) {
  p.DisplayClass = 3;
  p.AdditionalGPLParams.clear();
  p.TrackFolder.clear();
  p.ProjectDescription = "None available";
  p.Vertices.clear();
  p.Lines.clear();
  p.VisLines.clear();
  p.Polygons.clear();
  p.Textures.clear();
  p.GLTextureNames.clear();
  p.CollisionVolumes.clear();
  // Every window's choice ends: its objects are gone.
  ObjectsReplaced(p);
  p.EndPickModes();  // a pick in progress has nothing left to pick from
  p.SelectedLine = NoSelection;
  p.SelectedPolygon = NoSelection;
  p.SelectedTexture = NoSelection;
  p.WorkTexture = NoSelection;
  p.HasGeometry = false;
  p.GeometryShown = false;
  // "None" is the value HasProjectFile tests, so after this the project has no file.
  p.ProjectFileName = "None";
  // These are the same first values as Project's member initialisers.
  p.Zoom = 70;
  p.RotX = p.RotY = p.RotZ = 0;
  p.PanX = p.PanY = 0;
  ResetDisplaySettings(p);
}

void ResetDisplaySettings(Project& p) {
  p.BackgroundColorName = "clwhite";
  p.VertexColorName = "$00408000";
  p.SelVertexColorName = "$004080FF";
  p.BackgroundColorR = p.BackgroundColorG = p.BackgroundColorB = 1;
  p.VertexDisplaySize = 3;
  p.AxisSize = 10;
  p.VertexColorR = 0;
  p.VertexColorG = 0.6f;
  p.VertexColorB = 0;
  p.SelVertexColorR = 1;
  p.SelVertexColorG = 0;
  p.SelVertexColorB = 0;
}
