// The colour the line and polygon dialogs give their selected objects.
#pragma once

#include <vector>

#include "project.h"

// The objects of `rows` (indices into `objects`, one of the project's line or
// polygon arrays; others are skipped) get the colour. Returns whether one
// looked different before.
bool ColorObjects(Project& p, std::vector<ObjectData>& objects, const std::vector<int>& rows, float r, float g,
                  float b);
