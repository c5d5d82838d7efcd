// Saving a project and writing the ASE file of a large object (BM_ProjectSave,
// BM_AseWrite: the whole save, fsync included; *Text: the file text alone),
// beside a plain writer that puts the same numbers through std::to_chars into
// one buffer reserved up front, without the files' rounding rules, and writes
// it with the same atomic file write. Prints each figure's ratio to its plain
// peer at the end.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "asewriter.h"
#include "projectfile.h"
#include "temp_folder.h"
#include "textfile.h"

namespace {

// A terrain of 1000 x 200 cells with a textured quad on every other cell:
// 201,201 vertices and 100,000 polygons.
constexpr int CellsX = 1000, CellsY = 200;
// Distance between neighbouring lattice vertices: with CellsX of 1000, X runs from -500 * 2.5 =
// -1250 to 1250.
constexpr float Spacing = 2.5f;

// Vertices are laid row by row, CellsX + 1 to a row, so the vertex at (x, y) has index y * (CellsX
// + 1) + x. The fixed seed gives the same heights and colours on every run, so every figure writes
// the same data.
Project Terrain() {
  std::mt19937 rng(23);
  std::uniform_real_distribution<float> height(-40, 60);
  Project p;
  p.ProjectDescription = "Generated terrain";
  for (int y = 0; y <= CellsY; ++y)
    for (int x = 0; x <= CellsX; ++x)
      p.Vertices.push_back({(x - CellsX / 2) * Spacing, (y - CellsY / 2) * Spacing, height(rng)});
  // Four textures, shared by the polygons through the index chosen below.
  for (int t = 0; t < 4; ++t) {
    TextureData texture;
    texture.Filename = "C:\\GPL\\tracks\\demo\\ground" + std::to_string(t) + ".bmp";
    p.Textures.push_back(texture);
  }
  // Colours as the editor draws them for new polygons: 24 random bits.
  auto color = [&rng] { return static_cast<float>(rng() >> 8) / (1 << 24); };
  // Each row starts one cell later than the row before it, giving a checkerboard: 500 cells in
  // each of 200 rows, 100,000 polygons.
  for (int cy = 0; cy < CellsY; ++cy)
    for (int cx = cy % 2; cx < CellsX; cx += 2) {
      // Lower-left corner of the cell; for cy = 1, cx = 1 it is 1 * 1001 + 1 = 1002.
      const int a = cy * (CellsX + 1) + cx;
      ObjectData poly;
      poly.R = color(), poly.G = color(), poly.B = color();
      // Right, upper-right and upper neighbours, then the first index again to close the ring; for
      // a = 1002 this is 1002, 1003, 2004, 2003, 1002.
      poly.VertexIdx = {a, a + 1, a + CellsX + 2, a + CellsX + 1, a};
      // Eight cells per texture along X: cells 0 to 7 use texture 0, 8 to 15 texture 1, and cell
      // 32 wraps back to 0.
      poly.TextureIdx = (cx / 8) % 4;
      poly.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      p.Polygons.push_back(poly);
    }
  return p;
}

// Built once on first use; main asks for it before the run, so building the terrain never falls
// inside a timed figure.
const Project& Model() {
  static const Project model = Terrain();
  return model;
}

// ---- The plain peer: the same lines, numbers straight from std::to_chars ----

class PlainText {
 public:
  // Accumulates the whole file; each line ends in CR LF.
  std::string text;
  void Line(std::string_view s) {
    text += s;
    text += "\r\n";
  }
  // Forwards its arguments to std::to_chars and appends the characters up to the returned end
  // pointer.
  template <typename... Args>
  void Number(Args... args) {
    char buf[64];
    text.append(buf, std::to_chars(buf, buf + sizeof buf, args...).ptr);
  }
  // For example, Fixed(1.5, 3) appends "1.500".
  void Fixed(double v, int decimals) { Number(v, std::chars_format::fixed, decimals); }
  // The float is widened and printed with 15 significant digits, so 0.1f appears as
  // "0.100000001490116".
  void General(float v) { Number(static_cast<double>(v), std::chars_format::general, 15); }
  void IntLine(long long v) {
    Number(v);
    text += "\r\n";
  }
  void FixedLine(float v) {
    Fixed(v, 3);
    text += "\r\n";
  }
  void GeneralLine(float v) {
    General(v);
    text += "\r\n";
  }
};

// Sections in the order the peer writes them: description, vertices, textures, back colours,
// polygons, display class, options. The reserve allows 12 bytes per coordinate and 200 per
// polygon: 201,201 * 36 + 100,000 * 200 is about 27.2 MB for the terrain.
std::string PlainProjectText(const Project& p) {
  PlainText out;
  out.text.reserve(p.Vertices.size() * 3 * 12 + p.Polygons.size() * 200);
  out.Line("ProjectDescription");
  out.Line(p.ProjectDescription);
  out.Line("Vertices");
  out.IntLine(p.VertexCount());
  for (const VertexData& v : p.Vertices) {
    out.FixedLine(v.X);
    out.FixedLine(v.Y);
    out.FixedLine(v.Z);
  }
  out.Line("Textures");
  out.IntLine(p.TextureCount());
  for (const TextureData& t : p.Textures) {
    out.Line(t.Filename);
    out.IntLine(t.Transparent);
    out.Line(t.MaskFilename);
    out.IntLine(t.RepeatValue);
  }
  out.Line("TextureBackColors");
  // One fixed colour line per texture.
  for (size_t t = 0; t < p.Textures.size(); ++t) out.Line("$00DDDDDD");
  out.Line("Polygons");
  out.IntLine(p.PolygonCount());
  for (const ObjectData& poly : p.Polygons) {
    out.GeneralLine(poly.R);
    out.GeneralLine(poly.G);
    out.GeneralLine(poly.B);
    out.IntLine(poly.NumVerts());
    for (const int32_t idx : poly.VertexIdx) out.IntLine(idx);
    out.IntLine(poly.TextureIdx);
    for (const TexCoordData& tc : poly.TexCoords) {
      out.GeneralLine(tc.U);
      out.GeneralLine(tc.V);
    }
  }
  out.Line("DisplayClass");
  out.IntLine(p.DisplayClass);
  out.Line("Options");
  // Twenty-five option lines, each "0".
  for (int i = 0; i < 25; ++i) out.Line("0");
  return std::move(out.text);
}

// A header, one material per texture, then one GEOMOBJECT per polygon with its vertices, faces,
// texture vertices, texture faces and material. The reserve allows 640 bytes per polygon, 64 MB
// for the terrain.
std::string PlainAseText(const Project& p) {
  PlainText out;
  out.text.reserve(p.Polygons.size() * 640);
  out.Line("*COMMENT \">>>> - Exported by Kestrano - <<<<\"");
  out.Line("*COMMENT \"Caution: Crippled ASE file - Do not use with 3DSMAX !\"");
  out.Line(" ");
  for (int t = 0; t < p.TextureCount(); ++t) {
    out.text += "*MATERIAL ";
    out.IntLine(t);
    out.Line("*MATERIAL_DIFFUSE 0.86667 0.86667 0.86667");
    out.Line("*BITMAP \"ground\"");
  }
  out.Line(" ");
  // Each coordinate gets a leading space and five decimals: 1.5 becomes " 1.50000".
  auto real = [&out](double v) {
    out.text += ' ';
    out.Fixed(v, 5);
  };
  for (const ObjectData& poly : p.Polygons) {
    const int n = poly.CornerCount();
    out.Line("*GEOMOBJECT");
    for (int k = 0; k < n; ++k) {
      const VertexData& v = p.Vertices[poly.VertexIdx[k]];
      out.text += "*MESH_VERTEX ";
      out.Number(k);
      real(v.X);
      real(v.Y);
      real(v.Z);
      out.text += "\r\n";
    }
    out.Line(" ");
    out.text += "*DISPLAY_CLASS ";
    out.IntLine(p.DisplayClass);
    out.Line(" ");
    // A fan around corner 0 with n - 2 faces; for n = 4 it writes faces 0 (A: 2, B: 1) and 1 (A:
    // 3, B: 2).
    for (int k = 0; k + 2 < n; ++k) {
      out.text += "*MESH_FACE ";
      out.Number(k);
      out.text += " A: ";
      out.Number(k + 2);
      out.text += " B: ";
      out.Number(k + 1);
      out.Line(" C: 0 AB: 1 BC: 1 CA: 1 *MESH_SMOOTHING 2 *MESH_MTLID 1");
    }
    out.Line(" ");
    // Reads one texture pair per corner, so every polygon written here needs at least n of them;
    // each terrain polygon has four.
    for (int k = 0; k < n; ++k) {
      out.text += "*MESH_TVERT ";
      out.Number(k);
      real(poly.TexCoords[k].U);
      real(poly.TexCoords[k].V);
      out.Line(" 0.0000");
    }
    out.Line(" ");
    for (int k = 0; k + 2 < n; ++k) {
      out.text += "*MESH_TFACE ";
      out.Number(k);
      out.text += ' ';
      out.Number(k + 2);
      out.text += ' ';
      out.Number(k + 1);
      out.Line(" 0");
    }
    out.Line(" ");
    out.text += "*MATERIAL_REF ";
    out.IntLine(poly.TextureIdx);
    out.Line(" ");
    out.Line(" ");
  }
  return std::move(out.text);
}

// ---- Where the files go ----

class SaveHost : public ProjectFileHost {
 public:
  // Refuses bitmap and offset questions and prints messages and errors to stderr, so a failed save
  // shows its reason.
  void AddLog(const std::string&) override {}
  void Message(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  void Error(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool ChooseBitmap(const std::string&, std::string&) override { return false; }
  bool AskOffset(float&, float&, float&) override { return false; }
  void RebuildGLTextures() override {}
};

// Removed at the end of the run.
const TempFolder& Folder() {
  // A function-local static, destroyed at exit.
  static const TempFolder folder;
  return folder;
}

// "MB" is the size of one file; bytes processed multiply it by the iteration count.
void Bytes(benchmark::State& state, size_t bytes) {
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

// ---- What is measured: a way to make the file text, or to write the file ----

using MakeText = bool (*)(Project& p, std::string& text, std::string& why);
using WriteFile = bool (*)(Project& p, const std::string& path, std::string& why);

bool ProjectText(Project& p, std::string& text, std::string& why) {
  return BuildProjectFileText(p, ProjectOptions{}, text, why);
}
bool PlainProject(Project& p, std::string& text, std::string&) {
  text = PlainProjectText(p);
  return true;
}
bool PlainAse(Project& p, std::string& text, std::string&) {
  text = PlainAseText(p);
  return true;
}

// WriteProjectFile reports only success or failure, so the reason given is a generic one.
bool SaveProject(Project& p, const std::string& path, std::string& why) {
  SaveHost host;
  if (WriteProjectFile(p, path, ProjectOptions{}, ProjectSideFiles{}, host)) return true;
  why = "not saved";
  return false;
}
bool WriteAse(Project& p, const std::string& path, std::string& why) { return WriteASE(p, path, why); }
// The file is written only if the text was made, because && stops at the first false.
template <MakeText make>
bool WriteText(Project& p, const std::string& path, std::string& why) {
  std::string text;
  return make(p, text, why) && WriteFileAtomic(path, text, why);
}

// The model is copied once, outside the loop; the text string is reused, and the size reported is
// that of the last text made.
void Text(benchmark::State& state, MakeText make) {
  Project p = Model();
  std::string text, why;
  for (auto _ : state) {
    if (!make(p, text, why)) state.SkipWithError(why.c_str());
    benchmark::DoNotOptimize(text.data());
  }
  Bytes(state, text.size());
}

// Every iteration overwrites the same path; the size comes from the file on disk after the loop.
void Write(benchmark::State& state, WriteFile write, const char* name) {
  Project p = Model();
  const std::string path = Folder().File(name);
  std::string why;
  for (auto _ : state)
    if (!write(p, path, why)) state.SkipWithError(why.c_str());
  Bytes(state, std::filesystem::file_size(path));
}

// Each figure and its plain peer, the same name with "_PlainToChars".
BENCHMARK_CAPTURE(Write, ProjectSave, SaveProject, "terrain.3dp")->Unit(benchmark::kMillisecond)->MinTime(2);
// Each figure runs for at least two seconds, the same for a writer and its peer.
BENCHMARK_CAPTURE(Write, ProjectSave_PlainToChars, WriteText<PlainProject>, "plain.3dp")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Text, ProjectText, ProjectText)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Text, ProjectText_PlainToChars, PlainProject)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Write, AseWrite, WriteAse, "terrain.ase")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Write, AseWrite_PlainToChars, WriteText<PlainAse>, "plain.ase")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Text, AseText, BuildAseText)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(Text, AseText_PlainToChars, PlainAse)->Unit(benchmark::kMillisecond)->MinTime(2);

// Remembers each figure and prints its ratio to its plain peer at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Colours only on a terminal: the figures often go into a log.
  RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_Defaults : OO_Tabular) {}
  // Only plain iteration runs without an error are kept; aggregate rows are passed on but not
  // stored.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs)
      if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
        // "Write/ProjectSave/min_time:2.000/..." is kept as "ProjectSave".
        std::string name = run.benchmark_name();
        // Drops the function name up to the first slash, then keeps the text up to the next one.
        name = name.substr(name.find('/') + 1);
        // A later run of the same name replaces the earlier time.
        times_[name.substr(0, name.find('/'))] = run.GetAdjustedRealTime();
      }
    ConsoleReporter::ReportRuns(runs);
  }
  // For each stored name whose peer also has a positive time, prints the ratio: 300 ms against 100
  // ms shows 3.00x. A peer's own entry finds no name with the suffix twice and is skipped.
  void PrintRatios() const {
    constexpr const char* PeerSuffix = "_PlainToChars";
    for (const auto& [name, time] : times_) {
      const auto peer = times_.find(name + PeerSuffix);
      if (peer == times_.end() || peer->second <= 0) continue;
      std::printf("%-16s %8.1f ms, plain to_chars %8.1f ms: %.2fx\n", name.c_str(), time, peer->second,
                  time / peer->second);
    }
  }

 private:
  // Adjusted real time by short name, in the benchmark's unit, milliseconds here; the map prints
  // the names in sorted order.
  std::map<std::string, double> times_;
};

}  // namespace

// Model() is called before the run, so the terrain exists before any timing starts.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::printf("Model: %d vertices, %d polygons\n", Model().VertexCount(), Model().PolygonCount());
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return 0;
}
