// Picking vertices in the 3D view for the dialogs that collect them: which
// pick mode takes a click, which vertex of the hits it takes or why it
// refuses, what the taken vertex does to the shared working state, and the
// completion routines that turn picked vertices into a line or a polygon.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "host.h"
#include "project.h"

enum class PickMode { None, Line, Polygon, PolygonRepick, Pivot, LineRepick };

// The first active mode in the order line, polygon, polygon re-pick, pivot,
// line re-pick.
PickMode ActivePickMode(const Project& p);

inline constexpr const char* NothingSelectedRefusal = "Oops, nothing Selected !";
inline constexpr const char* VertexOnlyRefusal = "Select Vertex only !";
inline constexpr const char* DifferentVertexRefusal = "Select different Vertex !";
inline constexpr const char* VertexUsedRefusal =
    "Select vertex already used in this polygon. Select different Vertex !";

// One entry per hit record of a click, in the order the records came: the
// vertex it names, or NotAVertexHit for a record of anything else.
inline constexpr int NotAVertexHit = -1;

struct VertexChoice {
  int Vertex = -1;       // the vertex taken; -1 when refused
  std::string Refusal;   // empty when a vertex was taken
  // One line per accepted vertex hit of the polygon modes and the line
  // re-pick, in the order met; those met before a refusal stay.
  std::vector<std::string> Log;
};

// The records are examined in order; each vertex hit runs the mode's checks
// when it is met and the first refusal ends the click. Of the accepted hits
// the last one wins. Nothing hit, or no vertex among the hits, is refused too.
VertexChoice ChooseVertex(const Project& p, PickMode mode, const std::vector<int>& hits);

// What follows a vertex taken in a mode.
enum class PickStep {
  Continue,         // more vertices to pick
  LineComplete,     // both ends picked: AppendLine, then "Create New Line ?"
  PolygonComplete,  // the loop closed: FinishPickedPolygon, then "Create New Polygon ?"
  PolygonRepicked,  // every corner picked: FinishRepickedPolygon, then the polygon dialog again
  LineRepicked,     // both ends picked: FinishRepickedLine, then the line dialog again
  PivotPicked,
  // The pick no longer fits the model (vertices, the line or the polygon went
  // away meanwhile): the mode ended and its picks are dropped; lines and
  // polygons are as they were.
  Abandoned,
  Ignored,          // a line pick with a count other than 0 or 1 before the click
};

inline constexpr const char* PickAbandonedLog =
    "Picked vertices no longer fit the model: nothing changed !";

// Applies the vertex taken by ChooseVertex to the mode's working state: the
// picked vertex is marked, the pivot is set. A complete re-pick leaves its
// vertices in PickList for the dialog that started it to write. Logs as the
// view does.
PickStep ApplyPickedVertex(Project& p, PickMode mode, int v, LogSink& log);

// Ends one mode and drops what it had picked; the marks of picked vertices
// are cleared.
void EndPickMode(Project& p, PickMode mode);

// The mode on whose picks a vertex went meanwhile (the pick follows the
// renumbering of the others, RenumberVertexRefs), or None.
PickMode LostPickMode(const Project& p);
// Gives up that mode's pick, as when it no longer fits: the mode ends, its
// picks are dropped, PickAbandonedLog is logged; lines and polygons stay.
// Returns the mode given up, or None.
PickMode GiveUpLostPick(Project& p, LogSink& log);
// The pivot picked for the rotation names a vertex that went.
bool PivotLost(const Project& p);

// Ends those of the modes that are on, as when their window gives them up:
// their picks are dropped and the vertex marks cleared, while a mode left on
// keeps the vertices it collected, marked. Returns whether any mode was on.
bool EndPickModesOf(Project& p, std::initializer_list<PickMode> modes);

// The line from LineFirstVertex to LineSecondVertex in the colour for new
// lines; the vertex marks are cleared. Changes nothing and returns false
// when an end is no vertex of the model.
bool AppendLine(Project& p);

// The polygon of PickList (its closing repeat included) in the colour for new
// polygons, flat and untextured; ends the polygon pick, empties PickList,
// clears the polygon and vertex marks and logs "Polygon No. ... created".
// Changes nothing and returns false when the list holds no vertex or an
// index that is no vertex of the model.
bool FinishPickedPolygon(Project& p, LogSink& log);

// The corners of a complete polygon re-pick (PickList) written into
// the polygon of PolygonRepickTarget, its closing repeat following the first corner;
// the re-pick ends, PickList is emptied, the vertex marks are cleared and
// "Polygon No. ... redefined." is logged. Returns whether the polygon
// changed; nothing is written when the polygon or a picked vertex is gone.
bool FinishRepickedPolygon(Project& p, LogSink& log);
// The same for the two ends of a line re-pick and the line of LineRepickTarget,
// logging "Line No. ... redefined.".
bool FinishRepickedLine(Project& p, LogSink& log);
