/*
 * Maps the project's re-pick flags to an entry mode and stores one typed number per call in the
 * matching target. The caller keeps ManVPickCount across calls and acts on each step's outcome,
 * prompt and message.
 */
#include "manualentry.h"

#include "numtext.h"

ManualEntryMode ManualEntryModeOf(const Project& p) {
  if (p.PolygonRepickMode != 0) return ManualEntryMode::PolygonRepick;
  if (p.LineRepickMode != 0) return ManualEntryMode::LineRepick;
  return ManualEntryMode::NewPolygon;
}

std::string ManualEntryPrompt(int number) { return "Vertex No. " + FormatInt(number) + " = "; }

ManualEntryStep AddTypedVertex(Project& p, ManualEntryMode mode, int& ManVPickCount,
                               std::string_view text) {
  using Outcome = ManualEntryStep::Outcome;
  ManualEntryStep step;
  // The corner limit is checked before the text is parsed, so the number that would be a fifth
  // corner is never read.
  if (mode == ManualEntryMode::NewPolygon && p.PickCount() == MaxTypedCorners) {
    step.outcome = Outcome::ClosePolygon;
    step.Message = TooManyCornersMessage;
    return step;
  }
  int n = 0;
  // On failure ParseInt has already written the reason into step.Message.
  if (!ParseInt(text, n, &step.Message)) {
    step.outcome = Outcome::NotANumber;
    return step;
  }
  // Negative and too-large numbers are both refused; with 10 vertices, 10 is not a vertex.
  if (n < 0 || n >= p.VertexCount()) {
    step.outcome = Outcome::NotAVertex;
    step.Message = NotAVertexMessage;
    return step;
  }
  switch (mode) {
    case ManualEntryMode::PolygonRepick: {
      const int target = p.PolygonRepickTarget.One();
      // A target that no longer exists breaks out to Done without storing anything.
      if (target < 0 || target >= p.PolygonCount()) break;
      ObjectData& poly = p.Polygons[target];
      const int corners = poly.CornerCount();
      // ManVPickCount is the corner being entered. For a triangle the numbers go to corners 0, 1
      // and 2, and after the third the count is 3, so the step is Done.
      if (ManVPickCount < 0 || ManVPickCount >= corners) break;
      // The copy lets Changed fire only when the corners really differ.
      const std::vector<int32_t> before = poly.VertexIdx;
      poly.VertexIdx[ManVPickCount] = n;
      // Rewriting the closing repeat also covers the case where corner 0 was just replaced.
      poly.VertexIdx.back() = poly.VertexIdx.front();
      if (poly.VertexIdx != before) p.Changed();
      ++ManVPickCount;
      if (ManVPickCount == corners) break;
      step.Prompt = ManualEntryPrompt(ManVPickCount + 1);
      return step;
    }
    case ManualEntryMode::LineRepick: {
      const int target = p.LineRepickTarget.One();
      if (target < 0 || target >= p.LineCount()) break;
      ObjectData& line = p.Lines[target];
      // A line takes exactly two numbers, at indices 0 and 1.
      if (ManVPickCount < 0 || ManVPickCount > 1 || line.VertexIdx.size() < 2) break;
      if (line.VertexIdx[ManVPickCount] != n) {
        line.VertexIdx[ManVPickCount] = n;
        p.Changed();
      }
      ++ManVPickCount;
      if (ManVPickCount == 2) break;
      step.Prompt = ManualEntryPrompt(2);
      return step;
    }
    case ManualEntryMode::NewPolygon:
      p.PickList.push_back(n);
      // Prompts count from one: after the first corner it asks for No. 2.
      step.Prompt = ManualEntryPrompt(p.PickCount() + 1);
      return step;
  }
  step.outcome = Outcome::Done;
  return step;
}

bool CanCloseTypedPolygon(const Project& p) { return p.PickCount() >= 3; }
