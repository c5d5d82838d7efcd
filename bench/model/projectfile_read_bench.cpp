// Opening large files: a project of 100,000 polygons on 201,000 vertices, the
// same geometry as vertex text and 3DO text, each saved once by the editor's
// own writers and then read again and again. Beside them, the peer: every line
// of the same project file parsed with std::from_chars alone, which no reader
// that checks what it reads can beat; "x_peer" is the reader's time over it.
// Last, a file whose bad number line is 1 MB long: the time to refuse it and
// the length of the message that the editor's box would show.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "projectfile.h"
#include "randomcolor.h"
#include "temp_folder.h"
#include "textfile.h"
#include "textformats.h"

namespace {

constexpr int PolygonCount = 100'000;
constexpr int VertexCount = 201'000;

// Answers every question without a user.
struct QuietHost : ProjectFileHost {
  std::string lastError;
  void AddLog(const std::string&) override {}
  void Message(const std::string& text) override { lastError = text; }
  void Error(const std::string& text) override { lastError = text; }
  bool ChooseBitmap(const std::string&, std::string&) override { return false; }
  bool AskOffset(float& x, float& y, float& z) override {
    x = y = z = 0;
    return true;
  }
  void RebuildGLTextures() override {}
};

struct QuietImportHost : ImportHost {
  std::string lastError;
  void AddLog(const std::string&) override {}
  void Message(const std::string& text) override { lastError = text; }
  void Error(const std::string& text) override { lastError = text; }
  bool AskOffset(float& x, float& y, float& z) override {
    x = y = z = 0;
    return true;
  }
};

// A folder of our own, removed at the end of the run.
const TempFolder& TheFolder() {
  static const TempFolder folder;
  return folder;
}

void Put(const std::string& path, const std::string& bytes) {
  std::string error;
  if (!WriteFileAtomic(path, bytes, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
}

// Quads with colours of full float precision on a field of vertices with
// three decimals; one polygon in four carries a texture.
Project LargeProject(const std::string& bitmap) {
  Project p;
  p.ProjectDescription = "Benchmark terrain";
  p.Vertices.reserve(VertexCount);
  for (int i = 0; i < VertexCount; ++i)
    p.Vertices.push_back({static_cast<float>(i % 1000) * 4.125f + 0.001f * static_cast<float>(i % 7),
                          static_cast<float>(i / 1000) * 3.875f - 500.0f,
                          static_cast<float>((i * 37) % 2000) * 0.5f - 321.25f});
  TextureData t;
  t.Filename = bitmap;
  p.Textures = {t};
  RandomColorSource colors(1);
  p.Polygons.reserve(PolygonCount);
  for (int i = 0; i < PolygonCount; ++i) {
    const int a = (i * 2) % (VertexCount - 1001);
    ObjectData o;
    colors.Paint(o);
    o.VertexIdx = {a, a + 1, a + 1001, a + 1000, a};
    o.TextureIdx = NoTexture;
    if (i % 4 == 0) {
      o.TextureIdx = 0;
      o.TexCoords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    }
    p.Polygons.push_back(std::move(o));
  }
  return p;
}

struct Files {
  std::string project, vertexText, threeDOText;
  size_t projectBytes = 0, vertexTextBytes = 0, threeDOTextBytes = 0;
};

const Files& TheFiles() {
  static const Files files = [] {
    const TempFolder& folder = TheFolder();
    Files f;
    const std::string bitmap = folder.File("wall.bmp");
    Put(bitmap, "BM");
    const Project p = LargeProject(bitmap);
    std::string text, refusal;
    if (!BuildProjectFileText(p, ProjectOptions{}, text, refusal)) std::abort();
    f.project = folder.File("large.3dp");
    f.projectBytes = text.size();
    Put(f.project, text);
    if (!BuildVertexText(p, text, refusal)) std::abort();
    f.vertexText = folder.File("large.vtx");
    f.vertexTextBytes = text.size();
    Put(f.vertexText, text);
    if (!Build3DOText(p, text, refusal)) std::abort();
    f.threeDOText = folder.File("large.txt");
    f.threeDOTextBytes = text.size();
    Put(f.threeDOText, text);
    return f;
  }();
  return files;
}

// Every line of the file to a number with std::from_chars, nothing checked.
double FromCharsPass(std::string_view text) {
  double sum = 0;
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* eol = p;
    while (eol < end && *eol != '\r' && *eol != '\n') ++eol;
    float v = 0;
    std::from_chars(p, eol, v);
    sum += v;
    p = eol;
    if (p < end && *p == '\r') ++p;
    if (p < end && *p == '\n') ++p;
  }
  return sum;
}

double SecondsOf(const std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The best of a few passes of the peer over the project file.
double PeerSeconds() {
  static const double seconds = [] {
    std::string bytes, error;
    if (!ReadFileBytes(TheFiles().project, bytes, error)) std::abort();
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
      const auto start = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(FromCharsPass(bytes));
      best = std::min(best, SecondsOf(std::chrono::steady_clock::now() - start));
    }
    return best;
  }();
  return seconds;
}

void BM_OpenProject(benchmark::State& state) {
  const Files& files = TheFiles();
  const double peer = PeerSeconds();
  double total = 0;
  for (auto _ : state) {
    Project p;
    QuietHost host;
    ProjectOptions options;
    bool optionsRead = false;
    const auto start = std::chrono::steady_clock::now();
    if (ReadProjectFile(p, files.project, host, options, optionsRead) != ProjectFileOutcome::Done) {
      state.SkipWithError(host.lastError.c_str());
      break;
    }
    total += SecondsOf(std::chrono::steady_clock::now() - start);
    state.PauseTiming();
    p = Project();  // freeing the model is not part of the open
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * files.projectBytes));
  state.counters["MB"] = static_cast<double>(files.projectBytes) / 1e6;
  if (state.iterations() > 0) state.counters["x_peer"] = total / state.iterations() / peer;
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FromCharsPeer(benchmark::State& state) {
  std::string bytes, error;
  if (!ReadFileBytes(TheFiles().project, bytes, error)) std::abort();
  for (auto _ : state) benchmark::DoNotOptimize(FromCharsPass(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_FromCharsPeer)->Unit(benchmark::kMillisecond)->UseRealTime();

template <ImportOutcome (*Read)(Project&, const std::string&, ImportHost&)>
void ReadGeometryText(benchmark::State& state, const std::string& path, size_t bytes) {
  for (auto _ : state) {
    Project p;
    QuietImportHost host;
    if (Read(p, path, host) != ImportOutcome::Done) {
      state.SkipWithError(host.lastError.c_str());
      break;
    }
    state.PauseTiming();
    p = Project();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_ReadVertexText(benchmark::State& state) {
  ReadGeometryText<ReadVertexTextFile>(state, TheFiles().vertexText, TheFiles().vertexTextBytes);
}
BENCHMARK(BM_ReadVertexText)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Read3DOText(benchmark::State& state) {
  ReadGeometryText<Read3DOTextFile>(state, TheFiles().threeDOText, TheFiles().threeDOTextBytes);
}
BENCHMARK(BM_Read3DOText)->Unit(benchmark::kMillisecond)->UseRealTime();

// A project whose first coordinate is a number line of 1 MB with a letter at
// its end: refused, and "message" tells how long the refusal is.
void BM_RefuseProjectWithLongBadLine(benchmark::State& state) {
  const std::string path = TheFolder().File("longline.3dp");
  Put(path, "Vertices\r\n1\r\n" + std::string(1 << 20, '7') + "x\r\n0\r\n0\r\n");
  size_t messageLength = 0;
  for (auto _ : state) {
    Project p;
    QuietHost host;
    ProjectOptions options;
    bool optionsRead = false;
    if (ReadProjectFile(p, path, host, options, optionsRead) != ProjectFileOutcome::Refused) {
      state.SkipWithError("the file was not refused");
      break;
    }
    messageLength = host.lastError.size();
  }
  state.counters["message"] = static_cast<double>(messageLength);
}
BENCHMARK(BM_RefuseProjectWithLongBadLine)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
