#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QTest>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QMenu>
#include <QToolBar>

#include "editorapp.h"
#include "mainform.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "optionsform.h"
#include "qt_files.h"
#include "scripted_prompts.h"
#include "standin_program.h"
#include "wait_until.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// An editor whose program folder and project folder have hostile names, with
// stand-ins for the converter, the launcher and the game.
class ProgramStartsTest : public ::testing::Test {
 public:
  // Builds a fresh editor and fixture project on each call. Tests that loop over cases call it
  // again, which replaces the editor but keeps the same temporary folder, so files from earlier
  // cases stay unless a case removes them.
  void SetUp() override {
    program = dir.path() + QStringLiteral("/prog ") + HostileName();
    projects = dir.path() + QStringLiteral("/my tracks; $(x)");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(projects));
    app = std::make_unique<EditorApp>(EditorApp::Config{program, {}});
    app->CreateForms();
    Project& p = app->project;
    // The texture's base name Wall is what the track-folder tests match against a mip file in the
    // track folder.
    MakeTexturedTriangle(p, "C:\\tex\\Wall.bmp");
    // The name is only set and no file is written here; the never-saved refusal is tripped by
    // setting the name to None.
    p.ProjectFileName = (projects + QStringLiteral("/ab.3dp")).toStdString();
  }
  TMainForm& main() { return *app->MainForm; }
  TOptionsForm& options() { return *app->OptionsForm; }
  Project& project() { return app->project; }
  QString Converter(const QString& tail = QStringLiteral("printf 3DO > \"$2\"")) {
    const QString path = program + QStringLiteral("/trivexc");
    WriteStandIn(path, {false, tail});
    return path;
  }
  QString Launcher() {
    const QString path = program + QStringLiteral("/ostrel");
    WriteStandIn(path);
    return path;
  }
  // The game lies in a folder with a blank, and its path goes into the settings file's GPLPath,
  // which the refusal rows overwrite to make the game check fail.
  QString Game() {
    const QString path = program + QStringLiteral("/game dir/gpl.sh");
    QDir().mkpath(program + QStringLiteral("/game dir"));
    WriteStandIn(path);
    std::string error;
    options().SettingsIni().WriteString("General Options", "GPLPath", path.toStdString(), error);
    return path;
  }
  // The programs in place and the track-folder option on, with a texture
  // "road.bmp" besides the fixture's; the track folder's path.
  QString TrackFolderForRoad() {
    Converter();
    Launcher();
    Game();
    const QString track = dir.path() + QStringLiteral("/tracks/monza");
    EXPECT_TRUE(QDir().mkpath(track));
    TextureData road;
    // No such bitmap is created, and none is needed: the track-folder check reports road.mip as
    // missing from the track folder.
    road.Filename = "/tex/road.bmp";
    project().Textures.push_back(road);
    project().TrackFolder = (track + QLatin1Char('/')).toStdString();
    options().TrackfolderCheckBox->setChecked(true);
    return track;
  }
  // The log's last line; the tests compare it with the converter's report of a 3DO file written or
  // not written.
  QString LastLog() { return main().LogMemo->toPlainText().split(QLatin1Char('\n')).last(); }
  QString Ase() const { return projects + QStringLiteral("/ab.ase"); }
  QString ThreeDO() const { return projects + QStringLiteral("/ab.3do"); }

  QTemporaryDir dir;
  QString program, projects;
  std::unique_ptr<EditorApp> app;
};

TEST_F(ProgramStartsTest, RefusalsInTheirOrderWriteNothingAndStartNothing) {
  struct Row {
    const char* name;
    bool forGame;
    std::function<void(ProgramStartsTest&)> breakIt;
    const char* message;
  };
  const Row rows[] = {
      {"no vertices", false, [](auto& t) { t.project().Vertices.clear(); },
       "Not enough Data to write ASE-file !"},
      {"untextured polygon", false,
       [](auto& t) {
         // A copy of the textured first polygon with its texture taken away gives one untextured
         // polygon among textured ones.
         t.project().Polygons.push_back(t.project().Polygons[0]);
         t.project().Polygons.back().TextureIdx = NoTexture;
       },
       "Only entirely textured objects supported so far !"},
      {"never saved", false, [](auto& t) { t.project().ProjectFileName = "None"; }, "Save project first !"},
      {"no converter", false, [](auto& t) { QFile::remove(t.program + "/trivexc"); }, "TRIVEXC not found !"},
      {"no game", true, [](auto& t) {
         std::string e;
         t.options().SettingsIni().WriteString("General Options", "GPLPath", "/nonexistent/gpl.exe", e);
       }, "GPL.exe not found. Check settings in OPTIONS Menu !"},
      {"no launcher", true, [](auto& t) { QFile::remove(t.program + "/ostrel"); }, "Ostrel.exe missing !"},
      {"game check before save check", true,
       [](auto& t) {
         // Both the save check and the game check fail here; the game message winning shows the
         // game path is checked before the project's saved state.
         t.project().ProjectFileName = "None";
         std::string e;
         t.options().SettingsIni().WriteString("General Options", "GPLPath", "", e);
       },
       "GPL.exe not found. Check settings in OPTIONS Menu !"},
      {"invalid track folder", true,
       [](auto& t) {
         t.options().TrackfolderCheckBox->setChecked(true);
         t.project().TrackFolder = (t.dir.path() + "/gone/").toStdString();
       },
       "Not a valid Track-folder !"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Running SetUp again gives each row an untouched editor and project, so one row's break does
    // not reach the next.
    SetUp();
    const QString converter = Converter();
    Launcher();
    Game();
    // The break runs after all three programs are in place, so the broken item is the only thing
    // missing.
    row.breakIt(*this);
    ScriptedPrompts prompts;
    if (row.forGame)
      main().WriteASEConvertGPLClick();
    else
      main().WriteASEandStartClick();
    // Texts() must hold this one message and nothing else, so nothing after the refusal asked or
    // reported.
    EXPECT_EQ(prompts.Texts(), QStringList{QString::fromUtf8(row.message)});
    EXPECT_FALSE(QFile::exists(Ase()));
    EXPECT_TRUE(OrderLog(program).isEmpty());
  }
}

TEST_F(ProgramStartsTest, BlanksAndShellCharactersInPathsAreNoLongerRefused) {
  const QString converter = Converter();
  ScriptedPrompts prompts;
  main().WriteASEandStartClick();
  const auto record = ReadStandInRecord(converter);
  ASSERT_TRUE(record);
  // Each path reaches the converter as one whole argument, blanks, semicolon and $(x) included;
  // the absent "injected" file shows that no shell expanded the path.
  EXPECT_EQ(record->arguments, (QStringList{Ase(), ThreeDO()}));
  EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
  EXPECT_EQ(LastLog(), QStringLiteral("3DO ") + ThreeDO() + QStringLiteral(" written !"));
  EXPECT_TRUE(QFile::exists(Ase()));
  EXPECT_FALSE(QFile::exists(projects + QStringLiteral("/injected")));
}

// Two cases that must not be reported as written: a nonzero exit that still writes the file, and a
// zero exit that writes none. The prompt quotes the exit code and, for the first case, the
// converter's error output.
TEST_F(ProgramStartsTest, OnlyANormalEndWithANewFileCountsAsWritten) {
  const struct {
    const char* name;
    const char* tail;
    const char* why;
  } cases[] = {
      {"exit 3", "printf 3DO > \"$2\"; echo 'cannot read the ASE file' >&2; exit 3", "trivexc ended with code 3"},
      {"exit 0 without a file", "exit 0", "trivexc ended with code 0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the previous case's 3DO keeps it from passing for this case's output.
    QFile::remove(ThreeDO());
    Converter(QString::fromUtf8(c.tail));
    ScriptedPrompts prompts;
    main().WriteASEandStartClick();
    EXPECT_EQ(LastLog(), QStringLiteral("3DO ") + ThreeDO() + QStringLiteral(" not written !"));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(QString::fromUtf8(c.why))) << prompts.Texts()[0].toStdString();
    // Only the exit-3 tail writes to standard error, so only its prompt can carry that text.
    if (QString::fromUtf8(c.name) == QStringLiteral("exit 3")) {
      EXPECT_TRUE(prompts.Texts()[0].contains(QStringLiteral("cannot read the ASE file")));
    }
  }
  // An old 3DO file that the converter leaves alone is not taken for a new one.
  QFile old(ThreeDO());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  // "exit 0" leaves the old 3DO as it is, so a file that merely exists must not count as written.
  Converter(QStringLiteral("exit 0"));
  ScriptedPrompts prompts;
  main().WriteASEandStartClick();
  EXPECT_EQ(LastLog(), QStringLiteral("3DO ") + ThreeDO() + QStringLiteral(" not written !"));
}

TEST_F(ProgramStartsTest, TrackFolderChecksMipFilesWithoutRegardToCase) {
  // The fixture's texture is Wall.bmp and the track folder holds WALL.MIP, so only road.mip is
  // reported: mip names match without regard to case.
  const QString track = TrackFolderForRoad();
  QFile mip(track + QStringLiteral("/WALL.MIP"));
  ASSERT_TRUE(mip.open(QIODevice::WriteOnly));
  mip.close();
  {
    ScriptedPrompts prompts;
    prompts.Then(Answer::No);  // Proceed anyway ?
    main().WriteASEConvertGPLClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral(
                                   "Referenced file 'road.mip' does not exist in specified track folder !")});
    EXPECT_FALSE(QFile::exists(Ase()));
  }
  ScriptedPrompts prompts;
  prompts.Then(Answer::Yes).Then(Answer::No);  // proceed; then "Overwrite ab.3do ?" No
  main().WriteASEConvertGPLClick();
  // The third request is the overwrite question. Answering No ends the command before any ASE file
  // is written.
  ASSERT_GE(prompts.requests.size(), 3u);
  EXPECT_EQ(prompts.requests[2].caption, QStringLiteral("File exists"));
  EXPECT_EQ(prompts.requests[2].text, QStringLiteral("Overwrite ab.3do ?"));
  EXPECT_FALSE(QFile::exists(Ase()));
}

// The boxes about a track folder's missing files are warnings, with the sign.
TEST_F(ProgramStartsTest, MissingMipFilesAreWarnedOfWithTheWarningSign) {
  TrackFolderForRoad();
  struct Shown {
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
  };
  std::vector<Shown> shown;
  // Each box as it comes: the referenced files' boxes, then "Proceed anyway ?", answered No.
  std::vector<std::unique_ptr<OnModal<QMessageBox>>> boxes;
  // A std::function rather than a plain lambda, because the handler registers the next one by
  // calling expectABox from inside itself.
  std::function<void()> expectABox = [&] {
    boxes.push_back(std::make_unique<OnModal<QMessageBox>>([&](QMessageBox& b) {
      shown.push_back({b.text(), b.icon(), b.standardButtons()});
      // A box with a No button is the "Proceed anyway ?" question, and answering it ends the
      // chain. Any other box is acknowledged with Ok, and a handler is queued for the box after
      // it.
      const bool question = b.standardButtons() & QMessageBox::No;
      b.done(question ? QMessageBox::No : QMessageBox::Ok);
      if (!question) expectABox();
    }));
  };
  expectABox();
  main().WriteASEConvertGPLClick();
  ASSERT_GE(shown.size(), 2u);
  // Every box but the last is a referenced-file warning with only an Ok button.
  for (size_t i = 0; i + 1 < shown.size(); ++i) {
    EXPECT_TRUE(shown[i].text.startsWith(QStringLiteral("Referenced file '"))) << shown[i].text.toStdString();
    EXPECT_EQ(shown[i].icon, QMessageBox::Warning);
    EXPECT_EQ(shown[i].buttons, QMessageBox::Ok);
  }
  EXPECT_TRUE(shown.back().text.endsWith(QStringLiteral("Proceed anyway ?")));
  EXPECT_EQ(shown.back().icon, QMessageBox::Warning);
  EXPECT_EQ(shown.back().buttons, QMessageBox::Yes | QMessageBox::No);
  EXPECT_FALSE(QFile::exists(Ase()));
}

TEST_F(ProgramStartsTest, CloseAndRestartHandsTheProjectToTheLauncher) {
  // Runs twice, without and with the GPL parameter option, each time on a fresh editor.
  for (bool withParam : {false, true}) {
    SCOPED_TRACE(withParam);
    SetUp();
    Converter();
    const QString launcher = Launcher();
    const QString game = Game();
    TOptionsForm& o = options();
    project().TrackFolder.clear();
    // Overwrite, an existing track folder, autostart and close-after-start together make the
    // command hand over to the launcher instead of starting the game.
    o.OverwriteCheckBox->setChecked(true);
    const QString track = dir.path() + QStringLiteral("/t");
    QDir().mkpath(track);
    project().TrackFolder = (track + QLatin1Char('/')).toStdString();
    o.AutoGPLCheckBox->setChecked(true);
    o.EditorCloseRadioButton->setChecked(true);
    o.GPLParamCheckBox->setChecked(withParam);
    // The parameter holds a colon, blanks and quotes; it must reach the launcher as one unaltered
    // argument.
    project().AdditionalGPLParams = "20:Personal Information:x \"q\"";
    // Shown first, so that isVisible being false afterwards means the editor closed.
    main().show();
    ScriptedPrompts prompts;
    main().WriteASEConvertGPLClick();
    const auto record = WaitForStandIn(launcher);
    ASSERT_TRUE(record);
    // The launcher's arguments are the Kestrano program in the program folder, the project file
    // and the game path, plus the parameter only when the option is on.
    QStringList expected{program + QStringLiteral("/Kestrano"), QString::fromStdString(project().ProjectFileName), game};
    if (withParam) expected << QStringLiteral("20:Personal Information:x \"q\"");
    EXPECT_EQ(record->arguments, expected);
    EXPECT_FALSE(main().isVisible());  // the editor ended without asking
    EXPECT_EQ(OrderLog(program).filter(QStringLiteral("gpl.sh")).size(), 0);
  }
}

TEST_F(ProgramStartsTest, ClosingWhileTheConverterRunsAsksAndEndsTheWait) {
  const QString converter = program + QStringLiteral("/trivexc");
  // The first field true holds the converter until ReleaseStandIn, so the editor is still waiting
  // on it when the timer fires.
  WriteStandIn(converter, {true, QStringLiteral("printf 3DO > \"$2\"")});
  main().show();
  ScriptedPrompts prompts;
  prompts.Then(Answer::Cancel).Then(Answer::No);
  bool ran = false;
  // A zero-time timer fires inside the editor's wait, while the conversion is still under way.
  QTimer::singleShot(0, [&] {
    ran = true;
    TMainForm& m = main();
    // Nothing that changes or closes the project is offered, but Exit.
    EXPECT_FALSE(m.OpenProjectMenu->isEnabled());
    EXPECT_FALSE(m.ToolBar1->isEnabled());
    EXPECT_FALSE(m.ModifyMenu->menuAction()->isEnabled());
    EXPECT_TRUE(m.FileMenu->menuAction()->isEnabled());
    EXPECT_TRUE(m.Exit1->isEnabled());
    m.close();  // Cancel: the editor and its conversion go on
    EXPECT_TRUE(m.isVisible());
    EXPECT_EQ(project().VertexCount(), 3);
    m.Exit1->trigger();  // No: closed without saving
  });
  main().WriteASEandStartClick();
  // The release comes after the click has returned: ending the editor ended the wait while the
  // converter still ran.
  ReleaseStandIn(converter);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(main().isVisible());
  // Two close questions, one from close and one from Exit, both with the same caption and text.
  ASSERT_EQ(prompts.requests.size(), 2u);
  for (const auto& r : prompts.requests) {
    EXPECT_EQ(r.caption, QStringLiteral("Closing Project..."));
    EXPECT_EQ(r.text, QStringLiteral("Save project data ?"));
  }
  // The command ended with the editor: no report of a 3DO file not written.
  EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
  EXPECT_FALSE(main().LogMemo->toPlainText().contains(QStringLiteral("written !")));
  // The released converter still runs to its end and records its run.
  EXPECT_TRUE(WaitForStandIn(converter));
}

TEST_F(ProgramStartsTest, StartGplPassesADashParameterOnly) {
  const QString game = Game();
  TOptionsForm& o = options();
  o.GPLParamCheckBox->setChecked(true);
  o.EditorMinimizeRadioButton->setChecked(true);
  // Only a parameter beginning with a dash reaches the game, as one argument; with "xyz" the game
  // starts with none.
  for (const char* param : {"xyz", "-reverse -style"}) {
    SCOPED_TRACE(param);
    project().AdditionalGPLParams = param;
    // Removes the previous run's ".done" file beside the game, so the wait below cannot be
    // satisfied by the earlier run.
    QFile::remove(game + QStringLiteral(".done"));
    main().OstrelMenuClick();
    const auto record = WaitForStandIn(game);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, param[0] == '-' ? QStringList{QString::fromUtf8(param)} : QStringList{});
  }
  std::string error;
  // With GPLPath pointing nowhere, this menu command refuses with its own message, not the one the
  // write-and-convert command shows.
  o.SettingsIni().WriteString("General Options", "GPLPath", "/nonexistent", error);
  ScriptedPrompts prompts;
  main().OstrelMenuClick();
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("GPL not found !")});
}

TEST_F(ProgramStartsTest, ViewerAndUserProgramFromTheSettingsFile) {
  const QString viewer = program + QStringLiteral("/viewer");
  WriteStandIn(viewer);
  std::string error;
  options().SettingsIni().WriteString("General Options", "ViewerPath", viewer.toStdString(), error);
  // The viewer is started from ViewerPath with no arguments; a missing user program is reported
  // with its path.
  main().ViewerStartMenuClick();
  const auto record = WaitForStandIn(viewer);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->arguments.isEmpty());
  options().SettingsIni().WriteString("General Options", "UserPath", "/no/such/tool", error);
  ScriptedPrompts prompts;
  main().UserStartMenuClick();
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("File /no/such/tool not found !")});
}

// The real file dialog of the three path "Browse" buttons, as a user works it:
// the listing, then a name typed into it and Return; then "Start ..." runs the
// program chosen.
TEST_F(ProgramStartsTest, PathBrowseTakesNativeProgramsScriptsAndWindowsPrograms) {
  const QString bin = program + QStringLiteral("/bin");
  ASSERT_TRUE(QDir().mkpath(bin));
  const QString wrapper = bin + QStringLiteral("/gpl-wrapper");
  WriteStandIn(wrapper);
  const QString viewer = bin + QStringLiteral("/meshlab");
  WriteStandIn(viewer);
  const QString tool = bin + QStringLiteral("/tool.exe");
  WriteWindowsProgram(tool, false);
  // A plain text file in the same folder, which the program filter must keep out of the listing.
  WriteAll(bin + QStringLiteral("/notes.txt"), "not a program");
  // Stands in for wine, which runs the Windows program.
  const QString wineFolder = dir.path() + QStringLiteral("/wine here");
  ASSERT_TRUE(QDir().mkpath(wineFolder));
  const QString wine = wineFolder + QStringLiteral("/wine");
  WriteStandIn(wine);
  PathGuard path(wineFolder);

  struct Row {
    const char* name;
    // The options form's browse handler that this row calls.
    void (TOptionsForm::*browse)();
    QString typed;  // into the dialog's name box, in the folder of the programs
    QString chosen;
    const char* key;
    QAction* menu;  // captioned from the path; null for the game
    QString caption;
  };
  const Row rows[] = {
      {"game through a wrapper script", &TOptionsForm::BrowseGPLButtonClick, "gpl-wrapper", wrapper, "GPLPath", nullptr,
       {}},
      {"native viewer", &TOptionsForm::BrowseViewerButtonClick, "meshlab", viewer, "ViewerPath",
       main().ViewerStartMenu, QStringLiteral("Start meshlab")},
      // Not there as typed: the default extension is added.
      {"Windows program typed without .exe", &TOptionsForm::BrowseUserButtonClick, "tool", tool,
       "UserPath", main().UserStartMenu, QStringLiteral("Start tool")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    QStringList listed, filters;
    QString selectedFilter;
    // Any message box during a browse would be a refusal of the chosen file, so it fails the row.
    OnModal<QMessageBox> refusal([](QMessageBox& box) {
      ADD_FAILURE() << box.text().toStdString();
      box.reject();
    });
    // Runs when the file dialog opens. It records the filters, moves the dialog to the programs'
    // folder, waits for the listing and then types the row's name into the name box.
    OnModal<QFileDialog> dialog([&](QFileDialog& d) {
      filters = d.nameFilters();
      selectedFilter = d.selectedNameFilter();
      d.setDirectory(bin);
      auto* list = d.findChild<QListView*>(QStringLiteral("listView"));
      // The list's model may be a sort-filter proxy over the file-system model or that model
      // itself, so both are tried.
      auto* proxy = list ? qobject_cast<QSortFilterProxyModel*>(list->model()) : nullptr;
      auto* files = proxy ? qobject_cast<QFileSystemModel*>(proxy->sourceModel())
                          : list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
      // Every file of the folder known to the dialog, whatever it then shows.
      const int onDisk = int(QDir(bin).entryList(QDir::Files).size());
      // The file-system model fills in the background, so the listing is read only once it holds
      // every file on disk, notes.txt included.
      if (files)
        EXPECT_TRUE(WaitUntil([&] { return files->rowCount(files->index(bin)) == onDisk; }));
      else
        ADD_FAILURE() << "no file list";
      if (list)
        for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r)
          listed << list->model()->index(r, 0, list->rootIndex()).data().toString();
      auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      if (!name) {
        ADD_FAILURE() << "no name box";
        d.reject();
        return;
      }
      // Typed as a user types it: into the name box, which has the focus.
      d.activateWindow();
      EXPECT_TRUE(WaitUntil([&] { return d.isActiveWindow(); }));
      name->setFocus();
      EXPECT_TRUE(name->hasFocus());
      name->setText(row.typed);
      // Return accepts the dialog with the typed name. A dialog still visible took nothing, so it
      // is rejected and the test goes on.
      QTest::keyClick(name, Qt::Key_Return);
      if (d.isVisible()) {
        ADD_FAILURE() << "the dialog took no file";
        d.reject();
      }
    });
    (options().*row.browse)();
    ASSERT_TRUE(dialog.ran());
    // The entries of the Windows names stay; one lists every program.
    for (const char* entry : {"GPL Executable (gpl.exe)", "3DO Viewer Application (*.exe)", "Bitmaps (*.bmp)"})
      EXPECT_TRUE(filters.contains(QString::fromLatin1(entry))) << entry;
    // The entry by the name the dialog shows, its pattern not repeated.
    EXPECT_EQ(selectedFilter.toStdString(), "Executable Files");
    // Sorted, since the listing's order is the model's.
    listed.sort();
    // notes.txt was counted on disk above but is not listed: the selected filter shows programs
    // only.
    EXPECT_EQ(listed, (QStringList{"gpl-wrapper", "meshlab", "tool.exe"}));
    // The chosen path lands under the row's key in the settings file; for the third row that is
    // tool.exe, though only "tool" was typed.
    EXPECT_EQ(options().SettingsIni().ReadString("General Options", row.key, ""), row.chosen.toStdString());
    if (row.menu) {
      EXPECT_EQ(row.menu->text(), row.caption);
    }
  }

  // All three start without a prompt. The wrapper and viewer run themselves with no arguments,
  // while wine runs the Windows program with its path as the only argument.
  ScriptedPrompts prompts;
  main().OstrelMenuClick();
  main().ViewerStartMenuClick();
  main().UserStartMenuClick();
  EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
  for (const QString& started : {wrapper, viewer}) {
    const auto record = WaitForStandIn(started);
    ASSERT_TRUE(record) << started.toStdString();
    EXPECT_TRUE(record->arguments.isEmpty());
  }
  const auto wineRun = WaitForStandIn(wine);
  ASSERT_TRUE(wineRun);
  EXPECT_EQ(wineRun->arguments, QStringList{tool});
}

TEST(StartMenuCaption, DropsAWindowsProgramsEndingOnly) {
  const struct {
    const char* path;
    const char* caption;
  } cases[] = {
      {"", "Start "},
      {"C:\\Tools\\Viewer3D.exe", "Start Viewer3D"},
      {"/opt/v/VIEWER.EXE", "Start VIEWER"},
      {"/usr/bin/meshlab", "Start meshlab"},
      {"/home/me/bin/view.sh", "Start view.sh"},
      {"/opt/viewer-2.1/viewer-2.1", "Start viewer-2.1"},
  };
  // The caption is "Start " plus the last part of the path, with backslashes counting as
  // separators. Only an .exe ending is dropped, in any case, while .sh and the dots of a version
  // number stay.
  for (const auto& c : cases) EXPECT_EQ(StartMenuCaption(QString::fromUtf8(c.path)).toStdString(), c.caption) << c.path;
}

}  // namespace

#include <QFile>

#include "threedo_file.h"

namespace {

TEST_F(ProgramStartsTest, SavedProjectBecomesA3doFileThroughTheRealConverter) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRANO_BIN_DIR "/trivexc"), program + QStringLiteral("/trivexc")));
  ScriptedPrompts prompts;
  // Saved first, so the project file exists on disk before the conversion.
  main().SaveProjectMenuClick();
  ASSERT_TRUE(QFile::exists(QString::fromStdString(project().ProjectFileName)));
  main().WriteASEandStartClick();
  EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
  EXPECT_EQ(LastLog(), QStringLiteral("3DO ") + ThreeDO() + QStringLiteral(" written !"));
  QFile f(ThreeDO());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  const auto contents = trivex::ReadThreeDo(
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()));
  // The file is parsed back, and its three vertices are those of the fixture's triangle.
  EXPECT_EQ(contents.vertices.Count(), 3);
  EXPECT_FALSE(contents.hasHand);
  ASSERT_TRUE(contents.root);
}

}  // namespace
