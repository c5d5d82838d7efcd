// The one-step undo copy of the line and polygon dialogs.
#pragma once

#include <vector>

#include "project.h"
#include "undostamp.h"

// The one-step undo of a dialog that changes one object array: a copy of the
// array as it was, and for polygons of the collision volumes, which follow
// their removal. It fits only while nothing changed the project since.
struct ObjectSnapshot {
  UndoStamp Stamp;
  std::vector<ObjectData> Objects;
  std::vector<CollVol> CollisionVolumes;

  bool Fits(const Project& p) const { return Stamp.Fits(p); }
  void Clear() { *this = ObjectSnapshot{}; }
};
