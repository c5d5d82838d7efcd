// Visualization lines: a chain over all vertices in index order, each vertex
// to the next and the last back to vertex 0, showing the vertex order.
#pragma once

#include <functional>

#include "host.h"
#include "project.h"

// Appends the chain in the colour for new lines. pickColour, when given,
// runs after the first two log lines and may change that colour.
void CreateVisualizationLines(Project& p, LogSink& log,
                              const std::function<void()>& pickColour = nullptr);
void RemoveVisualizationLines(Project& p, LogSink& log);
// Turns the visualization lines into 3DO line objects and removes them.
void ConvertVisualizationLines(Project& p, LogSink& log);
