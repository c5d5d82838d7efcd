/*
 * Edits the project's polygon array and the collision volumes that refer to polygons by index. It
 * also builds the text rows of the polygon list, and takes and puts back the polygon undo copy.
 * Every removal goes through one routine that works from a mark array: it compacts Polygons in
 * place, maps each old index to its new one or -1, rewrites each volume's planes through that map,
 * and then passes the maps to ObjectsRenumbered so window choices follow. SetPolygonTexture reads
 * its coordinates from the shared TexCoordWork, so the caller fills that first.
 */
#include "polygons.h"

#include <cstdint>

#include "numtext.h"
#include "vertices.h"

namespace {

// doomed[i] marks polygon i; its size is the polygon count.
int DeleteMarkedPolygons(Project& p, const std::vector<uint8_t>& doomed) {
  // newIndex maps each old position to its new one, or to -1 for a removed polygon; e.g. three
  // polygons with doomed {0,1,0} give newIndex {0,-1,1} and kept 2.
  const int oldCount = p.PolygonCount();
  std::vector<int32_t> newIndex(oldCount);
  int kept = 0;
  for (int i = 0; i < oldCount; ++i) {
    if (doomed[i]) {
      newIndex[i] = -1;
      continue;
    }
    newIndex[i] = kept;
    // Compaction keeps the order of the survivors, and kept never exceeds i, so a slot is
    // overwritten only after its own polygon has moved down or been dropped.
    if (kept != i) p.Polygons[kept] = std::move(p.Polygons[i]);
    ++kept;
  }
  const int removed = oldCount - kept;
  // Nothing was removed, so the volumes, the selected polygon and the choices are left exactly as
  // they were.
  if (removed == 0) return 0;
  p.Polygons.resize(kept);

  // Volumes are rebuilt into a new vector, and newVolume records each old volume's new index, or
  // -1 when it goes.
  std::vector<CollVol> volumes;
  volumes.reserve(p.CollisionVolumes.size());
  std::vector<int32_t> newVolume(p.CollisionVolumes.size());
  bool volumeWent = false;
  for (size_t v = 0; v < p.CollisionVolumes.size(); ++v) {
    CollVol& cv = p.CollisionVolumes[v];
    CollVol out;
    bool lostPlane = false;
    for (size_t j = 0; j < cv.PolygonIdx.size(); ++j) {
      int32_t idx = cv.PolygonIdx[j];
      // Entries that named no polygon before keep their value; readers check
      // the range.
      if (idx >= 0 && idx < oldCount) {
        // A plane on a removed polygon is dropped together with its Characteristic entry.
        if (newIndex[idx] < 0) {
          lostPlane = true;
          continue;
        }
        idx = newIndex[idx];
      }
      out.PolygonIdx.push_back(idx);
      // A Characteristic entry is copied only when one exists for this plane.
      if (j < cv.Characteristic.size()) out.Characteristic.push_back(cv.Characteristic[j]);
    }
    // A volume goes only when it lost a plane and has none left, so a volume that was already
    // empty stays; e.g. planes on {1} with polygon 1 removed leave out empty and lostPlane true,
    // so newVolume[v] is -1.
    if (lostPlane && out.PolygonIdx.empty()) {
      newVolume[v] = -1;
      volumeWent = true;
      continue;
    }
    newVolume[v] = static_cast<int32_t>(volumes.size());
    volumes.push_back(std::move(out));
  }
  p.CollisionVolumes = std::move(volumes);

  // The old selected index may now name a different polygon or none at all.
  p.SelectedPolygon = NoSelection;
  ObjectsRenumbered(p, ObjectKind::Polygon, newIndex);
  // Volume choices are renumbered only when a volume went; otherwise every volume keeps its index.
  if (volumeWent) ObjectsRenumbered(p, ObjectKind::CollisionVolume, newVolume);
  return removed;
}

}  // namespace

int DeletePolygons(Project& p, const std::vector<int>& indices) {
  // doomed has one entry per polygon, and a repeated index just sets the same mark again.
  std::vector<uint8_t> doomed(p.Polygons.size(), 0);
  for (int i : indices) {
    if (i >= 0 && i < p.PolygonCount()) doomed[i] = 1;
  }
  return DeleteMarkedPolygons(p, doomed);
}

void DeletePolygon(Project& p, int index) { DeletePolygons(p, {index}); }

void DeleteAllPolygons(Project& p) {
  // With every mark set, each volume whose planes all named existing polygons goes as well.
  DeleteMarkedPolygons(p, std::vector<uint8_t>(p.Polygons.size(), 1));
}

void ClearPolygonSelection(Project& p) {
  for (ObjectData& poly : p.Polygons) poly.Selected = 0;
}

std::string CornerListText(const ObjectData& poly, std::string_view Separator) {
  std::string text;
  for (int k = 0; k < poly.CornerCount(); ++k) {
    if (k > 0) text += Separator;
    // Only indices below CornerCount are printed, so the closing repeat never appears; e.g.
    // {4,7,9,4} with ", " gives "4, 7, 9".
    text += FormatInt(poly.VertexIdx[k]);
  }
  return text;
}

std::string PolygonRowText(int Index, const ObjectData& poly, int IndexWidth) {
  constexpr int TextureWidth = 6;
  // The texture column is padded to 6 characters so that the corner lists of all rows start in one
  // column.
  return PadString(FormatInt(Index), " ", IndexWidth, true) + ":  " +
         PadString(poly.Textured() ? FormatInt(poly.TextureIdx) : "None", " ", TextureWidth, true) +
         CornerListText(poly, ", ");
}

std::vector<std::string> FillPolygonList(const Project& p) {
  std::vector<std::string> rows;
  rows.reserve(p.Polygons.size());
  for (int i = 0; i < p.PolygonCount(); ++i)
    rows.push_back(PolygonRowText(i, p.Polygons[i], PolygonListIndexWidth));
  return rows;
}

bool SetPolygonTexture(Project& p, int Index, int Texture) {
  if (Index < 0 || Index >= p.PolygonCount() || Texture < 0 || Texture >= p.TextureCount())
    return false;
  ObjectData& poly = p.Polygons[Index];
  const size_t corners = static_cast<size_t>(poly.CornerCount());
  // TexCoordWork must hold at least one entry per corner; entries beyond the corner count are
  // ignored.
  if (p.TexCoordWork.size() < corners) return false;
  const std::vector<TexCoordData> coords(p.TexCoordWork.begin(), p.TexCoordWork.begin() + corners);
  // The polygon already has this texture and these coordinates: success without Changed, so
  // Revision stays put and an undo copy still fits.
  if (poly.ObjectType == ObjectTypeTexturedPolygon && poly.TextureIdx == Texture && poly.TexCoords == coords)
    return true;
  poly.ObjectType = ObjectTypeTexturedPolygon;
  poly.TextureIdx = Texture;
  poly.TexCoords = coords;
  p.Changed();
  return true;
}

std::vector<int> RetexturePolygons(Project& p, const std::vector<int>& Indices, int Texture) {
  std::vector<int> untextured;
  if (Texture < 0 || Texture >= p.TextureCount()) return untextured;
  bool changed = false;
  for (int i : Indices) {
    if (i < 0 || i >= p.PolygonCount()) continue;
    ObjectData& poly = p.Polygons[i];
    // An untextured polygon has no coordinates to keep, so it is reported back rather than
    // converted.
    if (!poly.Textured()) {
      untextured.push_back(i);
    } else if (poly.TextureIdx != Texture) {
      poly.TextureIdx = Texture;
      changed = true;
    }
  }
  // Revision moves once for the whole batch, and not at all when every polygon already had the
  // texture.
  if (changed) p.Changed();
  return untextured;
}

ObjectSnapshot SnapshotPolygons(const Project& p) {
  ObjectSnapshot s;
  s.Objects = p.Polygons;
  s.CollisionVolumes = p.CollisionVolumes;
  // The stamp lets Fits tell later whether the project is still where this copy left it.
  s.Stamp.Seal(p);
  return s;
}

bool RestorePolygons(Project& p, ObjectSnapshot& s) {
  // Vertices or textures may have been removed since the copy was taken, so every index is checked
  // before anything is replaced; a refusal changes nothing.
  if (!s.Fits(p)) return false;
  for (const ObjectData& poly : s.Objects) {
    for (int32_t v : poly.VertexIdx)
      if (v < 0 || v >= p.VertexCount()) return false;
    if (poly.Textured() && (poly.TextureIdx < 0 || poly.TextureIdx >= p.TextureCount())) return false;
  }
  // Polygons or volumes that come back renumber the later ones in a way the
  // copy does not record: re-picks and choices of their kind end.
  const bool polygons = s.Objects.size() != p.Polygons.size();
  // The sizes are compared before the moves below empty the copy's vectors.
  const bool volumes = s.CollisionVolumes.size() != p.CollisionVolumes.size();
  p.Polygons = std::move(s.Objects);
  p.CollisionVolumes = std::move(s.CollisionVolumes);
  // Every polygon comes back unmarked, whatever marks the copy held.
  ClearPolygonSelection(p);
  // The copy is emptied, so it can be put back only once.
  s.Clear();
  if (polygons) ObjectsReplaced(p, ObjectKind::Polygon);
  if (volumes) ObjectsReplaced(p, ObjectKind::CollisionVolume);
  p.Changed();
  return true;
}
