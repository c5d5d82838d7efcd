// The project's revision: every operation that changes the project's data
// moves it on, whichever window calls it; one that changes nothing, and the
// selection marks and pick working state, leave it.
#include <gtest/gtest.h>

#include <functional>

#include "host_fakes.h"
#include "manualentry.h"
#include "model_builders.h"
#include "objectcolor.h"
#include "picking.h"
#include "polycopy.h"
#include "polygons.h"
#include "texmapping.h"
#include "textures.h"
#include "transforms.h"
#include "vertices.h"
#include "vislines.h"

namespace {

// Vertices 0..5 at (i, i % 2, 0); polygon 0 the untextured quad on 0..3,
// polygon 1 the triangle on 3..5 on texture 0 of two; line 0 from 4 to 5.
Project Sample() {
  Project p;
  for (int i = 0; i < 6; ++i) p.Vertices.push_back({float(i), float(i % 2), 0});
  p.Polygons = {Polygon({0, 1, 2, 3, 0}), Polygon({3, 4, 5, 3})};
  p.Polygons[1].ObjectType = ObjectTypeTexturedPolygon;
  p.Polygons[1].TextureIdx = 0;
  p.Polygons[1].TexCoords = {{0, 0}, {1, 0}, {1, 1}};
  p.Lines = {Line(4, 5)};
  // Two textures make index 1 a valid retexture target and index 2 one past the end.
  p.Textures = {NewTextureRecord("a.bmp"), NewTextureRecord("b.bmp")};
  p.HasGeometry = true;
  return p;
}

// The cases run in order and check only whether Revision moved, not by how much. Some rely on
// Sample's layout: nothing is marked, so Applies::Marked moves nothing. Indices 7, 5, 9 and 2
// point past the sample's polygons, vertices or textures. Polygon 1 is a triangle, so four-corner
// operations skip it.
TEST(ProjectRevision, MovesOnWithEveryChangeOfTheDataOnly) {
  // log, turns and last are captured by reference, so each keeps its state from one case to the
  // next.
  RecordingLog log;
  // turns is filled by the rotation cases' before steps and read by their operations.
  TransformUndo turns;
  int last = -1;
  const struct Case {
    const char* name;
    std::function<void(Project&)> operation;
    bool changes;
    std::function<void(Project&)> before = nullptr;  // made ready, itself not looked at
  } cases[] = {
      {"vertices rotated", [](Project& p) { RotateVertices(p, Axis::Z, *FixedAngleStep(3), std::nullopt); }, true},
      {"vertices moved", [](Project& p) { MoveVertices(p, {0, 1, 0}, Applies::All); }, true},
      {"no vertex marked to move", [](Project& p) { MoveVertices(p, {0, 1, 0}, Applies::Marked); }, false},
      {"vertices moved by nothing", [](Project& p) { MoveVertices(p, {0, 0, 0}, Applies::All); }, false},
      {"vertices scaled by 1", [](Project& p) { ScaleVertices(p, ScaleAxes::All, 1, Applies::All); }, false},
      {"centred vertices centred",
       [](Project& p) { CenterVertices(p); }, false, [](Project& p) { CenterVertices(p); }},
      {"a polygon moved by nothing", [](Project& p) { MovePolygons(p, {0}, {0, 0, 0}); }, false},
      {"vertices scaled", [](Project& p) { ScaleVertices(p, ScaleAxes::All, 2, Applies::All); }, true},
      {"vertices mirrored", [](Project& p) { MirrorVertices(p, Axis::X, false, Applies::All); }, true},
      {"vertices centred", [](Project& p) { CenterVertices(p); }, true},
      {"a polygon moved", [](Project& p) { MovePolygons(p, {0}, {1, 0, 0}); }, true},
      {"no polygon to move", [](Project& p) { MovePolygons(p, {7}, {1, 0, 0}); }, false},
      {"a polygon textured",
       [](Project& p) {
         // SetPolygonTexture gives the polygon this working mapping. That is why setting it to
         // polygon 1's own coordinates and texture, below, changes nothing.
         p.TexCoordWork = EntireTextureMapping();
         SetPolygonTexture(p, 0, 1);
       },
       true},
      {"a polygon textured as it was",
       [](Project& p) {
         p.TexCoordWork = p.Polygons[1].TexCoords;
         SetPolygonTexture(p, 1, 0);
       },
       false},
      {"polygons re-textured",
       [](Project& p) { RetexturePolygons(p, {1}, 1); },
       true},
      {"polygons given their own texture",
       [](Project& p) { RetexturePolygons(p, {1}, 0); },
       false},
      {"a mapping applied",
       [](Project& p) {
         // DefaultMapping(4) fits polygon 0's four distinct corners.
         p.TexCoordWork = DefaultMapping(4);
         ApplyTexture(p, {0}, 0);
       },
       true},
      {"visualization lines made", [&](Project& p) { CreateVisualizationLines(p, log); }, true},
      {"visualization lines removed",
       [&](Project& p) {
         // Seeding one line gives the removal something to take away. The next case has none and
         // expects no change.
         p.VisLines = {Line(0, 1)};
         RemoveVisualizationLines(p, log);
       },
       true},
      {"no visualization lines to remove", [&](Project& p) { RemoveVisualizationLines(p, log); }, false},
      {"a corner typed again",
       [](Project& p) {
         // typed counts the corners entered so far, so "0" replaces polygon 1's first corner,
         // which is vertex 3.
         p.PolygonRepickMode = -1;
         p.PolygonRepickTarget.SetOne(1);
         int typed = 0;
         AddTypedVertex(p, ManualEntryMode::PolygonRepick, typed, "0");
       },
       true},
      {"a corner typed as it was",
       [](Project& p) {
         // Typing "3" puts back the corner polygon 1 already has, so the revision stays.
         p.PolygonRepickMode = -1;
         p.PolygonRepickTarget.SetOne(1);
         int typed = 0;
         AddTypedVertex(p, ManualEntryMode::PolygonRepick, typed, "3");
       },
       false},
      {"a line's ends picked again",
       [&](Project& p) {
         p.LineRepickMode = -1;
         p.LineRepickTarget.SetOne(0);
         p.PickList = {0, 1};
         FinishRepickedLine(p, log);
       },
       true},
      {"polygons coloured", [](Project& p) { ColorObjects(p, p.Polygons, {0, 1}, 1, 0, 0); }, true},
      {"polygons coloured as they are", [](Project& p) { ColorObjects(p, p.Polygons, {0, 7}, 0.5f, 0.5f, 0.5f); },
       false, [](Project& p) { p.Polygons[0].R = p.Polygons[0].G = p.Polygons[0].B = 0.5f; }},
      {"a line coloured", [](Project& p) { ColorObjects(p, p.Lines, {0}, 0, 1, 0); }, true},
      {"a corner typed", [](Project& p) { SetTexCoord(p, 1, 2, {0.5f, 0.5f}); }, true},
      {"a corner typed as it was", [](Project& p) { SetTexCoord(p, 1, 2, {1, 1}); }, false},
      {"a corner typed as the polygon's own", [](Project& p) { SetTexCoord(p, 0, 3, {1, 0}); }, false,
       [](Project& p) { p.Polygons[0].TexCoords = DefaultMapping(4); }},
      {"a corner typed for a polygon that went", [](Project& p) { SetTexCoord(p, 5, 0, {0.5f, 0.5f}); }, false},
      {"a repeat mapping", [](Project& p) { ApplyRepeatMapping(p, {0}, 3, 2); }, true},
      {"a repeat mapping for no four-cornered polygon", [](Project& p) { ApplyRepeatMapping(p, {1}, 3, 2); },
       false},
      {"a mapping turned", [&](Project& p) { ChangeMappings(p, {1}, RotateTexCoords, last); }, true},
      {"a mapping turned on equal coordinates", [&](Project& p) { ChangeMappings(p, {1}, RotateTexCoords, last); },
       false, [](Project& p) { p.Polygons[1].TexCoords = {{1, 1}, {1, 1}, {1, 1}}; }},
      {"a polygon faced opposite", [&](Project& p) { ChangeMappings(p, {1}, FaceOpposite, last); }, true},
      {"a quad's mapping flipped", [&](Project& p) { ChangeMappings(p, {0}, MirrorTexCoordsVertical, last); }, true,
       [](Project& p) {
         // Texturing polygon 0 first gives the mirror a four-corner mapping to flip. The triangle
         // case that follows has fewer than four corners and expects no change.
         p.TexCoordWork = EntireTextureMapping();
         SetPolygonTexture(p, 0, 0);
       }},
      {"a mapping of fewer than four corners flipped",
       [&](Project& p) { ChangeMappings(p, {1}, MirrorTexCoordsHorizontal, last); }, false},
      {"an untextured polygon's mapping turned", [&](Project& p) { ChangeMappings(p, {0}, RotateTexCoords, last); },
       false},
      {"a texture loaded", [](Project& p) { AddTexture(p, "c.bmp"); }, true},
      {"a texture replaced", [](Project& p) { ReplaceTexture(p, 0, "c.bmp"); }, true},
      {"a texture replaced by the same bitmap", [](Project& p) { ReplaceTexture(p, 0, "a.bmp"); }, false},
      {"a texture replaced that is none", [](Project& p) { ReplaceTexture(p, 2, "c.bmp"); }, false},
      {"a mask saved", [](Project& p) { SetTextureMask(p, 1, "b_mask.bmp"); }, true},
      {"the same mask saved again", [](Project& p) { SetTextureMask(p, 1, "b_mask.bmp"); }, false,
       [](Project& p) { SetTextureMask(p, 1, "b_mask.bmp"); }},
      {"a background colour", [](Project& p) { SetTextureBackColor(p, 0, 0x123456); }, true},
      {"the background colour it has", [](Project& p) { SetTextureBackColor(p, 0, DefaultBackColor); }, false},
      {"a texture removed", [](Project& p) { RemoveTexture(p, 0); }, true},
      {"bitmap paths a save copied", [](Project& p) { SetTexturePaths(p, {"/project/a.bmp", "b.bmp"}); }, true},
      {"bitmap paths a save left", [](Project& p) { SetTexturePaths(p, {"a.bmp", "b.bmp"}); }, false},
      {"a vertex modified", [](Project& p) { WriteCoordinates(p, {2}, {std::nullopt, 9.f, std::nullopt}); }, true},
      {"a vertex modified to its coordinates",
       [](Project& p) { WriteCoordinates(p, {2, 9}, {2.f, 0.f, std::nullopt}); }, false},
      {"a vertex added", [](Project& p) { AddVertex(p, 1, 2, 3); }, true},
      {"a rotation cancelled unturned", [&](Project& p) { RestoreCoordinates(p, turns, RestoredSelection::FromCopy); },
       false,
       [&](Project& p) {
         // The snapshot is taken before anything changes, so restoring it leaves the vertices as
         // they were. The selection mark set next does not count as data.
         turns = TakeTransformUndo(p);
         p.Vertices[1].Selected = 1;
       }},
      {"a rotation cancelled after a turn",
       [&](Project& p) { RestoreCoordinates(p, turns, RestoredSelection::FromCopy); }, true,
       [&](Project& p) {
         turns = TakeTransformUndo(p);
         RotateVertices(p, Axis::Z, *FixedAngleStep(3), std::nullopt);
         // The stamp is sealed after the rotation, so the restore undoes a real turn and moves the
         // revision.
         turns.Stamp.Seal(p);
       }},
      {"marks, picks and the view",
       [](Project& p) {
         // Marks, pick modes, view settings and texture selection all change here, and none of
         // them may move the revision.
         p.Vertices[2].Selected = 1;
         p.Polygons[0].Selected = 1;
         p.Lines[0].Selected = 1;
         MarkPolygonsOfTexture(p, 0);
         p.PolygonPickMode = -1;
         p.PickList = {1, 2};
         EndPickModesOf(p, {PickMode::Polygon});
         ClearVertexSelection(p);
         p.LineColorR = 0.1f;
         p.Zoom = 5;
         p.SelectedTexture = 1;
         p.WorkTexture = 0;
         p.PolygonRepickTarget.SetOne(1);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh Sample, so the cases do not see each other's changes to the
    // project.
    Project p = Sample();
    // The before step runs before the revision is read, so whatever it changes is not counted.
    if (c.before) c.before(p);
    const uint64_t revision = p.Revision;
    c.operation(p);
    EXPECT_EQ(p.Revision != revision, c.changes);
  }
}

}  // namespace
