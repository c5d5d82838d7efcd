// The memory budget is held against what the run takes at its peak.
#include <sys/mman.h>

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <thread>

#include "errors.h"
#include "memory_budget.h"

using namespace trivex;

namespace {

// Peaks in MiB as the gauge asks for them; the last one repeats.
MemoryGauge::Reader Readings(std::vector<std::optional<uint64_t>> mib) {
  auto next = std::make_shared<size_t>(0);
  return [mib, next]() -> std::optional<uint64_t> {
    const auto& m = mib[std::min(*next, mib.size() - 1)];
    ++*next;
    if (!m) return std::nullopt;
    return *m * kMiB;
  };
}

}  // namespace

TEST(MemoryGauge, RefusesOnlyWhatTheRunTakesBeyondItsBudget) {
  struct Case {
    const char* what;
    uint64_t budgetMiB;
    std::vector<std::optional<uint64_t>> readings;  // the peak at the start, then now
    bool refused;
  };
  const uint64_t kDefault = kDefaultMemoryBudget / kMiB;
  const Case cases[] = {
      // A terrain of 1000 x 1000 quads split into 3.4 million polygons peaks at 1.76 GB.
      {"a 2M-face terrain under the default budget", kDefault, {6, 6 + 1760'000'000 / kMiB}, false},
      {"all of the budget", kDefault, {6, 6 + kDefault}, false},
      {"a MiB past the budget", kDefault, {6, 6 + kDefault + 1}, true},
      {"what the program took before is not the run's", 16, {900, 910}, false},
      {"past a small budget", 16, {4, 21}, true},
      {"no reading now", 16, {4, std::nullopt}, false},
      {"no reading at the start", 16, {std::nullopt, 4000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MemoryGauge gauge(c.budgetMiB * kMiB, Readings(c.readings));
    EXPECT_EQ(gauge.Measures(), c.readings.front().has_value());
    try {
      gauge.CheckNow();
      EXPECT_FALSE(c.refused);
    } catch (const ConversionError& e) {
      EXPECT_TRUE(c.refused);
      EXPECT_EQ(e.Code(), kExitTooComplex);
      EXPECT_NE(std::string(e.what()).find("more than its memory budget"), std::string::npos) << e.what();
    }
  }
}

TEST(MemoryGauge, MeasuresAtTheFirstCheckOfEveryThread) {
  const MemoryGauge gauge(16 * kMiB, Readings({4, 100}));
  for (int thread = 0; thread < 3; ++thread) {
    bool refused = false;
    std::thread([&] {
      try {
        gauge.Check();
      } catch (const ConversionError&) {
        refused = true;
      }
    }).join();
    EXPECT_TRUE(refused) << thread;
  }
}

// Memory another thread took is the run's as well, also once it is given back.
TEST(MemoryGauge, MeasuresThePeakOfTheWholeProcess) {
  ASSERT_TRUE(PeakResidentBytes().has_value());
  const MemoryGauge gauge(32 * kMiB);
  ASSERT_TRUE(gauge.Measures());
  EXPECT_NO_THROW(gauge.CheckNow());
  constexpr size_t kTaken = 96 * kMiB;
  std::thread([] {
    void* taken = ::mmap(nullptr, kTaken, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(taken, MAP_FAILED);
    std::memset(taken, 1, kTaken);
    ::munmap(taken, kTaken);
  }).join();
  EXPECT_THROW(gauge.CheckNow(), ConversionError);
}
