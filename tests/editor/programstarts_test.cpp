#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QMenu>
#include <QToolBar>

#include "editorapp.h"
#include "mainform.h"
#include "model_builders.h"
#include "optionsform.h"
#include "scripted_prompts.h"
#include "standin_program.h"

namespace {

// An editor whose program folder and project folder have hostile names, with
// stand-ins for the converter, the launcher and the game.
class ProgramStartsTest : public ::testing::Test {
 public:
  void SetUp() override {
    program = dir.path() + QStringLiteral("/prog ") + HostileName();
    projects = dir.path() + QStringLiteral("/my tracks; $(x)");
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(QDir().mkpath(projects));
    app = std::make_unique<EditorApp>(EditorApp::Config{program, {}});
    app->CreateForms();
    Project& p = app->project;
    MakeTexturedTriangle(p, "C:\\tex\\Wall.bmp");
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
  QString Game() {
    const QString path = program + QStringLiteral("/game dir/gpl.sh");
    QDir().mkpath(program + QStringLiteral("/game dir"));
    WriteStandIn(path);
    std::string error;
    options().SettingsIni().WriteString("General Options", "GPLPath", path.toStdString(), error);
    return path;
  }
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
    SetUp();
    const QString converter = Converter();
    Launcher();
    Game();
    row.breakIt(*this);
    ScriptedPrompts prompts;
    if (row.forGame)
      main().WriteASEConvertGPLClick();
    else
      main().WriteASEandStartClick();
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
  EXPECT_EQ(record->arguments, (QStringList{Ase(), ThreeDO()}));
  EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
  EXPECT_EQ(LastLog(), QStringLiteral("3DO ") + ThreeDO() + QStringLiteral(" written !"));
  EXPECT_TRUE(QFile::exists(Ase()));
  EXPECT_FALSE(QFile::exists(projects + QStringLiteral("/injected")));
}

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
    QFile::remove(ThreeDO());
    Converter(QString::fromUtf8(c.tail));
    ScriptedPrompts prompts;
    main().WriteASEandStartClick();
    EXPECT_EQ(LastLog(), QStringLiteral("3DO ") + ThreeDO() + QStringLiteral(" not written !"));
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(QString::fromUtf8(c.why))) << prompts.Texts()[0].toStdString();
    if (QString::fromUtf8(c.name) == QStringLiteral("exit 3"))
      EXPECT_TRUE(prompts.Texts()[0].contains(QStringLiteral("cannot read the ASE file")));
  }
  // An old 3DO file that the converter leaves alone is not taken for a new one.
  QFile old(ThreeDO());
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  Converter(QStringLiteral("exit 0"));
  ScriptedPrompts prompts;
  main().WriteASEandStartClick();
  EXPECT_EQ(LastLog(), QStringLiteral("3DO ") + ThreeDO() + QStringLiteral(" not written !"));
}

TEST_F(ProgramStartsTest, TrackFolderChecksMipFilesWithoutRegardToCase) {
  Converter();
  Launcher();
  Game();
  const QString track = dir.path() + QStringLiteral("/tracks/monza");
  ASSERT_TRUE(QDir().mkpath(track));
  TextureData road;
  road.Filename = "/tex/road.bmp";
  project().Textures.push_back(road);
  project().TrackFolder = (track + QLatin1Char('/')).toStdString();
  options().TrackfolderCheckBox->setChecked(true);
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
  ASSERT_GE(prompts.requests.size(), 3u);
  EXPECT_EQ(prompts.requests[2].caption, QStringLiteral("File exists"));
  EXPECT_EQ(prompts.requests[2].text, QStringLiteral("Overwrite ab.3do ?"));
  EXPECT_FALSE(QFile::exists(Ase()));
}

TEST_F(ProgramStartsTest, CloseAndRestartHandsTheProjectToTheLauncher) {
  for (bool withParam : {false, true}) {
    SCOPED_TRACE(withParam);
    SetUp();
    Converter();
    const QString launcher = Launcher();
    const QString game = Game();
    TOptionsForm& o = options();
    project().TrackFolder.clear();
    o.OverwriteCheckBox->setChecked(true);
    const QString track = dir.path() + QStringLiteral("/t");
    QDir().mkpath(track);
    project().TrackFolder = (track + QLatin1Char('/')).toStdString();
    o.AutoGPLCheckBox->setChecked(true);
    o.EditorCloseRadioButton->setChecked(true);
    o.GPLParamCheckBox->setChecked(withParam);
    project().AdditionalGPLParams = "20:Personal Information:x \"q\"";
    main().show();
    ScriptedPrompts prompts;
    main().WriteASEConvertGPLClick();
    const auto record = WaitForStandIn(launcher);
    ASSERT_TRUE(record);
    QStringList expected{program + QStringLiteral("/Kestrano"), QString::fromStdString(project().ProjectFileName), game};
    if (withParam) expected << QStringLiteral("20:Personal Information:x \"q\"");
    EXPECT_EQ(record->arguments, expected);
    EXPECT_FALSE(main().isVisible());  // the editor ended without asking
    EXPECT_EQ(OrderLog(program).filter(QStringLiteral("gpl.sh")).size(), 0);
  }
}

TEST_F(ProgramStartsTest, ClosingWhileTheConverterRunsAsksAndEndsTheWait) {
  const QString converter = program + QStringLiteral("/trivexc");
  WriteStandIn(converter, {true, QStringLiteral("printf 3DO > \"$2\"")});
  main().show();
  ScriptedPrompts prompts;
  prompts.Then(Answer::Cancel).Then(Answer::No);
  bool ran = false;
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
  ReleaseStandIn(converter);
  ASSERT_TRUE(ran);
  EXPECT_FALSE(main().isVisible());
  ASSERT_EQ(prompts.requests.size(), 2u);
  for (const auto& r : prompts.requests) {
    EXPECT_EQ(r.caption, QStringLiteral("Closing Project..."));
    EXPECT_EQ(r.text, QStringLiteral("Save project data ?"));
  }
  // The command ended with the editor: no report of a 3DO file not written.
  EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join('|').toStdString();
  EXPECT_FALSE(main().LogMemo->toPlainText().contains(QStringLiteral("written !")));
  EXPECT_TRUE(WaitForStandIn(converter));
}

TEST_F(ProgramStartsTest, StartGplPassesADashParameterOnly) {
  const QString game = Game();
  TOptionsForm& o = options();
  o.GPLParamCheckBox->setChecked(true);
  o.EditorMinimizeRadioButton->setChecked(true);
  for (const char* param : {"xyz", "-reverse -style"}) {
    SCOPED_TRACE(param);
    project().AdditionalGPLParams = param;
    QFile::remove(game + QStringLiteral(".done"));
    main().OstrelMenuClick();
    const auto record = WaitForStandIn(game);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->arguments, param[0] == '-' ? QStringList{QString::fromUtf8(param)} : QStringList{});
  }
  std::string error;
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
  main().ViewerStartMenuClick();
  const auto record = WaitForStandIn(viewer);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->arguments.isEmpty());
  options().SettingsIni().WriteString("General Options", "UserPath", "/no/such/tool", error);
  ScriptedPrompts prompts;
  main().UserStartMenuClick();
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("File /no/such/tool not found !")});
}

}  // namespace

#include <QFile>

#include "threedo_file.h"

namespace {

TEST_F(ProgramStartsTest, SavedProjectBecomesA3doFileThroughTheRealConverter) {
  ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRANO_BIN_DIR "/trivexc"), program + QStringLiteral("/trivexc")));
  ScriptedPrompts prompts;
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
  EXPECT_EQ(contents.vertices.Count(), 3);
  EXPECT_FALSE(contents.hasHand);
  ASSERT_TRUE(contents.root);
}

}  // namespace
