/*
 * Saves the project as a line-based text file and reads such a file back, either replacing the
 * open project or adding to it. A save first checks everything the file cannot hold (Validate),
 * then copies bitmaps and writes ".mci" files into the project folder, and only then composes the
 * text through LinesOut, either into one string or in pieces to an atomic write. A read parses the
 * whole file into a FileContents that holds its own Project. It then checks every vertex and
 * texture index against the counts that will exist and lets the user relocate missing bitmaps.
 * Only after all that does it move the sections the file held into the open project.
 */
#include "projectfile.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string_view>

#include "colortext.h"
#include "messagetext.h"
#include "numtext.h"
#include "paths.h"
#include "textfile.h"
#include "textures.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* KeyDescription = "ProjectDescription";
constexpr const char* KeyVertices = "Vertices";
constexpr const char* KeyTextures = "Textures";
constexpr const char* KeyBackColors = "TextureBackColors";
constexpr const char* KeyVisLines = "VisLines";
constexpr const char* KeyLines = "Lines";
constexpr const char* KeyPolygons = "Polygons";
constexpr const char* KeyDisplayClass = "DisplayClass";
constexpr const char* KeyCollision = "Collision";
constexpr const char* KeyOptions = "Options";

// Options reads exactly this many lines, matching the 25 values Compose writes after the "Options"
// keyword.
constexpr int OptionLineCount = 25;
// The longest path the system takes (PATH_MAX).
constexpr size_t MaxPathLength = 4096;
// Lines of the smallest entry of a section, to bound a count by the lines left.
constexpr int VertexLines = 3, TextureLines = 4, LineLines = 5;
// A polygon entry has three colour lines, a count line, at least three vertex entries and a
// texture line.
constexpr int MinPolygonLines = 3 + 1 + 3 + 1;  // colour, count, three entries, texture
// A volume takes at least its plane-count line, and each plane takes a characteristic line and a
// polygon index line.
constexpr int MinVolumeLines = 1, PlaneLines = 2;
// A polygon's loop holds at least two corners and the closing repeat: the
// three entries every plane and face computation reads.
constexpr int MinPolygonEntries = 3;

// ---- Writing ----

bool HasLineBreak(const std::string& s) { return s.find_first_of("\r\n") != std::string::npos; }

// Every finite float reads back from its 3-decimal form (exponent form from
// 10,000,000 on); infinity and NaN have no form the reader takes.
bool CoordinateFits(float v) { return std::isfinite(v); }

bool ColorsFinite(const ObjectData& o) {
  return std::isfinite(o.R) && std::isfinite(o.G) && std::isfinite(o.B);
}

// e.g. Item("vertex", 12) gives "vertex 12".
std::string Item(const char* kind, size_t index) { return std::string(kind) + " " + FormatInt(static_cast<long long>(index)); }

bool CheckIndex(int32_t idx, int count, const std::string& item, const char* what, std::string& refusal) {
  if (idx >= 0 && idx < count) return true;
  refusal = item + ": " + what + " " + FormatInt(idx) + " does not exist";
  return false;
}

// Everything the file can not hold or could not read back, before anything is
// written; textureFiles are the bitmap paths the file will name.
bool Validate(const Project& p, const ProjectOptions&, const std::vector<std::string>& textureFiles,
              std::string& refusal) {
  // Each value takes exactly one line, so a line break would split it and shift every value that
  // follows.
  if (HasLineBreak(p.ProjectDescription)) {
    refusal = "the project description holds a line break";
    return false;
  }
  for (size_t i = 0; i < p.Vertices.size(); ++i) {
    const VertexData& v = p.Vertices[i];
    if (!CoordinateFits(v.X) || !CoordinateFits(v.Y) || !CoordinateFits(v.Z)) {
      refusal = Item("vertex", i) + ": a coordinate is not a number the file can hold";
      return false;
    }
  }
  for (size_t i = 0; i < p.Textures.size(); ++i) {
    // textureFiles is indexed in step with Textures, one path per texture.
    if (HasLineBreak(textureFiles[i]) || HasLineBreak(p.Textures[i].MaskFilename)) {
      refusal = Item("texture", i) + ": a bitmap path holds a line break";
      return false;
    }
  }
  const int vertices = p.VertexCount();
  for (size_t i = 0; i < p.Lines.size(); ++i) {
    const ObjectData& l = p.Lines[i];
    const std::string item = Item("line", i);
    // Compose writes only a line's first two entries, so both must exist.
    if (l.VertexIdx.size() < 2) {
      refusal = item + ": it has no two vertices";
      return false;
    }
    if (!ColorsFinite(l)) {
      refusal = item + ": a colour component is not a number";
      return false;
    }
    if (!CheckIndex(l.VertexIdx[0], vertices, item, "vertex", refusal) ||
        !CheckIndex(l.VertexIdx[1], vertices, item, "vertex", refusal))
      return false;
  }
  for (size_t i = 0; i < p.Polygons.size(); ++i) {
    const ObjectData& o = p.Polygons[i];
    const std::string item = Item("polygon", i);
    // The reader refuses a polygon with fewer than three entries, so such a polygon is not
    // written.
    if (o.NumVerts() < MinPolygonEntries) {
      refusal = item + ": it has fewer than two corners";
      return false;
    }
    if (!ColorsFinite(o)) {
      refusal = item + ": a colour component is not a number";
      return false;
    }
    for (int32_t idx : o.VertexIdx)
      if (!CheckIndex(idx, vertices, item, "vertex", refusal)) return false;
    // NoTexture marks an untextured polygon; any other value must name a texture.
    if (o.TextureIdx == NoTexture) continue;
    if (!CheckIndex(o.TextureIdx, p.TextureCount(), item, "texture", refusal)) return false;
    for (const TexCoordData& tc : o.TexCoords)
      if (!std::isfinite(tc.U) || !std::isfinite(tc.V)) {
        refusal = item + ": a texture coordinate is not a number";
        return false;
      }
  }
  for (size_t i = 0; i < p.CollisionVolumes.size(); ++i) {
    const CollVol& cv = p.CollisionVolumes[i];
    const std::string item = Item("collision volume", i);
    // Compose writes Characteristic[j] for every plane j, so the two lists must have the same
    // length.
    if (cv.Characteristic.size() != cv.PolygonIdx.size()) {
      refusal = item + ": its planes and surface types do not match";
      return false;
    }
    // The reader refuses a negative polygon index, so one is refused here before it is written.
    for (int32_t idx : cv.PolygonIdx)
      if (idx < 0) {
        refusal = item + ": polygon " + FormatInt(idx) + " does not exist";
        return false;
      }
  }
  // These options are also written one per line and follow the same line-break rule.
  for (const std::string* text : {&p.BackgroundColorName, &p.VertexColorName, &p.SelVertexColorName,
                                  &p.TrackFolder, &p.AdditionalGPLParams})
    if (HasLineBreak(*text)) {
      refusal = "a project option holds a line break";
      return false;
    }
  return true;
}

// One value per line; Spill after each entry.
class LinesOut : public PiecewiseText {
 public:
  using PiecewiseText::PiecewiseText;
  // Each writer appends its value and then a line end to the inherited text buffer.
  void Text(std::string_view s) {
    text += s;
    End();
  }
  void Int(long long v) {
    AppendInt(text, v);
    End();
  }
  void Bool(bool b) {
    text += b ? '1' : '0';
    End();
  }
  void Coordinate(float v) {
    // Coordinates are written with three decimals, so finer detail is lost on a save.
    AppendFixed(text, v, CoordinateDecimals);
    End();
  }
  // Colours and texture coordinates use the general form rather than fixed decimals.
  void General(float v) {
    AppendGeneral(text, v);
    End();
  }
  void Color(const ObjectData& o) {
    General(o.R);
    General(o.G);
    General(o.B);
  }

 private:
  static constexpr int CoordinateDecimals = 3;
  // Every value ends with CRLF.
  void End() { text += "\r\n"; }
};

// Enough room for typical values, so the buffer grows seldom.
size_t ExpectedSize(const Project& p) {
  // These are rough byte guesses per value line; they only size the buffer BuildProjectFileText
  // reserves.
  constexpr size_t CoordinateLines = 3 * 11, ColorLines = 3 * 19, IndexLine = 8, TexCoordLine = 19;
  size_t size = 4096 + p.Vertices.size() * CoordinateLines + p.Lines.size() * (ColorLines + 2 * IndexLine);
  for (const ObjectData& poly : p.Polygons)
    size += ColorLines + (poly.VertexIdx.size() + 2) * IndexLine + 2 * poly.TexCoords.size() * TexCoordLine;
  return size;
}

void Compose(const Project& p, const ProjectOptions& o, const std::vector<std::string>& textureFiles,
             LinesOut& out) {
  // Each keyword line is followed directly by its values, and the parser finds sections only by
  // those keyword lines.
  out.Text(KeyDescription);
  out.Text(p.ProjectDescription);

  out.Text(KeyVertices);
  out.Int(p.VertexCount());
  for (const VertexData& v : p.Vertices) {
    out.Coordinate(v.X);
    out.Coordinate(v.Y);
    out.Coordinate(v.Z);
    out.Spill();
  }

  // An empty array writes no section at all; a file read to replace a project keeps the open
  // project's array where a section is absent.
  if (p.TextureCount() > 0) {
    out.Text(KeyTextures);
    out.Int(p.TextureCount());
    for (size_t i = 0; i < p.Textures.size(); ++i) {
      const TextureData& t = p.Textures[i];
      out.Text(textureFiles[i]);
      out.Int(t.Transparent);
      out.Text(t.MaskFilename);
      out.Int(t.RepeatValue);
    }
    // The back colours form their own section after the texture list, one colour line per texture
    // in the same order.
    out.Text(KeyBackColors);
    for (const TextureData& t : p.Textures) out.Text(ColorToText(t.BackColor));
  }

  if (p.LineCount() > 0) {
    out.Text(KeyLines);
    out.Int(p.LineCount());
    for (const ObjectData& l : p.Lines) {
      out.Color(l);
      // A line writes only its two ends, three lines after its colour.
      out.Int(l.VertexIdx[0]);
      out.Int(l.VertexIdx[1]);
      out.Spill();
    }
  }

  if (p.PolygonCount() > 0) {
    out.Text(KeyPolygons);
    out.Int(p.PolygonCount());
    for (const ObjectData& poly : p.Polygons) {
      out.Color(poly);
      // The count includes the closing repeat; e.g. a triangle writes 4 and then four indices.
      out.Int(poly.NumVerts());
      for (int32_t idx : poly.VertexIdx) out.Int(idx);
      out.Int(poly.TextureIdx);
      // Coordinates follow only for a textured polygon, one U and V pair per corner, the closing
      // repeat left out.
      if (poly.Textured()) {
        for (int k = 0; k < poly.CornerCount(); ++k) {
          // A corner without coordinates reads back as the reader fills it: 0, 0.
          const TexCoordData tc = k < static_cast<int>(poly.TexCoords.size()) ? poly.TexCoords[k] : TexCoordData{};
          out.General(tc.U);
          out.General(tc.V);
        }
      }
      out.Spill();
    }
  }

  // DisplayClass is always written, even for an empty project.
  out.Text(KeyDisplayClass);
  out.Int(p.DisplayClass);

  if (p.CollisionVolumeCount() > 0) {
    out.Text(KeyCollision);
    out.Int(p.CollisionVolumeCount());
    for (const CollVol& cv : p.CollisionVolumes) {
      out.Int(cv.NumPlanes());
      for (int j = 0; j < cv.NumPlanes(); ++j) {
        // Each plane writes its characteristic before its polygon index, the order Collision reads
        // them in.
        out.Int(cv.Characteristic[j]);
        out.Int(cv.PolygonIdx[j]);
      }
    }
  }

  out.Text(KeyOptions);
  out.Int(p.Zoom);
  out.Int(p.RotX);
  out.Int(p.RotY);
  out.Int(p.RotZ);
  out.Int(p.PanX);
  out.Int(p.PanY);
  out.Bool(o.ShowAxis);
  out.Bool(o.ShowVertices);
  out.Bool(o.ShowLines);
  out.Bool(o.ShowPolygons);
  out.Bool(o.ShowTextures);
  out.Bool(o.Perspective);
  out.Int(p.VertexDisplaySize);
  out.Text(p.BackgroundColorName);
  out.Text(p.VertexColorName);
  out.Text(p.SelVertexColorName);
  out.Bool(o.Overwrite);
  out.Bool(o.Trackfolder);
  out.Text(p.TrackFolder);
  out.Bool(o.AutoGPL);
  out.Bool(o.EditorMinimize);
  out.Bool(o.EditorClose);
  out.Bool(o.GPLParam);
  out.Text(p.AdditionalGPLParams);
  out.Int(p.AxisSize);
  // Finish ends the output after the last option value.
  out.Finish();
}

// The file names the textures' current bitmap paths unless WriteSideFiles replaces an entry with
// its copy.
std::vector<std::string> TextureFiles(const Project& p) {
  std::vector<std::string> files;
  files.reserve(p.Textures.size());
  for (const TextureData& t : p.Textures) files.push_back(t.Filename);
  return files;
}

// The whole file is read into bytes, and only the first two bytes, "BM", mark it as a bitmap.
bool IsBitmapFile(const std::string& path, std::string& bytes, std::string& why) {
  std::error_code ec;
  const fs::file_status st = fs::status(path, ec);
  if (!fs::exists(st)) {
    why = "the file does not exist";
    return false;
  }
  if (!fs::is_regular_file(st)) {
    why = "it is not a regular file";
    return false;
  }
  if (!ReadFileBytes(path, BitmapKind, bytes, why)) return false;
  if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M') {
    why = "it is not a bitmap";
    return false;
  }
  return true;
}

bool SameFile(const std::string& a, const std::string& b) {
  std::error_code ec;
  // A destination that does not exist is never the same file, and an error from equivalent also
  // counts as different.
  return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

// Copies the project's bitmaps into the project folder and writes the ".mci"
// files; `files` gets the path of every copy made. Problems are collected.
void WriteSideFiles(const Project& p, const ProjectSideFiles& side, std::vector<std::string>& files,
                    ProjectFileHost& host) {
  // Copying bitmaps and writing ".mci" files both need MakeSubDir.
  const bool copy = side.MakeSubDir && side.CopyBmp;
  const bool mci = side.MakeSubDir && side.MipInfo;
  if ((!copy && !mci) || p.Textures.empty()) return;
  const std::string& folder = side.ProjectFolder;
  std::error_code ec;
  // A folder that cannot be made stops only the side files; the caller still goes on to write the
  // project file.
  if (!fs::is_directory(folder, ec) && !fs::create_directory(folder, ec)) {
    host.Error("Project folder " + ShownPath(folder) + " can not be created: " + ec.message() +
               "\rNo bitmap was copied and no Mip-Conversion Info written.");
    return;
  }
  std::vector<std::string> problems;
  // Copies made in this folder, by destination, with the bitmap each holds:
  // two different bitmaps of one name must not end up as one file.
  std::map<std::string, std::string> claimed;
  // A bitmap that already sits at its destination claims that name first, so a different bitmap
  // with the same file name cannot overwrite it.
  if (copy)
    for (const TextureData& t : p.Textures) {
      const std::string dest = JoinPath(folder, FileNameOf(t.Filename));
      if (SameFile(t.Filename, dest)) claimed.emplace(dest, t.Filename);
    }
  for (size_t k = 0; k < p.Textures.size(); ++k) {
    const std::string& source = p.Textures[k].Filename;
    if (copy) {
      const std::string name = FileNameOf(source);
      const std::string dest = JoinPath(folder, name);
      std::string bytes, why;
      const auto owner = claimed.find(dest);
      // The checks run in this order: an unusable name, a clash with a different bitmap already
      // claimed, already being the copy, then reading and writing.
      if (!IsSafeFolderName(name)) {
        why = "it has no file name";
      } else if (owner != claimed.end() && owner->second != source && !SameFile(owner->second, source)) {
        why = "another bitmap of that name is already in the project folder";
      } else if (SameFile(source, dest)) {
        files[k] = dest;  // already the copy: nothing to do
      } else if (IsBitmapFile(source, bytes, why) && WriteFileAtomic(dest, bytes, why)) {
        files[k] = dest;
        claimed.emplace(dest, source);
      }
      // why stays empty whenever the bitmap was copied or already in place.
      if (!why.empty()) problems.push_back("Bitmap " + ShownPath(source) + " not copied: " + why);
    }
    if (mci) {
      const TextureData& t = p.Textures[k];
      // The ".mci" file takes files[k]'s name with its extension replaced, so it describes the
      // copy when one was made.
      const std::string path = JoinPath(folder, StripExtension(FileNameOf(files[k])) + ".mci");
      const std::vector<std::string> lines = {
          "; Conversion Info for BMP > MIP",
          ";",
          "; Filename: Path to Bitmap",
          "; Transparent: 0= No, 1= Yes",
          "; MaskFilename: Path to Mask Bitmap",
          "; Repeat Texture: 0= No, 1= Horizontal, 2= Vertical, 3= Both",
          ";",
          "Filename=" + files[k],
          "Transparent=" + FormatInt(t.Transparent),
          "MaskFilename=" + t.MaskFilename,
          "RepeatValue=" + FormatInt(t.RepeatValue),
      };
      std::string error;
      if (WriteFileAtomic(path, JoinCrLf(lines), error))
        host.AddLog("Mip-Conversion Info for " + ShownPath(FileNameOf(files[k])) + " written/updated !");
      else
        problems.push_back(error);
    }
  }
  // Every problem goes into one message, one per line.
  if (problems.empty()) return;
  std::string text = "Some files of the project folder were not written:";
  for (const std::string& line : problems) text += "\r" + line;
  host.Error(text);
}

// ---- Reading ----

struct Sections {
  // Which sections the file held; each absent one leaves the open project's value in place when
  // the file replaces it.
  bool description = false, vertices = false, textures = false, visLines = false, lines = false,
       polygons = false, displayClass = false, collision = false, options = false;
};

// What one file holds, before it touches the open project.
struct FileContents {
  Project data;
  ProjectOptions options;
  Sections has;
  // The file line (0-based) where each entry starts, for messages.
  size_t vertexStart = 0;
  // These start lines let CheckReferences name the exact line of a bad index.
  std::vector<size_t> visLineStart, lineStart, polygonStart;
};

// "Project file <name>, line <n>: <what>", n counting from 1.
std::string LineError(const std::string& fileName, size_t line, const std::string& what) {
  return "Project file " + ShownPath(fileName) + ", line " + FormatInt(static_cast<long long>(line) + 1) + ": " + what;
}

// Reads the values in place from the file's text, one line after the other.
class Parser {
 public:
  Parser(std::string_view text, const std::string& fileName) : lines_(text), fileName_(fileName) {}

  bool Run(FileContents& c);
  const std::string& error() const { return error_; }

 private:
  bool Section(std::string_view keyword, FileContents& c);
  // The index of the line read last.
  size_t Last() const { return lines_.Index() - 1; }
  // Each reader returns false after Fail, so the first failure ends the whole parse with its
  // message.
  bool Fail(size_t line, const std::string& what) {
    error_ = LineError(fileName_, line, what);
    return false;
  }
  bool Next(std::string_view& line) {
    if (lines_.Next(line)) return true;
    // Running out of lines inside a section is an error, reported at the index just past the last
    // line.
    return Fail(lines_.Index(), "the file ends inside the \"" + std::string(section_) + "\" section");
  }
  bool Text(std::string& s) {
    std::string_view line;
    if (!Next(line)) return false;
    s.assign(line);
    return true;
  }
  // A path longer than any the system takes names no file; such a line
  // would only fill the boxes and lists that show it.
  bool Path(std::string& s) {
    if (!Text(s)) return false;
    if (s.size() <= MaxPathLength) return true;
    s.clear();
    return Fail(Last(), "the bitmap path is longer than a path can be (" +
                            FormatInt(static_cast<long long>(MaxPathLength)) + " characters)");
  }
  bool Int(int& v) {
    std::string_view line;
    std::string why;
    if (!Next(line)) return false;
    // ParseInt leaves its reason in why, which becomes the message at the line just read.
    return ParseInt(line, v, &why) || Fail(Last(), why);
  }
  bool Float(float& v) {
    std::string_view line;
    std::string why;
    if (!Next(line)) return false;
    return ParseFloat(line, v, &why) || Fail(Last(), why);
  }
  bool Bool(bool& b) {
    std::string_view line;
    if (!Next(line)) return false;
    // Only the exact text "1" is true; any other text reads as false and is never an error.
    b = line == "1";
    return true;
  }
  // A count of entries that take at least linesPerEntry lines each.
  bool Count(int& n, int linesPerEntry) {
    if (!Int(n)) return false;
    if (n < 0) return Fail(Last(), "a count can not be negative");
    // Bounding the count by the lines left makes an impossible count fail before any allocation;
    // e.g. 10 lines left at 3 lines per vertex allow at most 3 vertices.
    if (static_cast<size_t>(n) > lines_.Left() / static_cast<size_t>(linesPerEntry))
      return Fail(Last(), "the count " + FormatInt(n) + " is larger than the rest of the file holds");
    return true;
  }
  bool Color(ObjectData& o) { return Float(o.R) && Float(o.G) && Float(o.B); }
  bool TwoEnded(std::vector<ObjectData>& out, std::vector<size_t>& starts);
  bool Polygons(FileContents& c);
  bool Collision(FileContents& c);
  bool Options(FileContents& c);

  LineCursor lines_;
  const std::string& fileName_;
  std::string_view section_;
  std::string error_;
};

bool Parser::Run(FileContents& c) {
  // A keyword is recognised only as a whole line, between sections.
  static const char* const keywords[] = {KeyDescription, KeyVertices,  KeyTextures,
                                         KeyBackColors,  KeyVisLines,  KeyLines,
                                         KeyPolygons,    KeyDisplayClass, KeyCollision,
                                         KeyOptions};
  bool anySection = false;
  std::string_view line;
  while (lines_.Next(line)) {
    const char* keyword = nullptr;
    for (const char* k : keywords)
      if (line == k) keyword = k;
    if (!keyword) continue;
    // The values follow at fixed places; the scan goes on behind them, so a
    // value that reads like a keyword stays a value.
    anySection = true;
    section_ = keyword;
    if (!Section(keyword, c)) return false;
  }
  // Not written by us: opening it would let a later save overwrite it.
  if (!anySection) error_ = "Project file " + fileName_ + " holds no project data";
  return anySection;
}

bool Parser::Section(std::string_view keyword, FileContents& c) {
  Project& d = c.data;
  if (keyword == KeyDescription) {
    c.has.description = true;
    return Text(d.ProjectDescription);
  }
  if (keyword == KeyVertices) {
    c.has.vertices = true;
    int n = 0;
    if (!Count(n, VertexLines)) return false;
    // vertexStart is the line of the first vertex's X, which AddProjectFile uses to locate offset
    // errors.
    c.vertexStart = lines_.Index();
    d.Vertices.assign(static_cast<size_t>(n), VertexData{});
    for (VertexData& v : d.Vertices)
      if (!Float(v.X) || !Float(v.Y) || !Float(v.Z)) return false;
    return true;
  }
  if (keyword == KeyTextures) {
    c.has.textures = true;
    int n = 0;
    if (!Count(n, TextureLines)) return false;
    d.Textures.assign(static_cast<size_t>(n), TextureData{});
    for (TextureData& t : d.Textures)
      if (!Path(t.Filename) || !Int(t.Transparent) || !Path(t.MaskFilename) || !Int(t.RepeatValue))
        return false;
    return true;
  }
  if (keyword == KeyBackColors) {
    // One colour line per texture already read; when no Textures section came first, this reads
    // nothing and the lines after the keyword are scanned as usual.
    for (TextureData& t : d.Textures) {
      std::string_view line;
      if (!Next(line)) return false;
      if (!ColorFromText(line, t.BackColor)) return Fail(Last(), Quote(line) + " is not a colour");
    }
    return true;
  }
  if (keyword == KeyVisLines) {
    c.has.visLines = true;
    return TwoEnded(d.VisLines, c.visLineStart);
  }
  if (keyword == KeyLines) {
    c.has.lines = true;
    return TwoEnded(d.Lines, c.lineStart);
  }
  if (keyword == KeyPolygons) return Polygons(c);
  if (keyword == KeyDisplayClass) {
    c.has.displayClass = true;
    return Int(d.DisplayClass);
  }
  if (keyword == KeyCollision) return Collision(c);
  return Options(c);
}

bool Parser::TwoEnded(std::vector<ObjectData>& out, std::vector<size_t>& starts) {
  int n = 0;
  if (!Count(n, LineLines)) return false;
  // Each entry is three colour lines and two vertex indices; starts[j] is its first colour line,
  // so the indices sit at starts[j] + 3 and + 4.
  out.assign(static_cast<size_t>(n), ObjectData{});
  starts.assign(static_cast<size_t>(n), 0);
  for (size_t j = 0; j < out.size(); ++j) {
    ObjectData& l = out[j];
    starts[j] = lines_.Index();
    l.VertexIdx.assign(2, 0);
    if (!Color(l) || !Int(l.VertexIdx[0]) || !Int(l.VertexIdx[1])) return false;
  }
  return true;
}

bool Parser::Polygons(FileContents& c) {
  c.has.polygons = true;
  int n = 0;
  if (!Count(n, MinPolygonLines)) return false;
  auto& polygons = c.data.Polygons;
  polygons.assign(static_cast<size_t>(n), ObjectData{});
  c.polygonStart.assign(static_cast<size_t>(n), 0);
  for (size_t j = 0; j < polygons.size(); ++j) {
    ObjectData& o = polygons[j];
    c.polygonStart[j] = lines_.Index();
    int entries = 0;
    // The entry count is bounded at one line per entry, so it cannot exceed the lines left.
    if (!Color(o) || !Count(entries, 1)) return false;
    if (entries < MinPolygonEntries)
      return Fail(Last(), "a polygon needs at least " + FormatInt(MinPolygonEntries) + " vertex entries");
    o.VertexIdx.assign(static_cast<size_t>(entries), 0);
    for (int32_t& idx : o.VertexIdx)
      if (!Int(idx)) return false;
    if (!Int(o.TextureIdx)) return false;
    // An untextured polygon has no coordinate lines.
    if (!o.Textured()) continue;
    // There is one slot per entry, but only entries - 1 pairs are read, one per corner; the last
    // slot stays 0, 0.
    o.TexCoords.assign(static_cast<size_t>(entries), TexCoordData{});
    for (int k = 0; k + 1 < entries; ++k)
      if (!Float(o.TexCoords[k].U) || !Float(o.TexCoords[k].V)) return false;
  }
  return true;
}

bool Parser::Collision(FileContents& c) {
  c.has.collision = true;
  int n = 0;
  if (!Count(n, MinVolumeLines)) return false;
  auto& volumes = c.data.CollisionVolumes;
  volumes.assign(static_cast<size_t>(n), CollVol{});
  for (CollVol& cv : volumes) {
    int planes = 0;
    if (!Count(planes, PlaneLines)) return false;
    cv.Characteristic.assign(static_cast<size_t>(planes), 0);
    cv.PolygonIdx.assign(static_cast<size_t>(planes), 0);
    for (int j = 0; j < planes; ++j) {
      if (!Int(cv.Characteristic[j]) || !Int(cv.PolygonIdx[j])) return false;
      // A negative polygon index is refused while reading.
      if (cv.PolygonIdx[j] < 0) return Fail(Last(), "polygon " + FormatInt(cv.PolygonIdx[j]) + " does not exist");
    }
  }
  return true;
}

bool Parser::Options(FileContents& c) {
  c.has.options = true;
  Project& d = c.data;
  ProjectOptions& o = c.options;
  // Fewer than 25 lines left refuses the section at once, reported at the file's line count.
  if (lines_.Left() < static_cast<size_t>(OptionLineCount))
    return Fail(lines_.Count(), "the file ends inside the \"Options\" section");
  // Evaluation stops at the first value that fails, leaving that value's message.
  return Int(d.Zoom) && Int(d.RotX) && Int(d.RotY) && Int(d.RotZ) && Int(d.PanX) && Int(d.PanY) &&
         Bool(o.ShowAxis) && Bool(o.ShowVertices) && Bool(o.ShowLines) && Bool(o.ShowPolygons) &&
         Bool(o.ShowTextures) && Bool(o.Perspective) && Int(d.VertexDisplaySize) &&
         Text(d.BackgroundColorName) && Text(d.VertexColorName) && Text(d.SelVertexColorName) &&
         Bool(o.Overwrite) && Bool(o.Trackfolder) && Text(d.TrackFolder) && Bool(o.AutoGPL) &&
         Bool(o.EditorMinimize) && Bool(o.EditorClose) && Bool(o.GPLParam) &&
         Text(d.AdditionalGPLParams) && Int(d.AxisSize);
}

// Every index the file's lines and polygons hold must name something that
// will exist once the file is in.
bool CheckReferences(const FileContents& c, const std::string& fileName, int vertexCount, int textureCount,
                     std::string& error) {
  auto vertex = [&](int32_t idx, size_t line) {
    if (idx >= 0 && idx < vertexCount) return true;
    error = LineError(fileName, line, "vertex index " + FormatInt(idx) + " is out of range (" +
                                   FormatInt(vertexCount) + " vertices)");
    return false;
  };
  auto ends = [&](const std::vector<ObjectData>& objects, const std::vector<size_t>& starts) {
    for (size_t j = 0; j < objects.size(); ++j)
      for (size_t k = 0; k < 2; ++k)
        if (!vertex(objects[j].VertexIdx[k], starts[j] + 3 + k)) return false;
    return true;
  };
  if (!ends(c.data.VisLines, c.visLineStart) || !ends(c.data.Lines, c.lineStart)) return false;
  for (size_t j = 0; j < c.data.Polygons.size(); ++j) {
    const ObjectData& o = c.data.Polygons[j];
    // Vertex entries start four lines in, past three colour lines and the count.
    const size_t first = c.polygonStart[j] + 4;
    for (size_t k = 0; k < o.VertexIdx.size(); ++k)
      if (!vertex(o.VertexIdx[k], first + k)) return false;
    if (o.TextureIdx == NoTexture || (o.TextureIdx >= 0 && o.TextureIdx < textureCount)) continue;
    // The texture line comes right after the last vertex entry.
    error = LineError(fileName, first + o.VertexIdx.size(), "texture index " + FormatInt(o.TextureIdx) +
                                                         " is out of range (" + FormatInt(textureCount) +
                                                         " textures)");
    return false;
  }
  return true;
}

bool IsRegularFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// Finds a bitmap the file names, or lets the user pick it again. The folder
// of the last pick is tried first for every later bitmap. The name limit is
// the texture's: masks are named "<texture>_mask.bmp", longer by design.
ProjectFileOutcome Relocate(std::string& path, std::string& remembered, bool isMask, ProjectFileHost& host) {
  const std::string name = FileNameOf(path);
  const std::string inRemembered = remembered + name;
  if (!name.empty() && IsRegularFile(inRemembered)) {
    // Without a remembered folder this is the name in the current folder,
    // kept with its folder so that it still names the file later.
    std::error_code ec;
    // The name was found in the remembered folder, or in the current folder when none is
    // remembered yet.
    path = remembered.empty() ? fs::absolute(name, ec).string() : inRemembered;
    return ProjectFileOutcome::Done;
  }
  // Otherwise the path from the file is kept when it names a regular file.
  if (IsRegularFile(path)) return ProjectFileOutcome::Done;
  host.Message("Bitmap " + ShownPath(path) + " not found." + "\r" + " Re-select file !");
  std::string chosen;
  if (!host.ChooseBitmap(path, chosen)) return ProjectFileOutcome::Cancelled;
  // A chosen texture bitmap must pass the name rule; masks are exempt.
  if (const std::string refusal = isMask ? std::string() : BitmapNameRefusal(chosen); !refusal.empty()) {
    host.Message(refusal);
    return ProjectFileOutcome::Refused;
  }
  // Later bitmaps are looked for first in the folder of this pick.
  remembered = FolderOf(chosen);
  path = chosen;
  return ProjectFileOutcome::Done;
}

// A cancelled mask keeps its path; a cancelled bitmap ends the whole read.
ProjectFileOutcome RelocateTextures(std::vector<TextureData>& textures, ProjectFileHost& host) {
  std::string remembered;
  for (TextureData& t : textures) {
    const ProjectFileOutcome bitmap = Relocate(t.Filename, remembered, false, host);
    if (bitmap != ProjectFileOutcome::Done) return bitmap;
    if (t.MaskFilename.empty()) continue;
    std::string mask = t.MaskFilename;
    const ProjectFileOutcome m = Relocate(mask, remembered, true, host);
    // A refused mask ends the read, while a cancelled one keeps its old path and the loop goes on.
    if (m == ProjectFileOutcome::Refused) return m;
    if (m == ProjectFileOutcome::Done) t.MaskFilename = mask;
  }
  return ProjectFileOutcome::Done;
}

// Reads and parses the whole file; false after the message was shown.
bool LoadContents(const std::string& FileName, FileContents& c, ProjectFileHost& host) {
  std::string bytes, error;
  if (!ReadFileBytes(FileName, ProjectFileKind, bytes, error)) {
    host.Error(error);
    return false;
  }
  Parser parser(bytes, FileName);
  if (!parser.Run(c)) {
    host.Error(parser.error());
    return false;
  }
  return true;
}

std::string Counts(int vertices, int lines, int polygons, int textures) {
  return FormatInt(vertices) + " Vertices, " + FormatInt(lines) + " Line(s), " + FormatInt(polygons) +
         " Polygons(s), " + FormatInt(textures) + " Texture(s).";
}

void TakeOptionValues(Project& p, Project& d) {
  p.Zoom = d.Zoom;
  p.RotX = d.RotX;
  p.RotY = d.RotY;
  p.RotZ = d.RotZ;
  p.PanX = d.PanX;
  p.PanY = d.PanY;
  p.VertexDisplaySize = d.VertexDisplaySize;
  p.BackgroundColorName = std::move(d.BackgroundColorName);
  p.VertexColorName = std::move(d.VertexColorName);
  p.SelVertexColorName = std::move(d.SelVertexColorName);
  p.TrackFolder = std::move(d.TrackFolder);
  p.AdditionalGPLParams = std::move(d.AdditionalGPLParams);
  p.AxisSize = d.AxisSize;
}

}  // namespace

bool BuildProjectFileText(const Project& p, const ProjectOptions& options, std::string& text,
                          std::string& refusal) {
  // These are the same checks and text as a save, without side files, collected into one string.
  const std::vector<std::string> files = TextureFiles(p);
  if (!Validate(p, options, files, refusal)) return false;
  // With no piece writer, the whole text is taken from out.text afterwards.
  LinesOut out(nullptr, ExpectedSize(p));
  Compose(p, options, files, out);
  text = std::move(out.text);
  return true;
}

bool WriteProjectFile(Project& p, const std::string& FileName, const ProjectOptions& options,
                      const ProjectSideFiles& side, ProjectFileHost& host) {
  std::vector<std::string> files = TextureFiles(p);
  std::string refusal;
  if (!Validate(p, options, files, refusal)) {
    host.Error("Project " + ShownPath(FileName) + " not saved: " + refusal);
    return false;
  }
  // Side files come first so that the text can name the copies; files[k] becomes a copy's path
  // wherever one was made.
  WriteSideFiles(p, side, files, host);
  // A copy's path comes from the project folder, which the check above has not seen.
  for (const std::string& f : files)
    if (HasLineBreak(f)) {
      host.Error("Project " + ShownPath(FileName) + " not saved: the project folder's path holds a line break");
      return false;
    }
  std::string error;
  // The text goes in pieces straight into the atomic write, so no size estimate is used.
  const auto produce = [&](const PieceWriter& write) {
    LinesOut out(&write, 0);
    Compose(p, options, files, out);
  };
  if (!WriteFileAtomicInPieces(FileName, produce, error)) {
    host.Error("Project not saved:\r" + error);
    return false;
  }
  // Copied bitmaps are the textures' bitmaps from now on.
  SetTexturePaths(p, files);
  host.AddLog("Project " + ShownPath(FileName) + " saved !");
  return true;
}

ProjectFileOutcome ReadProjectFile(Project& p, const std::string& FileName, ProjectFileHost& host,
                                   ProjectOptions& options, bool& optionsRead) {
  // optionsRead stays false unless an Options section was read.
  optionsRead = false;
  host.AddLog("Loading Project......");
  FileContents c;
  if (!LoadContents(FileName, c, host)) return ProjectFileOutcome::Refused;
  Project& d = c.data;
  std::string error;
  // A file without a Vertices or Textures section keeps the open ones, so its indices are checked
  // against those.
  const int vertexCount = c.has.vertices ? d.VertexCount() : p.VertexCount();
  const int textureCount = c.has.textures ? d.TextureCount() : p.TextureCount();
  if (!CheckReferences(c, FileName, vertexCount, textureCount, error)) {
    host.Error(error);
    return ProjectFileOutcome::Refused;
  }
  // Relocating may ask the user; a cancel or refusal returns before the open project changes.
  if (c.has.textures) {
    const ProjectFileOutcome relocated = RelocateTextures(d.Textures, host);
    if (relocated != ProjectFileOutcome::Done) return relocated;
  }

  if (c.has.description) p.ProjectDescription = std::move(d.ProjectDescription);
  if (c.has.vertices) p.Vertices = std::move(d.Vertices);
  if (c.has.textures) {
    p.Textures = std::move(d.Textures);
    // GLTextureNames is resized to keep one entry per texture.
    p.GLTextureNames.resize(p.Textures.size());
  }
  if (c.has.visLines) p.VisLines = std::move(d.VisLines);
  if (c.has.lines) p.Lines = std::move(d.Lines);
  if (c.has.polygons) p.Polygons = std::move(d.Polygons);
  if (c.has.displayClass) p.DisplayClass = d.DisplayClass;
  if (c.has.collision) p.CollisionVolumes = std::move(d.CollisionVolumes);
  if (c.has.options) {
    TakeOptionValues(p, d);
    options = c.options;
    optionsRead = true;
  }
  p.ProjectName = StripExtension(FileNameOf(FileName));
  // Another project's objects: nothing a window chose is among them.
  ObjectsReplaced(p);
  p.EndPickModes();  // picks of the project before it name other vertices
  if (c.has.textures && p.TextureCount() > 0) host.RebuildGLTextures();

  host.AddLog("");
  host.AddLog("Loaded from Project " + ShownPath(FileName) + ": ");
  host.AddLog(Counts(p.VertexCount(), p.LineCount(), p.PolygonCount(), p.TextureCount()));
  // HasGeometry is set even when the file held no vertices.
  p.HasGeometry = true;
  UpdateBounds(p);
  return ProjectFileOutcome::Done;
}

ProjectFileOutcome AddProjectFile(Project& p, const std::string& FileName, ProjectFileHost& host) {
  FileContents c;
  if (!LoadContents(FileName, c, host)) return ProjectFileOutcome::Refused;
  Project& d = c.data;
  std::string error;
  // The added lines and polygons refer to the added vertices and textures only.
  if (!CheckReferences(c, FileName, d.VertexCount(), d.TextureCount(), error)) {
    host.Error(error);
    return ProjectFileOutcome::Refused;
  }
  if (!host.ConfirmAdd(d.ProjectDescription)) return ProjectFileOutcome::Cancelled;
  float ox = 0, oy = 0, oz = 0;
  // An offset is asked for only when the file brings vertices.
  if (c.has.vertices && !host.AskOffset(ox, oy, oz)) return ProjectFileOutcome::Cancelled;
  // A coordinate moved past the float range could never be saved again.
  for (size_t i = 0; i < d.Vertices.size(); ++i) {
    VertexData& v = d.Vertices[i];
    v.X += ox;
    v.Y += oy;
    v.Z += oz;
    if (std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z)) continue;
    // e.g. vertex 2 is reported at vertexStart + 6, the line of its X.
    host.Error(LineError(FileName, c.vertexStart + VertexLines * i,
                         "with the offset a coordinate of this vertex is out of range"));
    return ProjectFileOutcome::Refused;
  }
  if (c.has.textures) {
    const ProjectFileOutcome relocated = RelocateTextures(d.Textures, host);
    if (relocated != ProjectFileOutcome::Done) return relocated;
  }

  // The counts before appending are the offsets for the added indices; e.g. with 10 vertices open,
  // an added line on vertices 0 and 3 becomes 10 and 13.
  const int v0 = p.VertexCount(), t0 = p.TextureCount(), l0 = p.LineCount(), p0 = p.PolygonCount();
  p.Vertices.insert(p.Vertices.end(), d.Vertices.begin(), d.Vertices.end());
  for (TextureData& t : d.Textures) p.Textures.push_back(std::move(t));
  p.GLTextureNames.resize(p.Textures.size());
  for (ObjectData& l : d.Lines) {
    for (int32_t& idx : l.VertexIdx) idx += v0;
    p.Lines.push_back(std::move(l));
  }
  for (ObjectData& o : d.Polygons) {
    for (int32_t& idx : o.VertexIdx) idx += v0;
    // An untextured polygon keeps NoTexture, and a textured one shifts by the old texture count.
    if (o.TextureIdx != NoTexture) o.TextureIdx += t0;
    p.Polygons.push_back(std::move(o));
  }
  // The project's own objects keep their numbers.
  for (ObjectKind kind : {ObjectKind::Vertex, ObjectKind::Line, ObjectKind::Polygon}) ObjectsAdded(p, kind);
  if (c.has.textures) {
    host.AddLog("Rebuilding Texture Library.....");
    if (p.TextureCount() > 0) host.RebuildGLTextures();
    host.AddLog("Done.");
  }

  host.AddLog("");
  host.AddLog("Added from Project " + ShownPath(FileName) + ": ");
  // Only what was added is logged: each count minus its value before.
  host.AddLog(Counts(p.VertexCount() - v0, p.LineCount() - l0, p.PolygonCount() - p0, p.TextureCount() - t0));
  UpdateBounds(p);
  return ProjectFileOutcome::Done;
}

std::string ProjectFoldersBase(const std::string& programFolder, const std::string& productName,
                               bool programFolderWritable) {
  std::string folder = programFolder;
  // A trailing '/' is added when missing, so that names can be appended directly.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  // A writable program folder is used as it is.
  if (programFolderWritable) return folder;
  std::string base;
  // XDG_DATA_HOME counts only as an absolute path, then HOME with "/.local/share"; with neither,
  // the program folder is used.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/')
    base = xdg;
  else if (const char* home = std::getenv("HOME"); home && *home)
    base = std::string(home) + "/.local/share";
  else
    return folder;
  return base + "/" + productName + "/";
}

std::string ProjectFoldersBase(const std::string& programFolder, const std::string& productName) {
  // access with W_OK tests whether the process may write in the program folder.
  return ProjectFoldersBase(programFolder, productName, ::access(programFolder.c_str(), W_OK) == 0);
}
