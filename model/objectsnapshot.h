// The one-step undo copy of the line and polygon dialogs.
#pragma once

#include <cstdint>
#include <vector>

#include "project.h"

// The one-step undo of a dialog that changes one object array: a copy of the
// array as it was, which fits the model only at Revision. The dialog's own
// changes after the copy keep it fitting (FollowOwnChange); any other change
// of the model's structure leaves it refused.
struct ObjectSnapshot {
  bool Held = false;
  uint64_t Revision = 0;
  std::vector<ObjectData> Objects;
  // Polygons only: the volumes follow their removal, and come back with the
  // copy only while nobody edited them since.
  bool HoldsVolumes = false;
  uint64_t CollisionRevision = 0;
  std::vector<CollVol> CollisionVolumes;

  bool Fits(const Project& p) const {
    return Held && Revision == p.StructureRevision &&
           (!HoldsVolumes || CollisionRevision == p.CollisionRevision);
  }
  void Clear() { *this = ObjectSnapshot{}; }
  // Call after a change of the dialog's own, with the revision from before it.
  void FollowOwnChange(uint64_t revisionBefore, const Project& p) {
    if (Held && Revision == revisionBefore) Revision = p.StructureRevision;
  }
};
