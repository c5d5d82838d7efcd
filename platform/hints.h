#pragma once

namespace platform {

// Control hints (tool tips) are shown exactly while this is on; off at start.
void SetHintsShown(bool shown);
bool HintsShown();

}  // namespace platform
