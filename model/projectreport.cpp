/*
 * Builds the project report as a list of text lines, one string per output line.
 * ProjectReportLines writes a banner, the description, file name and display class, and one padded
 * row per vertex. It then calls the texture, polygon, line and collision helpers in that fixed
 * order, each appending to the same vector. ReportKind switches a few captions and extra spacer
 * lines between the printout and the on-screen form. Blocks are separated by Spacer lines.
 */
#include "projectreport.h"

#include <algorithm>

#include "displayclass.h"
#include "numtext.h"
#include "surfacetypes.h"
#include "vertices.h"

namespace {

const std::string Spacer = " ";

constexpr int NameWidth = 10;        // "Vertex 1234" loses its last digit here
constexpr int CoordinateWidth = 9;   // "-10000.000" loses its last digit here
constexpr int CoordinateDecimals = 3;
constexpr int ColorDecimals = 5;

std::string Int(long long v) { return FormatInt(v); }

// Fixed three-decimal text padded with spaces to CoordinateWidth, so that rows line up; for
// example 1.5 becomes "1.500" and is then padded to nine characters.
std::string Coordinate(float v) {
  return PadString(FormatFixed(v, CoordinateDecimals), " ", CoordinateWidth, false);
}

void TextureBlock(const Project& p, ReportKind kind, std::vector<std::string>& out) {
  out.push_back("Number Of Textures: " + Int(p.TextureCount()));
  if (p.Textures.empty()) return;
  out.push_back(Spacer);
  for (int i = 0; i < p.TextureCount(); ++i) {
    const TextureData& t = p.Textures[i];
    out.push_back("Texture " + Int(i) + ": " + t.Filename);
    // Any nonzero Transparent value prints Yes, but the mask file name is listed only when the
    // value is exactly 1.
    out.push_back(t.Transparent != 0 ? "Transparent: Yes" : "Transparent: No");
    if (t.Transparent == 1) out.push_back("Mask Filename: " + t.MaskFilename);
    static const char* const Repeats[] = {"No", "Horizontal", "Vertical", "Horizontal & Vertical"};
    // A RepeatValue outside 0..3 prints no repeat line at all, rather than reading past the end of
    // the table.
    if (t.RepeatValue >= 0 && t.RepeatValue <= 3)
      out.push_back(std::string("Repeat Texture: ") + Repeats[t.RepeatValue]);
    out.push_back(Spacer);
  }
  // Only the printout gets this extra blank line after the texture list.
  if (kind == ReportKind::Printout) out.push_back(Spacer);
}

std::string JoinedIndices(const std::vector<int32_t>& indices, size_t count) {
  std::string s;
  // Stops at whichever is smaller, count or the vector's size, so a short index list gives fewer
  // entries; a count of 0 gives an empty string.
  for (size_t k = 0; k < count && k < indices.size(); ++k) {
    if (k > 0) s += ',';
    s += Int(indices[k]);
  }
  return s;
}

void PolygonBlock(const Project& p, std::vector<std::string>& out) {
  out.push_back("Number Of Polygons: " + Int(p.PolygonCount()));
  if (p.Polygons.empty()) return;
  out.push_back(Spacer);
  for (int i = 0; i < p.PolygonCount(); ++i) {
    const ObjectData& poly = p.Polygons[i];
    out.push_back("Polygon " + Int(i) + ":");
    // The closing repeat of the first corner is left out.
    out.push_back("Referenced Vertices: " + JoinedIndices(poly.VertexIdx, poly.CornerCount()));
    // NoTexture marks an untextured polygon; any other index is printed as is, without a range
    // check.
    out.push_back(poly.TextureIdx == NoTexture ? std::string("Referenced Texture: None")
                                               : "Referenced Texture: " + Int(poly.TextureIdx));
    out.push_back(Spacer);
  }
  out.push_back(Spacer);
}

void LineBlock(const Project& p, ReportKind kind, std::vector<std::string>& out) {
  // An empty list returns at once, with the same caption in both kinds and no trailing spacer.
  if (p.Lines.empty()) {
    out.push_back("Number Of Lines: 0");
    return;
  }
  // The caption differs by kind: "Lines" on the printout and "Line(s)" on screen.
  out.push_back((kind == ReportKind::Printout ? "Number Of Lines: " : "Number Of Line(s): ") +
                Int(p.LineCount()));
  out.push_back(Spacer);
  for (int i = 0; i < p.LineCount(); ++i) {
    const ObjectData& line = p.Lines[i];
    out.push_back("Line " + Int(i) + ":");
    out.push_back("Referenced Vertices: " + JoinedIndices(line.VertexIdx, 2));
    out.push_back("Line Color (RGB): " + FormatFixed(line.R, ColorDecimals) + "," +
                  FormatFixed(line.G, ColorDecimals) + "," + FormatFixed(line.B, ColorDecimals));
    out.push_back(Spacer);
  }
  out.push_back(Spacer);
}

void CollisionBlock(const Project& p, ReportKind kind, std::vector<std::string>& out) {
  if (p.CollisionVolumes.empty()) {
    // The empty caption differs only in the case of "of", depending on the kind.
    out.push_back(kind == ReportKind::Printout ? "Number of Collision Volumes: 0"
                                               : "Number Of Collision Volumes: 0");
    return;
  }
  out.push_back("Collision Volumes: " + Int(p.CollisionVolumeCount()));
  for (int i = 0; i < p.CollisionVolumeCount(); ++i) {
    const CollVol& vol = p.CollisionVolumes[i];
    out.push_back(Spacer);
    out.push_back("Volume " + Int(i) + ":");
    // Pairs only as many planes as both vectors hold; with 3 polygon indices and 2
    // characteristics, 2 planes are listed.
    const size_t planes = std::min(vol.PolygonIdx.size(), vol.Characteristic.size());
    for (size_t j = 0; j < planes; ++j)
      out.push_back("Plane " + Int(static_cast<long long>(j)) +
                    ": Collision Charateristic = " + SurfaceTypeText(vol.Characteristic[j]) +
                    ", Referenced Polygon(Plane) = " + Int(vol.PolygonIdx[j]));
  }
}

}  // namespace

// One row per vertex. "Vertex <n>" is padded to NameWidth, followed by X, Y and Z, each formatted
// by Coordinate.
std::string ReportVertexRow(int Index, const VertexData& v) {
  return PadString("Vertex " + Int(Index), " ", NameWidth, true) + " X:" + Coordinate(v.X) +
         "  Y:" + Coordinate(v.Y) + "  Z:" + Coordinate(v.Z);
}

std::vector<std::string> ProjectReportLines(const Project& p, ReportKind kind) {
  const bool printout = kind == ReportKind::Printout;
  std::vector<std::string> out;
  // Only a capacity hint: about 40 fixed lines, one per vertex, and about five per texture,
  // polygon or line; producing more lines just lets the vector grow.
  out.reserve(40 + p.Vertices.size() + 5 * (p.Textures.size() + p.Polygons.size() + p.Lines.size()));
  // The printout opens with a blank line and uses its own banner text.
  if (printout) out.push_back(Spacer);
  out.push_back(printout ? "= = = = = Project Data Printout = = = = ="
                         : "= = = = = = = Project Data = = = = = = =");
  out.push_back(printout ? "= = = = =    by Kestrano       = = = = ="
                         : "= = = = =     by Kestrano     = = = = =");
  out.push_back(Spacer);
  out.push_back("Project Description:");
  out.push_back(p.ProjectDescription);
  out.push_back(Spacer);
  out.push_back("Project Filename:");
  out.push_back(p.ProjectFileName);
  out.insert(out.end(), {Spacer, Spacer});
  out.push_back("Object Visibility within GPL:");
  out.push_back(DisplayClassText(p.DisplayClass));
  out.insert(out.end(), {Spacer, Spacer});
  out.push_back("Number of Vertices: " + Int(p.VertexCount()));
  out.push_back(Spacer);
  out.push_back("Vertex Values:");
  out.push_back(Spacer);
  for (int i = 0; i < p.VertexCount(); ++i) out.push_back(ReportVertexRow(i, p.Vertices[i]));
  out.insert(out.end(), {Spacer, Spacer});
  TextureBlock(p, kind, out);
  out.push_back(Spacer);
  PolygonBlock(p, out);
  out.push_back(Spacer);
  LineBlock(p, kind, out);
  out.push_back(Spacer);
  CollisionBlock(p, kind, out);
  out.push_back(Spacer);
  return out;
}
