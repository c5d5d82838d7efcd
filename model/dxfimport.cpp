/*
 * Reads ASCII DXF drawings: ScanDXFFile counts the POINT, VERTEX, LINE and 3DFACE entities, and
 * ReadDXFEntities imports the entities of one kind into the project. Both read the file, reject
 * the binary form by its first line, and walk the drawing with ReadEntities, where GroupReader
 * yields code and value pairs and EntityGroups gathers the coordinate groups of the entity being
 * read. The import applies an offset, asked for only when the project already has geometry, checks
 * every point before changing anything, then merges points onto existing vertices, skips repeated
 * lines and reports the appended objects with ObjectsAdded.
 */
#include "dxfimport.h"

#include <cmath>
#include <filesystem>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "messagetext.h"
#include "numtext.h"
#include "randomcolor.h"
#include "textfile.h"
#include "vertices.h"

namespace {

constexpr std::string_view BinaryDxfSentinel = "AutoCAD Binary DXF";
constexpr const char* BinaryRefusal = "Binary DXF format not supported...";
constexpr float LineGrey = 0.5f;

struct KindInfo {
  const char* name;
  int points;  // points an entity of the kind carries
  const char* missing;
  const char* loaded;
  const char* added;
};

// Indexed by the enum's value, so the rows must follow DxfEntityKind's order: Point, Vertex, Line,
// Face3D.
const KindInfo& Info(DxfEntityKind kind) {
  static const KindInfo infos[] = {
      {"POINT", 1, "Sorry, no 'POINT' objects in DXF file...", " valid Vertices loaded from file ",
       " additional valid Vertices added from file "},
      {"VERTEX", 1, "Sorry, no 'VERTEX' objects in DXF file...", " valid Vertices loaded from file ",
       " additional valid Vertices added from file "},
      {"LINE", 2, "Sorry, no 'LINE' objects in DXF file...", " valid Lines loaded from file ",
       " additional Lines added from file "},
      {"3DFACE", 4, "Sorry, no '3DFACE' objects in DXF file...", " valid Polygons loaded from file ",
       " additional Polygons added from file "},
  };
  return infos[static_cast<int>(kind)];
}

// Each kind once, in the order ReadEntities compares names.
constexpr DxfEntityKind AllKinds[] = {DxfEntityKind::Point, DxfEntityKind::Vertex, DxfEntityKind::Line,
                                      DxfEntityKind::Face3D};

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Lines are counted from 0 inside the reader and shown from 1.
std::string LineNumber(size_t line) { return FormatInt(static_cast<long long>(line + 1)); }

bool IsBinaryDxf(std::string_view text) {
  // Only the whole first line is compared, exactly; text without any line break is one line.
  const size_t end = text.find_first_of("\r\n");
  return text.substr(0, end) == BinaryDxfSentinel;
}

template <typename Counts>
auto& CountOf(Counts& c, DxfEntityKind kind) {
  switch (kind) {
    case DxfEntityKind::Point: return c.DxfPointCount;
    case DxfEntityKind::Vertex: return c.DxfVertexCount;
    case DxfEntityKind::Line: return c.DxfLineCount;
    // Face3D breaks out to the final return, so every path returns a reference.
    case DxfEntityKind::Face3D: break;
  }
  return c.Dxf3DFaceCount;
}

struct Group {
  int code = 0;
  std::string_view value;
  size_t line = 0;  // of the value, from 0
};

// The drawing's groups, one after the other.
class GroupReader {
 public:
  explicit GroupReader(std::string_view text) : text_(text) {}

  // False at the end of the drawing, or at a fault when failed() says so.
  bool Next(Group& g) {
    std::string_view codeLine;
    if (!NextLine(codeLine)) return false;
    // line_ counts lines read, so after NextLine the line just read has index line_ - 1.
    const size_t codeAt = line_ - 1;
    // A blank code line ends the drawing only when nothing but blanks follows it; otherwise it is
    // parsed as a code.
    if (Trim(codeLine).empty() && RestIsBlank()) return false;
    int code = 0;
    if (!ParseInt(codeLine, code))
      return Fail(codeAt, "a group code (an integer) was expected, the line reads " + Quote(codeLine));
    if (!NextLine(g.value))
      return Fail(codeAt, "the file ends after group code " + FormatInt(code) + " without its value");
    g.code = code;
    g.line = line_ - 1;
    // A 0 group reading EOF ends the drawing without being returned, and error stays empty, so
    // failed() is false.
    return !(code == 0 && Trim(g.value) == "EOF");
  }

  bool failed() const { return !error.empty(); }
  std::string error;  // "line N: ..."

 private:
  bool NextLine(std::string_view& line) {
    // At the end no line is produced and line_ is unchanged.
    if (pos_ >= text_.size()) return false;
    size_t end = pos_;
    while (end < text_.size() && text_[end] != '\r' && text_[end] != '\n') ++end;
    line = text_.substr(pos_, end - pos_);
    pos_ = end;
    // CR LF counts as one break, a lone CR or LF as one each: "a\r\n\nb" gives "a", "", "b". A
    // last line without a break is still returned.
    if (pos_ < text_.size()) pos_ += text_[pos_] == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n' ? 2 : 1;
    ++line_;
    return true;
  }
  // Blank lines and a DOS end-of-file mark may trail a drawing without "EOF".
  bool RestIsBlank() const {
    for (size_t i = pos_; i < text_.size(); ++i)
      if (!IsBlank(text_[i]) && text_[i] != '\r' && text_[i] != '\n' && text_[i] != '\x1a') return false;
    return true;
  }
  bool Fail(size_t line, const std::string& what) {
    error = "line " + LineNumber(line) + ": " + what;
    return false;
  }

  std::string_view text_;
  size_t pos_ = 0;
  size_t line_ = 0;  // lines read so far
};

struct Point3 {
  float X = 0, Y = 0, Z = 0;
};

struct Entity {
  size_t line = 0;  // of its name
  Point3 points[4];
};

// The coordinate groups of one entity being read: the first of each code.
class EntityGroups {
 public:
  void Start(size_t line) {
    line_ = line;
    // Code -1 marks a slot as not yet seen.
    for (auto& axis : seen_)
      for (auto& g : axis) g = Group{-1, {}, 0};
  }
  void Take(const Group& g) {
    // Codes 10..13 are X of points 0..3, 20..23 Y and 30..33 Z: code 21 gives axis 1, point 1.
    // Codes below 10, from 40 on, or ending in 4..9 are ignored.
    const int axis = g.code / 10 - 1, k = g.code % 10;
    if (g.code < 10 || axis > 2 || k > 3) return;
    // Only the first group of a code counts; later repeats are ignored.
    if (seen_[axis][k].code < 0) seen_[axis][k] = g;
  }
  // False with `error` when a point lacks X or Y or a value is no number.
  bool Finish(const KindInfo& info, Entity& e, std::string& error) {
    e.line = line_;
    for (int k = 0; k < info.points; ++k) {
      const bool absent = seen_[0][k].code < 0 && seen_[1][k].code < 0 && seen_[2][k].code < 0;
      // Only a fourth point with none of its three groups is filled, by copying the third, which
      // later makes a triangle.
      if (k == 3 && absent) {  // a three-cornered face
        e.points[3] = e.points[2];
        continue;
      }
      float* const out[] = {&e.points[k].X, &e.points[k].Y, &e.points[k].Z};
      for (int axis = 0; axis < 3; ++axis) {
        const Group& g = seen_[axis][k];
        if (g.code < 0) {
          // Each Entity is new, so a missing Z stays at Point3's 0.
          if (axis == 2) continue;  // a flat drawing leaves Z out
          error = "line " + LineNumber(line_) + ": the " + info.name + " entity has no " + (axis == 0 ? "X" : "Y") +
                  " value (group code " + FormatInt((axis + 1) * 10 + k) + ")";
          return false;
        }
        std::string why;
        if (!ParseFloat(g.value, *out[axis], &why)) {
          // A bad number is reported at the line of its value, not of the entity's name.
          error = "line " + LineNumber(g.line) + ": " + why;
          return false;
        }
      }
    }
    return true;
  }

 private:
  Group seen_[3][4];
  size_t line_ = 0;
};

// Walks the whole drawing, counting the entities of the four kinds into
// `counts` and collecting those of `wanted` into `entities` (each when given).
bool ReadEntities(std::string_view text, const DxfEntityKind* wanted, std::vector<Entity>* entities,
                  DxfEntityCounts* counts, std::string& error) {
  GroupReader reader(text);
  EntityGroups current;
  bool inWanted = false;
  // An entity's groups end where the next 0 group starts, so this runs at each 0 group and once
  // more after the loop.
  auto finish = [&]() {
    if (!inWanted) return true;
    inWanted = false;
    Entity e;
    if (!current.Finish(Info(*wanted), e, error)) return false;
    entities->push_back(e);
    return true;
  };
  Group g;
  while (reader.Next(g)) {
    if (g.code != 0) {
      // Groups outside a wanted entity, headers and other entity types included, are skipped.
      if (inWanted) current.Take(g);
      continue;
    }
    if (!finish()) return false;
    const std::string_view name = Trim(g.value);
    for (DxfEntityKind kind : AllKinds) {
      if (name != Info(kind).name) continue;
      // Sections are not tracked, so a matching name counts in whatever section it appears.
      if (counts) ++CountOf(*counts, kind);
      if (wanted && kind == *wanted) {
        inWanted = true;
        current.Start(g.line);
      }
    }
  }
  // A reader fault wins over the entity still being gathered.
  if (reader.failed()) {
    error = reader.error;
    return false;
  }
  return finish();
}

std::string FileError(const std::string& FileName, const std::string& what) {
  return "DXF file " + ShownPath(FileName) + ", " + what;
}

uint64_t LineKey(int32_t a, int32_t b) {
  if (a > b) std::swap(a, b);
  // The pair is ordered first, so (3, 7) and (7, 3) give one key.
  return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
}

}  // namespace

const char* DxfEntityName(DxfEntityKind kind) { return Info(kind).name; }

int32_t DxfEntityCounts::Of(DxfEntityKind kind) const { return CountOf(*this, kind); }

DxfScanOutcome ScanDXFFile(const std::string& FileName, DxfEntityCounts& counts, std::string& refusal) {
  // Counts start empty, so every refusal leaves them empty.
  counts = {};
  std::error_code ec;
  // The error_code overload keeps a failing check from throwing.
  if (!std::filesystem::exists(FileName, ec)) {
    refusal = "Unable to load file " + ShownPath(FileName);
    return DxfScanOutcome::NotRead;
  }
  std::string bytes;
  if (!ReadFileBytes(FileName, DxfKind, bytes, refusal)) return DxfScanOutcome::NotRead;
  if (IsBinaryDxf(bytes)) {
    refusal = BinaryRefusal;
    return DxfScanOutcome::NotRead;
  }
  DxfEntityCounts found;
  std::string error;
  if (!ReadEntities(bytes, nullptr, nullptr, &found, error)) {
    refusal = FileError(FileName, error);
    return DxfScanOutcome::Refused;
  }
  // A file that parses but holds none of the four kinds is still refused.
  if (!found.Any()) {
    refusal = "Unable to import from file '" + ShownPath(FileName) + "'\r No POINT, VERTEX, LINE or 3DFACE entities found !";
    return DxfScanOutcome::Refused;
  }
  counts = found;
  return DxfScanOutcome::Ready;
}

ImportOutcome ReadDXFEntities(Project& p, DxfEntityKind kind, const std::string& FileName, ImportHost& host) {
  const KindInfo& info = Info(kind);
  std::string bytes, error;
  if (!ReadFileBytes(FileName, DxfKind, bytes, error)) {
    host.Error(error);
    return ImportOutcome::Refused;
  }
  if (IsBinaryDxf(bytes)) {
    host.Message(BinaryRefusal);
    return ImportOutcome::Refused;
  }
  std::vector<Entity> entities;
  if (!ReadEntities(bytes, &kind, &entities, nullptr, error)) {
    host.Error(FileError(FileName, error));
    return ImportOutcome::Refused;
  }
  // Entities hold parsed floats, not views into the text, so the text can be emptied.
  bytes.clear();
  if (entities.empty()) {
    host.Message(info.missing);
    return ImportOutcome::Refused;
  }

  const bool adding = p.HasGeometry;
  float ox = 0, oy = 0, oz = 0;
  // Cancelling the offset leaves the project untouched.
  if (adding && !host.AskOffset(ox, oy, oz)) return ImportOutcome::Cancelled;
  for (Entity& e : entities) {
    for (int k = 0; k < info.points; ++k) {
      Point3& pt = e.points[k];
      pt = {pt.X + ox, pt.Y + oy, pt.Z + oz};
      // The sum can overflow a float, as 3e38 + 1e38 does; all points are checked before any
      // change, so a refusal leaves the project as it was.
      if (!std::isfinite(pt.X) || !std::isfinite(pt.Y) || !std::isfinite(pt.Z)) {
        host.Error(FileError(FileName, "line " + LineNumber(e.line) + ": with the offset a coordinate of this " +
                                           info.name + " entity is out of range"));
        return ImportOutcome::Refused;
      }
    }
  }

  // Nothing can fail from here on.
  VertexLookup lookup(p.Vertices);
  auto place = [&](const Point3& pt) {
    int i = lookup.FindVertex(pt.X, pt.Y, pt.Z);
    // When FindVertex finds no matching vertex it returns a negative number, so a new vertex is
    // appended and its index is used.
    if (i < 0) {
      p.Vertices.push_back(VertexData{pt.X, pt.Y, pt.Z});
      i = p.VertexCount() - 1;
    }
    return static_cast<int32_t>(i);
  };
  const size_t verticesBefore = p.Vertices.size();
  size_t added = 0;
  switch (kind) {
    case DxfEntityKind::Point:
    case DxfEntityKind::Vertex:
      for (const Entity& e : entities) place(e.points[0]);
      // Only new vertices count; an entity at an existing vertex's position adds nothing.
      added = p.Vertices.size() - verticesBefore;
      break;
    case DxfEntityKind::Line: {
      std::unordered_set<uint64_t> joined;
      // Existing lines with fewer than two indices are left out of the set.
      for (const ObjectData& l : p.Lines)
        if (l.VertexIdx.size() >= 2) joined.insert(LineKey(l.VertexIdx[0], l.VertexIdx[1]));
      for (const Entity& e : entities) {
        const int32_t start = place(e.points[0]);
        const int32_t end = place(e.points[1]);
        // Both ends are placed before the duplicate test, so a repeated or reversed line can still
        // add vertices while adding no line.
        if (!joined.insert(LineKey(start, end)).second) continue;
        ObjectData line;
        line.R = line.G = line.B = LineGrey;
        line.VertexIdx = {start, end};
        p.Lines.push_back(std::move(line));
        ++added;
      }
      break;
    }
    case DxfEntityKind::Face3D: {
      RandomColorSource colors;
      p.Polygons.reserve(p.Polygons.size() + entities.size());
      for (const Entity& e : entities) {
        const int32_t a = place(e.points[0]), b = place(e.points[1]), c = place(e.points[2]),
                      d = place(e.points[3]);
        ObjectData poly;
        colors.Paint(poly);
        // A triangle, or a face whose last two corners merged into one vertex, closes as {a, b, c,
        // a}; a quadrilateral as {a, b, c, d, a}.
        poly.VertexIdx = c == d ? std::vector<int32_t>{a, b, c, a} : std::vector<int32_t>{a, b, c, d, a};
        poly.TextureIdx = NoTexture;
        p.Polygons.push_back(std::move(poly));
      }
      // Faces are not deduplicated: each one becomes a polygon.
      added = entities.size();
      break;
    }
  }

  host.AddLog(FormatInt(static_cast<long long>(added)) + (adding ? info.added : info.loaded) + ShownPath(FileName));
  // HasGeometry becomes true once any vertex exists, so the next import asks for an offset.
  if (!p.Vertices.empty()) p.HasGeometry = true;
  // All three kinds are notified whenever anything grew, even when only one of them did.
  if (p.Vertices.size() != verticesBefore || added > 0) {
    // What an import adds comes after what was there: no number changes.
    for (ObjectKind k : {ObjectKind::Vertex, ObjectKind::Line, ObjectKind::Polygon}) ObjectsAdded(p, k);
  }
  UpdateBounds(p);
  return ImportOutcome::Done;
}
