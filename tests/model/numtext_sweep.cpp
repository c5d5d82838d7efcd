// Every finite float and its negative, written in general notation and in
// fixed notation with 3 and 5 decimals, checked against the exact expansion.
// It takes about three hours of processor time, so it is a separate check, not
// part of the tests (build it without the sanitizers):
//   numtext_sweep [threads] [first last]   (float bit patterns in hex)
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "numtext.h"
#include "numtext_oracle.h"

namespace {

constexpr uint32_t FirstNonFinite = 0x7F800000;
constexpr uint32_t ChunkSize = 1 << 20;
constexpr int MaxReported = 20;
constexpr uint64_t CrossCheckEvery = 4099;  // how often the big-number expansion is checked against the library's

std::atomic<uint64_t> mismatches{0};
std::mutex reportLock;

void Report(float f, const char* what, const std::string& got, const std::string& expected) {
  if (mismatches++ >= MaxReported) return;
  const std::lock_guard<std::mutex> lock(reportLock);
  std::printf("%a (%08x) %s: wrote %s, exact %s\n", f, std::bit_cast<uint32_t>(f), what, got.c_str(),
              expected.c_str());
  std::fflush(stdout);
}

void Check(float f, bool crossCheck) {
  const oracle::Decimal exact = oracle::Expand(std::fabs(f));
  if (crossCheck) {
    const oracle::Decimal library = oracle::ExpandByLibrary(std::fabs(f));
    if (library.digits != exact.digits || library.point != exact.point) Report(f, "expansion", "", "");
  }
  for (const float x : {f, -f}) {
    const std::string general = FormatGeneral(x);
    const std::string expectedGeneral = oracle::General(exact, std::signbit(x));
    if (general != expectedGeneral) Report(x, "general", general, expectedGeneral);
    for (const int decimals : {3, 5}) {
      const std::string fixed = FormatFixed(x, decimals);
      const std::string expected = oracle::Fixed(exact, std::signbit(x), decimals);
      if (fixed != expected) Report(x, decimals == 3 ? "fixed 3" : "fixed 5", fixed, expected);
    }
    if (FixedFitsWithoutExponent(x) != oracle::FitsWithoutExponent(exact)) Report(x, "fits", "", "");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const unsigned threads = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1]))
                                    : std::max(1u, std::thread::hardware_concurrency() / 2);
  const uint64_t first = argc > 3 ? std::strtoull(argv[2], nullptr, 16) : 0;
  const uint64_t last = argc > 3 ? std::min<uint64_t>(std::strtoull(argv[3], nullptr, 16), FirstNonFinite - 1)
                                 : FirstNonFinite - 1;
  std::atomic<uint64_t> next{first};
  std::atomic<uint64_t> done{0};
  const uint64_t total = last + 1 - first;
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < std::max(threads, 1u); ++t)
    pool.emplace_back([&] {
      for (uint64_t begin; (begin = next.fetch_add(ChunkSize)) <= last;) {
        const uint64_t end = std::min<uint64_t>(begin + ChunkSize - 1, last);
        for (uint64_t bits = begin; bits <= end; ++bits)
          Check(std::bit_cast<float>(static_cast<uint32_t>(bits)), bits % CrossCheckEvery == 0);
        const uint64_t d = done += end + 1 - begin;
        if ((d / ChunkSize) % 16 == 0) std::fprintf(stderr, "%5.1f%%\n", 100.0 * d / total);
      }
    });
  for (std::thread& t : pool) t.join();
  std::printf("%llu floats from %08llx to %08llx: %llu mismatches\n", static_cast<unsigned long long>(total),
              static_cast<unsigned long long>(first), static_cast<unsigned long long>(last),
              static_cast<unsigned long long>(mismatches.load()));
  return mismatches == 0 ? 0 : 1;
}
