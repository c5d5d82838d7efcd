// Copying and moving whole polygons by an offset, with the one-step undo of
// each: the arithmetic of the polygon copy and move dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "project.h"
#include "undostamp.h"

// The row widths of the polygon index in the two dialogs' lists.
constexpr int PolyCopyIndexWidth = 4;
constexpr int PolyMoveIndexWidth = 3;

// The items of the copy dialog's two boxes, in their order.
enum class VisibleSide { Opposite, Same };
enum class TextureOrientation { Same, Mirrored, Untextured };

struct PolygonOffset {
  float X = 0, Y = 0, Z = 0;
};

using OffsetTexts = std::array<std::string, 3>;

// The refusal "Check Offset values !" holds when every box reads exactly
// "0.0": the test is on the text, so "0" or "0.00" passes.
bool OffsetTextsUntouched(const OffsetTexts& texts);

// Converts the three boxes before anything changes; false with the message
// in error when one is no number.
bool ParseOffsetTexts(const OffsetTexts& texts, PolygonOffset& offset, std::string& error);

// Whether any of the polygons is untextured: the copy's texture orientation
// is then forced to "No texture".
bool AnyUntexturedPolygon(const Project& p, const std::vector<int>& polygons);

// Appends a copy of polygon Source on new vertices of its own, displaced by
// the offset. "Opposite Side" reverses the loop; the texture coordinates stay
// in corner-slot order ("Mirrored" reverses them). The copy keeps the
// source's selection mark. Returns the number of vertices appended; 0, with
// nothing appended, when the source does not exist, has no corners or names
// a vertex that does not exist.
int CopyPolygon(Project& p, int Source, const PolygonOffset& offset, VisibleSide side,
                TextureOrientation orientation);

// The copy's undo: what the last "Copy" appended, at the end of the arrays.
struct PolyCopyUndo {
  UndoStamp Stamp;
  int CopiedVertexCount = 0;
  int CopiedPolygonCount = 0;
  bool Fits(const Project& p) const { return Stamp.Fits(p); }
};

// "Copy": duplicates are merged first, then each listed polygon that exists
// is copied in ascending order (copies made on the way are not visited) and
// loses its mark, so the copies are the marked ones. SelectedPolygon ends on
// the last source.
PolyCopyUndo CopyPolygons(Project& p, const std::vector<int>& polygons, const PolygonOffset& offset,
                          VisibleSide side, TextureOrientation orientation);

// Removes what the copy appended when the model has not moved on since
// (collision planes on the removed polygons go with them), then empties the
// undo. Returns false and changes nothing when it does not fit.
bool UndoPolygonCopy(Project& p, PolyCopyUndo& undo);

// The vertices of the polygons' corners, polygons ascending, each vertex
// once at its first occurrence; indices that name no vertex are left out.
std::vector<int> VerticesOfPolygons(const Project& p, const std::vector<int>& polygons);

// The move's undo: the whole vertex array as it was before the last "Move".
struct PolyMoveUndo {
  UndoStamp Stamp;
  std::vector<VertexData> Vertices;
  bool Fits(const Project& p) const { return Stamp.Fits(p) && Vertices.size() == p.Vertices.size(); }
};

// "Move": every vertex of the polygons moves by the offset once, also where
// the polygons share it. Returns the undo copy taken before.
PolyMoveUndo MovePolygons(Project& p, const std::vector<int>& polygons, const PolygonOffset& offset);

// Puts the vertices back with every selection mark cleared, when the model
// has not moved on since, and empties the undo. Returns false and changes
// nothing when it does not fit.
bool UndoPolygonMove(Project& p, PolyMoveUndo& undo);
