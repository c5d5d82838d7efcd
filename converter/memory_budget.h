// The memory a conversion may take. The run measures what it takes as it
// goes: splitting, or making the records, that needs more ends the run with
// an error before the machine starts to swap, and nothing that fits is
// refused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace trivex {

constexpr uint64_t kMiB = uint64_t{1} << 20;
// Far below the memory of a machine that runs the editor and the game.
constexpr uint64_t kDefaultMemoryBudget = 2048 * kMiB;
// The budget in MiB, from the command line or the environment.
constexpr std::string_view kMemoryBudgetOption = "--memory-budget=";
constexpr const char* kMemoryBudgetVariable = "TRIVEXC_MEMORY_BUDGET";

// What one polygon after splitting costs at the peak of a whole run, on all
// threads: the polygon in the BSP tree, its node, its records and its share
// of the vertex and plane tables (measured 590 to 610 bytes on split
// terrains and random triangles). It bounds the polygons where the memory
// taken cannot be measured.
constexpr uint64_t kBytesPerPolygon = 640;

// The polygons the BSP tree may hold at once within the budget.
constexpr int64_t PolygonsWithin(uint64_t budgetBytes) {
  return static_cast<int64_t>(budgetBytes / kBytesPerPolygon);
}

// A budget written as a whole number of MiB, at least 1; false otherwise.
bool ParseMemoryBudget(std::string_view text, uint64_t& bytes);

// The most bytes of the process that have lain in memory at once so far
// (threads, the allocator's own keeping and large pages included); nothing
// where the system does not say.
std::optional<uint64_t> PeakResidentBytes();

// Holds a run to its budget: what the process's peak grows by, beyond the
// peak when the gauge was made, is the run's.
class MemoryGauge {
 public:
  using Reader = std::function<std::optional<uint64_t>()>;
  explicit MemoryGauge(uint64_t budgetBytes, Reader readPeak = PeakResidentBytes);

  // False where the peak cannot be read: the checks then do nothing.
  bool Measures() const { return start_.has_value(); }
  // Throws ConversionError (kExitTooComplex) once the run has taken more
  // than its budget.
  void CheckNow() const;
  // The same, measuring at once on a thread's first call and then at most
  // every millisecond on each thread: cheap enough for every node of the tree.
  void Check() const;

 private:
  uint64_t budget_;
  Reader read_;
  std::optional<uint64_t> start_;
};

}  // namespace trivex
