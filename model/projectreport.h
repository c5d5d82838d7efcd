// The whole project as plain text lines: the printed project data and the
// "Project Contents" window build the same report, with a few headings and
// blank lines of their own. A line holding one blank is a spacer.
#pragma once

#include <string>
#include <vector>

#include "project.h"

enum class ReportKind { Printout, Contents };

// "Vertex <i>" in 10 columns, then X, Y and Z with 3 decimals, each
// right-aligned in (or cut to) 9 columns.
std::string ReportVertexRow(int Index, const VertexData& v);

std::vector<std::string> ProjectReportLines(const Project& p, ReportKind kind);
