// The memory a conversion may take, and the limit on polygon growth that
// follows from it: splitting that would need more ends the run with an error
// before the machine starts to swap.
#pragma once

#include <cstdint>
#include <string_view>

namespace trivex {

constexpr uint64_t kMiB = uint64_t{1} << 20;
// Far below the memory of a machine that runs the editor and the game.
constexpr uint64_t kDefaultMemoryBudget = 2048 * kMiB;
// The budget in MiB, from the command line or the environment.
constexpr std::string_view kMemoryBudgetOption = "--memory-budget=";
constexpr const char* kMemoryBudgetVariable = "TRIVEXC_MEMORY_BUDGET";

// What one polygon after splitting costs at the peak of a run: the polygon
// in the BSP tree, its node, its records and its share of the vertex and
// plane tables (random triangles measured about 670 bytes since the records
// are written as bytes, 880 before).
constexpr uint64_t kBytesPerPolygon = 1024;

// The polygons the BSP tree may hold at once within the budget.
constexpr int64_t PolygonsWithin(uint64_t budgetBytes) {
  return static_cast<int64_t>(budgetBytes / kBytesPerPolygon);
}

// A budget written as a whole number of MiB, at least 1; false otherwise.
bool ParseMemoryBudget(std::string_view text, uint64_t& bytes);

}  // namespace trivex
