/*
 * Keeps the vertex array and every reference to it consistent while vertices are looked up, added,
 * edited, removed, merged, interpolated and restored. Removal, merging and interpolation build a
 * newIndex table (old index to new, -1 for gone) and hand it to RenumberVertexRefs, which moves
 * line, visualization-line and polygon corners, the picks in progress and the windows' choices
 * together; removal and merging then call AfterVertexRemoval to refresh the geometry flags and
 * bounds. TakeVertexSnapshot seals a stamp on a stripped copy that RestoreVertexSnapshot puts back
 * only while that stamp still fits the project. Exact look-ups go through VertexKey by hash, or by
 * a linear scan with float ==.
 */
#include "vertices.h"

#include <bit>
#include <cmath>

#include "lines.h"
#include "numtext.h"
#include "polygons.h"

namespace {

// False when a coordinate is NaN: such a vertex equals no other.
bool MakeVertexKey(float X, float Y, float Z, VertexKey& key) {
  // Bit keys alone would let two identical NaNs meet, which float == never does, so a NaN vertex
  // is kept out of the hash entirely.
  if (std::isnan(X) || std::isnan(Y) || std::isnan(Z)) return false;
  // Adding +0 turns -0 into +0 and leaves every other value as it is.
  key = {std::bit_cast<uint32_t>(X + 0.0f), std::bit_cast<uint32_t>(Y + 0.0f),
         std::bit_cast<uint32_t>(Z + 0.0f)};
  return true;
}

bool SameCoordinates(const VertexData& v, float X, float Y, float Z) {
  return v.X == X && v.Y == Y && v.Z == Z;
}

// Halfway between two floats without overflowing their sum.
float Midpoint(float a, float b) {
  // Summing in double keeps a sum such as FLT_MAX + FLT_MAX finite, so its half, FLT_MAX, fits a
  // float again when cast back.
  return static_cast<float>((static_cast<double>(a) + static_cast<double>(b)) / 2);
}

bool UsesMarkedVertex(const ObjectData& o, const std::vector<uint8_t>& marked) {
  for (int32_t e : o.VertexIdx) {
    // Negative references such as LostVertex, and ones past the flag array, never count as using a
    // marked vertex.
    if (e >= 0 && e < static_cast<int32_t>(marked.size()) && marked[e]) return true;
  }
  return false;
}

// The objects that use a marked vertex, ascending.
std::vector<int> UsersOf(const std::vector<ObjectData>& objects, const std::vector<uint8_t>& marked) {
  std::vector<int> users;
  for (size_t i = 0; i < objects.size(); ++i)
    if (UsesMarkedVertex(objects[i], marked)) users.push_back(static_cast<int>(i));
  return users;
}

// The new number of a reference: a vertex of the old array takes its new
// index (LostVertex when it went), one past its end moves with the end, a
// negative one stays.
int32_t Renumbered(int32_t e, const std::vector<int32_t>& newIndex, int32_t shift) {
  if (e < 0) return e;
  // Example: 5 old vertices cut to 3 give shift -2, so a reference 5, one past the old end,
  // becomes 3.
  if (e >= static_cast<int32_t>(newIndex.size())) return e + shift;
  return newIndex[e] < 0 ? LostVertex : newIndex[e];
}

bool SameBits(float a, float b) { return std::bit_cast<uint32_t>(a) == std::bit_cast<uint32_t>(b); }

void AfterVertexRemoval(Project& p) {
  const bool any = !p.Vertices.empty();
  p.HasGeometry = p.GeometryShown = any;
  if (any) UpdateBounds(p);
}

void ObjectsForSnapshot(std::vector<ObjectData>& objects, bool keepTexCoords) {
  for (ObjectData& o : objects) {
    // Snapshot objects come back unmarked and without spare values; lines always lose their
    // texture coordinates, polygons keep them only when a texture is assigned.
    o.Selected = 0;
    o.SpareValues.clear();
    if (!keepTexCoords || o.TextureIdx == NoTexture) o.TexCoords.clear();
  }
}

// Empties everything that hangs on the vertices, as "Remove All Vertices" and
// interpolation do.
void RemoveLinesPolygonsAndTextures(Project& p) {
  DeleteAllLines(p);
  p.VisLines.clear();
  DeleteAllPolygons(p);
  p.Textures.clear();
  p.GLTextureNames.clear();
  p.SelectedLine = NoSelection;
  p.SelectedPolygon = NoSelection;
  p.SelectedTexture = NoSelection;
  p.WorkTexture = NoSelection;
  p.Changed();
}

}  // namespace

std::string PadString(std::string_view Text, std::string_view Fill, int Width, bool Right) {
  const long long length = static_cast<long long>(Text.size());
  // Example: "12" at Width 4 with Right true gives "12  "; a Width of 0 or below cuts to an empty
  // string. Fill is appended once per missing character, so a two-character Fill gives twice the
  // padding.
  if (Width == length) return std::string(Text);
  if (Width < length) return std::string(Text.substr(0, Width > 0 ? Width : 0));
  std::string fill;
  fill.reserve(Fill.size() * static_cast<size_t>(Width - length));
  for (long long k = length; k < Width; ++k) fill += Fill;
  return Right ? std::string(Text) + fill : fill + std::string(Text);
}

std::string VertexRowText(int Index, const VertexData& v) {
  constexpr int IndexWidth = 4, CoordinateWidth = 9, Decimals = 3;
  // Example: index 7 begins the row as "7   :"; the coordinates are padded before their text, so
  // they stand right-aligned.
  std::string row = PadString(FormatInt(Index), " ", IndexWidth, true) + ":";
  for (float c : {v.X, v.Y, v.Z}) row += PadString(FormatFixed(c, Decimals), " ", CoordinateWidth, false);
  return row;
}

size_t VertexKeyHash::operator()(const VertexKey& k) const {
  // Spread the three words over 64 bits, then mix (splitmix64's finaliser).
  uint64_t h = (static_cast<uint64_t>(k.X) << 32 | k.Y) ^ (static_cast<uint64_t>(k.Z) * 0x9E3779B97F4A7C15ull);
  h ^= h >> 30;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 27;
  h *= 0x94D049BB133111EBull;
  h ^= h >> 31;
  return static_cast<size_t>(h);
}

int FindVertex(const Project& p, float X, float Y, float Z) {
  for (int i = 0; i < p.VertexCount(); ++i) {
    // Float == here, so -0 finds +0 and a NaN query finds nothing, as with VertexLookup.
    if (SameCoordinates(p.Vertices[i], X, Y, Z)) return i;
  }
  return -1;
}

int VertexLookup::FindVertex(float X, float Y, float Z) {
  // A shorter array means vertices were removed, so indices already in the map may be stale; the
  // map is rebuilt from index 0.
  if (vertices_.size() < indexed_) {
    first_.clear();
    indexed_ = 0;
  }
  for (; indexed_ < vertices_.size(); ++indexed_) {
    const VertexData& v = vertices_[indexed_];
    VertexKey key;
    // try_emplace keeps the first index for a key, so duplicates resolve to the lowest-numbered
    // vertex, as in the linear scan.
    if (MakeVertexKey(v.X, v.Y, v.Z, key)) first_.try_emplace(key, static_cast<int>(indexed_));
  }
  VertexKey key;
  if (!MakeVertexKey(X, Y, Z, key)) return -1;
  const auto it = first_.find(key);
  return it == first_.end() ? -1 : it->second;
}

void ClearVertexSelection(Project& p) {
  for (VertexData& v : p.Vertices) v.Selected = 0;
}

bool SameCoordinates(const VertexData& a, const VertexData& b) {
  return SameBits(a.X, b.X) && SameBits(a.Y, b.Y) && SameBits(a.Z, b.Z);
}

void RenumberVertexRefs(Project& p, const std::vector<int32_t>& newIndex, int newCount,
                        const std::vector<int32_t>* chosen) {
  // Negative after removals, e.g. 4 vertices with 2 removed gives -2; positive after
  // interpolation.
  const int32_t shift = newCount - static_cast<int32_t>(newIndex.size());
  auto renumber = [&](std::vector<ObjectData>& objects) {
    for (ObjectData& o : objects)
      for (int32_t& e : o.VertexIdx) e = Renumbered(e, newIndex, shift);
  };
  renumber(p.Lines);
  renumber(p.VisLines);
  renumber(p.Polygons);
  // The picks in progress, as the corners they will become.
  for (int32_t& v : p.PickList) v = Renumbered(v, newIndex, shift);
  // The first line end is a live reference only while a line pick is half done; otherwise the
  // field is left untouched.
  if (p.LinePickMode != 0 && p.LinePickCount == 1)
    p.LineFirstVertex = Renumbered(p.LineFirstVertex, newIndex, shift);
  if (p.PivotVertex != NoSelection) p.PivotVertex = Renumbered(p.PivotVertex, newIndex, shift);
  // And what windows chose among the vertices.
  ObjectsRenumbered(p, ObjectKind::Vertex, chosen ? *chosen : newIndex);
}

void VerticesCutTo(Project& p, int count) {
  auto lose = [count](int& v) {
    // Only references at or past count are lost; with count 0 that is every non-negative one,
    // while negative values stay.
    if (v >= count) v = LostVertex;
  };
  for (int32_t& v : p.PickList) lose(v);
  if (p.LinePickMode != 0 && p.LinePickCount == 1) lose(p.LineFirstVertex);
  if (p.PivotVertex != NoSelection) lose(p.PivotVertex);
  ObjectsCut(p, ObjectKind::Vertex, count);
}

bool AddVertex(Project& p, float X, float Y, float Z) {
  p.Vertices.push_back(VertexData{X, Y, Z});
  p.HasGeometry = p.GeometryShown = true;
  ObjectsAdded(p, ObjectKind::Vertex);
  return true;
}

bool WriteCoordinates(Project& p, const std::vector<int>& rows, const CoordinateValues& values) {
  bool changed = false;
  for (int r : rows) {
    if (r < 0 || r >= p.VertexCount()) continue;
    VertexData& v = p.Vertices[r];
    float* c[3] = {&v.X, &v.Y, &v.Z};
    for (int k = 0; k < 3; ++k) {
      // Bit comparison, so writing -0 over 0 counts as a change while retyping the same value does
      // not; Changed runs once, after all rows.
      if (!values[k] || SameBits(*c[k], *values[k])) continue;
      *c[k] = *values[k];
      changed = true;
    }
  }
  if (changed) p.Changed();
  return changed;
}

void DeleteVertex(Project& p, int Index) {
  if (Index < 0 || Index >= p.VertexCount()) return;
  std::vector<int32_t> newIndex(p.Vertices.size());
  for (size_t i = 0; i < newIndex.size(); ++i) {
    const auto v = static_cast<int32_t>(i);
    // Example: removing index 2 of 5 gives newIndex 0, 1, -1, 2, 3; here only the windows' choices
    // follow it, lines and polygons are left to the caller.
    newIndex[i] = v < Index ? v : v == Index ? -1 : v - 1;
  }
  p.Vertices.erase(p.Vertices.begin() + Index);
  ObjectsRenumbered(p, ObjectKind::Vertex, newIndex);
  AfterVertexRemoval(p);
}

VertexSnapshot TakeVertexSnapshot(const Project& p) {
  VertexSnapshot s;
  s.Stamp.Seal(p);
  s.Vertices.reserve(p.Vertices.size());
  // Only the coordinates are copied.
  for (const VertexData& v : p.Vertices) s.Vertices.push_back(VertexData{v.X, v.Y, v.Z});
  s.Lines = p.Lines;
  ObjectsForSnapshot(s.Lines, false);
  s.Polygons = p.Polygons;
  ObjectsForSnapshot(s.Polygons, true);
  s.CollisionVolumes = p.CollisionVolumes;
  return s;
}

bool RestoreVertexSnapshot(Project& p, VertexSnapshot& s) {
  if (!s.Fits(p)) return false;
  // Objects that come back or go renumber the others of their kind in a way
  // the copy does not record: picks, re-picks and choices on them end.
  const bool vertices = s.Vertices.size() != p.Vertices.size();
  const bool lines = s.Lines.size() != p.Lines.size();
  const bool polygons = s.Polygons.size() != p.Polygons.size();
  const bool volumes = s.CollisionVolumes.size() != p.CollisionVolumes.size();
  if (vertices) VerticesCutTo(p, 0);
  // The counts are compared before these moves, which leave the snapshot's vectors valid but
  // unspecified until Clear resets them.
  p.Vertices = std::move(s.Vertices);
  p.Lines = std::move(s.Lines);
  p.Polygons = std::move(s.Polygons);
  p.CollisionVolumes = std::move(s.CollisionVolumes);
  // With an empty restored array the geometry flags keep their current values.
  if (!p.Vertices.empty()) p.HasGeometry = p.GeometryShown = true;
  if (lines) ObjectsReplaced(p, ObjectKind::Line);
  if (polygons) ObjectsReplaced(p, ObjectKind::Polygon);
  if (volumes) ObjectsReplaced(p, ObjectKind::CollisionVolume);
  p.Changed();
  s.Clear();
  return true;
}

int RemoveSelectedVertices(Project& p, const std::vector<int>& Rows, VertexSnapshot* Undo) {
  const int n = p.VertexCount();
  std::vector<uint8_t> removed(n, 0);
  int removedCount = 0;
  for (int r : Rows) {
    // The flags drop repeats, so each vertex counts once; e.g. rows 1, 1, 3 of 4 vertices remove
    // 2.
    if (r >= 0 && r < n && !removed[r]) {
      removed[r] = 1;
      ++removedCount;
    }
  }
  if (removedCount == 0) return 0;
  // The copy is taken before any deletion and only when something will go, so a request that
  // removes nothing leaves an earlier undo copy untouched.
  if (Undo) *Undo = TakeVertexSnapshot(p);

  std::vector<int> doomedPolygons;
  for (int i = 0; i < p.PolygonCount(); ++i) {
    if (UsesMarkedVertex(p.Polygons[i], removed)) doomedPolygons.push_back(i);
  }
  DeletePolygons(p, doomedPolygons);
  DeleteLines(p, UsersOf(p.Lines, removed));
  std::erase_if(p.VisLines, [&](const ObjectData& o) { return UsesMarkedVertex(o, removed); });

  std::vector<int32_t> newIndex(n);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    newIndex[i] = removed[i] ? -1 : kept;
    // Compacts in place: kept never exceeds i, so no write lands on a vertex not yet read. For
    // rows 1 and 3 of 4, newIndex becomes 0, -1, 1, -1.
    if (!removed[i]) p.Vertices[kept++] = p.Vertices[i];
  }
  p.Vertices.resize(kept);
  RenumberVertexRefs(p, newIndex, kept);
  AfterVertexRemoval(p);
  // Sealed again after the removal, so the copy fits the changed project rather than the one it
  // was taken from.
  if (Undo) Undo->Stamp.Seal(p);
  return removedCount;
}

bool RemoveAllVertices(Project& p, Prompter& ask, LogSink& log) {
  if (ask.YesNo("Remove all Vertices", "OK to remove all vertices and associated lines/polygons ?") !=
      Answer::Yes)
    return false;
  p.Vertices.clear();
  // The picks go with the whole array; lines and polygons are emptied next, so nothing needs
  // renumbering.
  VerticesCutTo(p, 0);
  RemoveLinesPolygonsAndTextures(p);
  p.HasGeometry = p.GeometryShown = false;
  log.AddLog("All Vertices removed !");
  return true;
}

int MergeDuplicateVertices(Project& p) {
  const int n = p.VertexCount();
  std::unordered_map<VertexKey, int32_t, VertexKeyHash> survivor;
  survivor.reserve(n);
  // References go over to the survivor; a window's choice of a merged vertex
  // chose a vertex that went.
  std::vector<int32_t> newIndex(n), chosen(n);
  int kept = 0;
  for (int i = 0; i < n; ++i) {
    const VertexData v = p.Vertices[i];
    VertexKey key;
    if (MakeVertexKey(v.X, v.Y, v.Z, key)) {
      // Example: vertices A, B, A give newIndex 0, 1, 0 and chosen 0, 1, -1, and kept ends at 2. A
      // NaN vertex never enters the map and always survives on its own.
      const auto [it, first] = survivor.try_emplace(key, kept);
      if (!first) {
        newIndex[i] = it->second;
        chosen[i] = -1;
        continue;
      }
    }
    newIndex[i] = chosen[i] = kept;
    p.Vertices[kept++] = v;
  }
  const int removed = n - kept;
  // With no duplicates each vertex was written back onto itself, and nothing else is touched.
  if (removed == 0) return 0;
  p.Vertices.resize(kept);
  RenumberVertexRefs(p, newIndex, kept, &chosen);
  AfterVertexRemoval(p);
  return removed;
}

bool InterpolateVertices(Project& p, Prompter& ask, LogSink& log) {
  if (p.VertexCount() < 2) {
    ask.Message("Not enough Vertices !");
    return false;
  }
  if (!p.Lines.empty() || !p.Polygons.empty()) {
    if (ask.YesNo("Add Interpolated Vertices", "OK to remove all associated polygons and lines ?") !=
        Answer::Yes)
      return false;
    RemoveLinesPolygonsAndTextures(p);
    log.AddLog("All associated Polygons/Lines removed !");
    ClearVertexSelection(p);
  }
  // The last vertex gets no midpoint: closing the chain back to vertex 0
  // would put a vertex between the two ends of an open one.
  const int n = p.VertexCount();
  std::vector<VertexData> result;
  result.reserve(2 * static_cast<size_t>(n) - 1);
  std::vector<int32_t> newIndex(n);
  for (int i = 0; i < n; ++i) {
    const VertexData& a = p.Vertices[i];
    // Each original vertex i lands at 2i; e.g. 3 vertices become 5 with newIndex 0, 2, 4, and
    // references past the old end shift by 2. Visualization lines left in place when there were no
    // lines or polygons are renumbered the same way.
    newIndex[i] = static_cast<int32_t>(result.size());
    result.push_back(VertexData{a.X, a.Y, a.Z});
    if (i + 1 < n) {
      const VertexData& b = p.Vertices[i + 1];
      result.push_back(VertexData{Midpoint(a.X, b.X), Midpoint(a.Y, b.Y), Midpoint(a.Z, b.Z)});
    }
  }
  p.Vertices = std::move(result);
  RenumberVertexRefs(p, newIndex, p.VertexCount());
  // n - 1 midpoints were inserted, one per adjacent pair.
  log.AddLog(FormatInt(n - 1) + " interpolated Vertices added");
  return true;
}

bool AddMidpointVertex(Project& p, Prompter& ask, LogSink& log) {
  if (p.VertexCount() <= 1) {
    ask.Message("Not enough Vertices !");
    return false;
  }
  int marked[2] = {-1, -1};
  int count = 0;
  // Every marked vertex is counted but only the first two, in index order, are remembered, so
  // three or more are refused like one.
  for (int i = 0; i < p.VertexCount(); ++i) {
    if (!p.Vertices[i].Selected) continue;
    if (count < 2) marked[count] = i;
    ++count;
  }
  if (count != 2) {
    ask.Message("Only 2 Vertices can be selected !");
    return false;
  }
  VertexData& a = p.Vertices[marked[0]];
  VertexData& b = p.Vertices[marked[1]];
  const VertexData mid{Midpoint(a.X, b.X), Midpoint(a.Y, b.Y), Midpoint(a.Z, b.Z), 0, 1};
  a.Selected = b.Selected = 0;
  p.Vertices.push_back(mid);
  ObjectsAdded(p, ObjectKind::Vertex);
  // The new vertex is the last, at VertexCount() - 1 after the push.
  log.AddLog("Created Vertex " + FormatInt(p.VertexCount() - 1) + ", located between Vertices " +
             FormatInt(marked[0]) + " and " + FormatInt(marked[1]));
  return true;
}
