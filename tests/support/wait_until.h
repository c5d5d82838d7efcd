// Tests wait for what they check, never for a fixed time: the condition is
// polled, with the event loop running between polls, until it holds or a
// deadline far beyond any normal wait has passed. A loaded machine only makes
// a test slower; no test passes because a pause happened to be long enough.
#pragma once

#include <QTest>
#include <chrono>

// Long enough for a busy machine running several test programs at once.
inline constexpr std::chrono::milliseconds WaitDeadline{10000};

// True as soon as `done()` holds; false once the deadline has passed without.
template <typename Condition>
bool WaitUntil(Condition done, std::chrono::milliseconds deadline = WaitDeadline) {
  return QTest::qWaitFor(done, static_cast<int>(deadline.count()));
}
