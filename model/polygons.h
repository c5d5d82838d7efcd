// Polygon operations shared by the polygon dialog, the vertex dialog and the
// texture windows: list rows, texturing, removal with the collision volumes
// kept in step, and the polygon dialog's undo copy.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objectsnapshot.h"
#include "project.h"

// The polygon dialog's list shows the index in 3 columns.
inline constexpr int PolygonListIndexWidth = 3;

// The rows of the polygon dialog's list, one per polygon in index order. The
// dialog's own FillPolygonList puts them into its list.
std::vector<std::string> FillPolygonList(const Project& p);

// Makes polygon Index a textured polygon of texture Texture, with one texture
// coordinate per corner copied from TexCoordWork. Changes nothing and returns
// false when Index names no polygon, Texture no texture of the library, or
// TexCoordWork holds fewer entries than the polygon has corners.
bool SetPolygonTexture(Project& p, int Index, int Texture);

// Removes the polygons at the given indices (any order; repeats and indices
// outside the array are ignored) and returns how many went. Collision volumes
// follow: a plane on a removed polygon is dropped, planes on later polygons are
// renumbered, and a volume that loses its last plane goes with it. Planes stays
// as it is until the next BuildPlanes. SelectedPolygon becomes NoSelection
// when anything was removed; the choices of polygons and of volumes, the
// polygon a re-pick rewrites among them, follow (choices.h).
int DeletePolygons(Project& p, const std::vector<int>& indices);

void DeletePolygon(Project& p, int index);

// Empties Polygons under the same rule, so the volumes made of them go too.
void DeleteAllPolygons(Project& p);

// Every polygon's selection mark := 0.
void ClearPolygonSelection(Project& p);

// The corners of a polygon (the closing repeat left out) joined by Separator.
std::string CornerListText(const ObjectData& poly, std::string_view Separator);

// One row of a polygon list: the index cut or padded to IndexWidth, ":  ",
// the texture index or "None" padded to 6, then the corners joined by ", ".
std::string PolygonRowText(int Index, const ObjectData& poly, int IndexWidth);

// The texture index chosen for the polygons of Indices (ascending): the
// textured ones take it, the untextured ones (which have no texture
// coordinates) are left and returned in index order. Nothing changes when
// Texture names no texture; indices past the polygons are skipped.
std::vector<int> RetexturePolygons(Project& p, const std::vector<int>& Indices, int Texture);

// The polygon dialog's undo copy: the polygons and the collision volumes,
// which follow polygon removals.
ObjectSnapshot SnapshotPolygons(const Project& p);

// Puts a fitting copy back (polygons unmarked) and empties it. Returns false
// and changes nothing when the copy does not fit, or names a vertex or
// texture the model no longer has.
bool RestorePolygons(Project& p, ObjectSnapshot& s);

// A colour component for a new polygon, in [0, 1), from a generator of
// 32-bit words (std::mt19937).
template <typename Generator>
float RandomColorComponent(Generator& g) {
  // The top 24 bits give k / 2^24: exact in a float, and below 1.
  constexpr float Steps = 16777216.0f;
  return static_cast<float>(static_cast<uint32_t>(g()) >> 8) / Steps;
}
