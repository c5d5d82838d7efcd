/*
 * Turns a project into ASE text in two stages. Prepare runs a Checker over textures, polygons,
 * lines and collision volumes in the order they are written, rebuilding the planes first when
 * volumes exist, and refuses with the first problem found. Compose then writes the file through
 * AseText without checking again. BuildAseText keeps the text in memory, sized ahead by
 * ExpectedSize, while WriteASE hands AseText a piece writer. Compose indexes vertices, planes and
 * texture coordinates directly, so it may only run after Prepare succeeded on the same project.
 */
#include "asewriter.h"

#include <algorithm>
#include <vector>

#include "colortext.h"
#include "messagetext.h"
#include "numtext.h"
#include "paths.h"
#include "textfile.h"

namespace {

// Decimal places of every real written except plane values; TooLarge shows a refused value with
// the same count.
constexpr int AseDecimals = 5;
constexpr int PlaneDecimals = 3;

std::string Refusal(const std::string& what) { return "ASE-file not written: " + what + " !"; }

// The value is shown with the decimals it would have been written with.
std::string TooLarge(const std::string& item, double value) {
  return Refusal(item + " has the value " + FormatFixed(value, AseDecimals) +
                 ", which does not fit into the file (only numbers below 10,000,000 do)");
}

std::string Numbered(const char* kind, int index) { return std::string(kind) + " " + FormatInt(index); }

// True when the value cannot be written as fixed-point text without an exponent; the header puts
// this as not finite or 10,000,000 or more.
bool BadReal(double v) { return !FixedFitsWithoutExponent(v); }

// The checks, in the order the file is written, so the first problem in the
// file is the one reported.
class Checker {
 public:
  // Holds a reference, so the Planes read in Volumes are the ones BuildPlanes rebuilt just before;
  // refusal keeps the message of the first failed check.
  explicit Checker(const Project& p) : p_(p) {}
  std::string refusal;

  bool Textures() {
    if (p_.PolygonCount() == 0) return true;  // no materials are written then
    for (int t = 0; t < p_.TextureCount(); ++t) {
      // Only the name goes into the file, between quotes; the folders and
      // the extension may hold what they like.
      for (const char ch : FileNameOf(StripExtension(p_.Textures[t].Filename))) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c < 0x20 || c == 0x7F)
          return Fail(Numbered("the bitmap name of texture", t) +
                      " holds a double quote or a control character");
      }
    }
    return true;
  }

  bool Polygons() {
    for (int i = 0; i < p_.PolygonCount(); ++i) {
      const ObjectData& poly = p_.Polygons[i];
      const std::string name = Numbered("polygon", i);
      const int n = poly.CornerCount();
      for (int k = 0; k < n; ++k)
        if (!Vertex(name, poly.VertexIdx[k])) return false;
      if (poly.TextureIdx != NoTexture) {
        if (poly.TextureIdx < 0 || poly.TextureIdx >= p_.TextureCount())
          return Fail(name + " uses texture " + FormatInt(poly.TextureIdx) + ", which does not exist");
        if (static_cast<int>(poly.TexCoords.size()) < n)
          return Fail(name + " has " + FormatInt(static_cast<long long>(poly.TexCoords.size())) +
                      " texture coordinates for its " + FormatInt(n) + " corners");
      }
      // Coordinates are checked even on untextured polygons, because WritePolygon writes every
      // coordinate a corner has; any past the corner count are never written and not checked.
      for (int k = 0; k < n && k < static_cast<int>(poly.TexCoords.size()); ++k) {
        const TexCoordData& tc = poly.TexCoords[k];
        for (const float v : {tc.U, tc.V})
          if (BadReal(v)) return TooLarge("a texture coordinate of " + name, v);
      }
    }
    return true;
  }

  bool Lines() {
    for (int i = 0; i < p_.LineCount(); ++i) {
      const ObjectData& line = p_.Lines[i];
      const std::string name = Numbered("line", i);
      // Checked before indexing, as Vertex is then given VertexIdx[0] and VertexIdx[1].
      if (line.VertexIdx.size() < 2) return Fail(name + " does not have two vertices");
      if (!Vertex(name, line.VertexIdx[0]) || !Vertex(name, line.VertexIdx[1])) return false;
      for (const float v : {line.R, line.G, line.B})
        if (BadReal(v)) return TooLarge("the colour of " + name, v);
    }
    return true;
  }

  // Planes must have been rebuilt; degenerate lists the polygons without one.
  bool Volumes(const std::vector<int>& degenerate) {
    std::vector<char> noPlane(static_cast<size_t>(p_.PolygonCount()), 0);
    for (const int d : degenerate)
      if (d >= 0 && d < p_.PolygonCount()) noPlane[static_cast<size_t>(d)] = 1;
    for (int i = 0; i < p_.CollisionVolumeCount(); ++i) {
      const CollVol& vol = p_.CollisionVolumes[i];
      const std::string name = Numbered("collision volume", i);
      // WriteVolumes pairs each plane with the surface type at the same position, so the two sizes
      // must match.
      if (vol.PolygonIdx.size() != vol.Characteristic.size())
        return Fail(name + " has " + FormatInt(static_cast<long long>(vol.PolygonIdx.size())) +
                    " planes but " + FormatInt(static_cast<long long>(vol.Characteristic.size())) +
                    " surface types");
      for (const int poly : vol.PolygonIdx) {
        const std::string polyName = Numbered("polygon", poly);
        // The range tests come first because noPlane and Planes are both indexed by poly next;
        // Planes can hold fewer entries than the polygon list.
        if (poly < 0 || poly >= p_.PolygonCount() || poly >= p_.PlaneCount())
          return Fail(name + " uses " + polyName + ", which does not exist");
        if (noPlane[static_cast<size_t>(poly)])
          return Fail(name + " uses " + polyName + ", whose first three corners give no plane");
        const PlaneData& pl = p_.Planes[poly];
        // D is checked negated because that is the value WriteVolumes writes.
        for (const double v : {static_cast<double>(pl.A), static_cast<double>(pl.B),
                               static_cast<double>(pl.C), -static_cast<double>(pl.D)})
          if (BadReal(v)) return TooLarge("the plane of " + polyName + " in " + name, v);
      }
    }
    return true;
  }

 private:
  bool Fail(const std::string& what) {
    refusal = Refusal(what);
    return false;
  }
  bool TooLarge(const std::string& item, double v) {
    refusal = ::TooLarge(item, v);
    return false;
  }
  // Checks one vertex that a polygon or line uses: the index first, then each coordinate that will
  // be written; user names that object in the message.
  bool Vertex(const std::string& user, int index) {
    if (index < 0 || index >= p_.VertexCount())
      return Fail(user + " uses vertex " + FormatInt(index) + ", which does not exist");
    const VertexData& v = p_.Vertices[index];
    for (const float c : {v.X, v.Y, v.Z})
      if (BadReal(c)) return TooLarge(Numbered("vertex", index) + " (used by " + user + ")", c);
    return true;
  }

  const Project& p_;
};

// A statement's values are appended one by one, each after one blank, and
// End closes the line; Spill after each object.
class AseText : public PiecewiseText {
 public:
  using PiecewiseText::PiecewiseText;

  void Line(std::string_view s) {
    text += s;
    End();
  }
  void Separator() { Line(" "); }
  void End() { text += "\r\n"; }
  // Each value is preceded by one blank, so a statement is its keyword, then Real and Int calls,
  // then End.
  void Real(double v, int decimals = AseDecimals) {
    text += ' ';
    AppendFixed(text, v, decimals);
  }
  void Int(long long v) {
    text += ' ';
    AppendInt(text, v);
  }

  void Vertex(int k, const VertexData& v) {
    text += "*MESH_VERTEX";
    Int(k);
    Real(v.X);
    Real(v.Y);
    Real(v.Z);
    End();
  }
};

// Enough room for typical values, so the buffer grows seldom.
size_t ExpectedSize(const Project& p) {
  // Per-object byte estimates; a 4-corner polygon adds 140 + 4 × 95 + 2 × 105 = 730. This is only
  // a starting capacity, and the text grows past it when needed.
  constexpr size_t PolygonLines = 140, CornerLines = 95, FaceLines = 105, LineObject = 160;
  size_t size = 4096 + p.TextureCount() * 100 + p.LineCount() * LineObject;
  for (const ObjectData& poly : p.Polygons) {
    const size_t n = static_cast<size_t>(std::max(poly.CornerCount(), 0));
    size += PolygonLines + n * CornerLines + (n > 2 ? n - 2 : 0) * FaceLines;
  }
  for (const CollVol& vol : p.CollisionVolumes) size += 30 + vol.PolygonIdx.size() * 50;
  return size;
}

void WriteMaterials(const Project& p, AseText& out) {
  for (int t = 0; t < p.TextureCount(); ++t) {
    const TextureData& tex = p.Textures[t];
    out.Line("*MATERIAL " + FormatInt(t));
    // The colour is resolved to packed RGB and written as three fractions, the byte at bits 16-23
    // first; 0xFF8000 gives 1.00000 0.50196 0.00000.
    const auto rgb = static_cast<uint32_t>(ResolveColor(tex.BackColor));
    out.text += "*MATERIAL_DIFFUSE";
    for (const int shift : {16, 8, 0}) out.Real(((rgb >> shift) & 0xFF) / 255.0);
    out.End();
    // The same name Checker.Textures checked, so it cannot end the quotes early.
    out.Line("*BITMAP \"" + FileNameOf(StripExtension(tex.Filename)) + "\"");
  }
  out.Separator();
}

void WritePolygon(const Project& p, const ObjectData& poly, AseText& out) {
  const int n = poly.CornerCount();
  out.Line("*GEOMOBJECT");
  for (int k = 0; k < n; ++k) out.Vertex(k, p.Vertices[poly.VertexIdx[k]]);
  out.Separator();
  out.text += "*DISPLAY_CLASS";
  out.Int(p.DisplayClass);
  out.End();
  out.Separator();
  // A fan around corner 0, each triangle in reverse corner order.
  for (int k = 0; k + 2 < n; ++k) {
    // For n = 5 this gives faces A: 2 B: 1 C: 0, A: 3 B: 2 C: 0 and A: 4 B: 3 C: 0, n - 2 in all.
    // Fewer than three corners give no face. The numbers are corner positions within this object,
    // not project vertex indices.
    out.text += "*MESH_FACE";
    out.Int(k);
    out.text += " A:";
    out.Int(k + 2);
    out.text += " B:";
    out.Int(k + 1);
    out.Line(" C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1");
  }
  out.Separator();
  for (int k = 0; k < n; ++k) {
    // An untextured polygon may carry no coordinates; they mean nothing there.
    const TexCoordData tc = k < static_cast<int>(poly.TexCoords.size()) ? poly.TexCoords[k] : TexCoordData{};
    out.text += "*MESH_TVERT";
    out.Int(k);
    out.Real(tc.U);
    out.Real(tc.V);
    out.Line(" 0.0000");
  }
  out.Separator();
  // Texture faces use the same corner order as the mesh faces above, so face k and texture face k
  // cover the same triangle.
  for (int k = 0; k + 2 < n; ++k) {
    out.text += "*MESH_TFACE";
    out.Int(k);
    out.Int(k + 2);
    out.Int(k + 1);
    out.Line(" 0");
  }
  out.Separator();
  out.text += "*MATERIAL_REF";
  out.Int(poly.TextureIdx);
  out.End();
  out.Separator();
  out.Separator();
}

void WriteLine(const Project& p, const ObjectData& line, AseText& out) {
  // Only p.Lines are written here; VisLines are not.
  out.Line("*LINEOBJECT");
  out.Vertex(0, p.Vertices[line.VertexIdx[0]]);
  out.Vertex(1, p.Vertices[line.VertexIdx[1]]);
  out.text += "*LINECOLOR";
  out.Real(line.R);
  out.Real(line.G);
  out.Real(line.B);
  out.End();
  out.Separator();
  out.Separator();
}

void WriteVolumes(const Project& p, AseText& out) {
  out.text += "*COLLISION_VOLUMES";
  out.Int(p.CollisionVolumeCount());
  out.End();
  out.Separator();
  for (const CollVol& vol : p.CollisionVolumes) {
    out.text += "*COLLISION_PLANES";
    out.Int(vol.NumPlanes());
    out.End();
    for (int j = 0; j < vol.NumPlanes(); ++j) {
      // Indexed by polygon number, which Checker.Volumes has checked against the rebuilt Planes.
      const PlaneData& pl = p.Planes[vol.PolygonIdx[j]];
      out.text += "*COLLISION_PLANE";
      out.Int(vol.Characteristic[j]);
      out.Real(pl.A, PlaneDecimals);
      out.Real(pl.B, PlaneDecimals);
      out.Real(pl.C, PlaneDecimals);
      out.Real(-static_cast<double>(pl.D), PlaneDecimals);
      out.End();
    }
    out.Separator();
  }
}

// The checks, in the order the file is written, and the planes the
// collision volumes need.
bool Prepare(Project& p, std::string& refusal) {
  // The || chain stops at the first failing check. BuildPlanes runs, and changes p, only when
  // collision volumes exist, and its result lists the polygons that have no plane.
  Checker check(p);
  if (!check.Textures() || !check.Polygons() || !check.Lines() ||
      (p.CollisionVolumeCount() > 0 && !check.Volumes(BuildPlanes(p)))) {
    refusal = check.refusal;
    return false;
  }
  return true;
}

void Compose(const Project& p, AseText& out) {
  out.Line("*COMMENT \">>>> - Exported by " + p.ProductName + " - <<<<\"");
  out.Line("*COMMENT \"Caution: Crippled ASE file - Do not use with 3DSMAX !\"");
  out.Separator();
  if (p.PolygonCount() > 0) WriteMaterials(p, out);
  for (const ObjectData& poly : p.Polygons) {
    WritePolygon(p, poly, out);
    out.Spill();
  }
  for (const ObjectData& line : p.Lines) {
    WriteLine(p, line, out);
    out.Spill();
  }
  if (p.CollisionVolumeCount() > 0) WriteVolumes(p, out);
  out.Finish();
}

}  // namespace

bool BuildAseText(Project& p, std::string& text, std::string& refusal) {
  if (!Prepare(p, refusal)) return false;
  AseText out(nullptr, ExpectedSize(p));
  Compose(p, out);
  text = std::move(out.text);
  return true;
}

bool WriteASE(Project& p, const std::string& FileName, std::string& refusal, LogSink* log) {
  if (!Prepare(p, refusal)) return false;
  std::string error;
  // The checks run before the file is touched, so a refusal leaves any earlier file as it was.
  const bool written = WriteFileAtomicInPieces(
      FileName,
      [&p](const PieceWriter& write) {
        AseText out(&write, 0);
        Compose(p, out);
      },
      error);
  if (!written) {
    // The write error follows the same prefix Refusal uses, but without its closing " !".
    refusal = "ASE-file not written: " + error;
    return false;
  }
  if (log) log->AddLog("ASE-file " + ShownPath(FileName) + " saved !");
  return true;
}
