// Line operations shared by the line dialog and the vertex dialog: list rows,
// removal, the selection marks, and the line dialog's undo copy.
#pragma once

#include <string>
#include <vector>

#include "objectsnapshot.h"
#include "project.h"

// One row of the line list: the index in 3 columns, ":  ", then the two ends
// joined with ",".
std::string LineRowText(int Index, const ObjectData& line);

// The rows of the line list, one per line in index order.
std::vector<std::string> FillLineList(const Project& p);

// Every line's selection mark := 0.
void ClearLineSelection(Project& p);

// Removes the lines at the given indices (any order; repeats and indices
// outside the array are ignored) and returns how many went. SelectedLine
// becomes NoSelection when anything was removed; the choices of lines, the
// line a re-pick rewrites among them, follow (choices.h).
int DeleteLines(Project& p, const std::vector<int>& indices);
void DeleteLine(Project& p, int Index);
void DeleteAllLines(Project& p);

ObjectSnapshot SnapshotLines(const Project& p);

// Puts a fitting copy back (lines unmarked, two ends each) and empties it.
// Returns false and changes nothing when the copy does not fit, or names a
// vertex the model no longer has.
bool RestoreLines(Project& p, ObjectSnapshot& s);
