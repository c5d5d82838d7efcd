#include "dxfexport.h"

#include <cctype>
#include <charconv>

#include "dxftemplate.h"
#include "geometrycheck.h"
#include "messagetext.h"
#include "numtext.h"
#include "textfile.h"

namespace {

// The template's last lines close the ENTITIES section and the file.
constexpr size_t TemplateClosingLines = 4;
// Handles of the entities come after those the template uses.
constexpr unsigned FirstHandle = 375;
// POLYLINE flag: a 3D polyline, whose vertices keep their Z.
constexpr const char* Polyline3DFlag = "8";
// The header variable that readers take the next free handle from.
constexpr const char* HandSeedVariable = "$HANDSEED";

// Six upper-case hexadecimal digits with leading zeros.
std::string Hex6(unsigned value) {
  char buf[16];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, 16);
  std::string digits(buf, res.ptr);
  for (char& c : digits) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return digits.size() < 6 ? std::string(6 - digits.size(), '0') + digits : digits;
}

class DxfOut {
 public:
  explicit DxfOut(std::vector<std::string>& lines) : lines_(lines) {}

  // Starts an entity on layer "0" with the next handle; every entity has its own.
  void Entity(const char* type) {
    Group("0", type);
    Group("5", Hex6(counter_));
    Group("8", "0");
    ++counter_;
  }
  void Point(const char* x, const char* y, const char* z, const VertexData& v) {
    Group(x, FormatGeneral(v.X));
    Group(y, FormatGeneral(v.Y));
    Group(z, FormatGeneral(v.Z));
  }
  void Group(const char* code, std::string value) {
    lines_.emplace_back(code);
    lines_.push_back(std::move(value));
  }
  unsigned counter() const { return counter_; }

 private:
  std::vector<std::string>& lines_;
  unsigned counter_ = FirstHandle;
};

// The template's seed lies below every entity handle; readers that add
// entities must start past the last one written.
void SetHandSeed(std::vector<std::string>& lines, std::string nextHandle) {
  for (size_t i = 0; i + 3 < lines.size(); ++i) {
    if (lines[i] == "  9" && lines[i + 1] == HandSeedVariable) {
      lines[i + 3] = std::move(nextHandle);
      return;
    }
  }
}

}  // namespace

bool BuildDxfText(const Project& p, DxfExportMode Mode, std::string& text, std::string& refusal) {
  const bool lines = Mode != DxfExportMode::Vertices;
  const bool polygons = Mode == DxfExportMode::VerticesLinesPolygons;
  if (!CheckGeometryToWrite(p, {.lines = lines, .polygons = polygons}, refusal)) return false;

  const std::vector<std::string>& tpl = DxfTemplateLines();
  const size_t body = tpl.size() - TemplateClosingLines;
  std::vector<std::string> out(tpl.begin(), tpl.begin() + static_cast<std::ptrdiff_t>(body));
  DxfOut dxf(out);
  for (const VertexData& v : p.Vertices) {
    dxf.Entity("POINT");
    dxf.Point("10", "20", "30", v);
  }
  if (lines) {
    for (const ObjectData& l : p.Lines) {
      dxf.Entity("LINE");
      dxf.Point("10", "20", "30", p.Vertices[l.VertexIdx[0]]);
      dxf.Point("11", "21", "31", p.Vertices[l.VertexIdx[1]]);
    }
  }
  if (polygons) {
    for (const ObjectData& poly : p.Polygons) {
      dxf.Entity("POLYLINE");
      dxf.Group("66", "1");
      dxf.Group("10", "0.0");
      dxf.Group("20", "0.0");
      dxf.Group("30", "0.0");
      dxf.Group("70", Polyline3DFlag);
      // Every loop entry, the closing repeat too, so the outline closes.
      for (const int32_t idx : poly.VertexIdx) {
        dxf.Entity("VERTEX");
        dxf.Point("10", "20", "30", p.Vertices[idx]);
      }
      dxf.Entity("SEQEND");
    }
  }
  SetHandSeed(out, Hex6(dxf.counter()));
  out.insert(out.end(), tpl.begin() + static_cast<std::ptrdiff_t>(body), tpl.end());
  text = JoinCrLf(out);
  return true;
}

bool WriteDXFFile(const Project& p, DxfExportMode Mode, const std::string& FileName, LogSink& log,
                  std::string& error) {
  std::string text;
  if (!BuildDxfText(p, Mode, text, error)) return false;
  std::string why;
  if (!WriteFileAtomic(FileName, text, why)) {
    error = "DXF-File not written: " + why;
    return false;
  }
  const std::string vertices = FormatInt(p.VertexCount()) + " Vertices";
  const std::string lineCount = FormatInt(p.LineCount()) + " Lines";
  std::string saved;
  switch (Mode) {
    case DxfExportMode::Vertices: saved = vertices; break;
    case DxfExportMode::VerticesLines: saved = vertices + " & " + lineCount; break;
    case DxfExportMode::VerticesLinesPolygons:
      saved = vertices + " & " + lineCount + " & " + FormatInt(p.PolygonCount()) + " Polygons";
      break;
  }
  log.AddLog(saved + " saved to DXF-File " + ShownPath(FileName));
  return true;
}
