// The ASE text file the converter reads: materials, one geometric object per
// polygon, line objects and collision volumes, in the editor's own dialect.
#pragma once

#include <string>

#include "host.h"
#include "project.h"

// Builds the whole file text (CR LF after every line) from the project, with
// p.ProductName in the first comment. When collision volumes exist, Planes is
// rebuilt first. Returns false with a message naming the item when something
// has no form in the file: a written coordinate, texture coordinate, line
// colour or plane value that is not finite or is 10,000,000 or more; a vertex
// index that does not exist; a textured polygon whose texture does not exist
// or that lacks texture coordinates; a line without two vertices; a collision
// volume that names a missing polygon or one whose first corners give no
// plane; a bitmap name holding a double quote or a control character.
bool BuildAseText(Project& p, std::string& text, std::string& refusal);

// Checks as BuildAseText does, then writes the same text to FileName in
// pieces as it is made, replacing the file in one atomic step at the end, and
// logs "ASE-file <FileName> saved !". On refusal or a failed write nothing is
// logged and any earlier file of that name is left as it was.
bool WriteASE(Project& p, const std::string& FileName, std::string& refusal, LogSink* log = nullptr);
