// Whether a dialog's undo copy may still be restored.
#pragma once

#include <cstdint>

#include "project.h"

// An undo copy fits only while nothing changed the project since its own
// operation: restored later, it would take back work done since, in another
// window or by another command.
struct UndoStamp {
  bool Held = false;
  uint64_t Revision = 0;

  // The copy fits the project as it is now: at its taking, and again once
  // the operation it undoes is done.
  void Seal(const Project& p) {
    Held = true;
    Revision = p.Revision;
  }
  bool Fits(const Project& p) const { return Held && Revision == p.Revision; }
  // A further change of the copy's own operation (the next line of one
  // series of picked lines, the next turn in the rotate dialog), given the
  // revision from before it: the copy covers it too when it still fitted.
  void Follow(uint64_t revisionBefore, const Project& p) {
    if (Held && Revision == revisionBefore) Revision = p.Revision;
  }
};
