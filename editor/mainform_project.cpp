// The project-file commands of the main window: open, the recent list, the
// command-line project, save, save as, and adding another project.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <filesystem>

#include "dialogs/nameprojectform.h"
#include "dialogs/offsetnewform.h"
#include "dialogs/textureform.h"
#include "editorapp.h"
#include "mainform.h"
#include "messagetext.h"
#include "mrufilelist.h"
#include "optionsform.h"
#include "paths.h"
#include "viewcolors.h"
#include "windowties.h"

namespace {

namespace fs = std::filesystem;

constexpr int OpenFilterProject = 3;
constexpr int SaveFilterProject = 1;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// What the project file operations ask of the editor, answered by its windows.
class EditorProjectHost : public ProjectFileHost {
 public:
  explicit EditorProjectHost(EditorApp& app) : app_(app) {}

  void AddLog(const std::string& Msg) override { app_.MainForm->AddLog(Msg); }
  void Message(const std::string& text) override { platform::ShowMessage(app_.MainForm, Q(text)); }
  void Error(const std::string& text) override { platform::ShowError(app_.MainForm, Q(text)); }
  bool ChooseBitmap(const std::string& path, std::string& chosen) override {
    platform::FileDialog& dialog = app_.Textureform->OpenTextureDialog;
    dialog.FileName = Q(path);
    if (!dialog.Execute(app_.MainForm)) return false;
    chosen = dialog.FileName.toStdString();
    return true;
  }
  bool AskOffset(float& x, float& y, float& z) override { return app_.MainForm->AskImportOffset(x, y, z); }
  void RebuildGLTextures() override { app_.RebuildGLTextures(); }

 protected:
  EditorApp& app_;
};

// A read into a copy of the project: its textures are loaded into the view
// once the copy has become the project.
class ReadingHost : public EditorProjectHost {
 public:
  using EditorProjectHost::EditorProjectHost;
  void RebuildGLTextures() override { rebuildWanted = true; }
  bool rebuildWanted = false;
};

// "Add Data From Another Project": the user decides on the project being added.
class AddDataHost : public EditorProjectHost {
 public:
  using EditorProjectHost::EditorProjectHost;

  bool ConfirmAdd(const std::string& description) override {
    // A foreign file's description may be of any length; the box stays readable.
    const QString question = QStringLiteral("Project Description:\r") +
                             Q(BoundedText(description, ShownDescriptionLimit)) +
                             QStringLiteral("\r\rOK to add Data from this project ?");
    return platform::AskYesNo(app_.MainForm, QStringLiteral("Add Data"), question) == Answer::Yes;
  }
};

// An auto-exclusive radio button can not be unticked by itself.
void SetRadio(QRadioButton* button, bool checked) {
  if (checked || !button->isChecked()) {
    button->setChecked(checked);
    return;
  }
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(true);
}

// The bar's handler stores the position; a value the bar already shows, or
// clamps to the one it shows, runs no handler, so the model takes it here.
void SetBar(QScrollBar* bar, int& value) {
  bar->setValue(value);
  value = bar->value();
}

}  // namespace

bool TMainForm::AskImportOffset(float& x, float& y, float& z) {
  Project& p = project();
  platform::ExecFrom(*app_.OffsetNewForm, this);
  if (!p.OffsetAccepted) return false;
  p.OffsetAccepted = false;
  x = p.OffsetX;
  y = p.OffsetY;
  z = p.OffsetZ;
  return true;
}

ProjectOptions TMainForm::CurrentProjectOptions() const {
  ProjectOptions o;
  o.ShowAxis = ShowAxisMenu->isChecked();
  o.ShowVertices = ShowVerticesMenu->isChecked();
  o.ShowLines = ShowLinesMenu->isChecked();
  o.ShowPolygons = ShowPolygonsMenu->isChecked();
  o.ShowTextures = ShowTexturesMenu->isChecked();
  o.Perspective = app_.Perspective();
  if (const TOptionsForm* f = app_.OptionsForm) {
    o.Overwrite = f->OverwriteCheckBox->isChecked();
    o.Trackfolder = f->TrackfolderCheckBox->isChecked();
    o.AutoGPL = f->AutoGPLCheckBox->isChecked();
    o.EditorMinimize = f->EditorMinimizeRadioButton->isChecked();
    o.EditorClose = f->EditorCloseRadioButton->isChecked();
    o.GPLParam = f->GPLParamCheckBox->isChecked();
  }
  return o;
}

void TMainForm::ApplyProjectOptions(const ProjectOptions& o) {
  ShowAxisMenu->setChecked(o.ShowAxis);
  ShowVerticesMenu->setChecked(o.ShowVertices);
  project().ShowVerticesNow = o.ShowVertices;
  ShowLinesMenu->setChecked(o.ShowLines);
  ShowPolygonsMenu->setChecked(o.ShowPolygons);
  ShowTexturesMenu->setChecked(o.ShowTextures);
  app_.SetPerspective(o.Perspective);
  TOptionsForm* f = app_.OptionsForm;
  if (!f) return;
  f->OverwriteCheckBox->setChecked(o.Overwrite);
  f->TrackfolderCheckBox->setChecked(o.Trackfolder);
  f->AutoGPLCheckBox->setChecked(o.AutoGPL);
  SetRadio(f->EditorMinimizeRadioButton, o.EditorMinimize);
  SetRadio(f->EditorCloseRadioButton, o.EditorClose);
  f->GPLParamCheckBox->setChecked(o.GPLParam);
}

ProjectFileOutcome TMainForm::ReadProjectFile(const QString& path) {
  Project& p = project();
  ReadingHost host(app_);
  ProjectOptions options;
  bool optionsRead = false;
  // A project without vertices was not emptied by its close, yet nothing of
  // it may pass into the one read. The file is read into an emptied copy, so
  // that a refused file, or a bitmap re-selection given up, leaves the
  // session untouched: the windows (open while the bitmap is asked for) see
  // no change at all, and the change record never goes back.
  Project read = p;
  ResetProject(read);
  const ProjectFileOutcome r = ::ReadProjectFile(read, path.toStdString(), host, options, optionsRead);
  if (r != ProjectFileOutcome::Done) return r;
  p = std::move(read);
  if (host.rebuildWanted) app_.RebuildGLTextures();
  p.ProjectFileName = path.toStdString();
  if (optionsRead) ApplyProjectOptions(options);
  SetBar(ZoomScrollBar, p.Zoom);
  SetBar(XScrollBar, p.RotX);
  SetBar(YScrollBar, p.RotY);
  SetBar(ZScrollBar, p.RotZ);
  for (QObject* c : std::initializer_list<QObject*>{CloseProjectMenu, SaveProjectMenu, SaveProjectAsMenu,
                                                    WriteASEMenu->menuAction()})
    SetCommandEnabled(c, true);
  return r;
}

bool TMainForm::OpenProjectFile(const QString& path, bool addToRecent) {
  Project& p = project();
  if (ReadProjectFile(path) != ProjectFileOutcome::Done) return false;
  if (p.VertexCount() == 0) return true;
  if (addToRecent) AddRecentProject(path);
  app_.SetViewCaption(Q(FileNameOf(p.ProjectFileName)));
  p.GeometryShown = true;
  DeriveViewColors(p);
  app_.RepaintView();
  AddLog(QString());
  AddLog(QStringLiteral("Project Description:"));
  AddLog(Q(BoundedText(p.ProjectDescription, ShownDescriptionLimit)));
  return true;
}

void TMainForm::OpenProjectMenuClick() {
  if (!CloseProject()) return;
  OpenDialog1.FilterIndex = OpenFilterProject;
  const bool chosen = OpenDialog1.Execute(this);
  OpenDialog1.FilterIndex = 1;
  if (!chosen) return;
  OpenProjectFile(OpenDialog1.FileName, true);
}

void TMainForm::MRUFileListMRUItemClick(const QString& path) {
  if (!CloseProject()) return;
  OpenProjectFile(path, false);
}

void TMainForm::OpenParamProject() {
  Project& p = project();
  const QStringList& args = app_.config().args;
  if (!p.OpenParamPending || p.HasProjectFile() || args.isEmpty()) return;
  p.OpenParamPending = false;
  const QString path = args.first();
  if (ReadProjectFile(path) != ProjectFileOutcome::Done) return;
  AddRecentProject(path);
  app_.SetViewCaption(Q(FileNameOf(p.ProjectFileName)));
  p.GeometryShown = true;
  DeriveViewColors(p);
  app_.RepaintView();
}

void TMainForm::AddRecentProject(const QString& path) {
  QString error;
  if (!MRUFileList->Add(path, &error)) platform::ShowError(this, error);
}

void TMainForm::AddFromProjectMenuClick() {
  OpenDialog1.FilterIndex = OpenFilterProject;
  const bool chosen = OpenDialog1.Execute(this);
  OpenDialog1.FilterIndex = 1;
  if (!chosen) return;
  AddDataHost host(app_);
  ::AddProjectFile(project(), OpenDialog1.FileName.toStdString(), host);
  app_.RepaintView();
}

bool TMainForm::WriteProjectFile() { return WriteProjectFileTo(project().ProjectFileName); }

bool TMainForm::WriteProjectFileTo(const std::string& path) {
  Project& p = project();
  ProjectSideFiles side;
  if (const TOptionsForm* f = app_.OptionsForm) {
    side.MakeSubDir = f->MakeSubDirCheckBox->isChecked();
    side.CopyBmp = f->CopyBmpCheckBox->isChecked();
    side.MipInfo = f->MipInfoCheckBox->isChecked();
  }
  if (side.MakeSubDir && (side.CopyBmp || side.MipInfo) && !p.Textures.empty()) {
    if (IsSafeFolderName(p.ProjectName)) {
      side.ProjectFolder = ProjectFoldersBase(p.AppPath, p.ProductName) + p.ProjectName + "/";
    } else {
      // Without a name of its own the folder would be the program folder itself.
      platform::ShowError(this, QStringLiteral("The project has no folder of its own yet (\"Save project as...\" "
                                               "gives it one): no bitmap copied, no Mip-Conversion Info written."));
      side.MakeSubDir = false;
    }
  }
  EditorProjectHost host(app_);
  return ::WriteProjectFile(p, path, CurrentProjectOptions(), side, host);
}

bool TMainForm::SaveProject() {
  if (!project().HasProjectFile()) return SaveProjectAs();
  if (!WriteProjectFile()) return false;
  AddLog(QStringLiteral("Project Saved !"));
  return true;
}

bool TMainForm::SaveProjectAs() {
  Project& p = project();
  if (!p.HasGeometry) {
    platform::ShowMessage(this, QStringLiteral("      No Vertices defined      \r\r      No project data to save !"));
    return false;
  }
  if (!app_.OptionsForm || !app_.OptionsForm->MakeSubDirCheckBox->isChecked()) {
    SaveDialog1.DefaultExt = QStringLiteral("3dp");
    SaveDialog1.FilterIndex = SaveFilterProject;
    const bool chosen = SaveDialog1.Execute(this);
    SaveDialog1.DefaultExt.clear();
    SaveDialog1.FilterIndex = 1;
    if (!chosen) return false;
    const std::string path = SaveDialog1.FileName.toStdString();
    if (!WriteProjectFileTo(path)) return false;
    p.ProjectFileName = path;
    app_.SetViewCaption(Q(FileNameOf(path)));
    AddRecentProject(SaveDialog1.FileName);
    return true;
  }

  p.ProjectNameCancelled = false;
  const std::string previousName = p.ProjectName;
  platform::ExecFrom(*app_.NameProjectForm, this);
  if (p.ProjectNameCancelled) return false;
  // A failed save leaves the name that the project's later saves use.
  auto fail = [&] {
    p.ProjectName = previousName;
    return false;
  };
  if (!IsSafeFolderName(p.ProjectName)) return fail();
  const std::string base = ProjectFoldersBase(p.AppPath, p.ProductName);
  const std::string folder = base + p.ProjectName;
  std::error_code ec;
  fs::create_directories(base, ec);
  if (!fs::create_directory(folder, ec)) {
    platform::ShowMessage(this, QStringLiteral("Unable to create Directory OR Directory already exists !"));
    return fail();
  }
  const std::string path = folder + "/" + p.ProjectName + ".3dp";
  if (!WriteProjectFileTo(path)) {
    fs::remove_all(folder, ec);  // made just now, holding only what this save put there
    return fail();
  }
  p.ProjectFileName = path;
  app_.SetViewCaption(Q(p.ProjectName));
  AddRecentProject(Q(path));
  return true;
}

void TMainForm::SaveProjectMenuClick() { SaveProject(); }

void TMainForm::SaveProjectAsMenuClick() { SaveProjectAs(); }
