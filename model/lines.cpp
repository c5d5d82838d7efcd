/*
 * Builds the line list's rows and edits Project::Lines. Removal compacts the array in place and
 * passes an old-to-new index map to ObjectsRenumbered. The undo copy carries a stamp sealed from
 * the project and is checked against the model before it goes back.
 */
#include "lines.h"

#include <cstdint>

#include "numtext.h"
#include "vertices.h"

std::string LineRowText(int Index, const ObjectData& line) {
  constexpr int IndexWidth = 3;
  std::string row = PadString(FormatInt(Index), " ", IndexWidth, true) + ":  ";
  // Only the first two vertex indices are shown; a line holding fewer shows just those it has.
  for (size_t k = 0; k < line.VertexIdx.size() && k < 2; ++k) {
    if (k > 0) row += ",";
    row += FormatInt(line.VertexIdx[k]);
  }
  return row;
}

std::vector<std::string> FillLineList(const Project& p) {
  std::vector<std::string> rows;
  rows.reserve(p.Lines.size());
  for (int i = 0; i < p.LineCount(); ++i) rows.push_back(LineRowText(i, p.Lines[i]));
  return rows;
}

void ClearLineSelection(Project& p) {
  for (ObjectData& line : p.Lines) line.Selected = 0;
}

int DeleteLines(Project& p, const std::vector<int>& indices) {
  // Marking by flag makes repeats collapse and drops out-of-range indices before any line moves.
  std::vector<uint8_t> doomed(p.Lines.size(), 0);
  for (int i : indices) {
    if (i >= 0 && i < p.LineCount()) doomed[i] = 1;
  }
  std::vector<int32_t> newIndex(p.Lines.size());
  int32_t kept = 0;
  // A stable compaction: kept never passes i, so each survivor slides down over removed slots in
  // order. For example, 5 lines deleting {3,1,3} gives newIndex {0,-1,1,-1,2}.
  for (size_t i = 0; i < p.Lines.size(); ++i) {
    if (doomed[i]) {
      newIndex[i] = -1;
      continue;
    }
    newIndex[i] = kept;
    if (static_cast<size_t>(kept) != i) p.Lines[kept] = std::move(p.Lines[i]);
    ++kept;
  }
  const size_t removed = p.Lines.size() - static_cast<size_t>(kept);
  // Nothing removed leaves the selection and the dependents untouched.
  if (removed == 0) return 0;
  p.Lines.resize(kept);
  p.SelectedLine = NoSelection;
  ObjectsRenumbered(p, ObjectKind::Line, newIndex);
  return static_cast<int>(removed);
}

void DeleteLine(Project& p, int Index) { DeleteLines(p, {Index}); }

void DeleteAllLines(Project& p) {
  if (p.Lines.empty()) return;
  p.Lines.clear();
  p.SelectedLine = NoSelection;
  ObjectsCut(p, ObjectKind::Line, 0);
}

ObjectSnapshot SnapshotLines(const Project& p) {
  ObjectSnapshot s;
  s.Objects = p.Lines;
  s.Stamp.Seal(p);
  return s;
}

bool RestoreLines(Project& p, ObjectSnapshot& s) {
  // Every line is checked before any assignment, so a refusal leaves the project as it was.
  if (!s.Fits(p)) return false;
  for (const ObjectData& line : s.Objects) {
    if (line.VertexIdx.size() < 2) return false;
    for (size_t k = 0; k < 2; ++k)
      if (line.VertexIdx[k] < 0 || line.VertexIdx[k] >= p.VertexCount()) return false;
  }
  // Lines that come back renumber the later ones in a way the copy does not
  // record: re-picks and choices of lines end.
  const bool replaced = s.Objects.size() != p.Lines.size();
  p.Lines = std::move(s.Objects);
  // Indices beyond the two ends are dropped, so each restored line holds exactly two.
  for (ObjectData& line : p.Lines) {
    line.VertexIdx.resize(2);
    line.Selected = 0;
  }
  s.Clear();
  if (replaced)
    ObjectsReplaced(p, ObjectKind::Line);
  else
    p.Changed();
  return true;
}
