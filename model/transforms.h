// The arithmetic of the vertex transforms (rotate, move, mirror, scale,
// centre) and the one-step undo copy each of their dialogs keeps. Lines and
// polygons refer to vertices by index and follow them untouched.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "project.h"
#include "undostamp.h"

enum class Axis { X, Y, Z };

// ---- Undo copies ----

// A dialog's copy of the vertex array, fitting only while nothing changed the
// project since its operation.
struct TransformUndo {
  UndoStamp Stamp;
  std::vector<VertexData> Vertices;

  // Whether Undo is offered: the copy holds entries and still fits.
  bool Offered(const Project& p) const { return !Vertices.empty() && Stamp.Fits(p); }
  void Clear() { *this = TransformUndo{}; }
};

// X, Y, Z and Selected of every vertex (Selected 0 when keepSelection is
// false), Reserved 0. The caller seals the stamp again once its transform is
// done.
TransformUndo TakeTransformUndo(const Project& p, bool keepSelection = true);

enum class RestoredSelection { FromCopy, Cleared };

// Puts X, Y and Z back into the vertices the copy holds, Selected from the
// copy or cleared, Reserved 0, and empties the copy. Returns false and
// changes nothing when the copy is not offered.
bool RestoreCoordinates(Project& p, TransformUndo& undo, RestoredSelection selection);

// Puts the whole array back, so vertices appended since disappear, and
// empties the copy. Returns false and changes nothing when it is not offered.
bool RestoreVertexArray(Project& p, TransformUndo& undo);

bool AnyVertexMarked(const Project& p);

// ---- Rotate ----

// One step of a rotation: the sine and cosine of its angle.
struct RotationStep {
  double Sin = 0;
  double Cos = 1;
};

// The items of the rotate dialog's fixed-angle list; the last one,
// "Select Angle!", turns nothing.
const std::array<std::string, 7>& FixedAngleItems();
constexpr int SelectAngleItem = 6;
// The step of an item of that list; none for "Select Angle!" or an index
// outside the list.
std::optional<RotationStep> FixedAngleStep(int item);
// One degree up or down, the free-angle box's step.
RotationStep OneDegreeStep(bool up);

struct PivotPoint {
  float X = 0, Y = 0, Z = 0;
};

// The pivot vertex's coordinates, or none for a rotation about the origin.
// A PivotVertex that names no vertex (removed since it was picked) is
// dropped back to the origin.
std::optional<PivotPoint> CurrentPivot(Project& p);

// Turns one vertex about an axis through the pivot (or the origin). About X
// and Z a positive step turns the first coordinate toward the second (Y
// toward Z, X toward Y); about Y it turns X toward Z.
void RotateVertex(VertexData& v, Axis axis, const RotationStep& step, const std::optional<PivotPoint>& pivot);

// Turns every vertex, or those of the given rows (rows that name no vertex
// are skipped).
void RotateVertices(Project& p, Axis axis, const RotationStep& step, const std::optional<PivotPoint>& pivot,
                    const std::vector<int>* rows = nullptr);

// ---- Move, mirror, scale ----

// Whether a transform touches every vertex or only the marked ones.
enum class Applies { All, Marked };

// Why a move or scale was refused.
extern const char* const CoordinateRangeRefusal;

// Adds the offsets to every vertex or to the marked ones and returns how many
// moved. Refuses (nothing changed, -1) when a coordinate would leave the
// float range.
int MoveVertices(Project& p, const std::array<double, 3>& offsets, Applies applies);

// The log lines of a move, from the three box texts: one per box whose text
// is not exactly "0.0", in the order X, Y, Z.
std::vector<std::string> MoveLogLines(const std::array<std::string, 3>& texts, Applies applies);

// Negates one coordinate of every (marked) vertex, or with keepOriginal
// appends a mirrored, unmarked copy of every (marked) vertex that does not
// lie in the mirror plane. When undo is given it receives the array as it
// was, fitting the model afterwards. Returns the number of vertices changed
// or added.
int MirrorVertices(Project& p, Axis axis, bool keepOriginal, Applies applies, TransformUndo* undo = nullptr);
std::string MirrorLogLine(Axis axis, bool keepOriginal);

enum class ScaleAxes { X, Y, Z, All };

// Multiplies one or all coordinates of every (marked) vertex by the factor,
// about the origin. Returns how many were scaled; refuses (nothing changed,
// -1) when a coordinate would leave the float range.
int ScaleVertices(Project& p, ScaleAxes axes, double factor, Applies applies);
std::string ScaleLogLine(std::string_view text, Applies applies);

// ---- Centre ----

// Moves the middle of the bounding box to the origin: the box is recomputed,
// its centre subtracted from every vertex, the box recomputed again and its
// centre set to exactly 0.
void CenterVertices(Project& p);
