#include "memory_budget.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <limits>
#include <string>
#include <utility>

#include "errors.h"

namespace trivex {

namespace {

// A measurement costs some microseconds, a node of the tree often less, and
// the system keeps the peak between two of them: measured this often, a
// thread takes a few parts in a thousand of its time for it.
constexpr std::chrono::milliseconds kMeasureEvery{1};

}  // namespace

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

std::optional<uint64_t> PeakResidentBytes() {
  // Open for the whole run: reading it again is one call. The system keeps
  // the peak also across what was given back between two readings.
  static const int status = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (status < 0) return std::nullopt;
  char text[4096];
  const ssize_t n = ::pread(status, text, sizeof text, 0);
  if (n <= 0) return std::nullopt;
  const std::string_view all(text, static_cast<size_t>(n));
  constexpr std::string_view kKey = "\nVmHWM:";
  size_t at = all.find(kKey);
  if (at == std::string_view::npos) return std::nullopt;
  at = all.find_first_not_of(" \t", at + kKey.size());
  uint64_t kB = 0;
  if (at == std::string_view::npos || std::from_chars(all.data() + at, all.data() + all.size(), kB).ec != std::errc()) {
    return std::nullopt;
  }
  return kB * 1024;
}

MemoryGauge::MemoryGauge(uint64_t budgetBytes, Reader readPeak)
    : budget_(budgetBytes), read_(std::move(readPeak)), start_(read_()) {}

void MemoryGauge::CheckNow() const {
  if (!start_) return;
  const std::optional<uint64_t> peak = read_();
  if (!peak || *peak <= *start_ || *peak - *start_ <= budget_) return;
  throw ConversionError(kExitTooComplex, "the conversion took " + std::to_string((*peak - *start_) / kMiB) +
                                             " MiB, more than its memory budget");
}

void MemoryGauge::Check() const {
  thread_local std::chrono::steady_clock::time_point next;
  const auto now = std::chrono::steady_clock::now();
  if (now < next) return;
  next = now + kMeasureEvery;
  CheckNow();
}

}  // namespace trivex
