// Shared by the editor's file-reader fuzz targets: the readers take a path,
// so every input goes through a file in a private folder; hosts that answer
// without a user; and the checks every reader's result must pass.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "host.h"
#include "project.h"
#include "projectfile.h"
#include "textformats.h"

namespace fuzz {

// Stops the run the way libFuzzer reports it, with a reason in the log.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

inline void Require(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// A folder of our own for the inputs, in memory where the system has one:
// the writers sync every file, which a disk would make slow.
class Folder {
 public:
  static Folder& Get() {
    static Folder folder;
    return folder;
  }
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Writes the bytes to `name` in the folder and returns its path.
  std::string Write(const std::string& name, std::string_view bytes) const {
    const std::string file = File(name);
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f) Fail("cannot write the input file");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) Fail("short write");
    std::fclose(f);
    return file;
  }

 private:
  // Named after the process, so that the folders of runs that were killed
  // (a crash ends the run without clean-up) are found and removed.
  Folder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                              ? fs::path("/dev/shm")
                              : fs::temp_directory_path();
    constexpr std::string_view prefix = "kestrano-fuzz-";
    for (const auto& entry : fs::directory_iterator(base, ec)) {
      const std::string name = entry.path().filename().string();
      if (!name.starts_with(prefix)) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
    path_ = (base / (std::string(prefix) + std::to_string(::getpid()))).string();
    fs::remove_all(path_, ec);
    if (!fs::create_directory(path_, ec)) Fail("cannot make the input folder");
  }
  ~Folder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string path_;
};

inline std::string_view Bytes(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// An importer's host that answers the offset question with a fixed offset.
struct ImportHost : ::ImportHost {
  float offset[3] = {0, 0, 0};
  bool accept = true;
  void AddLog(const std::string&) override {}
  void Message(const std::string&) override {}
  void Error(const std::string&) override {}
  bool AskOffset(float& x, float& y, float& z) override {
    x = offset[0];
    y = offset[1];
    z = offset[2];
    return accept;
  }
};

// The project reader's host: a missing bitmap is re-selected as `bitmap`
// (or the dialog is cancelled), and the added vertices get the offset.
struct ProjectHost : ProjectFileHost {
  std::string bitmap;
  bool cancel = false;
  float offset[3] = {0, 0, 0};
  void AddLog(const std::string&) override {}
  void Message(const std::string&) override {}
  void Error(const std::string&) override {}
  bool ChooseBitmap(const std::string&, std::string& chosen) override {
    chosen = bitmap;
    return !cancel;
  }
  bool AskOffset(float& x, float& y, float& z) override {
    x = offset[0];
    y = offset[1];
    z = offset[2];
    return true;
  }
  void RebuildGLTextures() override {}
};

// What the editor's views and dialogs rely on in any model a reader left:
// every index names something that exists.
inline void CheckModel(const Project& p) {
  const auto vertex = [&](int32_t i) { return i >= 0 && i < p.VertexCount(); };
  // Every writer refuses what is not finite: such a model could not be saved.
  for (const VertexData& v : p.Vertices)
    Require(std::isfinite(v.X) && std::isfinite(v.Y) && std::isfinite(v.Z), "a coordinate is not finite");
  for (const auto* objects : {&p.Lines, &p.VisLines, &p.Polygons})
    for (const ObjectData& o : *objects) {
      Require(std::isfinite(o.R) && std::isfinite(o.G) && std::isfinite(o.B), "a colour is not finite");
      for (const TexCoordData& tc : o.TexCoords)
        Require(std::isfinite(tc.U) && std::isfinite(tc.V), "a texture coordinate is not finite");
    }
  for (const auto* lines : {&p.Lines, &p.VisLines})
    for (const ObjectData& l : *lines) {
      Require(l.VertexIdx.size() == 2, "a line without two ends");
      Require(vertex(l.VertexIdx[0]) && vertex(l.VertexIdx[1]), "a line names a missing vertex");
    }
  for (const ObjectData& o : p.Polygons) {
    Require(o.NumVerts() >= 3, "a polygon of fewer than three entries");
    for (int32_t i : o.VertexIdx) Require(vertex(i), "a polygon names a missing vertex");
    Require(o.TextureIdx == NoTexture || (o.TextureIdx >= 0 && o.TextureIdx < p.TextureCount()),
            "a polygon names a missing texture");
    if (o.Textured())
      Require(o.TexCoords.size() >= static_cast<size_t>(o.CornerCount()), "texture coordinates do not fit");
  }
  for (const CollVol& cv : p.CollisionVolumes)
    Require(cv.PolygonIdx.size() == cv.Characteristic.size(), "collision planes without surface types");
  Require(p.GLTextureNames.size() == p.Textures.size() || p.Textures.empty(), "texture names out of step");
}

// The model as far as a file and the editor's state tell it, to see that a
// refused read changed nothing.
struct Snapshot {
  std::string text;
  uint64_t revision = 0;
  bool hasGeometry = false;
  size_t vertices = 0, lines = 0, visLines = 0, polygons = 0, textures = 0, volumes = 0;

  explicit Snapshot(const Project& p)
      : revision(p.Revision),
        hasGeometry(p.HasGeometry),
        vertices(p.Vertices.size()),
        lines(p.Lines.size()),
        visLines(p.VisLines.size()),
        polygons(p.Polygons.size()),
        textures(p.Textures.size()),
        volumes(p.CollisionVolumes.size()) {
    std::string refusal;
    if (!BuildProjectFileText(p, ProjectOptions{}, text, refusal)) text = "unsaveable: " + refusal;
  }
  bool operator==(const Snapshot&) const = default;
};

using TextReader = ImportOutcome (*)(Project&, const std::string&, ::ImportHost&);
using TextBuilder = bool (*)(const Project&, std::string&, std::string&);

// A geometry text file read into an empty model, saved and read again to the
// same text, then added to the model it gave (moved out of the float range
// for some inputs): each read either refuses and changes nothing or adds the
// whole file with every index fitting.
inline void CheckTextImport(std::string_view bytes, const std::string& name, TextReader read, TextBuilder build) {
  const Folder& folder = Folder::Get();
  const std::string path = folder.Write(name, bytes);
  ImportHost host;
  Project p;
  const Snapshot empty(p);
  if (read(p, path, host) != ImportOutcome::Done) {
    Require(Snapshot(p) == empty, "a refused file changed the model");
    return;
  }
  CheckModel(p);
  std::string text, refusal;
  Require(build(p, text, refusal), "a model that was read does not save");
  Project q;
  Require(read(q, folder.Write("again-" + name, text), host) == ImportOutcome::Done, "a saved file does not read");
  std::string again;
  Require(build(q, again, refusal) && again == text, "a saved file reads to a different model");

  host.offset[0] = bytes.size() % 2 != 0 ? 3e38f : -2.5f;
  const Snapshot before(p);
  const size_t vertices = p.Vertices.size(), polygons = p.Polygons.size();
  if (read(p, path, host) != ImportOutcome::Done) {
    Require(Snapshot(p) == before, "a refused added file changed the model");
    return;
  }
  CheckModel(p);
  Require(p.Vertices.size() == 2 * vertices && p.Polygons.size() == 2 * polygons, "an added file came in partly");
}

}  // namespace fuzz
