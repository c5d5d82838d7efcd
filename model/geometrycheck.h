// What the geometry exports check before they write: every file they write
// must read back, and no index may reach past Vertices.
#pragma once

#include <string>

#include "project.h"

struct GeometryToWrite {
  bool lines = false;
  bool polygons = false;
};

// False with a message naming the first offender: a vertex coordinate that is
// not finite, a written line without two existing vertices, a written polygon
// of fewer than two corners (with its closing repeat) or naming a vertex that
// does not exist.
bool CheckGeometryToWrite(const Project& p, GeometryToWrite what, std::string& refusal);
