/*
 * Picks the display platform at start: a set qpaPlatform or any platform argument keeps that
 * choice; otherwise X11 when a display is named, else NoDisplay.
 */
#include "platformchoice.h"

const char* const NoXDisplayMessage =
    "No X display found (DISPLAY is not set): the 3D view needs X11, or XWayland in a Wayland session !";

PlatformChoice ChoosePlatform(const PlatformEnvironment& env) {
  if (!env.qpaPlatform.empty()) return PlatformChoice::AsChosen;
  // Starts at 1, skipping the program name; rfind with position 0 tests only for a prefix.
  for (size_t i = 1; i < env.args.size(); ++i) {
    const std::string& a = env.args[i];
    // The toolkit reads "-platform name", also with two dashes or "=name".
    if (a == "-platform" || a == "--platform" || a.rfind("-platform=", 0) == 0 || a.rfind("--platform=", 0) == 0)
      return PlatformChoice::AsChosen;
  }
  return env.display.empty() ? PlatformChoice::NoDisplay : PlatformChoice::X11;
}
