/*
 * Builds the collision dialog's list rows and edits the project's collision volumes. Adding drops
 * polygon numbers that name nothing, sorts and dedupes the rest, refuses through the Prompter when
 * none remain or when PolygonsAlreadyUsed finds any in use, then appends the volume and reports it
 * with ObjectsAdded. Removing one volume builds a renumbering table for ObjectsRenumbered, while
 * clearing all volumes and dropping an empty last one report ObjectsCut. Surface types are checked
 * against SurfaceTypeNames, and retyping calls Changed only when a plane's type actually changes.
 */
#include "collision.h"

#include <algorithm>

#include "numtext.h"
#include "polygons.h"
#include "vertices.h"

namespace {

// A type is valid only as an index into SurfaceTypeNames; retyping refuses anything else, while
// adding replaces it with 0.
bool ValidSurfaceType(int type) { return type >= 0 && type < static_cast<int>(SurfaceTypeNames().size()); }

bool ValidVolume(const Project& p, int volume) {
  return volume >= 0 && volume < p.CollisionVolumeCount();
}

}  // namespace

std::string VolumeRowText(int Index, const CollVol& volume) {
  constexpr int IndexWidth = 3, NameWidth = 13;
  // A volume without planes has no Characteristic[0] to read, so its name column stays blank.
  const std::string name = volume.Characteristic.empty() ? "" : SurfaceTypeText(volume.Characteristic[0]);
  std::string row = PadString(FormatInt(Index), " ", IndexWidth, true) + ": " + PadString(name, " ", NameWidth, true);
  for (size_t j = 0; j < volume.PolygonIdx.size(); ++j) {
    if (j > 0) row += ',';
    row += FormatInt(volume.PolygonIdx[j]);
  }
  return row;
}

std::string CollisionPolygonRowText(int Index, const ObjectData& poly) {
  constexpr int IndexWidth = 3, TextureWidth = 4, NoneWidth = 6;
  const std::string texture = poly.Textured() ? PadString(FormatInt(poly.TextureIdx), " ", TextureWidth, true)
                                              : PadString("None", " ", NoneWidth, true);
  return PadString(FormatInt(Index), " ", IndexWidth, true) + ":  " + texture + CornerListText(poly, ",");
}

std::vector<std::string> PolygonsAlreadyUsed(const Project& p, const std::vector<int>& polygons) {
  // A sorted, deduplicated copy lets binary_search test membership; the caller's vector is left as
  // given.
  std::vector<int> sorted = polygons;
  std::sort(sorted.begin(), sorted.end());
  sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
  // One pass over the planes in use, each looked up among the chosen
  // polygons, instead of every chosen polygon against every plane.
  struct Use {
    int32_t polygon;
    int volume;
  };
  std::vector<Use> uses;
  // Each plane that names a chosen polygon yields one Use, so a volume naming that polygon twice
  // gives two refusals.
  for (int v = 0; v < p.CollisionVolumeCount(); ++v) {
    for (const int32_t used : p.CollisionVolumes[v].PolygonIdx)
      if (std::binary_search(sorted.begin(), sorted.end(), used)) uses.push_back({used, v});
  }
  // Polygons ascending; of one polygon, the planes in volume order.
  std::stable_sort(uses.begin(), uses.end(), [](const Use& a, const Use& b) { return a.polygon < b.polygon; });
  std::vector<std::string> refusals;
  // One refusal per Use, so the reserve is exact.
  refusals.reserve(uses.size());
  for (const Use& u : uses) {
    // No blank before the volume's number: the message reads so.
    refusals.push_back("Polygon No. " + FormatInt(u.polygon) + " already used by Volume No." + FormatInt(u.volume));
  }
  return refusals;
}

bool AddCollisionVolume(Project& p, std::vector<int> polygons, int surfaceType, Prompter& ask) {
  // Numbers outside the project are dropped before sorting: with 10 polygons, {5, -1, 12, 5, 2}
  // becomes {2, 5}.
  polygons.erase(std::remove_if(polygons.begin(), polygons.end(),
                                [&](int i) { return i < 0 || i >= p.PolygonCount(); }),
                 polygons.end());
  std::sort(polygons.begin(), polygons.end());
  polygons.erase(std::unique(polygons.begin(), polygons.end()), polygons.end());
  // Input left empty by the filtering counts as no selection.
  if (polygons.empty()) {
    ask.Message("Select one or more Polygons from the list !");
    return false;
  }
  const std::vector<std::string> refusals = PolygonsAlreadyUsed(p, polygons);
  // Every refusal is shown before giving up, not only the first.
  for (const std::string& r : refusals) ask.Message(r);
  if (!refusals.empty()) return false;
  if (!ValidSurfaceType(surfaceType)) surfaceType = 0;
  CollVol volume;
  volume.PolygonIdx.assign(polygons.begin(), polygons.end());
  // One characteristic per plane, so PolygonIdx and Characteristic keep the same length.
  volume.Characteristic.assign(polygons.size(), surfaceType);
  p.CollisionVolumes.push_back(std::move(volume));
  // The volume goes at the end, so no existing volume number changes.
  ObjectsAdded(p, ObjectKind::CollisionVolume);
  return true;
}

bool SetVolumeSurfaceType(Project& p, int volume, int surfaceType) {
  if (!ValidVolume(p, volume) || !ValidSurfaceType(surfaceType)) return false;
  CollVol& v = p.CollisionVolumes[volume];
  // Building the whole vector also brings Characteristic to PolygonIdx's length; comparing first
  // keeps the revision still when nothing would change.
  const std::vector<int32_t> retyped(v.PolygonIdx.size(), surfaceType);
  if (v.Characteristic != retyped) {
    v.Characteristic = retyped;
    p.Changed();
  }
  return true;
}

bool RemoveCollisionVolume(Project& p, int volume) {
  if (!ValidVolume(p, volume)) return false;
  // The table is sized from the old array. With three volumes, removing volume 1 gives {0, -1, 1}.
  std::vector<int32_t> newIndex(p.CollisionVolumes.size());
  for (size_t v = 0; v < newIndex.size(); ++v) {
    const auto i = static_cast<int32_t>(v);
    newIndex[v] = i < volume ? i : i == volume ? -1 : i - 1;
  }
  p.CollisionVolumes.erase(p.CollisionVolumes.begin() + volume);
  ObjectsRenumbered(p, ObjectKind::CollisionVolume, newIndex);
  return true;
}

void RemoveAllCollisionVolumes(Project& p) {
  // An empty list sends no notice and leaves the revision alone.
  if (p.CollisionVolumes.empty()) return;
  p.CollisionVolumes.clear();
  ObjectsCut(p, ObjectKind::CollisionVolume, 0);
}

void DropEmptyLastVolume(Project& p) {
  // Only the last volume is checked; empty volumes before it stay.
  if (p.CollisionVolumes.empty() || !p.CollisionVolumes.back().PolygonIdx.empty()) return;
  p.CollisionVolumes.pop_back();
  ObjectsCut(p, ObjectKind::CollisionVolume, p.CollisionVolumeCount());
}

void MarkVolumePolygons(Project& p, int volume) {
  // Only sets flags; polygons already selected elsewhere stay selected.
  if (!ValidVolume(p, volume)) return;
  // A plane may name a polygon that is gone (a project file can say so).
  for (const int32_t poly : p.CollisionVolumes[volume].PolygonIdx)
    if (poly >= 0 && poly < p.PolygonCount()) p.Polygons[poly].Selected = 1;
}
