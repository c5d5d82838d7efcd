/*
 * Reads and writes the two geometry text files. Each writer builds the whole text in a Build
 * function, which first checks the geometry, and passes it to WriteText for one atomic write. Each
 * reader loads the file through LoadWithHeader and parses every line into local lists, with
 * LineErrors keeping the first refusal. The vertices then go through PlaceVertices for the offset
 * and the range check, and only after all of this succeeds is the project changed, ending with
 * FinishImport. The vertex text writer puts one empty line before each block, and the reader
 * counts those lines, so the two must change together.
 */
#include "textformats.h"

#include <cmath>
#include <string_view>
#include <vector>

#include "geometrycheck.h"
#include "messagetext.h"
#include "numtext.h"
#include "randomcolor.h"
#include "textfile.h"

namespace {

const char* const VertexTextHeader[] = {
    "============ Vertex Definition for 3DO ==============",
    "    Following the Keyword \"VertexXYZ\" are blocks",
    "  of Data X,Y,Z, each block preceeded by a blank line",
    "=====================================================",
};
constexpr const char* VertexKeyword = "VertexXYZ";
constexpr const char* ThreeDOHeader = "# 3DO Export";
// The word every polygon line carries between its count and its corners;
// readers skip it.
constexpr const char* PolygonPlaceholder = "-80808080";
constexpr const char* PolygonListEnd = "v -1";

// Casts a size to long long so FormatInt can print line numbers and counts.
std::string Count(size_t n) { return FormatInt(static_cast<long long>(n)); }

// On a failed write the message starts with the file kind, as in "Vertex text file not written: "
// followed by the reason WriteFileAtomic gave. On success `error` is left untouched.
bool WriteText(const std::string& FileName, const std::string& text, const char* kind, std::string& error) {
  std::string why;
  if (WriteFileAtomic(FileName, text, why)) return true;
  error = std::string(kind) + " not written: " + why;
  return false;
}

// The words of a line, split at runs of blanks, into a list kept from line
// to line (no allocation once it is large enough).
void SplitWords(std::string_view s, std::vector<std::string_view>& words) {
  // Only the space character separates words, so tabs stay inside a word. Leading, trailing and
  // repeated blanks give no empty words: "  1  2 " gives two. The views point into `s`, which must
  // outlive their use.
  words.clear();
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && s[i] == ' ') ++i;
    const size_t start = i;
    while (i < s.size() && s[i] != ' ') ++i;
    if (i > start) words.push_back(s.substr(start, i - start));
  }
}

// Refusals name the file and the line, counted from 1.
class LineErrors {
 public:
  LineErrors(const char* kind, const std::string& FileName) : kind_(kind), file_(FileName) {}
  bool Fail(size_t line, const std::string& what) {
    message = std::string(kind_) + " " + ShownPath(file_) + ", line " + Count(line + 1) + ": " + what;
    return false;
  }
  bool Float(size_t line, std::string_view text, float& v) {
    std::string why;
    // ParseFloat's reason for rejecting the text becomes the message; on success the message is
    // left as it was.
    return ParseFloat(text, v, &why) || Fail(line, why);
  }
  // Holds only the latest refusal, because each Fail overwrites it.
  std::string message;

 private:
  const char* kind_;
  // Held by reference, so the file name string passed in must outlive this object.
  const std::string& file_;
};

// One vertex as read, before any offset. The line index lets PlaceVertices name the line when the
// offset pushes a coordinate out of range.
struct ParsedVertex {
  float X, Y, Z;
  size_t line;  // where it begins, for refusals
};

// Loads the file and checks its first line; false after telling the user why.
bool LoadWithHeader(const std::string& FileName, const FileKind& kind, const char* header, const char* notValid,
                    ImportHost& host, std::string& bytes) {
  std::string error;
  if (!ReadFileBytes(FileName, kind, bytes, error)) {
    host.Error(error);
    return false;
  }
  // The first line ends at the first CR or LF. With neither, the whole file is compared, and an
  // empty file gives an empty line that equals no header.
  const std::string_view first = std::string_view(bytes).substr(0, bytes.find_first_of("\r\n"));
  // The match is exact, so leading or trailing blanks on the header line make the file invalid.
  if (first != header) {
    host.Message(notValid);
    return false;
  }
  return true;
}

// The parsed vertices in the model's form, moved by the offset asked for when
// adding to existing geometry (a first load into an empty model has none).
// Refused, with the message in `errors`, when a coordinate leaves the float
// range.
ImportOutcome PlaceVertices(const Project& p, const std::vector<ParsedVertex>& parsed, ImportHost& host,
                            LineErrors& errors, std::vector<VertexData>& out) {
  float ox = 0, oy = 0, oz = 0;
  // The offset is asked for only when geometry is already present. Cancelling there returns
  // Cancelled before anything is built.
  if (p.HasGeometry && !host.AskOffset(ox, oy, oz)) return ImportOutcome::Cancelled;
  out.reserve(parsed.size());
  for (const ParsedVertex& v : parsed) {
    // The sum is a float, so a large offset can overflow: 3e38 plus 1e38 is no longer finite, and
    // the whole import is refused.
    VertexData d{v.X + ox, v.Y + oy, v.Z + oz};
    if (!std::isfinite(d.X) || !std::isfinite(d.Y) || !std::isfinite(d.Z)) {
      errors.Fail(v.line, "with the offset a coordinate of this vertex is out of range");
      host.Error(errors.message);
      return ImportOutcome::Refused;
    }
    out.push_back(d);
  }
  return ImportOutcome::Done;
}

// Called only after the project's lists hold the new data, so UpdateBounds covers the old and new
// vertices together.
void FinishImport(Project& p) {
  p.HasGeometry = true;
  // What an import adds comes after what was there: no number changes.
  ObjectsAdded(p, ObjectKind::Vertex);
  ObjectsAdded(p, ObjectKind::Polygon);
  UpdateBounds(p);
}

}  // namespace

// ---- Vertex text file ----

bool BuildVertexText(const Project& p, std::string& text, std::string& refusal) {
  // The empty options check the vertices only, since this format carries no polygons.
  if (!CheckGeometryToWrite(p, {}, refusal)) return false;
  // The header holds no empty line. This matters because the reader counts every empty line as one
  // vertex block.
  std::vector<std::string> lines(std::begin(VertexTextHeader), std::end(VertexTextHeader));
  lines.push_back(VertexKeyword);
  lines.reserve(lines.size() + 4 * p.Vertices.size());
  for (const VertexData& v : p.Vertices) {
    // The empty line before each X, Y, Z block. With four lines per vertex, the reader finds block
    // k at a fixed distance from the keyword.
    lines.emplace_back();
    lines.push_back(FormatGeneral(v.X));
    lines.push_back(FormatGeneral(v.Y));
    lines.push_back(FormatGeneral(v.Z));
  }
  text = JoinCrLf(lines);
  return true;
}

bool WriteVertexTextFile(const Project& p, const std::string& FileName, LogSink& log, std::string& error) {
  std::string text;
  // Nothing is logged unless both the build and the write succeed.
  if (!BuildVertexText(p, text, error) || !WriteText(FileName, text, "Vertex text file", error)) return false;
  log.AddLog(FormatInt(p.VertexCount()) + " Vertices saved to file " + ShownPath(FileName));
  return true;
}

ImportOutcome ReadVertexTextFile(Project& p, const std::string& FileName, ImportHost& host) {
  std::string bytes;
  if (!LoadWithHeader(FileName, VertexTextKind, VertexTextHeader[0], "Not a valid Vertex Text file !", host, bytes))
    return ImportOutcome::Refused;
  LineErrors errors("Vertex text file", FileName);
  auto refuse = [&] {
    host.Error(errors.message);
    return ImportOutcome::Refused;
  };

  // The file has no count: every empty line stands before one vertex block.
  size_t n = 0;
  LineCursor lines(bytes);
  const size_t lineCount = lines.Count();
  size_t keyword = lineCount;
  std::string_view line;
  while (lines.Next(line)) {
    // Every empty line counts, wherever it stands. A stray one before the keyword or after the
    // last block raises n, and the block loop then refuses when the file runs out.
    if (line.empty()) ++n;
    if (line != VertexKeyword) continue;
    // Index() is already past the line just read, so one less is the keyword's own index.
    const size_t at = lines.Index() - 1;
    // Fail returns false, the comma operator discards it, and refuse() shows the message and
    // returns Refused.
    if (keyword != lineCount) return errors.Fail(at, "a second \"VertexXYZ\" line"), refuse();
    keyword = at;
  }
  // The refusal is reported against the last line of the file.
  if (keyword == lineCount)
    return errors.Fail(lineCount - 1, "the file ends without a \"VertexXYZ\" line"), refuse();
  if (n == 0) return errors.Fail(keyword, "no vertex follows (no empty line before a block)"), refuse();

  // Block k: the line before it (empty, by position) and X, Y, Z.
  std::vector<ParsedVertex> parsed;
  parsed.reserve(n);
  LineCursor blocks(bytes);
  blocks.Skip(keyword + 1);
  for (size_t k = 0; k < n; ++k) {
    const size_t x = keyword + 2 + 4 * k;
    if (x + 2 >= lineCount)
      return errors.Fail(lineCount, "the file ends before vertex " + Count(k + 1) + " of " + Count(n) +
                                        " (one per empty line)"),
             refuse();
    // Passes the line before the block without looking at it; only its position counts here.
    blocks.Skip(1);
    ParsedVertex v{0, 0, 0, x};
    float* const axes[] = {&v.X, &v.Y, &v.Z};
    for (size_t axis = 0; axis < 3; ++axis) {
      blocks.Next(line);
      if (!errors.Float(x + axis, line, *axes[axis])) return refuse();
    }
    parsed.push_back(v);
  }

  // Taken before any change, so the log says "added" exactly when the model held geometry at the
  // start.
  const bool adding = p.HasGeometry;
  std::vector<VertexData> added;
  // Cancelled or Refused comes back with the project untouched.
  if (const ImportOutcome r = PlaceVertices(p, parsed, host, errors, added); r != ImportOutcome::Done) return r;

  p.Vertices.insert(p.Vertices.end(), added.begin(), added.end());
  host.AddLog(Count(n) + (adding ? " additional Vertices added from file " : " Vertices loaded from file ") +
              ShownPath(FileName));
  FinishImport(p);
  return ImportOutcome::Done;
}

// ---- 3DO text file ----

bool Build3DOText(const Project& p, std::string& text, std::string& refusal) {
  // The polygons option makes the check cover polygons too, since their corner indices are
  // written.
  if (!CheckGeometryToWrite(p, {.polygons = true}, refusal)) return false;
  std::vector<std::string> lines;
  // The three extra lines are the header, the vertex count and the closing "v -1".
  lines.reserve(3 + p.Vertices.size() + p.Polygons.size());
  lines.push_back(ThreeDOHeader);
  lines.push_back(FormatInt(p.VertexCount()));
  for (const VertexData& v : p.Vertices)
    lines.push_back("p " + FormatGeneral(v.X) + " " + FormatGeneral(v.Y) + " " + FormatGeneral(v.Z));
  for (const ObjectData& poly : p.Polygons) {
    const int n = poly.CornerCount();
    // Each polygon line holds "v", its corner count, the placeholder and then the zero-based
    // indices. Each index is followed by a space that SplitWords later drops.
    std::string line = "v " + FormatInt(n) + " " + PolygonPlaceholder + " ";
    for (int k = 0; k < n; ++k) line += FormatInt(poly.VertexIdx[k]) + " ";
    lines.push_back(std::move(line));
  }
  lines.push_back(PolygonListEnd);
  text = JoinCrLf(lines);
  return true;
}

bool Write3DOTextFile(const Project& p, const std::string& FileName, LogSink& log, std::string& error) {
  std::string text;
  if (!Build3DOText(p, text, error) || !WriteText(FileName, text, "3DOText file", error)) return false;
  log.AddLog("Data saved to 3DO Text file " + ShownPath(FileName));
  return true;
}

ImportOutcome Read3DOTextFile(Project& p, const std::string& FileName, ImportHost& host) {
  std::string bytes;
  if (!LoadWithHeader(FileName, ThreeDOTextKind, ThreeDOHeader, "Not a valid 3DOText file !", host, bytes))
    return ImportOutcome::Refused;
  LineErrors errors("3DOText file", FileName);
  auto refuse = [&] {
    host.Error(errors.message);
    return ImportOutcome::Refused;
  };

  LineCursor lines(bytes);
  lines.Skip(1);
  std::string_view line;
  if (!lines.Next(line)) return errors.Fail(1, "the vertex count is missing"), refuse();
  int count = 0;
  if (std::string why; !ParseInt(line, count, &why)) return errors.Fail(1, why), refuse();
  if (count < 0) return errors.Fail(1, "the vertex count can not be negative"), refuse();
  const size_t n = static_cast<size_t>(count);
  // A count larger than the remaining lines is refused before reserve, so a bad count cannot ask
  // for a huge allocation.
  if (n > lines.Left())
    return errors.Fail(1, "the vertex count " + Count(n) + " is larger than the file holds"), refuse();

  std::vector<std::string_view> words;
  std::vector<ParsedVertex> parsed;
  parsed.reserve(n);
  for (size_t k = 0; k < n; ++k) {
    const size_t at = 2 + k;
    lines.Next(line);
    words.clear();
    // A line that does not start with exactly "p " leaves the list empty and is refused below.
    if (line.starts_with("p ")) SplitWords(line.substr(2), words);
    if (words.size() != 3)
      return errors.Fail(at, "vertex " + Count(k + 1) + " of " + Count(n) + " should read \"p X Y Z\""),
             refuse();
    ParsedVertex v{0, 0, 0, at};
    if (!errors.Float(at, words[0], v.X) || !errors.Float(at, words[1], v.Y) ||
        !errors.Float(at, words[2], v.Z))
      return refuse();
    parsed.push_back(v);
  }

  // Polygon lines begin with "v" and run until "v -1" or the end of the file;
  // other lines between them are passed over.
  std::vector<ObjectData> polygons;
  while (lines.Next(line)) {
    const size_t at = lines.Index() - 1;
    if (line.empty() || line[0] != 'v') continue;
    // A third character '-' ends the list, as in "v -1", and every later line is left unread.
    if (line.size() >= 3 && line[2] == '-') break;
    SplitWords(line, words);
    int corners = 0;
    if (words.size() < 2) return errors.Fail(at, "the polygon line has no corner count"), refuse();
    if (std::string why; !ParseInt(words[1], corners, &why)) return errors.Fail(at, why), refuse();
    if (corners < 2) return errors.Fail(at, "a polygon needs at least two corners"), refuse();
    // Indices start at the fourth word, after "v", the count and the placeholder. The size < 3
    // test stops the unsigned subtraction from wrapping. Six words give three indices, enough for
    // a count of 3.
    if (words.size() < 3 || words.size() - 3 < static_cast<size_t>(corners))
      return errors.Fail(at, "the polygon line holds fewer corner indices than its count " + FormatInt(corners)),
             refuse();
    ObjectData poly;
    poly.TextureIdx = NoTexture;
    // One extra slot holds the closing copy of the first index, added after the loop.
    poly.VertexIdx.reserve(static_cast<size_t>(corners) + 1);
    for (int j = 0; j < corners; ++j) {
      int idx = 0;
      if (std::string why; !ParseInt(words[3 + j], idx, &why)) return errors.Fail(at, why), refuse();
      // Indices are checked against the file's own vertices only, before any shift.
      if (idx < 0 || static_cast<size_t>(idx) >= n)
        return errors.Fail(at, "corner index " + FormatInt(idx) + " names no vertex of the file (it has " +
                                   Count(n) + ")"),
               refuse();
      poly.VertexIdx.push_back(idx);
    }
    // The stored corner list is closed, with its last entry repeating the first: a triangle 0 1 2
    // is kept as 0 1 2 0.
    poly.VertexIdx.push_back(poly.VertexIdx[0]);
    polygons.push_back(std::move(poly));
  }

  const bool adding = p.HasGeometry;
  std::vector<VertexData> added;
  if (const ImportOutcome r = PlaceVertices(p, parsed, host, errors, added); r != ImportOutcome::Done) return r;

  // The vertex count before the new vertices are appended. File indices shift by it so they name
  // the appended vertices: with 10 vertices present, file index 2 becomes 12. It must be read
  // before the insert below.
  const int v0 = p.VertexCount();
  RandomColorSource colors;
  for (ObjectData& poly : polygons) {
    for (int32_t& idx : poly.VertexIdx) idx += v0;
    colors.Paint(poly);
  }
  p.Vertices.insert(p.Vertices.end(), added.begin(), added.end());
  p.Polygons.insert(p.Polygons.end(), std::make_move_iterator(polygons.begin()),
                    std::make_move_iterator(polygons.end()));
  host.AddLog(Count(n) + (adding ? " additional Vertices added from file " : " Vertices loaded from file ") +
              ShownPath(FileName));
  host.AddLog(Count(polygons.size()) +
              (adding ? " new Polygons added from file " : " Polygons loaded from file ") + ShownPath(FileName));
  p.GeometryShown = true;
  FinishImport(p);
  return ImportOutcome::Done;
}
