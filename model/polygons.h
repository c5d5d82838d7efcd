// Removing polygons, with the collision volumes kept in step.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "project.h"

// Removes the polygons at the given indices (any order; repeats and indices
// outside the array are ignored) and returns how many went. Collision volumes
// follow: a plane on a removed polygon is dropped, planes on later polygons are
// renumbered, and a volume that loses its last plane goes with it. Planes stays
// as it is until the next BuildPlanes. SelectedPolygon becomes NoSelection
// when anything was removed.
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
