#include "asewriter.h"

#include <vector>

#include "colortext.h"
#include "numtext.h"
#include "paths.h"
#include "textfile.h"

namespace {

constexpr int AseDecimals = 5;
constexpr int PlaneDecimals = 3;

std::string Refusal(const std::string& what) { return "ASE-file not written: " + what + " !"; }

std::string TooLarge(const std::string& item, double value) {
  return Refusal(item + " has the value " + FormatFixed(value, AseDecimals) +
                 ", which does not fit into the file (only numbers below 10,000,000 do)");
}

std::string Numbered(const char* kind, int index) { return std::string(kind) + " " + FormatInt(index); }

bool BadReal(double v) { return !FixedFitsWithoutExponent(v); }

// The checks, in the order the file is written, so the first problem in the
// file is the one reported.
class Checker {
 public:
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
      if (vol.PolygonIdx.size() != vol.Characteristic.size())
        return Fail(name + " has " + FormatInt(static_cast<long long>(vol.PolygonIdx.size())) +
                    " planes but " + FormatInt(static_cast<long long>(vol.Characteristic.size())) +
                    " surface types");
      for (const int poly : vol.PolygonIdx) {
        const std::string polyName = Numbered("polygon", poly);
        if (poly < 0 || poly >= p_.PolygonCount() || poly >= p_.PlaneCount())
          return Fail(name + " uses " + polyName + ", which does not exist");
        if (noPlane[static_cast<size_t>(poly)])
          return Fail(name + " uses " + polyName + ", whose first three corners give no plane");
        const PlaneData& pl = p_.Planes[poly];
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

class AseText {
 public:
  std::string text;

  void Line(std::string_view s) {
    text += s;
    text += "\r\n";
  }
  void Separator() { Line(" "); }

  // Appends " " and the value to the line being built.
  static void Add(std::string& line, double v, int decimals = AseDecimals) {
    line += ' ';
    line += FormatFixed(v, decimals);
  }
  static void Add(std::string& line, long long v) {
    line += ' ';
    line += FormatInt(v);
  }

  void Vertex(int k, const VertexData& v) {
    std::string line = "*MESH_VERTEX";
    Add(line, static_cast<long long>(k));
    Add(line, v.X);
    Add(line, v.Y);
    Add(line, v.Z);
    Line(line);
  }
};

void WriteMaterials(const Project& p, AseText& out) {
  for (int t = 0; t < p.TextureCount(); ++t) {
    const TextureData& tex = p.Textures[t];
    out.Line("*MATERIAL " + FormatInt(t));
    const auto rgb = static_cast<uint32_t>(ResolveColor(tex.BackColor));
    std::string diffuse = "*MATERIAL_DIFFUSE";
    for (const int shift : {16, 8, 0}) AseText::Add(diffuse, ((rgb >> shift) & 0xFF) / 255.0);
    out.Line(diffuse);
    out.Line("*BITMAP \"" + FileNameOf(StripExtension(tex.Filename)) + "\"");
  }
  out.Separator();
}

void WritePolygon(const Project& p, const ObjectData& poly, AseText& out) {
  const int n = poly.CornerCount();
  out.Line("*GEOMOBJECT");
  for (int k = 0; k < n; ++k) out.Vertex(k, p.Vertices[poly.VertexIdx[k]]);
  out.Separator();
  out.Line("*DISPLAY_CLASS " + FormatInt(p.DisplayClass));
  out.Separator();
  // A fan around corner 0, each triangle in reverse corner order.
  for (int k = 0; k + 2 < n; ++k)
    out.Line("*MESH_FACE " + FormatInt(k) + " A: " + FormatInt(k + 2) + " B: " + FormatInt(k + 1) +
             " C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1");
  out.Separator();
  for (int k = 0; k < n; ++k) {
    // An untextured polygon may carry no coordinates; they mean nothing there.
    const TexCoordData tc = k < static_cast<int>(poly.TexCoords.size()) ? poly.TexCoords[k] : TexCoordData{};
    std::string line = "*MESH_TVERT";
    AseText::Add(line, static_cast<long long>(k));
    AseText::Add(line, tc.U);
    AseText::Add(line, tc.V);
    line += " 0.0000";
    out.Line(line);
  }
  out.Separator();
  for (int k = 0; k + 2 < n; ++k)
    out.Line("*MESH_TFACE " + FormatInt(k) + " " + FormatInt(k + 2) + " " + FormatInt(k + 1) + " 0");
  out.Separator();
  out.Line("*MATERIAL_REF " + FormatInt(poly.TextureIdx));
  out.Separator();
  out.Separator();
}

void WriteLine(const Project& p, const ObjectData& line, AseText& out) {
  out.Line("*LINEOBJECT");
  out.Vertex(0, p.Vertices[line.VertexIdx[0]]);
  out.Vertex(1, p.Vertices[line.VertexIdx[1]]);
  std::string color = "*LINECOLOR";
  AseText::Add(color, line.R);
  AseText::Add(color, line.G);
  AseText::Add(color, line.B);
  out.Line(color);
  out.Separator();
  out.Separator();
}

void WriteVolumes(const Project& p, AseText& out) {
  out.Line("*COLLISION_VOLUMES " + FormatInt(p.CollisionVolumeCount()));
  out.Separator();
  for (const CollVol& vol : p.CollisionVolumes) {
    out.Line("*COLLISION_PLANES " + FormatInt(vol.NumPlanes()));
    for (int j = 0; j < vol.NumPlanes(); ++j) {
      const PlaneData& pl = p.Planes[vol.PolygonIdx[j]];
      std::string line = "*COLLISION_PLANE " + FormatInt(vol.Characteristic[j]);
      AseText::Add(line, pl.A, PlaneDecimals);
      AseText::Add(line, pl.B, PlaneDecimals);
      AseText::Add(line, pl.C, PlaneDecimals);
      AseText::Add(line, -static_cast<double>(pl.D), PlaneDecimals);
      out.Line(line);
    }
    out.Separator();
  }
}

}  // namespace

bool BuildAseText(Project& p, std::string& text, std::string& refusal) {
  Checker check(p);
  if (!check.Textures() || !check.Polygons() || !check.Lines()) {
    refusal = check.refusal;
    return false;
  }
  if (p.CollisionVolumeCount() > 0 && !check.Volumes(BuildPlanes(p))) {
    refusal = check.refusal;
    return false;
  }

  AseText out;
  out.Line("*COMMENT \">>>> - Exported by " + p.ProductName + " - <<<<\"");
  out.Line("*COMMENT \"Caution: Crippled ASE file - Do not use with 3DSMAX !\"");
  out.Separator();
  if (p.PolygonCount() > 0) WriteMaterials(p, out);
  for (const ObjectData& poly : p.Polygons) WritePolygon(p, poly, out);
  for (const ObjectData& line : p.Lines) WriteLine(p, line, out);
  if (p.CollisionVolumeCount() > 0) WriteVolumes(p, out);
  text = std::move(out.text);
  return true;
}

bool WriteASE(Project& p, const std::string& FileName, std::string& refusal, LogSink* log) {
  std::string text;
  if (!BuildAseText(p, text, refusal)) return false;
  std::string error;
  if (!WriteFileAtomic(FileName, text, error)) {
    refusal = "ASE-file not written: " + error;
    return false;
  }
  if (log) log->AddLog("ASE-file " + FileName + " saved !");
  return true;
}
