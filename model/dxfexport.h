// The DXF export: the model as an AutoCAD Release 12 ASCII drawing, made of
// the template with the model's entities in its ENTITIES section.
#pragma once

#include <string>

#include "host.h"
#include "project.h"

enum class DxfExportMode {
  Vertices = 1,               // POINT entities
  VerticesLines = 2,          // and LINE entities
  VerticesLinesPolygons = 3,  // and one 3D POLYLINE with its VERTEX and SEQEND per polygon
};

// The whole file text (CR LF after every line); every entity has a handle of
// its own and "$HANDSEED" names the next free one. False with a message naming
// the item when something the mode writes has no form in the file: a
// coordinate that is not finite, a line without two existing vertices, a
// polygon of fewer than two corners or naming a vertex that does not exist.
bool BuildDxfText(const Project& p, DxfExportMode Mode, std::string& text, std::string& refusal);

// Builds the text, writes it to FileName in one atomic step and logs what was
// saved. On refusal or a failed write nothing is logged, `error` says why, and
// any earlier file of that name is left as it was.
bool WriteDXFFile(const Project& p, DxfExportMode Mode, const std::string& FileName, LogSink& log,
                  std::string& error);
