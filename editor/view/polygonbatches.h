// Painting the polygons with few state changes. Polygons that are drawn
// with the same state (flat; one texture; one texture with its mask) go to
// OpenGL together from vertex arrays, one texture bind per batch.
//
// A polygon moves ahead of others only where the two share no pixel
// centre, so every pixel sees the same polygons in the same order as when
// they are drawn one by one, and the picture is the same to the last bit.
// Masked polygons take two passes (the framebuffer multiplied by the mask,
// then the image added); a batch of them holds only polygons that share no
// pixel centre with each other, so each pixel still sees one polygon's two
// passes together. The outlines of selected polygons are batched the same
// way, and a polygon that covers no pixel centre is left out. Where that
// cannot be told (a corner behind the eye or far outside), the polygon is
// drawn where it stands, after everything before it.
#pragma once

#include <optional>

#include "project.h"
#include "scene.h"

namespace view {

// How one polygon is drawn; nullopt for a polygon whose indices do not fit
// the arrays, which is left out.
struct PolygonLook {
  bool Textured = false;  // "Show Textures" ticked and a texture assigned
  bool Masked = false;    // a texture with a mask file assigned
  int Texture = -1;       // its index, or -1
};
std::optional<PolygonLook> LookOf(const Project& p, const ObjectData& poly,
                                  const ViewMenuChecks& checks);

// Polygons are drawn in their own order, only neighbours of one state
// batched, while that takes few state changes: up to this many, or fewer
// than one per this many polygons (a state change costs OpenGL about as
// much as working out which pixels that many polygons can touch).
constexpr int FewStateChanges = 64;
constexpr int PolygonsPerStateChange = 32;

// A selected polygon's outline: 5 wide, closed, in the inverse of its own
// colour. Needs texturing and blending off.
void DrawSelectedOutline(const Project& p, const ObjectData& poly);

// Needs the view's context current, the frame's matrix composed and
// polygons shown. Leaves texturing and blending off and the depth test on.
void PaintPolygons(const Project& p, const ViewMenuChecks& checks);

}  // namespace view
