/*
 * Drives vertex picking for the line, polygon, re-pick and pivot modes, which all work on shared
 * Project state: the mode flags, LinePickCount with LineFirstVertex and LineSecondVertex, the
 * common PickList and the vertices' Selected marks. A click goes through ActivePickMode to find
 * the mode, then ChooseVertex to take one vertex of the hit records or give a refusal, then
 * ApplyPickedVertex, whose PickStep tells the caller which completion routine to run. The
 * completion routines check the picks again against the current model before writing anything, and
 * end the mode through EndPickMode or the abandon path when the picks no longer fit.
 */
#include "picking.h"

#include <algorithm>

#include "polygons.h"
#include "vertices.h"

namespace {

bool isVertex(const Project& p, int v) { return v >= 0 && v < p.VertexCount(); }

bool allVertices(const Project& p, const std::vector<int32_t>& list) {
  return std::all_of(list.begin(), list.end(), [&](int32_t v) { return isVertex(p, v); });
}

// The refusal of a vertex hit n in a mode, or null.
const char* refusalOf(const Project& p, PickMode mode, int n) {
  const std::vector<int32_t>& picked = p.PickList;
  switch (mode) {
    case PickMode::Line:
      // Only the second end of a line is checked: with one end picked, clicking that same vertex
      // again is refused.
      return p.LinePickCount == 1 && n == p.LineFirstVertex ? DifferentVertexRefusal : nullptr;
    case PickMode::Polygon:
    case PickMode::PolygonRepick:
      if (picked.empty()) return nullptr;
      // Clicking the last picked vertex again is refused in both polygon modes. While only one
      // vertex is picked it is both first and last, so a loop cannot close on the second click.
      if (n == picked.back()) return DifferentVertexRefusal;
      // The first vertex may come again: it closes the loop.
      if (n != picked.front() && std::find(picked.begin(), picked.end(), n) != picked.end())
        return VertexUsedRefusal;
      return nullptr;
    case PickMode::LineRepick:
      return !picked.empty() && n == picked.back() ? DifferentVertexRefusal : nullptr;
    case PickMode::Pivot:
    case PickMode::None:
      return nullptr;
  }
  return nullptr;
}

// Only the polygon modes and the line re-pick produce log lines here; an empty string tells
// ChooseVertex to log nothing.
std::string acceptedLogLine(PickMode mode, int n) {
  switch (mode) {
    case PickMode::Polygon:
      return "Picked = " + std::to_string(n);
    case PickMode::PolygonRepick:
    case PickMode::LineRepick:
      return "Picked vertex " + std::to_string(n);
    default:
      return {};
  }
}

// Indexes Vertices without a check, so callers pass only a v that isVertex accepts.
void pickInto(Project& p, int v) {
  p.PickList.push_back(v);
  p.Vertices[v].Selected = 1;
}

// Ends the mode, which drops its picks and clears every vertex mark, and logs PickAbandonedLog;
// lines and polygons are not touched.
PickStep abandon(Project& p, PickMode mode, LogSink& log) {
  EndPickMode(p, mode);
  log.AddLog(PickAbandonedLog);
  return PickStep::Abandoned;
}

// Ends a complete re-pick: `rewrite` writes the picked vertices into the
// object's references. The project changed when they did.
template <typename Rewrite>
bool FinishRepick(Project& p, int& repickMode, Choice& target, std::vector<int32_t>& refs,
                  const std::string& logLine, LogSink& log, Rewrite rewrite) {
  // Kept only for the comparison. The mode, target, PickList and marks are reset and the log line
  // is written even when the rewrite left the references equal, and in that case the project is
  // not marked changed.
  const std::vector<int32_t> before = refs;
  rewrite(refs);
  repickMode = 0;
  target.Clear();
  p.PickList.clear();
  ClearVertexSelection(p);
  log.AddLog(logLine);
  if (refs == before) return false;
  p.Changed();
  return true;
}

}  // namespace

// Only one mode is reported even when several flags are on, so the order of these tests decides
// which mode gets the click.
PickMode ActivePickMode(const Project& p) {
  if (p.LinePickMode != 0) return PickMode::Line;
  if (p.PolygonPickMode != 0) return PickMode::Polygon;
  if (p.PolygonRepickMode != 0) return PickMode::PolygonRepick;
  if (p.PivotPickMode != 0) return PickMode::Pivot;
  if (p.LineRepickMode != 0) return PickMode::LineRepick;
  return PickMode::None;
}

VertexChoice ChooseVertex(const Project& p, PickMode mode, const std::vector<int>& hits) {
  VertexChoice choice;
  if (hits.empty()) {
    choice.Refusal = NothingSelectedRefusal;
    return choice;
  }
  // Each accepted hit overwrites chosen. For hits {-1, 5, 8} with both vertices accepted the
  // result is 8, with one log line per vertex in the polygon modes.
  int chosen = -1;
  for (int n : hits) {
    // Records of anything other than a vertex are passed over without refusing the click; only
    // when every record is such does the click end in VertexOnlyRefusal.
    if (n == NotAVertexHit) continue;
    if (const char* refusal = refusalOf(p, mode, n)) {
      choice.Refusal = refusal;
      // The early return leaves Vertex at -1 even when earlier hits were accepted; their log lines
      // stay in choice.Log.
      return choice;
    }
    if (std::string line = acceptedLogLine(mode, n); !line.empty())
      choice.Log.push_back(std::move(line));
    chosen = n;
  }
  if (chosen < 0)
    choice.Refusal = VertexOnlyRefusal;
  else
    choice.Vertex = chosen;
  return choice;
}

PickStep ApplyPickedVertex(Project& p, PickMode mode, int v, LogSink& log) {
  // A vertex outside the model, or earlier picks of this same mode that no longer name vertices,
  // abandon the pick before any state changes.
  if (!isVertex(p, v) || LostPickMode(p) == mode) return abandon(p, mode, log);
  const std::string vs = std::to_string(v);
  switch (mode) {
    case PickMode::Line:
      // The count is raised before it is tested, so a count of 0 before the click takes the first
      // end and a count of 1 takes the second.
      ++p.LinePickCount;
      if (p.LinePickCount == 1) {
        log.AddLog("Vertex " + vs + " selected");
        p.LineFirstVertex = v;
        p.Vertices[v].Selected = 1;
        log.AddLog("Pick second vertex !");
        return PickStep::Continue;
      }
      if (p.LinePickCount == 2) {
        // The first end is checked again because vertices may have gone between the two clicks.
        if (!isVertex(p, p.LineFirstVertex)) return abandon(p, mode, log);
        log.AddLog("Vertex " + vs + " selected");
        p.LineSecondVertex = v;
        p.Vertices[v].Selected = 1;
        log.AddLog("Line No. " + std::to_string(p.LineCount() + 1) + " created, using vertices " +
                   std::to_string(p.LineFirstVertex) + " and " + vs);
        // The count returns to 0 while LinePickMode is left as it was; the line itself is built
        // only later, by AppendLine, from the two stored ends.
        p.LinePickCount = 0;
        return PickStep::LineComplete;
      }
      return PickStep::Ignored;

    case PickMode::Polygon:
      pickInto(p, v);
      // PickList keeps the closing repeat: a triangle picked as 3, 6, 9, 3 completes on the fourth
      // click with four entries.
      if (p.PickCount() > 1 && v == p.PickList.front()) {
        if (!allVertices(p, p.PickList)) return abandon(p, mode, log);
        return PickStep::PolygonComplete;
      }
      // Once three vertices are in the list, a closing click would give a polygon of three
      // corners, so from then on the hint offers it.
      log.AddLog(p.PickCount() > 2 ? "Pick next vertex (or first vertex to close) !"
                                   : "Pick next vertex !");
      return PickStep::Continue;

    case PickMode::PolygonRepick: {
      // The target polygon is checked on every click, since it may have been deleted while the
      // re-pick was running.
      const int target = p.PolygonRepickTarget.One();
      if (target < 0 || target >= p.PolygonCount()) return abandon(p, mode, log);
      pickInto(p, v);
      // Past the corner count too: FinishRepickedPolygon then gives the pick up.
      if (p.PickCount() < p.Polygons[target].CornerCount()) return PickStep::Continue;
      if (!allVertices(p, p.PickList)) return abandon(p, mode, log);
      return PickStep::PolygonRepicked;
    }

    case PickMode::LineRepick: {
      const int target = p.LineRepickTarget.One();
      // A target line with fewer than two references cannot take the two new ends, so the re-pick
      // is abandoned.
      if (target < 0 || target >= p.LineCount() || p.Lines[target].VertexIdx.size() < 2)
        return abandon(p, mode, log);
      pickInto(p, v);
      // Exactly two picks complete the re-pick; FinishRepickedLine then writes them into the first
      // two references.
      if (p.PickCount() != 2) return PickStep::Continue;
      if (!allVertices(p, p.PickList)) return abandon(p, mode, log);
      return PickStep::LineRepicked;
    }

    case PickMode::Pivot:
      // The pivot mode ends with the first vertex taken and, unlike the other modes, marks no
      // vertex.
      p.PivotVertex = v;
      p.PivotPickMode = 0;
      log.AddLog("Picked vertex " + vs + " as pivot point.");
      return PickStep::PivotPicked;

    case PickMode::None:
      break;
  }
  return PickStep::Ignored;
}

PickMode LostPickMode(const Project& p) {
  auto lost = [&](const std::vector<int32_t>& picks) {
    return std::any_of(picks.begin(), picks.end(), [&](int32_t v) { return !isVertex(p, v); });
  };
  // A line pick can only be lost while its first end is stored; before the first click or after
  // the line completed there is nothing to lose. The modes are tested in this order and the first
  // lost one is returned.
  if (p.LinePickMode != 0 && p.LinePickCount == 1 && !isVertex(p, p.LineFirstVertex)) return PickMode::Line;
  if (p.PolygonPickMode != 0 && lost(p.PickList)) return PickMode::Polygon;
  if (p.PolygonRepickMode != 0 && lost(p.PickList)) return PickMode::PolygonRepick;
  if (p.LineRepickMode != 0 && lost(p.PickList)) return PickMode::LineRepick;
  return PickMode::None;
}

// A pivot of NoSelection means no pivot, which is never reported as lost.
bool PivotLost(const Project& p) { return p.PivotVertex != NoSelection && !isVertex(p, p.PivotVertex); }

PickMode GiveUpLostPick(Project& p, LogSink& log) {
  const PickMode mode = LostPickMode(p);
  if (mode != PickMode::None) abandon(p, mode, log);
  return mode;
}

void EndPickMode(Project& p, PickMode mode) {
  switch (mode) {
    case PickMode::Line:
      p.LinePickMode = 0;
      p.LinePickCount = 0;
      break;
    case PickMode::Polygon:
      p.PolygonPickMode = 0;
      p.PickList.clear();
      break;
    case PickMode::PolygonRepick:
      p.PolygonRepickMode = 0;
      p.PolygonRepickTarget.Clear();
      p.PickList.clear();
      break;
    case PickMode::LineRepick:
      p.LineRepickMode = 0;
      p.LineRepickTarget.Clear();
      p.PickList.clear();
      break;
    case PickMode::Pivot:
      p.PivotPickMode = 0;
      break;
    case PickMode::None:
      break;
  }
  // Every vertex mark is cleared, including marks set by another mode that is still on;
  // EndPickModesOf restores those.
  ClearVertexSelection(p);
}

bool EndPickModesOf(Project& p, std::initializer_list<PickMode> modes) {
  bool ended = false;
  for (PickMode mode : modes) {
    int* flag = nullptr;
    switch (mode) {
      case PickMode::Line: flag = &p.LinePickMode; break;
      case PickMode::Polygon: flag = &p.PolygonPickMode; break;
      case PickMode::PolygonRepick: flag = &p.PolygonRepickMode; break;
      case PickMode::Pivot: flag = &p.PivotPickMode; break;
      case PickMode::LineRepick: flag = &p.LineRepickMode; break;
      case PickMode::None: break;
    }
    // None and modes already off are skipped, so they neither count as ended nor reset any state.
    if (!flag || *flag == 0) continue;
    *flag = 0;
    if (mode == PickMode::Line) p.LinePickCount = 0;
    if (mode == PickMode::PolygonRepick) p.PolygonRepickTarget.Clear();
    if (mode == PickMode::LineRepick) p.LineRepickTarget.Clear();
    ended = true;
  }
  if (!ended) return false;
  // The polygon modes and the line re-pick collect into the one pick list.
  if (p.PolygonPickMode == 0 && p.PolygonRepickMode == 0 && p.LineRepickMode == 0) p.PickList.clear();
  ClearVertexSelection(p);
  // After all marks are cleared, the picks of modes still on are marked again, from PickList and
  // from the stored first end of an unfinished line.
  for (int32_t v : p.PickList)
    if (isVertex(p, v)) p.Vertices[v].Selected = 1;
  if (p.LinePickMode != 0 && p.LinePickCount == 1 && isVertex(p, p.LineFirstVertex))
    p.Vertices[p.LineFirstVertex].Selected = 1;
  return true;
}

bool AppendLine(Project& p) {
  // Both ends are checked again, since vertices may have been deleted after the second click.
  if (!isVertex(p, p.LineFirstVertex) || !isVertex(p, p.LineSecondVertex)) return false;
  ObjectData line;
  line.ObjectType = ObjectTypeLine;
  line.R = p.LineColorR, line.G = p.LineColorG, line.B = p.LineColorB;
  line.VertexIdx = {p.LineFirstVertex, p.LineSecondVertex};
  p.Lines.push_back(std::move(line));
  ObjectsAdded(p, ObjectKind::Line);
  ClearVertexSelection(p);
  return true;
}

bool FinishPickedPolygon(Project& p, LogSink& log) {
  if (p.PickList.empty() || !allVertices(p, p.PickList)) return false;
  std::string picked;
  for (int32_t v : p.PickList) {
    if (!picked.empty()) picked += ", ";
    picked += std::to_string(v);
  }
  p.PolygonPickMode = 0;
  ObjectData poly;
  poly.ObjectType = ObjectTypeFlatPolygon;
  poly.R = p.PolygonColorR, poly.G = p.PolygonColorG, poly.B = p.PolygonColorB;
  // The picked list, closing repeat included, becomes the polygon's references unchanged.
  poly.VertexIdx = std::move(p.PickList);
  poly.TextureIdx = NoTexture;
  p.Polygons.push_back(std::move(poly));
  // A moved-from vector is left valid but unspecified, so it is cleared explicitly.
  p.PickList.clear();
  ObjectsAdded(p, ObjectKind::Polygon);
  ClearPolygonSelection(p);
  ClearVertexSelection(p);
  // Logged after the append, so the number is the new polygon count, one more than the polygon's
  // index.
  log.AddLog("Polygon No. " + std::to_string(p.PolygonCount()) + " created, using vertices " +
             picked);
  return true;
}

bool FinishRepickedPolygon(Project& p, LogSink& log) {
  const int target = p.PolygonRepickTarget.One();
  // Everything is checked again at completion, because the model may have changed since the
  // completing click; a failing check abandons the re-pick and logs PickAbandonedLog.
  const bool fits = target >= 0 && target < p.PolygonCount() && !p.PickList.empty() &&
                    p.PickCount() == p.Polygons[target].CornerCount() && allVertices(p, p.PickList);
  if (!fits) {
    abandon(p, PickMode::PolygonRepick, log);
    return false;
  }
  return FinishRepick(p, p.PolygonRepickMode, p.PolygonRepickTarget, p.Polygons[target].VertexIdx,
                      "Polygon No. " + std::to_string(target) + " redefined.", log,
                      [&](std::vector<int32_t>& refs) {
                        // The picks fill the corner slots and the last reference is set to the
                        // first pick: references 1, 2, 3, 1 with picks 7, 8, 9 become 7, 8, 9, 7.
                        std::copy(p.PickList.begin(), p.PickList.end(), refs.begin());
                        refs.back() = p.PickList.front();
                      });
}

bool FinishRepickedLine(Project& p, LogSink& log) {
  const int target = p.LineRepickTarget.One();
  // As for polygons, the target and picks are checked again; references beyond the first two are
  // left as they were.
  const bool fits = target >= 0 && target < p.LineCount() && p.Lines[target].VertexIdx.size() >= 2 &&
                    p.PickCount() == 2 && allVertices(p, p.PickList);
  if (!fits) {
    abandon(p, PickMode::LineRepick, log);
    return false;
  }
  return FinishRepick(p, p.LineRepickMode, p.LineRepickTarget, p.Lines[target].VertexIdx,
                      "Line No. " + std::to_string(target) + " redefined.", log,
                      [&](std::vector<int32_t>& refs) {
                        refs[0] = p.PickList[0];
                        refs[1] = p.PickList[1];
                      });
}
