/*
 * Builds, removes and converts a closed chain of visualization lines over the project's vertices.
 * Create appends one line per vertex. Convert copies each line into the project's line objects and
 * then calls Remove, which empties the list. Each operation clears the vertex selection, and the
 * project is marked changed only when lines were actually added or removed.
 */
#include "vislines.h"

#include "numtext.h"
#include "vertices.h"

void CreateVisualizationLines(Project& p, LogSink& log, const std::function<void()>& pickColour) {
  log.AddLog("Creating subsequent lines:");
  log.AddLog("Pick color !");
  if (pickColour) pickColour();
  const int n = p.VertexCount();
  p.VisLines.reserve(p.VisLines.size() + static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    ObjectData line;
    line.ObjectType = ObjectTypeLine;
    line.R = p.LineColorR;
    line.G = p.LineColorG;
    line.B = p.LineColorB;
    // The last vertex wraps back to 0: for n = 3 the pairs are 0-1, 1-2 and 2-0, and for n = 1 the
    // single line is 0-0.
    line.VertexIdx = {i, i + 1 < n ? i + 1 : 0};
    p.VisLines.push_back(std::move(line));
  }
  if (n > 0) p.Changed();
  ClearVertexSelection(p);
  log.AddLog(FormatInt(n) + " subsequent Lines created");
}

void RemoveVisualizationLines(Project& p, LogSink& log) {
  ClearVertexSelection(p);
  if (!p.VisLines.empty()) p.Changed();
  p.VisLines.clear();
  log.AddLog("Subsequent Lines removed");
}

void ConvertVisualizationLines(Project& p, LogSink& log) {
  if (!p.VisLines.empty()) ObjectsAdded(p, ObjectKind::Line);
  for (const ObjectData& v : p.VisLines) {
    ObjectData line;
    line.ObjectType = v.ObjectType;
    line.R = v.R;
    line.G = v.G;
    line.B = v.B;
    line.VertexIdx = {v.VertexIdx.size() > 0 ? v.VertexIdx[0] : 0, v.VertexIdx.size() > 1 ? v.VertexIdx[1] : 0};
    p.Lines.push_back(std::move(line));
  }
  ClearVertexSelection(p);
  RemoveVisualizationLines(p, log);
  log.AddLog("Converted visualization lines to 3DO lines");
}
