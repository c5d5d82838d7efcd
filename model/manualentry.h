// Typed vertex numbers: the corners of a new polygon, or the vertices of a
// polygon or line being re-picked, entered one number at a time.
#pragma once

#include <string>
#include <string_view>

#include "project.h"

enum class ManualEntryMode { NewPolygon, PolygonRepick, LineRepick };

// The polygon re-pick wins over the line re-pick; neither means a new polygon.
ManualEntryMode ManualEntryModeOf(const Project& p);

// The running prompt: "Vertex No. " + number + " = ".
std::string ManualEntryPrompt(int number);

inline constexpr const char* TooManyCornersMessage =
    "Only triangular or rectangular polygons are supported. Closing Polygon...";
inline constexpr const char* NotAVertexMessage = "Not a valid Vertex number !";
inline constexpr const char* AddVerticesFirstMessage = "Add Vertices first !";

// The most corners a typed polygon may have.
inline constexpr int MaxTypedCorners = 4;

struct ManualEntryStep {
  enum class Outcome {
    Next,          // stored; Prompt asks for the next number
    NotANumber,    // Message says why; nothing stored, the text stays
    NotAVertex,    // Message; nothing stored, the box is emptied
    Done,          // the re-pick is complete: the window closes
    ClosePolygon,  // a new polygon has its most corners: Message, then close it
  };
  Outcome outcome = Outcome::Next;
  std::string Message;
  std::string Prompt;
};

// "Add Vertex" with the box's text. ManVPickCount counts the numbers of a
// re-pick; a new polygon's numbers go into PickList. A re-pick writes each
// number into its line or polygon at once and keeps a polygon's closing
// repeat equal to its first corner, so a cancelled entry leaves a closed loop.
// A re-pick whose line or polygon is gone completes without storing.
ManualEntryStep AddTypedVertex(Project& p, ManualEntryMode mode, int& ManVPickCount,
                               std::string_view text);

// Whether "Close Polygon" may close PickList: at least three numbers.
bool CanCloseTypedPolygon(const Project& p);
