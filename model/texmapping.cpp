/*
 * Builds, reads back and changes polygon texture mappings for the assignment dialog, and turns
 * texture-window pointer positions into coordinates and captions. The project's shared work
 * mapping (p.TexCoordWork) is padded with default corners before each use, so indexing it by
 * corner stays in range. ApplyTexture, SetTexCoord and ApplyRepeatMapping write both that work
 * mapping and the selected polygons, calling p.Changed() only when a polygon's data differs.
 * ClassifyMapping reads a polygon's coordinates back into a dialog style. ChangeMappings runs one
 * of the rotate, face-opposite or mirror functions over each selected textured polygon.
 */
#include "texmapping.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "numtext.h"
#include "polygons.h"

namespace {

// A repeat count read from a coordinate: rounded half to even (the default
// rounding mode), within the counts' range.
int RepeatCount(float c) {
  // Clamping before the cast keeps huge values in int range; a NaN passes through clamp and
  // nearbyint unchanged, so it is caught afterwards. For example, 2.5 gives 2, 3.5 gives 4 and
  // 5000 gives 999.
  const double r = std::nearbyint(std::clamp(static_cast<double>(c), double(MinRepeat), double(MaxRepeat)));
  return std::isnan(r) ? MinRepeat : static_cast<int>(r);
}

bool IsZeroOrOne(float c) { return c == 0.0f || c == 1.0f; }

}  // namespace

const std::vector<std::string>& MappingStyleNames() {
  static const std::vector<std::string> names = {"Entire Texture", "Texture Area", "Repeat Texture"};
  return names;
}

std::vector<TexCoordData> EntireTextureMapping() { return RepeatTextureMapping(1, 1); }

std::vector<TexCoordData> RepeatTextureMapping(int x, int y) {
  const float fx = static_cast<float>(x), fy = static_cast<float>(y);
  return {{0, 0}, {0, fy}, {fx, fy}, {fx, 0}};
}

TexCoordData DefaultCorner(int k) {
  static const TexCoordData first[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  return k >= 0 && k < 4 ? first[k] : TexCoordData{1, 1};
}

std::vector<TexCoordData> DefaultMapping(int corners) {
  std::vector<TexCoordData> m;
  EnsureWorkMapping(m, corners);
  return m;
}

void EnsureWorkMapping(std::vector<TexCoordData>& work, int corners) {
  // Counting from the current size keeps existing entries and never shortens a longer work
  // mapping.
  for (int k = static_cast<int>(work.size()); k < corners; ++k) work.push_back(DefaultCorner(k));
}

std::vector<TexCoordData> WorkMappingOf(const ObjectData& polygon) {
  const int n = polygon.CornerCount();
  if (!polygon.Textured()) return DefaultMapping(n);
  // Copies at most CornerCount() coordinates, so stored extras are dropped and short lists are
  // padded below.
  std::vector<TexCoordData> work(polygon.TexCoords.begin(),
                                 polygon.TexCoords.begin() +
                                     std::min<size_t>(n, polygon.TexCoords.size()));
  EnsureWorkMapping(work, n);
  return work;
}

// NumVerts includes the closing repeat of the first vertex, so five entries mean four corners.
bool IsFourCornered(const ObjectData& polygon) { return polygon.NumVerts() == 5; }

MappingFound ClassifyMapping(const ObjectData& polygon) {
  MappingFound found;
  const std::vector<TexCoordData> work = WorkMappingOf(polygon);
  bool repeat = false, area = false;
  // Only textured polygons set the flags, so an untextured four-cornered polygon stays
  // EntireTexture.
  if (polygon.Textured()) {
    for (const TexCoordData& c : work) {
      if (c.U > 1 || c.V > 1) repeat = true;
      // A corner counts as an area corner only when both values are off 0 and 1: (0.5, 0.25) does,
      // (0.5, 1) does not.
      if (!IsZeroOrOne(c.U) && !IsZeroOrOne(c.V)) area = true;
    }
  }
  if (!IsFourCornered(polygon)) {
    found.Style = MappingStyle::TextureArea;
  } else if (repeat) {
    found.Style = MappingStyle::RepeatTexture;
    // Corner 2 holds (x, y) in RepeatTextureMapping, so a mapping of (3, 2) there reads back as 3
    // by 2.
    found.RepeatX = RepeatCount(work[2].U);
    found.RepeatY = RepeatCount(work[2].V);
  } else if (area) {
    found.Style = MappingStyle::TextureArea;
  }
  return found;
}

std::string CoordinateRowText(int vertex, const TexCoordData& uv) {
  return "Vertex " + FormatInt(vertex) + ": " + FormatFixed(uv.U, 3) + ", " + FormatFixed(uv.V, 3);
}

std::string NotAssignedRowText(int vertex) { return "Vertex " + FormatInt(vertex) + ": Not assigned"; }

std::string RowOfVertex(const std::string& row, int vertex) {
  const std::string prefix = "Vertex ";
  if (row.compare(0, prefix.size(), prefix) != 0) return row;
  size_t end = prefix.size();
  while (end < row.size() && (std::isdigit(static_cast<unsigned char>(row[end])) || row[end] == '-')) ++end;
  // Rows with no digits after "Vertex " or no colon after them, such as "Vertex" or "Multiple",
  // come back unchanged.
  if (end == prefix.size() || end >= row.size() || row[end] != ':') return row;
  return prefix + FormatInt(vertex) + row.substr(end);
}

std::vector<std::string> PolygonCoordinateRows(const ObjectData& polygon) {
  if (polygon.Textured()) return WorkCoordinateRows(polygon, WorkMappingOf(polygon));
  std::vector<std::string> rows;
  // Rows name the polygon's vertex numbers, not the corner positions.
  for (int k = 0; k < polygon.CornerCount(); ++k) rows.push_back(NotAssignedRowText(polygon.VertexIdx[k]));
  return rows;
}

std::vector<std::string> WorkCoordinateRows(const ObjectData& polygon,
                                            const std::vector<TexCoordData>& work) {
  std::vector<std::string> rows;
  for (int k = 0; k < polygon.CornerCount(); ++k)
    rows.push_back(CoordinateRowText(polygon.VertexIdx[k], k < static_cast<int>(work.size())
                                                                ? work[k]
                                                                : DefaultCorner(k)));
  return rows;
}

bool ApplyTexture(Project& p, const std::vector<int>& rows, int texture) {
  for (int i : rows) {
    if (i < 0 || i >= p.PolygonCount()) continue;
    ObjectData& poly = p.Polygons[i];
    // Padding first guarantees the slice copied below has CornerCount() entries.
    EnsureWorkMapping(p.TexCoordWork, poly.CornerCount());
    // When SetPolygonTexture returns false, the polygon is stored untextured with the work
    // mapping's first corners.
    if (SetPolygonTexture(p, i, texture)) continue;
    // "Untextured": the mapping goes along for a later texture.
    const std::vector<TexCoordData> coords(p.TexCoordWork.begin(), p.TexCoordWork.begin() + poly.CornerCount());
    // Leaving an identical polygon alone avoids a needless p.Changed().
    if (poly.TextureIdx == NoTexture && poly.TexCoords == coords) continue;
    poly.TextureIdx = NoTexture;
    poly.TexCoords = coords;
    p.Changed();
  }
  // The result looks at every polygon of the project, not only those of rows.
  return std::any_of(p.Polygons.begin(), p.Polygons.end(),
                     [](const ObjectData& poly) { return poly.Textured(); });
}

bool SetTexCoord(Project& p, int polygon, int k, const TexCoordData& uv) {
  if (polygon < 0 || polygon >= p.PolygonCount()) return false;
  ObjectData& poly = p.Polygons[polygon];
  if (k < 0 || k >= poly.CornerCount()) return false;
  EnsureWorkMapping(p.TexCoordWork, poly.CornerCount());
  p.TexCoordWork[k] = uv;
  // The snapshot comes before padding, so a polygon whose coordinate list grows counts as changed
  // even when uv equals a default.
  const std::vector<TexCoordData> before = poly.TexCoords;
  for (int j = static_cast<int>(poly.TexCoords.size()); j < poly.CornerCount(); ++j)
    poly.TexCoords.push_back(p.TexCoordWork[j]);
  poly.TexCoords[k] = uv;
  if (poly.TexCoords == before) return false;
  p.Changed();
  return true;
}

bool ApplyRepeatMapping(Project& p, const std::vector<int>& rows, int x, int y) {
  const std::vector<TexCoordData> repeat = RepeatTextureMapping(x, y);
  // Guarantees at least four entries for the copy; further work corners keep their values.
  EnsureWorkMapping(p.TexCoordWork, static_cast<int>(repeat.size()));
  std::copy(repeat.begin(), repeat.end(), p.TexCoordWork.begin());
  bool changed = false;
  for (int i : rows) {
    if (i < 0 || i >= p.PolygonCount() || !IsFourCornered(p.Polygons[i])) continue;
    std::vector<TexCoordData>& coords = p.Polygons[i].TexCoords;
    const std::vector<TexCoordData> before = coords;
    // A shorter coordinate list is grown to four; coordinates past the fourth stay as they are.
    if (coords.size() < repeat.size()) coords.resize(repeat.size());
    std::copy(repeat.begin(), repeat.end(), coords.begin());
    changed = changed || coords != before;
  }
  // p.Changed() runs once after the loop, however many polygons changed.
  if (changed) p.Changed();
  return changed;
}

bool ChangeMappings(Project& p, const std::vector<int>& rows, void (*change)(ObjectData&), int& last) {
  last = -1;
  bool changed = false;
  for (int i : rows) {
    if (i < 0 || i >= p.PolygonCount() || !p.Polygons[i].Textured()) continue;
    ObjectData& poly = p.Polygons[i];
    // Both lists are snapshotted because FaceOpposite changes VertexIdx while the others change
    // TexCoords.
    const std::vector<int32_t> corners = poly.VertexIdx;
    const std::vector<TexCoordData> coords = poly.TexCoords;
    change(poly);
    // Set for every textured polygon passed to change, whether or not it ended up different.
    last = i;
    changed = changed || poly.VertexIdx != corners || poly.TexCoords != coords;
  }
  if (changed) p.Changed();
  return changed;
}

void RotateTexCoords(ObjectData& polygon) {
  const size_t n = std::min<size_t>(polygon.CornerCount(), polygon.TexCoords.size());
  // Only the first n coordinates turn: (A, B, C, D) becomes (B, C, D, A).
  if (n > 1) std::rotate(polygon.TexCoords.begin(), polygon.TexCoords.begin() + 1, polygon.TexCoords.begin() + n);
}

void FaceOpposite(ObjectData& polygon) {
  const int m = polygon.NumVerts();
  if (m < 2) return;
  // Reversing all but the closing entry, then copying the new first into it: (a, b, c, d, a)
  // becomes (d, c, b, a, a), then (d, c, b, a, d).
  std::reverse(polygon.VertexIdx.begin(), polygon.VertexIdx.begin() + (m - 1));
  polygon.VertexIdx[m - 1] = polygon.VertexIdx[0];
}

void MirrorTexCoordsHorizontal(ObjectData& polygon) {
  // Only the first four coordinates are swapped; any further ones stay.
  if (polygon.TexCoords.size() < 4) return;
  std::swap(polygon.TexCoords[0], polygon.TexCoords[1]);
  std::swap(polygon.TexCoords[2], polygon.TexCoords[3]);
}

void MirrorTexCoordsVertical(ObjectData& polygon) {
  if (polygon.TexCoords.size() < 4) return;
  std::swap(polygon.TexCoords[0], polygon.TexCoords[3]);
  std::swap(polygon.TexCoords[1], polygon.TexCoords[2]);
}

PickPixel PickPixelAt(int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return {};
  // x is scaled by 256/w and y flipped and scaled by 128/h: w=512, h=256, click (128, 64) gives
  // (64, 96).
  return {static_cast<float>(x / (w / 256.0)), static_cast<float>((h - y) / (h / 128.0))};
}

TexCoordData PickedTexCoord(const PickPixel& pixel) { return {pixel.X / 256.0f, pixel.Y / 128.0f}; }

std::string PickCaption(const PickPixel& pixel, int counter, int corners) {
  std::string caption;
  if (counter > 0) caption = "Pick " + FormatInt(counter) + "/" + FormatInt(corners) + "   ";
  auto whole = [](float v) { return FormatInt(static_cast<long long>(std::nearbyint(static_cast<double>(v)))); };
  // The bracket shows 1-based rounded pixels while the pair divides by 255 and 127: X=127.5 shows
  // 128 (half to even) and 0.500.
  return caption + "[" + whole(pixel.X + 1) + "," + whole(pixel.Y + 1) + "] --> " +
         FormatFixed(pixel.X / 255.0, 3) + ", " + FormatFixed(pixel.Y / 127.0, 3);
}

int SnappedClientWidth(int width, int height) {
  if (height <= 0) return width;
  // The ratio is rounded and kept at least 1: 700 by 256 gives 2.73, so 3 and width 768; 100 by
  // 256 gives 0, so 1 and width 256.
  const double times = std::nearbyint(static_cast<double>(width) / height);
  return height * static_cast<int>(std::max(1.0, times));
}
