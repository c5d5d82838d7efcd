// The project file (".3dp"): one value per line, sections opened by keyword
// lines, and the mip-conversion info files (".mci") written beside copied
// bitmaps in the project's own folder.
#pragma once

#include <string>

#include "host.h"
#include "project.h"

// Project options the file carries that live in the editor's controls rather
// than in the project: the View-menu checks, the 3D view's projection and the
// game-start boxes of the settings dialog. The values are the controls' start
// states.
struct ProjectOptions {
  bool ShowAxis = false;
  bool ShowVertices = true;
  bool ShowLines = true;
  bool ShowPolygons = true;
  bool ShowTextures = false;
  bool Perspective = true;
  bool Overwrite = false;
  bool Trackfolder = false;
  bool AutoGPL = false;
  bool EditorMinimize = true;
  bool EditorClose = false;
  bool GPLParam = false;
};

// The settings-dialog boxes that make a save write side files, and the folder
// they go into (the project's own folder, with a trailing '/').
struct ProjectSideFiles {
  bool MakeSubDir = false;
  bool CopyBmp = false;
  bool MipInfo = false;
  std::string ProjectFolder;
};

// What the file operations need from the editor.
class ProjectFileHost : public LogSink {
 public:
  // A plain message box, and the box for an operation that failed.
  virtual void Message(const std::string& text) = 0;
  virtual void Error(const std::string& text) = 0;
  // The bitmap dialog, offered with `path` as its file name; false on Cancel.
  virtual bool ChooseBitmap(const std::string& path, std::string& chosen) = 0;
  // The offset dialog for added vertices; false when it was cancelled.
  virtual bool AskOffset(float& x, float& y, float& z) = 0;
  // Reloads the OpenGL textures of the project's texture library.
  virtual void RebuildGLTextures() = 0;
  // Asked before another project is added, with that project's description;
  // false adds nothing.
  virtual bool ConfirmAdd(const std::string& description) {
    (void)description;
    return true;
  }
};

enum class ProjectFileOutcome {
  Done,
  Refused,    // the file was refused with a message; nothing changed
  Cancelled,  // the user cancelled a dialog; nothing changed
};

// The whole file text (CR LF after every line). False with a message naming
// the item when the model holds something the file can not hold or could not
// read back: a coordinate, colour or texture coordinate that is not a finite
// number, an index out of range, a polygon of fewer than three vertex entries,
// a line without two vertices, or a line break inside a text.
bool BuildProjectFileText(const Project& p, const ProjectOptions& options, std::string& text,
                          std::string& refusal);

// Writes the project to FileName. With the side-file boxes it first copies
// every texture bitmap into side.ProjectFolder (only regular bitmap files, and
// never a file onto itself) and writes one ".mci" file per texture there;
// a texture's Filename becomes its copy's path only when the copy was made.
// Side files that fail are reported together and do not stop the save. The
// project file itself is written atomically last: on failure the message says
// so, any earlier file stays as it was, the model keeps its paths, and false
// is returned. Logs one line per ".mci" file and "Project <FileName> saved !".
bool WriteProjectFile(Project& p, const std::string& FileName, const ProjectOptions& options,
                      const ProjectSideFiles& side, ProjectFileHost& host);

// Loads FileName into the project, which the caller has emptied. The whole
// file is read and checked before anything changes: a broken file is refused
// with a message naming the line. Missing bitmaps are looked for and offered
// for re-selection; Cancel there ends the read with Cancelled, the project
// untouched. On Done the sections the file holds replace the project's,
// ProjectName is the file's name without extension, HasGeometry is set and
// the bounds are recomputed; `options` and `optionsRead` tell the options
// section, which the caller applies to its controls, as it also sets the
// camera bars from Zoom and the rotations.
ProjectFileOutcome ReadProjectFile(Project& p, const std::string& FileName, ProjectFileHost& host,
                                   ProjectOptions& options, bool& optionsRead);

// Appends the vertices (moved by the offsets the offset dialog gives), the
// textures, lines and polygons of another project file to the open project,
// renumbering their indices, once the host confirmed the add of a file that
// reads well. Refused or cancelled, the project stays as it was.
ProjectFileOutcome AddProjectFile(Project& p, const std::string& FileName, ProjectFileHost& host);

// The folder below which "Save project as..." makes the project folders, with
// a trailing '/': the program folder while it is writable, else
// $XDG_DATA_HOME/<product>/ (or ~/.local/share/<product>/).
std::string ProjectFoldersBase(const std::string& programFolder, const std::string& productName,
                               bool programFolderWritable);
std::string ProjectFoldersBase(const std::string& programFolder, const std::string& productName);
