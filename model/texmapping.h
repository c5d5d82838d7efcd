// Texture coordinates of polygons: the mappings the assignment dialog offers,
// how it reads a polygon's mapping back, the changes of a mapping (rotate,
// face opposite, mirror), and the arithmetic of picks in the texture window.
#pragma once

#include <string>
#include <vector>

#include "project.h"

enum class MappingStyle { EntireTexture, TextureArea, RepeatTexture };

// The style box's items, in this order.
const std::vector<std::string>& MappingStyleNames();

// The four corners of a four-cornered polygon given the whole bitmap once,
// and given it X times across and Y times up.
std::vector<TexCoordData> EntireTextureMapping();
std::vector<TexCoordData> RepeatTextureMapping(int x, int y);

// The work mapping of an untextured polygon of this many corners: the whole
// bitmap on the first four, (1, 1) on every further corner.
std::vector<TexCoordData> DefaultMapping(int corners);
TexCoordData DefaultCorner(int k);

// Pads the work mapping with the default corners up to `corners` entries;
// the entries it has are kept.
void EnsureWorkMapping(std::vector<TexCoordData>& work, int corners);

// The work mapping read from a polygon: its own coordinates when it is
// textured (the default for corners it has none for), else the default.
std::vector<TexCoordData> WorkMappingOf(const ObjectData& polygon);

bool IsFourCornered(const ObjectData& polygon);

// The style, and the repeat counts, the dialog shows for a polygon:
// coordinates above 1 mean a repeat, counted from corner 2 and rounded half
// to even; a corner with neither coordinate 0 or 1 means a part of the
// bitmap; anything else is the entire bitmap. Untextured polygons show the
// entire bitmap, polygons without four corners always a texture area.
struct MappingFound {
  MappingStyle Style = MappingStyle::EntireTexture;
  int RepeatX = 1, RepeatY = 1;
};
MappingFound ClassifyMapping(const ObjectData& polygon);

// The repeat counts' range.
constexpr int MinRepeat = 1;
constexpr int MaxRepeat = 999;

// Rows of the coordinate list: "Vertex 12: 0.500, 1.000", "Vertex 12: Not
// assigned", and the rows shown for several polygons and for corners still
// to be picked.
std::string CoordinateRowText(int vertex, const TexCoordData& uv);
std::string NotAssignedRowText(int vertex);
inline constexpr const char* MultipleRowText = "Multiple";
inline constexpr const char* PlaceholderRowText = "Vertex";
// A corner's row after its vertex took another number: "Vertex 12: 0.500,
// 1.000" for vertex 7 reads "Vertex 7: 0.500, 1.000"; a row that names no
// vertex ("Multiple", "Vertex") stays as it is.
std::string RowOfVertex(const std::string& row, int vertex);
// One row per corner of the polygon: its own coordinates when textured, else
// "Not assigned".
std::vector<std::string> PolygonCoordinateRows(const ObjectData& polygon);
// One row per corner of the polygon with the work mapping's coordinates.
std::vector<std::string> WorkCoordinateRows(const ObjectData& polygon,
                                            const std::vector<TexCoordData>& work);

// Gives the polygons of `rows` the texture and the work mapping (padded to
// their corners first). "Untextured", and a texture that is not in the
// library, leave them untextured with the mapping. Returns whether any
// polygon of the project is textured afterwards.
bool ApplyTexture(Project& p, const std::vector<int>& rows, int texture);

// A typed corner: corner k of polygon `polygon` gets the coordinates, the
// work mapping too. A polygon not given a mapping yet first takes the work
// mapping's coordinates for its other corners. Returns whether the polygon
// changed; nothing happens when it or its corner does not exist.
bool SetTexCoord(Project& p, int polygon, int k, const TexCoordData& uv);

// The repeat counts changed: the work mapping's first four corners and those
// of every four-cornered polygon of `rows` become the "Repeat Texture"
// mapping of x by y. Returns whether a polygon changed.
bool ApplyRepeatMapping(Project& p, const std::vector<int>& rows, int x, int y);

// Turns or flips the mapping of every textured polygon of `rows` (the
// functions below). Returns whether a polygon changed; `last` is the last
// polygon changed, or -1.
bool ChangeMappings(Project& p, const std::vector<int>& rows, void (*change)(ObjectData&), int& last);

// Every corner takes the coordinates of the next corner, the last those of
// the first.
void RotateTexCoords(ObjectData& polygon);
// Reverses the corner order, the coordinates staying in their places:
// (a, b, c, d, a) becomes (d, c, b, a, d).
void FaceOpposite(ObjectData& polygon);
// Exchanges corners 0 and 1, and 2 and 3 (horizontal), or 0 and 3, and 1
// and 2 (vertical). Polygons with fewer than four coordinates stay.
void MirrorTexCoordsHorizontal(ObjectData& polygon);
void MirrorTexCoordsVertical(ObjectData& polygon);

// The texture window measures its client area of w x h as 256 x 128 texture
// pixels, y counted from the bottom edge.
struct PickPixel {
  float X = 0, Y = 0;
};
PickPixel PickPixelAt(int x, int y, int w, int h);
// The coordinates a click stores: the pick pixel over 256 and 128.
TexCoordData PickedTexCoord(const PickPixel& pixel);
// The window's caption while the pointer is over it; with `counter` > 0 the
// "Pick all at once" progress stands in front.
std::string PickCaption(const PickPixel& pixel, int counter, int corners);

// The client width the texture window keeps: a whole multiple of its height.
int SnappedClientWidth(int width, int height);
