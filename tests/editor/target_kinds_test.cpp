// Every writer of the editor and the converter, on every kind of target a
// user's path can name: afterwards a link is still the same link, the file it
// names holds the new content, another hard link of the file sees it, a FIFO
// or a device is still what it was and got the content, and nothing else in
// the folder changed.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <functional>
#include <map>

#include "asewriter.h"
#include "bmp_bytes.h"
#include "descriptors.h"
#include "dxfexport.h"
#include "editor_fixture.h"
#include "imagebox.h"
#include "inifile.h"
#include "model_builders.h"
#include "plain_files.h"
#include "projectfile.h"
#include "run_program.h"
#include "scripted_prompts.h"
#include "temp_folder.h"
#include "textformats.h"

namespace {

namespace fs = std::filesystem;

const std::string Converter = KESTRANO_BIN_DIR "/trivexc";

struct QuietHost : ProjectFileHost {
  std::vector<std::string> errors;
  void AddLog(const std::string&) override {}
  void Message(const std::string& text) override { errors.push_back(text); }
  void Error(const std::string& text) override { errors.push_back(text); }
  bool ChooseBitmap(const std::string&, std::string&) override { return false; }
  bool AskOffset(float&, float&, float&) override { return false; }
  void RebuildGLTextures() override {}
};

struct QuietLog : LogSink {
  void AddLog(const std::string&) override {}
};

enum class Kind { Regular, Symlink, DanglingSymlink, HardLink, Fifo, ReadOnlyFolder, NoRoomForTemporary, Device };

const struct {
  Kind kind;
  const char* what;
} Kinds[] = {
    {Kind::Regular, "a regular file"},
    {Kind::Symlink, "a symbolic link into another folder"},
    {Kind::DanglingSymlink, "a symbolic link to a file not yet made"},
    {Kind::HardLink, "a file with a second hard link"},
    {Kind::Fifo, "a FIFO that a program reads"},
    {Kind::ReadOnlyFolder, "a file in a folder that cannot be added to"},
    {Kind::NoRoomForTemporary, "a name with no room for a temporary file's longer one"},
    {Kind::Device, "a device"},
};

// A file's content in a snapshot: short, so that a failure prints readably.
std::string FileContent(const std::string& bytes) {
  return "file of " + std::to_string(bytes.size()) + " bytes, " +
         std::to_string(std::hash<std::string>{}(bytes) % 1000000);
}

// What a folder holds, recursively: kind, link target, content.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
  std::map<std::string, std::string> entries;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    const std::string name = e.path().lexically_relative(folder).string();
    struct stat st {};
    ::lstat(e.path().c_str(), &st);
    std::string& d = entries[name];
    if (S_ISLNK(st.st_mode)) d = "link to " + fs::read_symlink(e.path()).string();
    else if (S_ISDIR(st.st_mode)) d = "folder";
    else if (S_ISFIFO(st.st_mode)) d = "FIFO";
    else if (S_ISCHR(st.st_mode)) d = "device " + std::to_string(st.st_rdev);
    else d = FileContent(Slurp(e.path()));
  }
  return entries;
}

// One target made in a fresh folder.
struct Target {
  std::string path;       // handed to the writer
  std::string contentAt;  // relative to the folder; empty for a FIFO or a device
  int reader = -1;        // the FIFO's reading end
  bool special = false;   // FIFO or device
  ~Target() {
    if (reader >= 0) ::close(reader);
  }
};

const std::string OldContent = "old\r\n";

void Make(Kind kind, const std::string& folder, const std::string& name, Target& t) {
  const std::string at = folder + "/" + name;
  t.path = at;
  t.contentAt = name;
  switch (kind) {
    case Kind::Regular:
      Put(at, OldContent);
      break;
    case Kind::Symlink:
      fs::create_directory(folder + "/real");
      Put(folder + "/real/" + name, OldContent);
      fs::create_symlink("real/" + name, at);
      t.contentAt = "real/" + name;
      break;
    case Kind::DanglingSymlink:
      fs::create_directory(folder + "/real");
      fs::create_symlink("real/" + name, at);
      t.contentAt = "real/" + name;
      break;
    case Kind::HardLink:
      Put(at, OldContent);
      fs::create_hard_link(at, folder + "/other");
      break;
    case Kind::Fifo:
      ::mkfifo(at.c_str(), 0644);
      // Open for reading and writing, so that neither side waits; room for
      // the largest content without a reader draining it meanwhile.
      t.reader = ::open(at.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      ::fcntl(t.reader, F_SETPIPE_SZ, 1 << 20);
      t.contentAt.clear();
      t.special = true;
      break;
    case Kind::ReadOnlyFolder:
      fs::create_directory(folder + "/locked");
      Put(folder + "/locked/" + name, OldContent);
      ::chmod((folder + "/locked").c_str(), 0555);
      t.path = folder + "/locked/" + name;
      t.contentAt = "locked/" + name;
      break;
    case Kind::NoRoomForTemporary:
      Put(at, OldContent);
      break;
    case Kind::Device:
      // A null device of our own where we may make one; else a link to the
      // system's, which a writer must not replace either.
      if (::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) fs::create_symlink("/dev/null", at);
      t.contentAt.clear();
      t.special = true;
      break;
  }
}

struct Writer {
  const char* what;
  std::string extension;
  bool readsTargetFirst;  // takes only a regular file (or none), as a reader does
  // Writes to `target`; false with the reason.
  std::function<bool(const std::string& target, std::string& error)> write;
};

class TargetKindsTest : public EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    Project& p = project();
    MakeTexturedTriangle(p, sources.File("wall.bmp"));
    Put(sources.File("wall.bmp"), BmpBytes(16, 16));
    std::string refusal;
    ASSERT_TRUE(BuildAseText(p, aseText, refusal)) << refusal;
    Put(sources.File("object.ase"), aseText);
    main().AddLog(std::string("a line of the log"));
  }

  // Side files go into the target's folder; the texture's bitmap is named
  // after the target, the project file goes elsewhere.
  bool WriteSideFile(const std::string& target, bool copy, std::string& error) {
    const fs::path path(target);
    const std::string bitmap = sources.File(path.stem().string() + ".bmp");
    if (!fs::exists(bitmap)) Put(bitmap, BmpBytes(16, 16));
    Project p = project();
    p.Textures[0].Filename = bitmap;
    const ProjectSideFiles side{true, copy, !copy, path.parent_path().string() + "/"};
    QuietHost host;
    const bool saved = WriteProjectFile(p, elsewhere.File("side.3dp"), ProjectOptions{}, side, host);
    if (!host.errors.empty()) error = host.errors.front();
    return saved && host.errors.empty();
  }

  std::vector<Writer> Writers() {
    return {
        {"project file", ".3dp", false,
         [this](const std::string& target, std::string& error) {
           QuietHost host;
           Project p = project();
           const bool saved = WriteProjectFile(p, target, ProjectOptions{}, ProjectSideFiles{}, host);
           if (!saved && !host.errors.empty()) error = host.errors.front();
           return saved;
         }},
        {"mip-conversion info", ".mci", false,
         [this](const std::string& target, std::string& error) { return WriteSideFile(target, false, error); }},
        {"bitmap copied into the project folder", ".bmp", false,
         [this](const std::string& target, std::string& error) { return WriteSideFile(target, true, error); }},
        {"ASE file", ".ase", false,
         [this](const std::string& target, std::string& error) {
           Project p = project();
           return WriteASE(p, target, error);
         }},
        {"DXF export", ".dxf", false,
         [this](const std::string& target, std::string& error) {
           QuietLog log;
           return WriteDXFFile(project(), DxfExportMode::VerticesLinesPolygons, target, log, error);
         }},
        {"vertex text", ".vtx", false,
         [this](const std::string& target, std::string& error) {
           QuietLog log;
           return WriteVertexTextFile(project(), target, log, error);
         }},
        {"3DO text", ".txt", false,
         [this](const std::string& target, std::string& error) {
           QuietLog log;
           return Write3DOTextFile(project(), target, log, error);
         }},
        {"settings file", ".ini", true,
         [](const std::string& target, std::string& error) {
           IniFile ini(target);
           return ini.WriteString("General Options", "GPLPath", "/games/gpl/gpl.exe", error);
         }},
        {"saved action log", ".log", false,
         [this](const std::string& target, std::string& error) {
           ScriptedPrompts prompts;
           prompts.ThenFile(QString::fromStdString(target));
           main().SaveLogClick();
           if (!prompts.Texts().isEmpty()) error = prompts.Texts().front().toStdString();
           return prompts.Texts().isEmpty();
         }},
        {"transparency mask", ".bmp", false,
         [](const std::string& target, std::string& error) {
           QImage mask(16, 16, QImage::Format_RGB32);
           mask.fill(Qt::white);
           return WriteBitmapFile(mask, QString::fromStdString(target), error);
         }},
        {"converter", ".3do", false,
         [this](const std::string& target, std::string& error) {
           const ProgramResult r = RunProgram(Converter, {sources.File("object.ase"), target}, scratch.path());
           error = r.err;
           return r.exitCode == 0;
         }},
    };
  }

  TempFolder sources, elsewhere, scratch;
  std::string aseText;
};

TEST_F(TargetKindsTest, EveryWriterKeepsWhatItsTargetIs) {
  for (const Writer& w : Writers()) {
    for (const auto& k : Kinds) {
      SCOPED_TRACE(std::string(w.what) + " on " + k.what);
      const std::string name =
          (k.kind == Kind::NoRoomForTemporary ? std::string(240, 'n') : std::string("target")) + w.extension;
      // What the writer writes to a plain file holding the same.
      TempFolder reference;
      const bool hasOld = k.kind != Kind::DanglingSymlink && k.kind != Kind::Fifo && k.kind != Kind::Device;
      if (hasOld) Put(reference.File(name), OldContent);
      std::string error;
      if (!w.write(reference.File(name), error)) {
        ADD_FAILURE() << "not written to a plain file: " << error;
        continue;
      }
      const std::string expected = Slurp(reference.File(name));

      TempFolder folder;
      Target t;
      Make(k.kind, folder.path(), name, t);
      std::map<std::string, std::string> after = Snapshot(folder.path());
      error.clear();
      const bool written = w.write(t.path, error);
      if (w.readsTargetFirst && t.special) {
        // Read before it is written: what is no regular file is refused.
        EXPECT_FALSE(written);
        if (t.reader >= 0) {
          EXPECT_EQ(ReadWaiting(t.reader), "");
        }
      } else if (!written) {
        ADD_FAILURE() << "not written: " << error;
      } else {
        if (t.reader >= 0) {
          EXPECT_TRUE(ReadWaiting(t.reader) == expected) << "the FIFO got other bytes";
        }
        if (!t.contentAt.empty()) after[t.contentAt] = FileContent(expected);
        if (k.kind == Kind::HardLink) after["other"] = FileContent(expected);
      }
      EXPECT_EQ(Snapshot(folder.path()), after);
      if (k.kind == Kind::HardLink) {
        struct stat a {}, b {};
        ::stat(t.path.c_str(), &a);
        ::stat(folder.File("other").c_str(), &b);
        EXPECT_EQ(a.st_ino, b.st_ino);
        EXPECT_EQ(a.st_nlink, 2u);
      }
      if (k.kind == Kind::Device) {
        EXPECT_TRUE(fs::is_character_file("/dev/null"));
      }
      if (k.kind == Kind::ReadOnlyFolder) ::chmod(folder.File("locked").c_str(), 0755);
    }
  }
}

}  // namespace
