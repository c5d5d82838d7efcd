/*
 * Copies polygons onto fresh vertices displaced by an offset, and moves the vertices of polygons
 * in place, each with a one-step undo sealed by UndoStamp. A copy's undo only counts what was
 * appended, because the copies land at the end of the vertex and polygon arrays, and undoing cuts
 * those tails off. A move's undo holds the whole vertex array and restores it when the stamp and
 * the size still match.
 */
#include "polycopy.h"

#include <algorithm>

#include "numtext.h"
#include "polygons.h"
#include "vertices.h"

namespace {

bool ValidPolygon(const Project& p, int i) { return i >= 0 && i < p.PolygonCount(); }

// Only the corner slots are checked, not the closing repeat that follows them.
bool CornersExist(const Project& p, const ObjectData& poly) {
  for (int k = 0; k < poly.CornerCount(); ++k)
    if (poly.VertexIdx[k] < 0 || poly.VertexIdx[k] >= p.VertexCount()) return false;
  return true;
}

// Drops indices that name no polygon, then sorts and removes duplicates: {5, 2, 5, 99} with six
// polygons gives {2, 5}.
std::vector<int> ExistingAscending(const Project& p, std::vector<int> polygons) {
  polygons.erase(std::remove_if(polygons.begin(), polygons.end(), [&](int i) { return !ValidPolygon(p, i); }),
                 polygons.end());
  std::sort(polygons.begin(), polygons.end());
  polygons.erase(std::unique(polygons.begin(), polygons.end()), polygons.end());
  return polygons;
}

}  // namespace

bool OffsetTextsUntouched(const OffsetTexts& texts) {
  return std::all_of(texts.begin(), texts.end(), [](const std::string& t) { return t == "0.0"; });
}

bool ParseOffsetTexts(const OffsetTexts& texts, PolygonOffset& offset, std::string& error) {
  float v[3];
  for (int k = 0; k < 3; ++k)
    if (!ParseFloat(texts[k], v[k], &error)) return false;
  offset = {v[0], v[1], v[2]};
  return true;
}

bool AnyUntexturedPolygon(const Project& p, const std::vector<int>& polygons) {
  return std::any_of(polygons.begin(), polygons.end(),
                     [&](int i) { return ValidPolygon(p, i) && !p.Polygons[i].Textured(); });
}

int CopyPolygon(Project& p, int Source, const PolygonOffset& offset, VisibleSide side,
                TextureOrientation orientation) {
  if (!ValidPolygon(p, Source) || p.Polygons[Source].CornerCount() == 0 || !CornersExist(p, p.Polygons[Source]))
    return 0;
  // Appending may move the array; work on a copy of the source.
  const ObjectData source = p.Polygons[Source];
  const int n = source.CornerCount();
  const int entries = source.NumVerts();

  ObjectData copy = source;
  // The copy gets exactly one coordinate per reference entry, taken from the source where it has
  // them and zero beyond.
  copy.TexCoords.assign(static_cast<size_t>(entries), TexCoordData{});
  std::copy_n(source.TexCoords.begin(), std::min<size_t>(source.TexCoords.size(), entries), copy.TexCoords.begin());

  // Reserving first keeps the reference from, which points into Vertices, valid while new vertices
  // are pushed.
  p.Vertices.reserve(p.Vertices.size() + n);
  for (int k = 0; k < n; ++k) {
    const VertexData& from = p.Vertices[source.VertexIdx[k]];
    p.Vertices.push_back(VertexData{offset.X + from.X, offset.Y + from.Y, offset.Z + from.Z});
    copy.VertexIdx[k] = p.VertexCount() - 1;
  }
  // The closing slot repeats the first new vertex rather than copying the source's closing value.
  copy.VertexIdx[n] = copy.VertexIdx[0];
  // Reversing the whole list, closing repeat included, keeps the loop closed: 10, 11, 12, 10
  // becomes 10, 12, 11, 10.
  if (side == VisibleSide::Opposite) std::reverse(copy.VertexIdx.begin(), copy.VertexIdx.end());

  // A source without coordinates of its own gives zeros.
  auto sourceTex = [&](int k) {
    return k >= 0 && k < static_cast<int>(source.TexCoords.size()) ? source.TexCoords[k] : TexCoordData{};
  };
  switch (orientation) {
    case TextureOrientation::Same:
      for (int k = 0; k < n; ++k) copy.TexCoords[k] = sourceTex(k);
      break;
    case TextureOrientation::Mirrored:
      // Corner k takes the source's coordinate n-1-k; the closing slot's entry stays as copied
      // above.
      for (int k = 0; k < n; ++k) copy.TexCoords[k] = sourceTex(n - 1 - k);
      break;
    case TextureOrientation::Untextured:
      copy.TextureIdx = NoTexture;
      break;
  }
  p.Polygons.push_back(std::move(copy));
  ObjectsAdded(p, ObjectKind::Vertex);
  ObjectsAdded(p, ObjectKind::Polygon);
  return n;
}

PolyCopyUndo CopyPolygons(Project& p, const std::vector<int>& polygons, const PolygonOffset& offset,
                          VisibleSide side, TextureOrientation orientation) {
  MergeDuplicateVertices(p);
  PolyCopyUndo undo;
  for (const int i : ExistingAscending(p, polygons)) {
    p.SelectedPolygon = i;
    const int added = CopyPolygon(p, i, offset, side, orientation);
    if (added == 0) continue;
    undo.CopiedVertexCount += added;
    ++undo.CopiedPolygonCount;
    // The copy kept the source's mark, so clearing the source leaves only the copies marked.
    p.Polygons[i].Selected = 0;
  }
  // Sealed after all copies, so any later change to the project makes this undo no longer fit.
  undo.Stamp.Seal(p);
  return undo;
}

bool UndoPolygonCopy(Project& p, PolyCopyUndo& undo) {
  // Counts larger than the arrays also refuse the undo, and a refused undo is emptied so it cannot
  // be tried again.
  if (!undo.Fits(p) || undo.CopiedVertexCount > p.VertexCount() || undo.CopiedPolygonCount > p.PolygonCount()) {
    undo = PolyCopyUndo{};
    return false;
  }
  std::vector<int> appended;
  // The copies are the last CopiedPolygonCount polygons: with 10 polygons and 3 copied, polygons
  // 7, 8 and 9 are deleted.
  for (int i = p.PolygonCount() - undo.CopiedPolygonCount; i < p.PolygonCount(); ++i) appended.push_back(i);
  DeletePolygons(p, appended);
  const int kept = p.VertexCount() - undo.CopiedVertexCount;
  // The copied vertices are the tail of the array, so truncating to kept removes exactly them.
  p.Vertices.resize(kept);
  VerticesCutTo(p, kept);
  undo = PolyCopyUndo{};
  return true;
}

std::vector<int> VerticesOfPolygons(const Project& p, const std::vector<int>& polygons) {
  // One flag per vertex keeps each vertex once, so a vertex shared by two listed polygons appears
  // only at its first corner.
  std::vector<uint8_t> taken(p.Vertices.size(), 0);
  std::vector<int> vertices;
  for (const int i : ExistingAscending(p, polygons)) {
    const ObjectData& poly = p.Polygons[i];
    for (int k = 0; k < poly.CornerCount(); ++k) {
      const int v = poly.VertexIdx[k];
      if (v < 0 || v >= p.VertexCount() || taken[v]) continue;
      taken[v] = 1;
      vertices.push_back(v);
    }
  }
  return vertices;
}

PolyMoveUndo MovePolygons(Project& p, const std::vector<int>& polygons, const PolygonOffset& offset) {
  PolyMoveUndo undo;
  undo.Vertices.reserve(p.Vertices.size());
  for (const VertexData& v : p.Vertices) undo.Vertices.push_back(VertexData{v.X, v.Y, v.Z, 0, v.Selected});
  bool moved = false;
  for (const int i : VerticesOfPolygons(p, polygons)) {
    VertexData& v = p.Vertices[i];
    const VertexData before = v;
    v.X += offset.X;
    v.Y += offset.Y;
    v.Z += offset.Z;
    moved = moved || !SameCoordinates(before, v);
  }
  // A move by nothing leaves the project as it was.
  if (moved) p.Changed();
  // Sealed after the possible Changed call, so the undo fits the state this move leaves.
  undo.Stamp.Seal(p);
  return undo;
}

bool UndoPolygonMove(Project& p, PolyMoveUndo& undo) {
  const bool fits = undo.Fits(p);
  if (fits) {
    // Fits guarantees the saved array has the same size, so indexing undo.Vertices stays in range.
    for (size_t i = 0; i < p.Vertices.size(); ++i) {
      const VertexData& was = undo.Vertices[i];
      // Only the coordinates come back; every other field takes its default, which clears the
      // marks.
      p.Vertices[i] = VertexData{was.X, was.Y, was.Z};
    }
    p.Changed();
  }
  // Emptied whether or not it fit, so one undo can be applied at most once.
  undo = PolyMoveUndo{};
  return fits;
}
