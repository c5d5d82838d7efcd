// DXF import: the POINT, VERTEX, LINE and 3DFACE entities of an ASCII DXF
// drawing (AutoCAD R12 and other programs) as vertices, lines and polygons.
//
// The drawing is read as groups: a group-code line (an integer, blanks around
// it allowed) and the value line after it; lines end at CR LF, LF or CR. The
// drawing ends at the group 0 "EOF" or at the end of the text. An entity is a
// group 0 whose value is the entity's name (upper case, blanks around it
// allowed) and runs to the next group 0; entities of other kinds, sections,
// tables and blocks are passed over. A point k of an entity (0 the first) is
// read from the groups 10+k (X), 20+k (Y) and 30+k (Z, 0 when absent); an
// entity that lacks X or Y of a point it needs refuses the file, except the
// fourth corner of a 3DFACE, which is its third when absent.
#pragma once

#include <cstdint>
#include <string>

#include "host.h"
#include "project.h"

enum class DxfEntityKind { Point, Vertex, Line, Face3D };

// The entity's name as it stands in the file: "POINT", "VERTEX", "LINE", "3DFACE".
const char* DxfEntityName(DxfEntityKind kind);

struct DxfEntityCounts {
  int32_t DxfPointCount = 0;
  int32_t DxfVertexCount = 0;
  int32_t DxfLineCount = 0;
  int32_t Dxf3DFaceCount = 0;

  int32_t Of(DxfEntityKind kind) const;
  bool Any() const { return DxfPointCount > 0 || DxfVertexCount > 0 || DxfLineCount > 0 || Dxf3DFaceCount > 0; }
};

enum class DxfScanOutcome {
  Ready,    // at least one entity of the four kinds
  NotRead,  // missing, unreadable or binary: the text was not looked at
  Refused,  // the text is no drawing or holds none of the four kinds
};

// Counts the entities of the four kinds. On anything but Ready the counts are
// 0 and `refusal` holds the message to show.
DxfScanOutcome ScanDXFFile(const std::string& FileName, DxfEntityCounts& counts, std::string& refusal);

// Reads every entity of one kind into the model: into an empty model when
// HasGeometry is false, else after the offset question, moved by the offset.
// Every point is looked up among the vertices (those the import has added
// included) and appended only when no vertex has exactly its coordinates.
// POINT and VERTEX add vertices; LINE adds a grey line unless one already
// joins the same two vertices in either direction; 3DFACE adds an untextured
// polygon of random colour, a triangle when its fourth corner is its third.
// The whole file is checked before anything changes; a broken file is refused
// with a message naming the line, and a file without the kind with the
// "Sorry, no ..." message. On Done the count of what was added is logged,
// HasGeometry is set and the bounds are recomputed.
ImportOutcome ReadDXFEntities(Project& p, DxfEntityKind kind, const std::string& FileName, ImportHost& host);

inline ImportOutcome ReadDXFPoints(Project& p, const std::string& FileName, ImportHost& host) {
  return ReadDXFEntities(p, DxfEntityKind::Point, FileName, host);
}
inline ImportOutcome ReadDXFVertices(Project& p, const std::string& FileName, ImportHost& host) {
  return ReadDXFEntities(p, DxfEntityKind::Vertex, FileName, host);
}
inline ImportOutcome ReadDXFLines(Project& p, const std::string& FileName, ImportHost& host) {
  return ReadDXFEntities(p, DxfEntityKind::Line, FileName, host);
}
inline ImportOutcome ReadDXF3DFaces(Project& p, const std::string& FileName, ImportHost& host) {
  return ReadDXFEntities(p, DxfEntityKind::Face3D, FileName, host);
}
