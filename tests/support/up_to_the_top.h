// For links that reach a name such as /proc/self/fd/1 by a relative path.
#pragma once

#include <string>

// Enough "../" to reach the top folder from any folder of a test.
inline const std::string UpToTheTop = [] {
  std::string up;
  for (int i = 0; i < 64; ++i) up += "../";
  return up;
}();
