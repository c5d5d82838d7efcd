/*
 * Changes the coordinates of the project's vertices: rotation about one axis, optionally around a
 * pivot vertex, and move, mirror, scale and centring. It also keeps the undo copies that put
 * coordinates back. Move and scale go through ApplyChecked, which computes each coordinate in
 * double and checks every affected vertex before writing any, so an overflow leaves the model
 * unchanged. p.Changed is called only when a coordinate really moved; when vertices are added or
 * cut, those are reported instead. An undo copy is sealed with the project's stamp, restored only
 * when Offered accepts it, and cleared by restoring.
 */
#include "transforms.h"

#include <cmath>

#include "vertices.h"

namespace {

float& Coordinate(VertexData& v, Axis axis) {
  switch (axis) {
    case Axis::X: return v.X;
    case Axis::Y: return v.Y;
    case Axis::Z: return v.Z;
  }
  // Reached only for a value outside the three enumerators, with X as the fallback.
  return v.X;
}

float Coordinate(const PivotPoint& pivot, Axis axis) {
  switch (axis) {
    case Axis::X: return pivot.X;
    case Axis::Y: return pivot.Y;
    case Axis::Z: return pivot.Z;
  }
  return pivot.X;
}

// The pair a rotation about the axis turns, the first toward the second for
// a positive step.
std::pair<Axis, Axis> TurnedPair(Axis axis) {
  // The rotation axis is never in the pair, so its own coordinate is left unchanged.
  switch (axis) {
    case Axis::X: return {Axis::Y, Axis::Z};
    case Axis::Y: return {Axis::X, Axis::Z};
    case Axis::Z: return {Axis::X, Axis::Y};
  }
  return {Axis::X, Axis::Y};
}

const char* AxisName(Axis axis) {
  switch (axis) {
    case Axis::X: return "X-Axis";
    case Axis::Y: return "Y-Axis";
    case Axis::Z: return "Z-Axis";
  }
  return "X-Axis";
}

// With Applies::All every vertex counts; otherwise only marked ones do.
bool Applied(const VertexData& v, Applies applies) { return applies == Applies::All || v.Selected != 0; }

// A result that a float cannot hold; a coordinate that was not finite
// before is left to itself.
bool LeavesFloatRange(double result) {
  // 1e39 is finite as a double but infinite as a float, so it is refused. An input that was
  // already infinite or NaN stays as it was and does not block the change.
  return std::isfinite(result) && !std::isfinite(static_cast<float>(result));
}

// Gives every affected vertex the coordinates `compute` makes of it, or, when
// any of them would leave the float range, changes nothing and returns -1.
template <typename Compute>
int ApplyChecked(Project& p, Applies applies, const Compute& compute) {
  // First pass: nothing is written until every affected vertex is known to fit.
  for (const VertexData& v : p.Vertices) {
    if (!Applied(v, applies)) continue;
    // compute is called again in the second pass, so it must give the same result for the same
    // vertex.
    for (double c : compute(v))
      if (LeavesFloatRange(c)) return -1;
  }
  int changed = 0;
  bool moved = false;
  for (VertexData& v : p.Vertices) {
    if (!Applied(v, applies)) continue;
    const std::array<double, 3> c = compute(v);
    const VertexData before = v;
    v.X = static_cast<float>(c[0]);
    v.Y = static_cast<float>(c[1]);
    v.Z = static_cast<float>(c[2]);
    moved = moved || !SameCoordinates(before, v);
    // Counts every affected vertex, moved or not. The return is that count, or -1 when refused.
    ++changed;
  }
  // A move by nothing or a scale by 1 leaves the project as it was.
  if (moved) p.Changed();
  return changed;
}

}  // namespace

// ---- Undo copies ----

TransformUndo TakeTransformUndo(const Project& p, bool keepSelection) {
  TransformUndo undo;
  // The stamp records the project's state when the copy is taken; Offered later compares against
  // it.
  undo.Stamp.Seal(p);
  undo.Vertices.reserve(p.Vertices.size());
  for (const VertexData& v : p.Vertices)
    undo.Vertices.push_back(VertexData{v.X, v.Y, v.Z, 0, keepSelection ? v.Selected : uint8_t{0}});
  return undo;
}

bool RestoreCoordinates(Project& p, TransformUndo& undo, RestoredSelection selection) {
  if (!undo.Offered(p)) return false;
  // When vertices were added or removed since the copy, only the shared prefix is restored.
  const size_t n = std::min(p.Vertices.size(), undo.Vertices.size());
  bool moved = false;
  for (size_t i = 0; i < n; ++i) {
    const VertexData& u = undo.Vertices[i];
    VertexData& v = p.Vertices[i];
    moved = moved || !SameCoordinates(v, u);
    v = VertexData{u.X, u.Y, u.Z, 0, selection == RestoredSelection::FromCopy ? u.Selected : uint8_t{0}};
  }
  // With Cleared, vertices past the copy lose their marks too, so no mark survives the restore.
  if (selection == RestoredSelection::Cleared)
    for (size_t i = n; i < p.Vertices.size(); ++i) p.Vertices[i].Selected = 0;
  // Clearing the copy means it can be restored only once.
  undo.Clear();
  // Marks are no change: a copy taken and put back unused leaves the project as it was.
  if (moved) p.Changed();
  return true;
}

bool RestoreVertexArray(Project& p, TransformUndo& undo) {
  if (!undo.Offered(p)) return false;
  const size_t count = undo.Vertices.size();
  const bool countChanged = p.Vertices.size() != count;
  bool moved = countChanged;
  // Runs only when the counts are equal, since moved starts true otherwise; this also keeps the
  // index inside both lists.
  for (size_t i = 0; !moved && i < count; ++i) moved = !SameCoordinates(p.Vertices[i], undo.Vertices[i]);
  // Fewer vertices in the copy than now means vertices were appended after it, as MirrorVertices
  // does when it keeps the originals.
  const bool cut = count < p.Vertices.size();
  p.Vertices = std::move(undo.Vertices);
  undo.Clear();
  // The copies it appended go; the vertices before them keep their numbers.
  if (cut)
    VerticesCutTo(p, static_cast<int>(count));
  else if (countChanged)
    ObjectsReplaced(p, ObjectKind::Vertex);
  else if (moved)
    p.Changed();
  return true;
}

bool AnyVertexMarked(const Project& p) {
  for (const VertexData& v : p.Vertices)
    if (v.Selected != 0) return true;
  return false;
}

// ---- Rotate ----

const std::array<std::string, 7>& FixedAngleItems() {
  // Six fixed angles, then a last item with no step, for which FixedAngleStep gives nullopt.
  static const std::array<std::string, 7> items = {"30°", "45°", "60°", "90°", "180°", "270°", "Select Angle!"};
  return items;
}

std::optional<RotationStep> FixedAngleStep(int item) {
  const double root2 = std::sqrt(2.0) * 0.5;
  const double root3 = std::sqrt(3.0) * 0.5;
  switch (item) {
    // Each step holds the sine first and the cosine second: 30° is sin 0.5, cos √3/2.
    case 0: return RotationStep{0.5, root3};
    case 1: return RotationStep{root2, root2};
    case 2: return RotationStep{root3, 0.5};
    case 3: return RotationStep{1, 0};
    // 180° is sin 0, cos −1, and 270° is sin −1, cos 0.
    case 4: return RotationStep{0, -1};
    case 5: return RotationStep{-1, 0};
    default: return std::nullopt;
  }
}

RotationStep OneDegreeStep(bool up) {
  // The one-degree values as the dialog has always used them, not sin(1°).
  constexpr double OneDegreeSin = 0.01745240644;
  constexpr double OneDegreeCos = 0.9998476952;
  // Turning down negates only the sine, going back one degree with the same cosine.
  return {up ? OneDegreeSin : -OneDegreeSin, OneDegreeCos};
}

std::optional<PivotPoint> CurrentPivot(Project& p) {
  if (p.PivotVertex == NoSelection) return std::nullopt;
  // A stale index is reset to NoSelection here, so reading the pivot can change the project's
  // pivot choice.
  if (p.PivotVertex < 0 || p.PivotVertex >= p.VertexCount()) {
    p.PivotVertex = NoSelection;
    return std::nullopt;
  }
  const VertexData& v = p.Vertices[p.PivotVertex];
  return PivotPoint{v.X, v.Y, v.Z};
}

void RotateVertex(VertexData& v, Axis axis, const RotationStep& step, const std::optional<PivotPoint>& pivot) {
  // For the pair (p, q) the turn is p' = p cos − q sin and q' = p sin + q cos. A 90° step (sin 1,
  // cos 0) takes (1, 0) to (0, 1).
  const auto [first, second] = TurnedPair(axis);
  float& pc = Coordinate(v, first);
  float& qc = Coordinate(v, second);
  float p = pc, q = qc;
  // With a pivot, the pair is shifted so the pivot is the origin, turned, and shifted back, with
  // each stage rounded to float.
  if (pivot) {
    p = static_cast<float>(static_cast<double>(p) - Coordinate(*pivot, first));
    q = static_cast<float>(static_cast<double>(q) - Coordinate(*pivot, second));
  }
  float p2 = static_cast<float>(p * step.Cos - q * step.Sin);
  float q2 = static_cast<float>(p * step.Sin + q * step.Cos);
  if (pivot) {
    p2 = static_cast<float>(static_cast<double>(p2) + Coordinate(*pivot, first));
    q2 = static_cast<float>(static_cast<double>(q2) + Coordinate(*pivot, second));
  }
  pc = p2;
  qc = q2;
}

void RotateVertices(Project& p, Axis axis, const RotationStep& step, const std::optional<PivotPoint>& pivot,
                    const std::vector<int>* rows) {
  bool turned = false;
  // Without rows, every vertex turns, marked or not.
  if (!rows) {
    for (VertexData& v : p.Vertices) RotateVertex(v, axis, step, pivot);
    turned = !p.Vertices.empty();
  } else {
    for (int r : *rows) {
      // Rows out of range are skipped, and a row listed twice turns twice.
      if (r < 0 || r >= p.VertexCount()) continue;
      RotateVertex(p.Vertices[r], axis, step, pivot);
      turned = true;
    }
  }
  // Any turn counts as a change, even with a step that leaves the coordinates equal.
  if (turned) p.Changed();
}

// ---- Move, mirror, scale ----

const char* const CoordinateRangeRefusal = "A coordinate would leave the range of numbers a vertex can hold !";

int MoveVertices(Project& p, const std::array<double, 3>& offsets, Applies applies) {
  return ApplyChecked(p, applies, [&](const VertexData& v) {
    // The sum is a double, so ApplyChecked catches a float overflow before any vertex moves.
    return std::array<double, 3>{v.X + offsets[0], v.Y + offsets[1], v.Z + offsets[2]};
  });
}

std::vector<std::string> MoveLogLines(const std::array<std::string, 3>& texts, Applies applies) {
  const char* const lead = applies == Applies::All ? "Objects moved " : "Selected Vertice(s) moved ";
  const Axis axes[3] = {Axis::X, Axis::Y, Axis::Z};
  std::vector<std::string> lines;
  for (int k = 0; k < 3; ++k)
    if (texts[k] != "0.0") lines.push_back(lead + texts[k] + " units along " + AxisName(axes[k]));
  return lines;
}

int MirrorVertices(Project& p, Axis axis, bool keepOriginal, Applies applies, TransformUndo* undo) {
  // The copy is taken before mirroring and resealed at the end, so its stamp matches the state the
  // mirror left.
  if (undo) *undo = TakeTransformUndo(p);
  // Taken before the loop, so the copies appended inside it are not visited.
  const size_t n = p.Vertices.size();
  int changed = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!Applied(p.Vertices[i], applies)) continue;
    if (!keepOriginal) {
      float& c = Coordinate(p.Vertices[i], axis);
      // Every applied vertex is counted, including one lying at 0 on that axis.
      c = -c;
      ++changed;
      continue;
    }
    // A vertex in the mirror plane would only be doubled.
    if (Coordinate(p.Vertices[i], axis) == 0) continue;
    VertexData copy = p.Vertices[i];
    Coordinate(copy, axis) = -Coordinate(copy, axis);
    // The copy is unmarked, so only the originals stay marked.
    copy.Reserved = 0;
    copy.Selected = 0;
    p.Vertices.push_back(copy);
    ++changed;
  }
  if (changed > 0) {
    if (keepOriginal)
      ObjectsAdded(p, ObjectKind::Vertex);
    else
      p.Changed();
  }
  if (undo) undo->Stamp.Seal(p);
  return changed;
}

std::string MirrorLogLine(Axis axis, bool keepOriginal) {
  return std::string(keepOriginal ? "Vertices added, mirrored along " : "Objects mirrored along ") + AxisName(axis);
}

int ScaleVertices(Project& p, ScaleAxes axes, double factor, Applies applies) {
  // ScaleAxes::All scales all three axes; each single value scales one axis.
  const bool x = axes == ScaleAxes::X || axes == ScaleAxes::All;
  const bool y = axes == ScaleAxes::Y || axes == ScaleAxes::All;
  const bool z = axes == ScaleAxes::Z || axes == ScaleAxes::All;
  return ApplyChecked(p, applies, [&](const VertexData& v) {
    return std::array<double, 3>{x ? factor * v.X : v.X, y ? factor * v.Y : v.Y, z ? factor * v.Z : v.Z};
  });
}

std::string ScaleLogLine(std::string_view text, Applies applies) {
  return std::string(applies == Applies::All ? "All Vertices scaled by " : "Selected Vertices scaled by ") +
         std::string(text);
}

// ---- Centre ----

void CenterVertices(Project& p) {
  // Recomputes the bounds first so the centre matches the current coordinates.
  UpdateBounds(p);
  const double cx = p.CenterX, cy = p.CenterY, cz = p.CenterZ;
  bool moved = false;
  for (VertexData& v : p.Vertices) {
    const VertexData before = v;
    v.X = static_cast<float>(v.X - cx);
    v.Y = static_cast<float>(v.Y - cy);
    v.Z = static_cast<float>(v.Z - cz);
    moved = moved || !SameCoordinates(before, v);
  }
  UpdateBounds(p);
  // Set to exactly 0 rather than to whatever the rounded coordinates give.
  p.CenterX = p.CenterY = p.CenterZ = 0;
  if (moved) p.Changed();
}
