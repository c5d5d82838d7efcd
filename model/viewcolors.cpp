/*
 * Fills the project's background, vertex and selected-vertex colour components from their colour
 * texts, one Derive call per colour.
 */
#include "viewcolors.h"

#include "colortext.h"
#include "project.h"

namespace {

void Derive(const std::string& text, float& r, float& g, float& b) {
  int32_t color = 0;
  // The components are written only when the text parses as a colour.
  if (ColorFromText(text, color)) ColorToComponents(ResolveColor(color), r, g, b);
}

}  // namespace

void DeriveViewColors(Project& p) {
  Derive(p.BackgroundColorName, p.BackgroundColorR, p.BackgroundColorG, p.BackgroundColorB);
  Derive(p.VertexColorName, p.VertexColorR, p.VertexColorG, p.VertexColorB);
  Derive(p.SelVertexColorName, p.SelVertexColorR, p.SelVertexColorG, p.SelVertexColorB);
}
