/*
 * Maps the game's display classes to rows of the display-class list and back: classes 0..8 are
 * entries 0..8, classes 17..20 are entries 9..12, and classes in the gap have no entry.
 */
#include "displayclass.h"

#include "numtext.h"

const std::vector<std::string>& DisplayClassEntries() {
  // The blanks align the brackets in the list's font.
  static const std::vector<std::string> entries = {
      "Track surface        (Textured on/off)",
      "Terrain                   (Texture on/off)",
      "Wall                       (Texture on/off)",
      "Trackside object    (Texture on/off)",
      "Car                         (Texture on/off)",
      "Horizon                  (Texture on/off)",
      "Crowd                    (Texture on/off)",
      "Cloud                     (Entire Object on/off)",
      "Tree                       (Entire Object on/off)",
      "Driver arms            (Entire Object on/off)",
      "Cockpit interior      (Texture on/off)",
      "Driver texture         (Texture on/off)",
      "Racing groove      (Entire Object on/off)",
  };
  return entries;
}

int DisplayClassEntry(int displayClass) {
  // Class 19 gives entry 11; class 12 lies in the gap and gives -1.
  if (displayClass >= 0 && displayClass <= 8) return displayClass;
  if (displayClass >= 17 && displayClass <= 20) return displayClass - 8;
  return -1;
}

// No range check: entry 10 gives class 18, but 13 gives 21 and -1 stays -1, so callers pass a
// valid list index.
int DisplayClassOfEntry(int entry) { return entry <= 8 ? entry : entry + 8; }

std::string DisplayClassText(int displayClass) {
  const int entry = DisplayClassEntry(displayClass);
  // A class without an entry is shown as its bare number.
  return entry >= 0 ? DisplayClassEntries()[entry] : FormatInt(displayClass);
}
