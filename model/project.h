// The project: the one object the editor holds, with its arrays, scalars,
// view state and the working state shared by the 3D view and the dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "choices.h"

struct VertexData {
  float X = 0, Y = 0, Z = 0;
  int32_t Reserved = 0;
  uint8_t Selected = 0;
};

struct TexCoordData {
  float U = 0, V = 0;
  bool operator==(const TexCoordData&) const = default;
};

// The game's 3DO primitive codes.
constexpr int32_t ObjectTypeLine = 0x815;
constexpr int32_t ObjectTypeFlatPolygon = 0x81B;
constexpr int32_t ObjectTypeTexturedPolygon = 0x81F;

// An untextured polygon's TextureIdx, as every file stores it. The choices
// of a texture (SelectedTexture, WorkTexture) say none with NoSelection.
constexpr int32_t NoTexture = 999;

// One record type for lines, visualization lines and polygons. A polygon is a
// closed loop: its last VertexIdx entry repeats the first.
struct ObjectData {
  int32_t ObjectType = 0;
  float R = 0, G = 0, B = 0;
  std::vector<int32_t> VertexIdx;
  int32_t TextureIdx = 0;
  std::vector<TexCoordData> TexCoords;
  std::vector<float> SpareValues;
  uint8_t Selected = 0;

  // The number of VertexIdx entries, the closing repeat included.
  int NumVerts() const { return static_cast<int>(VertexIdx.size()); }
  // Distinct corners of a polygon.
  int CornerCount() const { return NumVerts() > 0 ? NumVerts() - 1 : 0; }
  bool Textured() const { return TextureIdx < NoTexture; }
};

constexpr int32_t DefaultBackColor = 0xDDDDDD;

struct TextureData {
  std::string Filename;
  int32_t Transparent = 0;
  std::string MaskFilename;  // empty: the default mask in the program folder
  int32_t RepeatValue = 0;   // 0 none, 1 horizontal, 2 vertical, 3 both
  int32_t BackColor = DefaultBackColor;  // Windows colour value 00BBGGRR
};

// PolygonIdx and Characteristic always have the same length.
struct CollVol {
  std::vector<int32_t> PolygonIdx;
  std::vector<int32_t> Characteristic;
  int NumPlanes() const { return static_cast<int>(PolygonIdx.size()); }
};

struct PlaneData {
  float A = 0, B = 0, C = 0, D = 0;
};

// A polygon that gives no plane keeps its place in Planes with a zero normal.
inline bool PlaneIsValid(const PlaneData& pl) { return pl.A != 0 || pl.B != 0 || pl.C != 0; }

struct GLTextureData {
  uint32_t ImageName = 0;
  uint32_t MaskName = 0;
};

struct Project {
  // Arrays. The vector's size is the count.
  std::vector<VertexData> Vertices;
  std::vector<ObjectData> Lines;
  std::vector<ObjectData> VisLines;
  std::vector<ObjectData> Polygons;
  std::vector<TextureData> Textures;
  std::vector<GLTextureData> GLTextureNames;
  std::vector<CollVol> CollisionVolumes;
  std::vector<PlaneData> Planes;  // derived: rebuilt only by BuildPlanes

  int VertexCount() const { return static_cast<int>(Vertices.size()); }
  int LineCount() const { return static_cast<int>(Lines.size()); }
  int VisLineCount() const { return static_cast<int>(VisLines.size()); }
  int PolygonCount() const { return static_cast<int>(Polygons.size()); }
  int TextureCount() const { return static_cast<int>(Textures.size()); }
  int CollisionVolumeCount() const { return static_cast<int>(CollisionVolumes.size()); }
  int PlaneCount() const { return static_cast<int>(Planes.size()); }

  // Moved on once by every change of the project's data, from whichever
  // window: vertices, lines, visualization lines, polygons and their texture
  // coordinates, textures and their properties, collision volumes, and every
  // load, import and reset. Selection marks, the view and the picks' working
  // state are no change. An undo copy fits only while it stays where the
  // copy's own operation left it (UndoStamp).
  uint64_t Revision = 0;
  void Changed() { ++Revision; }

  // One change record per kind of object, moved on (with Revision) when
  // objects of that kind came or went or took other numbers, and only then:
  // a list of them is built again, with what its window chose renumbered
  // (choices.h). Objects that change in place leave it.
  std::array<uint64_t, ObjectKindCount> KindRevisions{};
  uint64_t KindRevision(ObjectKind kind) const { return KindRevisions[static_cast<size_t>(kind)]; }
  void KindChanged(ObjectKind kind) {
    ++KindRevisions[static_cast<size_t>(kind)];
    Changed();
  }

  // Every window's choice of objects, by ChoiceId (AddChoice); the model
  // keeps them in step with the objects.
  std::vector<Choice> Choices;
  Choice& Chosen(ChoiceId id) { return Choices.at(static_cast<size_t>(id)); }
  const Choice& Chosen(ChoiceId id) const { return Choices.at(static_cast<size_t>(id)); }

  // Project scalars.
  std::string ProjectFileName = "None";
  std::string ProjectName;
  std::string ProjectDescription = "None available";
  int DisplayClass = 3;
  bool HasGeometry = false;
  bool GeometryShown = false;
  bool ShowVerticesNow = false;
  int SelectedPolygon = NoSelection;
  int SelectedLine = NoSelection;
  int SelectedTexture = 0;
  std::string AppPath;  // program folder, with a trailing '/'
  std::string ProductName = "Kestrano";
  std::string ProductVersion = "v1.25";

  bool HasProjectFile() const { return ProjectFileName != "None"; }

  // View and project-option state.
  int Zoom = 70;
  int RotX = 0, RotY = 0, RotZ = 0;
  int PanX = 0, PanY = 0;
  std::string BackgroundColorName = "clwhite";
  std::string VertexColorName = "$00408000";
  std::string SelVertexColorName = "$004080FF";
  float BackgroundColorR = 1, BackgroundColorG = 1, BackgroundColorB = 1;
  float VertexColorR = 0, VertexColorG = 0.6f, VertexColorB = 0;
  float SelVertexColorR = 1, SelVertexColorG = 0, SelVertexColorB = 0;
  int VertexDisplaySize = 3;
  int AxisSize = 10;
  std::string TrackFolder;
  std::string AdditionalGPLParams;

  // Bounding box, written by UpdateBounds (and the centre by the centre dialog).
  float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0, MinZ = 0, MaxZ = 0;
  float CenterX = 0, CenterY = 0, CenterZ = 0;

  // Working state shared by the 3D view and the dialogs. A pick mode is -1
  // while active.
  int LinePickMode = 0, PolygonPickMode = 0, PolygonRepickMode = 0, LineRepickMode = 0,
      PivotPickMode = 0;
  int LineFirstVertex = 0, LineSecondVertex = 0, LinePickCount = 0;
  // The line and the polygon a re-pick rewrites, chosen when it begins, so
  // that what other windows select meanwhile cannot redirect it; choices,
  // they follow their object's renumbering and are empty once it went.
  Choice LineRepickTarget{ObjectKind::Line}, PolygonRepickTarget{ObjectKind::Polygon};
  float LineColorR = 0.5f, LineColorG = 0.5f, LineColorB = 0.5f;
  float PolygonColorR = 0.5f, PolygonColorG = 0.5f, PolygonColorB = 0.5f;
  std::vector<int32_t> PickList;
  int PickCount() const { return static_cast<int>(PickList.size()); }
  std::vector<TexCoordData> TexCoordWork;
  // The texture Assign Texture's box shows, which its applies give; the
  // library's own choice is SelectedTexture. Follows the removal of textures
  // as polygons do; NoSelection for none.
  int WorkTexture = NoSelection;
  int PivotVertex = NoSelection;
  float OffsetX = 0, OffsetY = 0, OffsetZ = 0;
  bool OffsetAccepted = false;
  std::string DXFImportFileName, TextFileName, DXFExportFileName;
  bool ProjectNameCancelled = false;
  bool OpenParamPending = false;

  bool AnyPickModeActive() const {
    return LinePickMode != 0 || PolygonPickMode != 0 || PolygonRepickMode != 0 ||
           LineRepickMode != 0 || PivotPickMode != 0;
  }
  void EndPickModes();
};

struct Bounds {
  float MinX = 0, MaxX = 0, MinY = 0, MaxY = 0, MinZ = 0, MaxZ = 0;
  float CenterX = 0, CenterY = 0, CenterZ = 0;
};
// The box of at least one vertex and its centre.
Bounds ComputeBounds(const std::vector<VertexData>& vertices);

// Recomputes the bounding box and its centre; with no vertices nothing changes.
void UpdateBounds(Project& p);

// Appends the plane through three vertices. When they give no plane (an index
// out of range, collinear or coincident corners, non-finite coordinates) it
// appends a zero plane instead, so Planes[i] still belongs to Polygons[i],
// and returns false.
bool AppendPlane(Project& p, int i0, int i1, int i2);

// Rebuilds Planes, one per polygon in order, and returns the indices of the
// polygons that gave no plane (a polygon with fewer than three corners is one).
std::vector<int> BuildPlanes(Project& p);

// The model's part of "Close Project" and "Clear All": empties every array but
// Planes and resets scalars, view state and project options. The caller logs,
// sets the view's caption, repaints and resets its menu items.
void ResetProject(Project& p);
// The view's colours, colour names and marker sizes at their first values;
// the colour floats are not derived from the names.
void ResetDisplaySettings(Project& p);
