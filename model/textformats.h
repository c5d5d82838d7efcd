// The two plain geometry text files: the vertex text file (".vtx", vertices
// only) and the 3DO text file (first line "# 3DO Export", vertices and
// polygons). Numbers in general notation, lines ending in CR LF.
#pragma once

#include <string>

#include "host.h"
#include "project.h"

// The whole file text. False with a message naming the vertex or polygon when
// the model holds something the file could not give back: a coordinate that
// is not finite, a polygon of fewer than two corners or one naming a vertex
// that does not exist.
bool BuildVertexText(const Project& p, std::string& text, std::string& refusal);
bool Build3DOText(const Project& p, std::string& text, std::string& refusal);

// Write the file in one atomic step and log what was saved. On refusal or a
// failed write nothing is logged, `error` says why, and any earlier file of
// that name is left as it was.
bool WriteVertexTextFile(const Project& p, const std::string& FileName, LogSink& log, std::string& error);
bool Write3DOTextFile(const Project& p, const std::string& FileName, LogSink& log, std::string& error);

// Read a file into the model: into an empty model when HasGeometry is false,
// else appended after the offset question. The whole file is checked before
// anything changes; a broken file is refused with a message naming the line.
// On Done HasGeometry is set, the bounds are recomputed, the change records
// of vertices and polygons move on and the counts are logged; the 3DO text reader also sets
// GeometryShown and gives its polygons random colours.
ImportOutcome ReadVertexTextFile(Project& p, const std::string& FileName, ImportHost& host);
ImportOutcome Read3DOTextFile(Project& p, const std::string& FileName, ImportHost& host);
