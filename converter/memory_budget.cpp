#include "memory_budget.h"

#include <charconv>
#include <limits>

namespace trivex {

bool ParseMemoryBudget(std::string_view text, uint64_t& bytes) {
  uint64_t mib = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mib);
  if (ec != std::errc() || end != text.data() + text.size() || mib == 0 ||
      mib > std::numeric_limits<uint64_t>::max() / kMiB) {
    return false;
  }
  bytes = mib * kMiB;
  return true;
}

}  // namespace trivex
