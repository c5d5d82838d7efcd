// Which of the toolkit's platforms the editor starts on. The 3D view draws
// through GLX into an X window, so without a platform chosen by the user
// (QT_QPA_PLATFORM or -platform) the editor runs on X11, which a Wayland
// session offers through XWayland.
#pragma once

#include <string>
#include <vector>

enum class PlatformChoice {
  X11,        // none chosen and an X display is there: run on it
  AsChosen,   // the user chose one; it is used as it is
  NoDisplay,  // none chosen and no X display: say so instead of a blank view
};

struct PlatformEnvironment {
  std::string qpaPlatform;     // QT_QPA_PLATFORM
  std::string display;         // DISPLAY
  std::vector<std::string> args;  // the command line, program name first
};

PlatformChoice ChoosePlatform(const PlatformEnvironment& env);

// The platform name to set for X11.
inline constexpr char X11Platform[] = "xcb";

extern const char* const NoXDisplayMessage;
