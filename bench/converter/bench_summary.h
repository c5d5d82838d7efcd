// Figures the converter's benchmarks leave behind, and the lines that set
// them against their targets and their peers once all have run.
#pragma once

#include <string>

namespace summary {

void Record(const std::string& name, double value);
// Prints every comparison whose figures were recorded.
void Print();

}  // namespace summary
