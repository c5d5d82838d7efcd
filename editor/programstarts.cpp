// Writing the ASE file, running the converter on it, and starting the game,
// the launcher, the 3DO viewer and the user's program.
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QSet>
#include <QToolBar>

#include "asewriter.h"
#include "editorapp.h"
#include "mainform.h"
#include "messagetext.h"
#include "optionsform.h"
#include "paths.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
QString Shown(const QString& path) { return Q(ShownPath(path.toStdString())); }

// The ASE entry among the save dialog's filters; WriteASEOnlyClick selects it only for its own
// dialog and then puts the index back to 1.
constexpr int SaveFilterAse = 5;

// Both the plain ASE write and the conversion refuse a project for which this returns true.
bool AnyUntextured(const Project& p) {
  for (const ObjectData& poly : p.Polygons)
    if (poly.TextureIdx == NoTexture) return true;
  return false;
}

// What identifies one version of a file, to tell whether it was written anew.
struct FileStamp {
  bool exists = false;
  dev_t dev = 0;
  ino_t ino = 0;
  timespec mtime{};
  off_t size = 0;

  static FileStamp Of(const QString& path) {
    FileStamp s;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode)) {
      s.exists = true;
      s.dev = st.st_dev;
      s.ino = st.st_ino;
      s.mtime = st.st_mtim;
      s.size = st.st_size;
    }
    return s;
  }
  // A rewrite in place changes the size or the modification time, and a replacement by another
  // file changes the inode. Two missing files compare equal, so ConvertToThreeDO also checks
  // exists.
  bool SameAs(const FileStamp& o) const {
    return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size &&
           mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
  }
};

// The game looks files up without regard to case, so ".mip" files are too.
QSet<QString> LowerCaseNames(const QString& folder) {
  QSet<QString> names;
  // The names are lower-cased so that a lower-cased lookup such as road.mip finds Road.MIP.
  for (const QString& n : QDir(folder).entryList(QDir::Files)) names.insert(n.toLower());
  return names;
}

}  // namespace

// Returns true when the program started. Otherwise it shows the caller's message, adds the
// platform's error text on a new line ("\r") when there is any, and returns false.
bool TMainForm::StartProgram(const QString& path, const QStringList& arguments,
                             const QString& failure) {
  const platform::StartResult r = platform::StartDetached(platform::ProgramCall(path, arguments));
  if (r.started()) return true;
  platform::ShowMessage(this, failure + (r.errorText.isEmpty() ? QString() : QStringLiteral("\r") + r.errorText));
  return false;
}

// Returns the first unmet condition as the message to show, or an empty string when conversion may
// go ahead; the game checks run only for forGame, and before the saved-project and converter
// checks.
QString TMainForm::ConversionRefusal(bool forGame) {
  const Project& p = project();
  const QString folder = app_.ProgramFolder();
  if (p.VertexCount() < 1) return QStringLiteral("Not enough Data to write ASE-file !");
  if (AnyUntextured(p)) return QStringLiteral("Only entirely textured objects supported so far !");
  if (forGame) {
    if (!QFileInfo(app_.OptionsForm->ReadIniGPLPath()).isFile())
      return QStringLiteral("GPL.exe not found. Check settings in OPTIONS Menu !");
    if (!QFileInfo::exists(folder + QStringLiteral("ostrel"))) return QStringLiteral("Ostrel.exe missing !");
  }
  if (!p.HasProjectFile()) return QStringLiteral("Save project first !");
  if (!QFileInfo::exists(folder + QStringLiteral("trivexc"))) return QStringLiteral("TRIVEXC not found !");
  // Programs get argument vectors, so blanks in these paths break nothing.
  return QString();
}

// Locking disables the toolbar, each enabled top-level menu action and each enabled File menu item
// except Exit1; the File menu's own title stays enabled, so Exit stays reachable. Only actions
// disabled here are remembered, through QPointer, so unlocking turns back on neither items that
// were already off nor ones deleted meanwhile.
void TMainForm::LockForConversion(bool locked) {
  ToolBar1->setEnabled(!locked);
  if (!locked) {
    for (const QPointer<QAction>& a : lockedCommands_)
      if (a) a->setEnabled(true);
    lockedCommands_.clear();
    return;
  }
  for (QAction* top : menuBar()->actions()) {
    const QList<QAction*> items = top->menu() == FileMenu ? FileMenu->actions() : QList<QAction*>{top};
    for (QAction* a : items) {
      if (a == Exit1 || !a->isEnabled()) continue;
      a->setEnabled(false);
      lockedCommands_.push_back(a);
    }
  }
}

// Writes the ASE file, then runs trivexc through converterWait_ with the ASE and 3DO paths as two
// arguments while the menus are locked. It returns true only when the converter succeeded and the
// 3DO file was written anew.
bool TMainForm::ConvertToThreeDO(const QString& asePath, const QString& threeDOPath) {
  Project& p = project();
  std::string refusal;
  if (!WriteASE(p, asePath.toStdString(), refusal, this)) {
    platform::ShowMessage(this, Q(refusal));
    return false;
  }
  LockForConversion(true);
  // The stamp is taken before the run so that a 3DO file left by an earlier conversion is not
  // mistaken for fresh output.
  const FileStamp before = FileStamp::Of(threeDOPath);
  platform::ProgramCall call(app_.ProgramFolder() + QStringLiteral("trivexc"), {asePath, threeDOPath});
  call.captureStandardError = true;
  const platform::ProgramEnd end = converterWait_.StartProgramAndWait(call);
  LockForConversion(false);
  // Closed meanwhile: the editor is on its way out and the command ends here.
  if (terminating_) return false;
  if (!end.start.started()) {
    platform::ShowMessage(this, QStringLiteral("Error starting trivexc.exe!"));
    return false;
  }
  const FileStamp after = FileStamp::Of(threeDOPath);
  // A successful end that leaves the old file untouched still counts as failure here, and so does
  // a freshly written file after an unsuccessful end.
  if (end.succeeded() && after.exists && !after.SameAs(before)) {
    AddLog(QStringLiteral("3DO ") + Shown(threeDOPath) + QStringLiteral(" written !"));
    return true;
  }
  QString why;
  // The reason given is the first one that applies: the wait ended before the converter did, the
  // converter crashed, or else its exit code.
  if (!end.finished)
    why = QStringLiteral("the converter was still running when the editor stopped waiting");
  else if (end.crashed)
    why = QStringLiteral("the converter crashed");
  else
    why = QStringLiteral("trivexc ended with code %1").arg(end.exitCode);
  const QString errors = QString::fromLocal8Bit(end.standardError).trimmed();
  AddLog(QStringLiteral("3DO ") + Shown(threeDOPath) + QStringLiteral(" not written !"));
  platform::ShowMessage(this, QStringLiteral("3DO file ") + Shown(threeDOPath) +
                                  QStringLiteral(" was not written: ") + why + QLatin1Char('.') +
                                  (errors.isEmpty() ? QString() : QStringLiteral("\r\r") + errors));
  return false;
}

void TMainForm::WriteASEOnlyClick() {
  Project& p = project();
  if (p.VertexCount() <= 0) {
    platform::ShowMessage(this, QStringLiteral("Not enough Data to write ASE-file !"));
    return;
  }
  if (AnyUntextured(p)) {
    platform::ShowMessage(this, QStringLiteral("Only entirely textured objects supported so far !"));
    return;
  }
  SaveDialog1.DefaultExt = QStringLiteral("ase");
  SaveDialog1.FilterIndex = SaveFilterAse;
  const bool chosen = SaveDialog1.Execute(this);
  // These are restored whether or not a file was chosen, so later uses of the shared dialog see
  // the first filter and no default extension.
  SaveDialog1.FilterIndex = 1;
  SaveDialog1.DefaultExt.clear();
  if (!chosen) return;
  std::string refusal;
  if (!WriteASE(p, SaveDialog1.FileName.toStdString(), refusal, this))
    platform::ShowMessage(this, Q(refusal));
}

void TMainForm::WriteASEandStartClick() {
  // Does nothing while ConversionRunning() is true, so a second click cannot start a second
  // conversion.
  if (ConversionRunning()) return;
  const QString refusal = ConversionRefusal(false);
  if (!refusal.isEmpty()) {
    platform::ShowMessage(this, refusal);
    return;
  }
  // The ASE and 3DO files sit beside the project file; for a project saved as /p/x.prj they are
  // /p/x.ase and /p/x.3do.
  const QString base = Q(StripExtension(project().ProjectFileName));
  ConvertToThreeDO(base + QStringLiteral(".ase"), base + QStringLiteral(".3do"));
}

// Goes from the project to the game in this order: refusal checks, an optional move of the 3DO
// into the track folder once its .mip files are checked, the overwrite question, the conversion, a
// save, then one of three ways to start the game.
void TMainForm::WriteASEConvertGPLClick() {
  if (ConversionRunning()) return;
  const QString refusal = ConversionRefusal(true);
  if (!refusal.isEmpty()) {
    platform::ShowMessage(this, refusal);
    return;
  }
  Project& p = project();
  TOptionsForm& o = *app_.OptionsForm;
  const QString base = Q(StripExtension(p.ProjectFileName));
  const QString asePath = base + QStringLiteral(".ase");
  QString threeDOPath = base + QStringLiteral(".3do");
  if (o.TrackfolderCheckBox->isChecked()) {
    const QString track = Q(p.TrackFolder);
    if (track.isEmpty() || !QFileInfo(track).isDir()) {
      platform::ShowMessage(this, QStringLiteral("Not a valid Track-folder !"));
      return;
    }
    const QSet<QString> present = LowerCaseNames(track);
    bool missing = false;
    for (const TextureData& t : p.Textures) {
      // A texture file Wall.BMP needs Wall.mip in the track folder, matched without regard to
      // case. Each missing file gets its own warning before the single question whether to
      // proceed.
      const QString mip = Q(StripExtension(FileNameOf(t.Filename))) + QStringLiteral(".mip");
      if (present.contains(mip.toLower())) continue;
      missing = true;
      platform::ShowWarning(this, QStringLiteral("Referenced file '") + mip +
                                      QStringLiteral("' does not exist in specified track folder !"));
    }
    if (missing &&
        platform::AskWarningYesNo(this, QString(),
                           QStringLiteral("One or more referenced files are missing in specified "
                                          "track folder !\rUnable to start GPL !\r\rProceed anyway ?")) !=
            Answer::Yes)
      return;
    // The 3DO file goes into the track folder under the project's base name, while the ASE file
    // stays beside the project.
    threeDOPath = Q(JoinPath(track.toStdString(), StripExtension(FileNameOf(p.ProjectFileName)))) +
                  QStringLiteral(".3do");
  }
  // Unless the overwrite option is set, any answer but Yes ends the command before the conversion.
  if (!o.OverwriteCheckBox->isChecked() &&
      platform::AskYesNo(this, QStringLiteral("File exists"),
                         QStringLiteral("Overwrite ") + QFileInfo(threeDOPath).fileName() +
                             QStringLiteral(" ?")) != Answer::Yes)
    return;
  if (!ConvertToThreeDO(asePath, threeDOPath)) return;
  // The save result matters only to the launcher path below; the other two paths start the game
  // whether or not the save succeeded.
  const bool saved = SaveProject();

  const QString gpl = o.ReadIniGPLPath();
  if (!o.AutoGPLCheckBox->isChecked()) {
    if (platform::AskYesNo(this, QStringLiteral("Ostrel.exe"), QStringLiteral("Start GPL ?")) == Answer::Yes) {
      showMinimized();
      StartProgram(gpl, {}, QStringLiteral("Error starting GPL.exe!"));
    }
    return;
  }
  if (o.EditorMinimizeRadioButton->isChecked()) {
    showMinimized();
    StartProgram(gpl, {}, QStringLiteral("Error starting GPL.exe!"));
    return;
  }
  // Close and restart: the launcher starts the game and, after it, us again
  // on the project file, which must therefore hold what we have.
  if (!saved) return;
  // The launcher gets the program named by ProductName in the program folder, the project file and
  // the game's path. When that option is set, the extra game parameters follow as one more
  // argument.
  QStringList arguments{app_.ProgramFolder() + Q(p.ProductName), Q(p.ProjectFileName), gpl};
  if (o.GPLParamCheckBox->isChecked()) arguments << Q(p.AdditionalGPLParams);
  if (!StartProgram(app_.ProgramFolder() + QStringLiteral("ostrel"), arguments,
                    QStringLiteral("Error starting Ostrel.exe!")))
    return;
  // The project has just been saved: no question on the way out.
  terminating_ = true;
  close();
}

// Starts the game directly, without any conversion. The extra parameters are passed, as a single
// argument, only when the option is set and they begin with '-'.
void TMainForm::OstrelMenuClick() {
  TOptionsForm& o = *app_.OptionsForm;
  const QString gpl = o.ReadIniGPLPath();
  if (!QFileInfo(gpl).isFile()) {
    platform::ShowMessage(this, QStringLiteral("GPL not found !"));
    return;
  }
  if (o.EditorMinimizeRadioButton->isChecked()) showMinimized();
  const QString params = Q(project().AdditionalGPLParams);
  QStringList arguments;
  if (o.GPLParamCheckBox->isChecked() && params.startsWith(QLatin1Char('-'))) arguments << params;
  StartProgram(gpl, arguments, QStringLiteral("Error starting GPL.exe!"));
}

// The path is checked as a regular file and then started with no arguments; UserStartMenuClick
// does the same with the user program's path.
void TMainForm::ViewerStartMenuClick() {
  const QString path = app_.OptionsForm->ReadIniViewerPath();
  if (!QFileInfo(path).isFile()) {
    platform::ShowMessage(this, QStringLiteral("File ") + Shown(path) + QStringLiteral(" not found !"));
    return;
  }
  StartProgram(path, {}, QStringLiteral("Error starting ") + Shown(path) + QLatin1Char('!'));
}

void TMainForm::UserStartMenuClick() {
  const QString path = app_.OptionsForm->ReadIniUserPath();
  if (!QFileInfo(path).isFile()) {
    platform::ShowMessage(this, QStringLiteral("File ") + Shown(path) + QStringLiteral(" not found !"));
    return;
  }
  StartProgram(path, {}, QStringLiteral("Error starting ") + Shown(path) + QLatin1Char('!'));
}
