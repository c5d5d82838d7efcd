// Collision volumes as the collision dialog edits them: the rows of its two
// lists, and adding, re-typing and removing volumes. Every edit that changes
// a volume moves the project's revision on, and adding or removing one the
// change record of volumes.
#pragma once

#include <string>
#include <vector>

#include "host.h"
#include "project.h"
#include "surfacetypes.h"

// A volume row: the index in 3 columns, ": ", the surface type of the first
// plane in 13 columns (blank for a volume without planes; a type outside
// 0..15, possible only from a project file, shows its number), then the
// polygons of the planes joined by ",".
std::string VolumeRowText(int Index, const CollVol& volume);

// A polygon row of the collision dialog: the index in 3 columns, ":  ", the
// texture index in 4 columns or "None" in 6, the corners joined by ",".
std::string CollisionPolygonRowText(int Index, const ObjectData& poly);

// The refusals of adding a volume on these polygons, one per plane of an
// existing volume that already uses one of them: polygons ascending, then
// volumes and planes in order. Empty when the volume may be added.
std::vector<std::string> PolygonsAlreadyUsed(const Project& p, const std::vector<int>& polygons);

// "Add" in the add mode: refuses with a message when no polygon is given or
// any of them is already in a volume; otherwise appends one volume with a
// plane per polygon, ascending, every plane of the surface type. Polygons
// that do not exist are left out. Returns whether a volume was added.
bool AddCollisionVolume(Project& p, std::vector<int> polygons, int surfaceType, Prompter& ask);

// Every plane of the volume gets the surface type; false when there is no
// such volume or the type is outside 0..15.
bool SetVolumeSurfaceType(Project& p, int volume, int surfaceType);

// Removes one volume (the later ones move down); false when there is none.
bool RemoveCollisionVolume(Project& p, int volume);
void RemoveAllCollisionVolumes(Project& p);

// What closing the dialog tidies: the last volume, when it has no planes.
void DropEmptyLastVolume(Project& p);

// Marks the existing polygons of the volume's planes as selected.
void MarkVolumePolygons(Project& p, int volume);
