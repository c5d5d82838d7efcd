// Random colours for polygons that readers make: every component in [0, 1).
#pragma once

#include <cstdint>
#include <random>

#include "project.h"

class RandomColorSource {
 public:
  // Seeded from the clock, so every run paints differently.
  RandomColorSource();
  explicit RandomColorSource(uint32_t seed) : rng_(seed) {}

  // 24 random bits, exact in a float.
  float Unit() { return static_cast<float>(rng_() >> 8) / 16777216.0f; }
  void Paint(ObjectData& o) {
    o.R = Unit();
    o.G = Unit();
    o.B = Unit();
  }

 private:
  std::mt19937 rng_;
};
