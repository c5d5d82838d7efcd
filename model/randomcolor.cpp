/*
 * Seeds the polygon colour generator from the steady clock's tick count.
 */
#include "randomcolor.h"

#include <chrono>

RandomColorSource::RandomColorSource()
    : rng_(static_cast<std::mt19937::result_type>(std::chrono::steady_clock::now().time_since_epoch().count())) {}
