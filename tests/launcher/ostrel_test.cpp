#include "ostrel_main.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "scripted_prompts.h"
#include "standin_program.h"
#include "started_with_descriptors.h"
#include "wait_until.h"

namespace {

// Positions 0-2 are taken as editor, project and game as they stand; only the fourth becomes the
// game parameter, and a three-argument list gives no message.
TEST(OstrelArguments, AreReadAsTheyCome) {
  struct Case {
    QStringList arguments;
    QString gameParameters;
  };
  const QStringList three = {"/e/Kestrano", "/p/ab.3dp", "/g/gpl.exe"};
  // For example, "abc" becomes -ko"abc" and "x y" keeps its space inside the quotes; an empty or
  // absent fourth argument gives empty parameters, and a fifth is dropped.
  const Case cases[] = {
      {three + QStringList{"abc"}, "-ko\"abc\""},
      {three + QStringList{""}, ""},
      {three, ""},
      {three + QStringList{"x y", "fifth"}, "-ko\"x y\""},
  };
  ScriptedPrompts prompts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments.join('|').toStdString());
    TOstrelForm form(c.arguments);
    EXPECT_FALSE(form.Ending());
    EXPECT_EQ(form.EditorExePath, three[0]);
    EXPECT_EQ(form.ProjectFilePath, three[1]);
    EXPECT_EQ(form.GameExePath, three[2]);
    EXPECT_EQ(form.GameParameters, c.gameParameters);
  }
  // With two arguments the game path stays empty; the prompt check below covers this form too.
  TOstrelForm two({"/e/Kestrano", "/p/ab.3dp"});
  EXPECT_TRUE(two.GameExePath.isEmpty());
  EXPECT_TRUE(prompts.requests.empty());
}

// An empty list makes the form end as soon as it is built, after exactly one message whose line
// breaks are \r.
TEST(OstrelArguments, NoneEndsTheProgramWithItsMessage) {
  ScriptedPrompts prompts;
  TOstrelForm form({});
  EXPECT_TRUE(form.Ending());
  EXPECT_EQ(prompts.Texts(),
            QStringList{"This program is exclusively used to start GPL from within Kestrano.\r"
                        "It can't be used as a standalone.\r\rNow exiting...."});
}

// Started programs get their arguments back as UTF-8 bytes: any other bytes
// would reach them changed, so such an argument is refused, naming it.
TEST(OstrelArguments, AreUsedOnlyWhenTheyReadBackByteForByte) {
  const QByteArray e = "/e/Kestrano", g = "/g/gpl";
  struct Case {
    const char* what;
    QList<QByteArray> raw;
    QString refusal;  // empty: accepted
  };
  // Refusals are compared by prefix. Argument numbers count from 1, so the project is argument 2,
  // and a bad byte is shown escaped, as \xE9. The fifth argument is never checked, because only
  // four are kept.
  const Case cases[] = {
      {"UTF-8", {e, "/p/caf\xC3\xA9.3dp", g, "-ko"}, ""},
      {"Latin-1 project",
       {e, "/p/caf\xE9.3dp", g},
       "Argument 2 is not UTF-8 text and cannot be passed on unchanged:\r/p/caf\\xE9.3dp\r\rNow exiting...."},
      {"overlong form of '/'", {e, "/p", g, "a\xC0\xAF"}, "Argument 4 is not UTF-8 text"},
      {"a UTF-16 surrogate", {e, "/p", "/g/\xED\xA0\x80"}, "Argument 3 is not UTF-8 text"},
      {"ignored fifth", {e, "/p", g, "x", "\xFF"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QStringList arguments;
    QString refusal;
    // The result is true exactly when no refusal is expected.
    EXPECT_EQ(ArgumentsAsText(c.raw, arguments, refusal), c.refusal.isEmpty());
    if (c.refusal.isEmpty()) {
      ASSERT_EQ(arguments.size(), std::min<qsizetype>(c.raw.size(), 4));
      // Each accepted argument must turn back into the very bytes it came from.
      for (qsizetype i = 0; i < arguments.size(); ++i) EXPECT_EQ(arguments[i].toUtf8(), c.raw[i]);
    } else {
      EXPECT_TRUE(refusal.startsWith(c.refusal)) << refusal.toStdString();
    }
  }
  QStringList arguments;
  QString refusal;
  // A thousand invalid bytes still give a refusal under 500 characters.
  EXPECT_FALSE(ArgumentsAsText({e, QByteArray(1000, '\xE9')}, arguments, refusal));
  EXPECT_LT(refusal.size(), 500) << "the bytes shown are bounded";
}

// The caption comes from the file name without its suffix, with the first letter capitalised and
// the rest lowered: "OSTREL.EXE" gives "Ostrel".
TEST(OstrelCaption, IsTheCapitalisedProgramName) {
  EXPECT_EQ(MessageCaption("/opt/kestrano/ostrel"), "Ostrel");
  EXPECT_EQ(MessageCaption("/x/OSTREL.EXE"), "Ostrel");
}

// Editor and project paths carry spaces, quotes and $(...), so any pass through a shell would
// change them or create "injected" in dir_.
class OstrelRun : public ::testing::Test {
 protected:
  void SetUp() override { WriteStandIn(editor_); }
  QString Game(const QString& name, const StandInOptions& options = {}) {
    return folder_.Add(name, options);
  }
  // The path is fixed, so each call writes the same gpl.exe again.
  QString WindowsGame() {
    WriteWindowsProgram(dir_ + "/gpl.exe", false);
    return dir_ + "/gpl.exe";
  }

  // Members start in the order they are declared: folder_ needs tmp_, and dir_ and editor_ need
  // folder_, so this order must be kept.
  QTemporaryDir tmp_;
  StandInFolder folder_{tmp_.path()};
  const QString dir_ = folder_.path();
  const QString editor_ = dir_ + "/Kes trano $(id)";
  const QString project_ = dir_ + "/my 'proj' \"x\";$(touch injected).3dp";
};

const QString HostileParameter = "a b \"c\" ;$(touch injected) 'd' `id`";

TEST_F(OstrelRun, StartsTheGameThenTheEditorWithOneArgumentEach) {
  // This game ends with code 3, yet no message appears, so the game's exit code is not reported.
  const QString game = Game("G P L;$(x)'\".sh", {false, "exit 3"});
  ScriptedPrompts prompts;
  TOstrelForm form({editor_, project_, game, HostileParameter});
  form.FormShow();
  EXPECT_TRUE(form.Ending());
  EXPECT_TRUE(prompts.requests.empty());

  const auto gameRun = ReadStandInRecord(game);
  ASSERT_TRUE(gameRun);
  EXPECT_EQ(gameRun->arguments, QStringList{"-ko\"" + HostileParameter + "\""});
  // The game runs in the launcher's current folder.
  EXPECT_EQ(gameRun->folder, QDir(QDir::currentPath()).canonicalPath());
  const auto editorRun = WaitForStandIn(editor_);
  ASSERT_TRUE(editorRun);
  EXPECT_EQ(editorRun->arguments, QStringList{project_});

  const QString g = QFileInfo(game).fileName(), e = QFileInfo(editor_).fileName();
  // The order log shows that the game ended before the editor started, so the launcher waits for
  // the game.
  EXPECT_EQ(OrderLog(dir_), (QStringList{g + " start", g + " end", e + " start", e + " end"}));
  EXPECT_FALSE(QFileInfo::exists(dir_ + "/injected"));
}

TEST_F(OstrelRun, GameWithoutParameterGetsNoArguments) {
  // An absent and an empty fourth argument both leave the game with no arguments at all, not an
  // empty -ko"".
  const QStringList extras[] = {{}, {""}};
  for (const QStringList& extra : extras) {
    const QString game = Game("gpl");
    WriteStandIn(editor_);
    TOstrelForm form(QStringList{editor_, project_, game} + extra);
    form.FormShow();
    ASSERT_TRUE(ReadStandInRecord(game));
    EXPECT_EQ(ReadStandInRecord(game)->arguments, QStringList());
    EXPECT_TRUE(WaitForStandIn(editor_));
  }
}

// The game and the editor start with every signal at its default, whatever
// the launcher ignores or blocks.
TEST_F(OstrelRun, GameAndEditorStartWithTheDefaultSignals) {
  const QString game = Game("gpl", {.recordSignals = true});
  WriteStandIn(editor_, {.recordSignals = true});
  {
    // The ignored and blocked signals last only for this block, which holds the whole run.
    const SignalsIgnoredAndBlocked launchers;
    TOstrelForm form({editor_, project_, game});
    form.FormShow();
    ASSERT_TRUE(WaitForStandIn(editor_));
  }
  EXPECT_EQ(StandInSignals(game).toStdString(), DefaultSignals.toStdString());
  EXPECT_EQ(StandInSignals(editor_).toStdString(), DefaultSignals.toStdString());
}

// "ostrel ... 5<given 7<given": what the launcher was given beyond 0-2
// reaches neither the game nor the editor it starts again.
TEST_F(OstrelRun, GameAndEditorGetNoDescriptorTheLauncherWasGiven) {
  const QString game = Game("gpl", {.holdUntilReleased = true});
  WriteStandIn(editor_, {.holdUntilReleased = true});
  const QString given = tmp_.path() + "/given";
  ASSERT_TRUE(QFile(given).open(QIODevice::WriteOnly));
  // The same descriptor is placed on 5 and on 7 in the launcher.
  const int fd = ::open(QFile::encodeName(given).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  const pid_t ostrel = StartWithDescriptors(KESTRANO_BIN_DIR "/ostrel",
                                            {editor_.toStdString(), project_.toStdString(), game.toStdString()}, {},
                                            {{5, fd}, {7, fd}});
  ::close(fd);
  ASSERT_GT(ostrel, 0);
  // An empty list is expected: neither started program holds anything the launcher was given.
  EXPECT_EQ(DescriptorsOfHeldStandIn(game).join('\n').toStdString(), "");
  EXPECT_EQ(DescriptorsOfHeldStandIn(editor_).join('\n').toStdString(), "");
  EXPECT_EQ(WaitForEnd(ostrel), 0);
  EXPECT_TRUE(WaitForStandIn(editor_));
}

// "ostrel ... <&- >&- 2>&-": the launcher holds /dev/null on 0-2, not what
// it opened itself, which would get its messages.
TEST_F(OstrelRun, ClosedStandardDescriptorsAreOpenedOnDevNull) {
  const QString game = Game("gpl", {.holdUntilReleased = true});
  // Descriptors 0, 1 and 2 are closed in the started launcher.
  const pid_t ostrel = StartWithDescriptors(KESTRANO_BIN_DIR "/ostrel",
                                            {editor_.toStdString(), project_.toStdString(), game.toStdString()},
                                            {0, 1, 2});
  ASSERT_GT(ostrel, 0);
  // While the game runs, the launcher has made everything it makes.
  const bool gameRan = WaitUntil([&] { return QFileInfo::exists(game + ".args"); }, std::chrono::seconds(60));
  std::vector<std::string> standard;
  for (int n = 0; n <= 2; ++n) standard.push_back(DescriptorTarget(ostrel, n));
  ReleaseStandIn(game);
  EXPECT_TRUE(gameRan);
  EXPECT_EQ(standard, (std::vector<std::string>{"/dev/null", "/dev/null", "/dev/null"}));
  EXPECT_EQ(WaitForEnd(ostrel), 0);
  EXPECT_TRUE(WaitForStandIn(editor_));
}

TEST_F(OstrelRun, WindowsGameRunsThroughWine) {
  const QString game = WindowsGame();
  const QString wineDir = tmp_.path() + "/bin";
  ASSERT_TRUE(QDir().mkpath(wineDir));
  WriteStandIn(wineDir + "/wine");
  // Wine is looked up through PATH, which holds wineDir for this scope.
  PathGuard path(wineDir);
  TOstrelForm form({editor_, project_, game, "abc"});
  form.FormShow();
  ASSERT_TRUE(ReadStandInRecord(wineDir + "/wine"));
  // Wine gets the game's path first, then the parameter.
  EXPECT_EQ(ReadStandInRecord(wineDir + "/wine")->arguments, (QStringList{game, "-ko\"abc\""}));
  EXPECT_EQ(WaitForStandIn(editor_)->arguments, QStringList{project_});
}

TEST_F(OstrelRun, ClosingTheLauncherStartsTheEditorAtOnceAndLeavesTheGameRunning) {
  // This game is held, so it is still running when the form closes.
  const QString game = Game("gpl", {true, {}});
  TOstrelForm form({editor_, project_, game});
  // Closed once the game has started; the timer firing also shows that the
  // wait keeps events flowing.
  QTimer poll;
  // The form is closed once the game has written its .args record.
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (QFileInfo::exists(game + ".args")) form.close();
  });
  poll.start(10);
  form.FormShow();
  poll.stop();
  EXPECT_TRUE(form.Ending());
  ASSERT_TRUE(WaitForStandIn(editor_));
  // The game has no record yet because it is still held, but it is running, so closing did not
  // stop it.
  EXPECT_FALSE(ReadStandInRecord(game));
  EXPECT_TRUE(StandInRunning(game));
  ReleaseStandIn(game);
  ASSERT_TRUE(WaitForStandIn(game));
  // The editor starts and ends while the game is still running.
  EXPECT_EQ(OrderLog(dir_), (QStringList{"gpl start", "Kes trano $(id) start", "Kes trano $(id) end", "gpl end"}));
}

TEST_F(OstrelRun, RefusalsShowTheirMessageAndStartNoEditor) {
  struct Case {
    const char* name;
    QString game;
    QString message;
  };
  // An empty file made without execute permission.
  const QString notExecutable = dir_ + "/gpl";
  QFile f(notExecutable);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString noWine = tmp_.path() + "/empty";
  ASSERT_TRUE(QDir().mkpath(noWine));
  // The editor is held, so if any case started it, it would still be running at the check below.
  WriteStandIn(editor_, {true, {}});
  // A missing path and a folder give "not found"; a file that is not executable, and a Windows
  // game with no wine on PATH, give "Error starting".
  const Case cases[] = {
      {"missing", dir_ + "/absent", "GPL not found !"},
      {"folder", dir_, "GPL not found !"},
      {"not executable", notExecutable, "Error starting GPL.exe!"},
      {"Windows game, no wine", WindowsGame(), "Error starting GPL.exe!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedPrompts prompts;
    PathGuard path(noWine);
    TOstrelForm form({editor_, project_, c.game, "abc"});
    form.FormShow();
    EXPECT_TRUE(form.Ending());
    EXPECT_EQ(prompts.Texts(), QStringList{c.message});
  }
  // A started program is running once its start has returned, and this
  // editor keeps running until it is released.
  EXPECT_FALSE(StandInRunning(editor_));
  ReleaseStandIn(editor_);
  // An empty order log shows that no case started anything.
  EXPECT_TRUE(OrderLog(dir_).isEmpty());
}

// The real program: arguments that look like Qt's own options reach the game
// and the editor unchanged; Qt takes none of them, and a display or platform
// that does not exist makes nothing abort.
TEST_F(OstrelRun, ProgramPassesArgumentsThatLookLikeQtOptions) {
  // Each project, parameter and fifth argument is spelled like an option Qt accepts, and some come
  // with a display or platform value that does not exist.
  const struct {
    QString project;
    QString parameter;
    QString fifth;
  } cases[] = {
      {"-display", "-platform", ":99"},
      {"-platform", "-display", "nowhere"},
      {"-geometry", "-style", "-reverse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.project.toStdString());
    const QString game = Game("gpl");
    WriteStandIn(editor_);
    QProcess ostrel;
    ostrel.setProgram(QStringLiteral(KESTRANO_BIN_DIR "/ostrel"));
    ostrel.setArguments({editor_, c.project, game, c.parameter, c.fifth});
    // The launcher's output goes straight to the test's own output.
    ostrel.setProcessChannelMode(QProcess::ForwardedChannels);
    ostrel.start();
    // The run gets 20 seconds to finish.
    ASSERT_TRUE(ostrel.waitForFinished(20000));
    EXPECT_EQ(ostrel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ostrel.exitCode(), 0);
    ASSERT_TRUE(ReadStandInRecord(game));
    // The parameter still arrives wrapped as -ko"...", so Qt removed nothing.
    EXPECT_EQ(ReadStandInRecord(game)->arguments, QStringList{"-ko\"" + c.parameter + "\""});
    const auto editorRun = WaitForStandIn(editor_);
    ASSERT_TRUE(editorRun);
    EXPECT_EQ(editorRun->arguments, QStringList{c.project});
  }
}

}  // namespace
