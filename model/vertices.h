// Vertex operations shared by the vertex dialog, the main window's commands,
// the importers and the other editing dialogs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host.h"
#include "project.h"
#include "undostamp.h"

// A fixed-width field: Text cut to Width, or padded with Fill repeated once
// per missing character, after Text when Right is true, before it otherwise.
std::string PadString(std::string_view Text, std::string_view Fill, int Width, bool Right);

// One row of the vertex list: the index in 4 columns, ':', then X, Y and Z
// with 3 decimals, each right-aligned in (or cut to) 9 columns.
std::string VertexRowText(int Index, const VertexData& v);

// Coordinates as a hash key: exact float equality, so +0 and -0 meet and a
// NaN coordinate matches nothing.
struct VertexKey {
  uint32_t X, Y, Z;
  bool operator==(const VertexKey&) const = default;
};
struct VertexKeyHash {
  size_t operator()(const VertexKey& k) const;
};
// The index of the first vertex at exactly (X, Y, Z), or -1. A single scan;
// use VertexLookup for many look-ups.
int FindVertex(const Project& p, float X, float Y, float Z);

// FindVertex for many look-ups over a vertex array that only grows while the
// lookup lives (the importers append what they do not find). Vertices
// appended since the last call are taken in on the next one; if the array
// shrinks it is indexed afresh. Changing coordinates in place is not seen.
class VertexLookup {
 public:
  explicit VertexLookup(const std::vector<VertexData>& vertices) : vertices_(vertices) {}
  int FindVertex(float X, float Y, float Z);

 private:
  const std::vector<VertexData>& vertices_;
  size_t indexed_ = 0;
  std::unordered_map<VertexKey, int, VertexKeyHash> first_;
};

void ClearVertexSelection(Project& p);

// A pick in progress whose vertex went: it is given up before the pick goes
// on (GiveUpLostPick). Not NoSelection, which a pivot not picked holds.
inline constexpr int32_t LostVertex = -2;

// Every reference to a vertex follows a renumbering of the vertex array,
// which had newIndex.size() entries and has newCount now: vertex i became
// newIndex[i] (-1: removed). Lines, visualization lines and polygon corners
// take the new numbers, and so do the picks in progress (PickList, the first
// end of a line being picked, the rotation's pivot) and the choices of
// vertices; a pick whose own vertex was removed becomes LostVertex.
// References past the old end move with the end. Where the choices follow
// otherwise (a merge: a merged vertex went, for what a window chose), `chosen`
// says how.
void RenumberVertexRefs(Project& p, const std::vector<int32_t>& newIndex, int newCount,
                        const std::vector<int32_t>* chosen = nullptr);
// The vertex array was cut to its first `count` vertices: the picks and the
// choices of the others are lost.
void VerticesCutTo(Project& p, int count);

// Bit for bit, so that a coordinate put back as it was counts as no change
// (and -0 and 0 as different).
bool SameCoordinates(const VertexData& a, const VertexData& b);

// Appends a vertex, unmarked; always a change of the project.
bool AddVertex(Project& p, float X, float Y, float Z);

// Typed coordinates for the vertices of some rows; an empty box gives none.
using CoordinateValues = std::array<std::optional<float>, 3>;
// Writes the given coordinates into the vertices of the rows (rows that name
// no vertex are skipped), leaving a coordinate without a value as it is.
// Returns whether any vertex changed.
bool WriteCoordinates(Project& p, const std::vector<int>& rows, const CoordinateValues& values);

// Removes one vertex and leaves lines and polygons to the caller. When
// vertices remain the bounding box is recomputed and HasGeometry and
// GeometryShown are set; when none remain both are cleared and the box keeps
// its last values.
void DeleteVertex(Project& p, int Index);

// The vertex dialog's one-step undo: vertices, lines, polygons, and the
// collision volumes, which follow polygon deletions. A caller whose operation
// goes on after the copy was taken (the visualization lines made again around
// removal) seals the stamp once it is done.
struct VertexSnapshot {
  UndoStamp Stamp;
  std::vector<VertexData> Vertices;
  std::vector<ObjectData> Lines;
  std::vector<ObjectData> Polygons;
  std::vector<CollVol> CollisionVolumes;

  // Whether "Undo" may restore it.
  bool Fits(const Project& p) const { return Stamp.Fits(p); }
  void Clear() { *this = VertexSnapshot{}; }
};

VertexSnapshot TakeVertexSnapshot(const Project& p);

// Puts a fitting snapshot back (vertices and objects unmarked) and empties it;
// returns false and changes nothing when it does not fit.
bool RestoreVertexSnapshot(Project& p, VertexSnapshot& s);

// Removes the vertices of the given list rows (any order; repeats and rows
// outside the array are ignored) with every line, visualization line and
// polygon that uses one of them, in one pass. References to later vertices
// are renumbered, collision volumes follow the removed polygons, and the
// bounding box is recomputed when vertices remain. When anything is removed
// and Undo is given, it receives the model as it was. Returns the number of
// vertices removed.
int RemoveSelectedVertices(Project& p, const std::vector<int>& Rows, VertexSnapshot* Undo = nullptr);

// "Remove All Vertices": asks first; empties vertices, lines, visualization
// lines, polygons (and the volumes made of them) and textures. The caller
// releases the texture names of the view before, takes the snapshot after.
// Returns false when the user declined.
bool RemoveAllVertices(Project& p, Prompter& ask, LogSink& log);

// Merges vertices with exactly equal coordinates into the one with the lowest
// index, which takes over their references in lines, visualization lines and
// polygons. Returns the number of vertices removed.
int MergeDuplicateVertices(Project& p);

// Inserts after every vertex but the last the midpoint towards the next one.
// Lines and polygons are dropped first after a Yes. Returns false when it
// refused or the user declined.
bool InterpolateVertices(Project& p, Prompter& ask, LogSink& log);

// Appends the midpoint of the two marked vertices, marked in their place.
// Returns false when it refused.
bool AddMidpointVertex(Project& p, Prompter& ask, LogSink& log);
