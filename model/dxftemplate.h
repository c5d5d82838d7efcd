// The DXF drawing the export fills in: an empty AutoCAD Release 12 ASCII
// drawing with metric defaults. The exporter writes every line but the last
// four, then its entities, then the last four ("  0", "ENDSEC", "  0", "EOF").
#pragma once

#include <string>
#include <vector>

// The template's lines, without line terminators.
const std::vector<std::string>& DxfTemplateLines();
