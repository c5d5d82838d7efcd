/*
 * Drives the options dialog of a full editor started on a fresh temporary program folder. It
 * checks how the settings file there is read at start, written back as soon as a control changes,
 * and kept intact outside its own keys. Start writes an optional file and then builds the app and
 * its forms. Restart destroys the app and starts again on whatever file the first run left, so
 * tests that check persistence call Start first and Restart after. Questions and messages go
 * through ScriptedPrompts, whose recorded texts the tests compare with the messages they expect.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>

#include "editor_fixture.h"
#include "mrufilelist.h"
#include "optionsform.h"
#include "qt_files.h"
#include "scripted_prompts.h"

namespace {

// An editor whose program folder holds the given settings file before start.
class OptionsTest : public ::testing::Test {
 protected:
  void Start(const QByteArray& ini = QByteArray()) {
    // A null array writes nothing, so the editor starts on whatever the folder already holds; an
    // empty but non-null array would still be written out.
    if (!ini.isNull()) WriteAll(IniPath(), ini);
    app = std::make_unique<EditorApp>(EditorApp::Config{dir.path(), {}});
    app->CreateForms();
  }
  void Restart() {
    // The old app is destroyed before the new one is built, and Start with no argument leaves the
    // saved file alone, so the second app reads exactly what the first one wrote.
    app.reset();
    Start();
  }
  QString IniPath() const { return dir.path() + QStringLiteral("/Kestrano.ini"); }
  TOptionsForm& options() { return *app->OptionsForm; }
  TMainForm& main() { return *app->MainForm; }

  QTemporaryDir dir;
  std::unique_ptr<EditorApp> app;
};

TEST_F(OptionsTest, FirstStartWritesTheThreeDefaultsThatDifferFromTheControls) {
  Start();
  // The file holds exactly these three keys, with Windows line ends; the checks below show every
  // other setting at its control default.
  EXPECT_EQ(ReadAll(IniPath()),
            QByteArray("[General Options]\r\nMaxOnStartup=1\r\nPlaySound=1\r\nShowBackside=1\r\n"));
  TOptionsForm& o = options();
  EXPECT_TRUE(o.GPLPathEditBox->text().isEmpty());
  EXPECT_TRUE(o.MaxCheckBox->isChecked());
  EXPECT_TRUE(o.PlaySoundCheckBox->isChecked());
  EXPECT_TRUE(o.FaceCheckBox->isChecked());
  EXPECT_FALSE(o.GridCheckBox->isChecked());
  EXPECT_FALSE(o.GridScaleSpinEdit->isEnabled());
  EXPECT_FALSE(o.HintCheckBox->isChecked());
  EXPECT_FALSE(o.CopyBmpCheckBox->isEnabled());
  EXPECT_EQ(o.GridScale, 1);
  EXPECT_EQ(o.GridPointSize, 1);
  EXPECT_EQ(o.GridColorR + o.GridColorG + o.GridColorB, 0);
  EXPECT_EQ(main().ViewerStartMenu->text(), QStringLiteral("Start "));
  EXPECT_EQ(main().UserStartMenu->text(), QStringLiteral("Start "));
  EXPECT_TRUE(main().windowState() & Qt::WindowMaximized);
}

TEST_F(OptionsTest, HandWrittenWindowsFileIsReadAndKeptAroundAChange) {
  // A foreign section comes before and a recent-files section after, with backslash paths, a
  // semicolon inside GPLPath and a dotted viewer name, all of which must come through unchanged.
  const QByteArray file =
      "[Other Tool]\r\nX=1\r\n\r\n"
      "[General Options]\r\n"
      "GPLPath=C:\\Sierra\\GPL;1\\gpl.exe\r\n"
      "ViewerPath=C:\\Tools\\Viewer3D.v2.exe\r\n"
      "MakeSubDir=1\r\nCopyBmp=1\r\nMaxOnStartup=0\r\nPlaySound=0\r\nShowBackside=0\r\n"
      "ShowGrid=1\r\nGridScale=25\r\nGridSize=0\r\nGridColor=$000000FF\r\nToolTips=1\r\n"
      "\r\n[Recent Used Files]\r\nF0=C:\\p\\a.3dp\r\n";
  Start(file);
  TOptionsForm& o = options();
  EXPECT_EQ(o.ReadIniGPLPath(), QStringLiteral("C:\\Sierra\\GPL;1\\gpl.exe"));
  EXPECT_EQ(o.GPLPathEditBox->text(), o.ReadIniGPLPath());
  // The menu shows the viewer's file name without its last suffix: Viewer3D.v2.exe becomes
  // Viewer3D.v2.
  EXPECT_EQ(main().ViewerStartMenu->text(), QStringLiteral("Start Viewer3D.v2"));
  EXPECT_TRUE(o.CopyBmpCheckBox->isChecked());
  EXPECT_TRUE(o.CopyBmpCheckBox->isEnabled());
  EXPECT_FALSE(o.MaxCheckBox->isChecked());
  EXPECT_FALSE(main().windowState() & Qt::WindowMaximized);
  EXPECT_FALSE(o.FaceCheckBox->isChecked());
  EXPECT_TRUE(o.GridScaleSpinEdit->isEnabled());
  EXPECT_EQ(o.GridColorR, 1.0f);
  EXPECT_EQ(o.GridColorB, 0.0f);
  // Out of range: shown, used and written back corrected.
  EXPECT_EQ(o.GridScaleSpinEdit->value(), 20);
  EXPECT_EQ(o.GridScale, 20);
  // GridScale 25 comes out as 20 and GridSize 0 as 1, in both the spin boxes and the fields the
  // drawing code reads.
  EXPECT_EQ(o.GridSizeSpinEdit->value(), 1);
  EXPECT_EQ(o.GridPointSize, 1);
  // The keys already hold the clamped values, so the correction reached the settings without any
  // control being touched.
  EXPECT_EQ(o.SettingsIni().ReadInteger("General Options", "GridScale", 0), 20);
  EXPECT_EQ(o.SettingsIni().ReadInteger("General Options", "GridSize", 0), 1);

  // One checkbox change rewrites the file: the foreign section stays first, the recent-files
  // section stays last, and the corrected GridScale is part of the rewrite.
  o.PlaySoundCheckBox->setChecked(true);
  const QByteArray after = ReadAll(IniPath());
  EXPECT_TRUE(after.startsWith("[Other Tool]\r\nX=1\r\n\r\n[General Options]\r\n"));
  EXPECT_TRUE(after.contains("PlaySound=1\r\n"));
  EXPECT_TRUE(after.contains("GridScale=20\r\n"));
  EXPECT_TRUE(after.contains("[Recent Used Files]\r\nF0=C:\\p\\a.3dp\r\n"));
  EXPECT_EQ(main().MRUFileList->Items(), QStringList{QStringLiteral("C:\\p\\a.3dp")});
}

// A settings file that can not be read is said so once at start; the
// settings keep their defaults and the file is never written over.
TEST_F(OptionsTest, AnUnreadableSettingsFileIsSaidOnceAndLeftAlone) {
  // A folder carrying the settings file's name can be neither read nor written, so the test can
  // see the single message and that nothing replaces the folder.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Kestrano.ini")));
  ScriptedPrompts prompts;
  Start();
  ASSERT_EQ(prompts.Texts().size(), 1) << prompts.Texts().join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(prompts.Texts()[0].contains(QStringLiteral("it is a folder")));
  EXPECT_TRUE(prompts.Texts()[0].endsWith(QStringLiteral("The settings keep their defaults and are not saved.")));
  EXPECT_TRUE(options().MaxCheckBox->isChecked());
  // A change after start must neither prompt again nor write; the folder is still a folder at the
  // end.
  options().GridCheckBox->setChecked(true);
  EXPECT_EQ(prompts.Texts().size(), 1);
  EXPECT_TRUE(QFileInfo(IniPath()).isDir());
}

TEST_F(OptionsTest, AnUnreadableGridColourFallsBackAndTheRestStillLoads) {
  // Only GridColor is unreadable; the keys after it must still load, so one bad value does not
  // stop the rest.
  Start("[General Options]\r\nGridColor=purplish\r\nRandomPolyColors=1\r\nNoCaption=1\r\n");
  EXPECT_EQ(options().GridColorR + options().GridColorG + options().GridColorB, 0);
  EXPECT_TRUE(options().RandomCheckBox->isChecked());
  EXPECT_TRUE(options().NoCaptionCheckBox->isChecked());
}

TEST_F(OptionsTest, ControlsWriteTheirKeysAtOnce) {
  Start();
  TOptionsForm& o = options();
  // MipInfo is enabled only while MakeSubDir is checked.
  o.MakeSubDirCheckBox->setChecked(true);
  EXPECT_TRUE(o.MipInfoCheckBox->isEnabled());
  o.MipInfoCheckBox->setChecked(true);
  o.MakeSubDirCheckBox->setChecked(false);
  EXPECT_FALSE(o.MipInfoCheckBox->isEnabled());
  EXPECT_TRUE(o.MipInfoCheckBox->isChecked());  // disabled, state kept
  o.GridCheckBox->setChecked(true);
  o.GridScaleSpinEdit->setValue(4);
  // SettingsIni() already holds each control's value, with no Apply or OK pressed.
  const IniFile& ini = o.SettingsIni();
  EXPECT_FALSE(ini.ReadBool("General Options", "MakeSubDir", true));
  EXPECT_TRUE(ini.ReadBool("General Options", "MipInfo", false));
  EXPECT_TRUE(ini.ReadBool("General Options", "ShowGrid", false));
  EXPECT_EQ(ini.ReadInteger("General Options", "GridScale", 0), 4);
  EXPECT_EQ(o.GridScale, 4);

  ScriptedPrompts prompts;
  // Answers are consumed in the order asked: the file picker gets the viewer path, then the colour
  // dialog gets pure blue.
  prompts.ThenFile(QStringLiteral("/opt/tools/My Viewer.exe")).ThenColor(QColor(0, 0, 255));
  o.BrowseViewerButtonClick();
  EXPECT_EQ(prompts.requests[0].caption, QStringLiteral("Select Executable of 3DO- Viewer Application"));
  EXPECT_EQ(prompts.requests[0].filterIndex, 6);  // "Executable Files"
  EXPECT_EQ(o.ReadIniViewerPath(), QStringLiteral("/opt/tools/My Viewer.exe"));
  // The space in the file name is kept; only the folder and the .exe suffix are dropped.
  EXPECT_EQ(main().ViewerStartMenu->text(), QStringLiteral("Start My Viewer"));
  o.GridColorButtonClick();
  // A standard colour is stored by its name, here clBlue, and the blue component becomes 1.
  EXPECT_EQ(ini.ReadString("General Options", "GridColor", ""), "clBlue");
  EXPECT_EQ(o.GridColorB, 1.0f);
}

TEST_F(OptionsTest, ProjectColoursAndSizesGoToTheProjectNotTheFile) {
  Start();
  TOptionsForm& o = options();
  Project& p = app->project;
  p.VertexDisplaySize = 45;  // set elsewhere, out of range
  // FormShow brings the size into range, so 45 becomes 30, and the label shows the corrected
  // value.
  o.FormShow();
  EXPECT_EQ(p.VertexDisplaySize, 30);
  EXPECT_EQ(o.VertexDisplaySizeLabel->text(), QStringLiteral("Vertex Display Size: 30"));
  EXPECT_EQ(o.AxisLabel->text(), QStringLiteral("Size of Axis symbol: 10"));
  EXPECT_EQ(o.EditorCloseRadioButton->text(), QStringLiteral("Close Kestrano and Restart after GPL"));
  const QByteArray before = ReadAll(IniPath());
  ScriptedPrompts prompts;
  prompts.ThenColor(QColor(0, 128, 64));
  o.ChangeBackColorButtonClick();
  EXPECT_EQ(p.BackgroundColorName, "$00408000");
  EXPECT_EQ(p.BackgroundColorG, 128 / 255.0f);
  // Colours belong to the project, so the settings file stays byte for byte the same.
  EXPECT_EQ(ReadAll(IniPath()), before);
  o.AdditionalGPLParamsEditBox->setText(QStringLiteral("20:x"));
  EXPECT_TRUE(p.AdditionalGPLParams.empty());  // only OK takes it
  o.ApplyButtonClick();
  // Apply hands the typed parameters to the project.
  EXPECT_EQ(p.AdditionalGPLParams, "20:x");
}

TEST_F(OptionsTest, TrackFolderAndAutostart) {
  Start();
  TOptionsForm& o = options();
  ScriptedPrompts prompts;
  // The autostart box is enabled only by the track-folder box; checking it while the project has
  // no track folder prompts and unchecks it.
  o.TrackfolderCheckBox->setChecked(true);
  EXPECT_TRUE(o.AutoGPLCheckBox->isEnabled());
  o.AutoGPLCheckBox->setChecked(true);  // no track folder yet
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Invalid Trackfolder !")});
  EXPECT_FALSE(o.AutoGPLCheckBox->isChecked());
  // Showing the form again disables autostart while the project still has no track folder.
  o.FormShow();
  EXPECT_FALSE(o.AutoGPLCheckBox->isEnabled());

  const QString track = dir.path() + QStringLiteral("/tracks/monza");
  ASSERT_TRUE(QDir().mkpath(track));
  // The picker answers without a trailing slash; the project stores the folder with one added.
  prompts.ThenFile(track);  // the folder picker's answer
  o.BrowseTrackButtonClick();
  EXPECT_EQ(app->project.TrackFolder, (track + QLatin1Char('/')).toStdString());
  o.FormShow();
  EXPECT_TRUE(o.AutoGPLCheckBox->isEnabled());
  o.AutoGPLCheckBox->setChecked(true);
  EXPECT_TRUE(o.AutoGPLCheckBox->isChecked());
  EXPECT_TRUE(o.EditorCloseRadioButton->isEnabled());
  EXPECT_EQ(prompts.Texts().size(), 1);
}

TEST_F(OptionsTest, RecentProjectsSurviveARestartAndKeepTen) {
  // An empty F0 is skipped, so old.3dp is the only entry.
  Start("[Recent Used Files]\r\nF0=\r\nF1=/p/old.3dp\r\n");
  EXPECT_EQ(main().MRUFileList->Items(), QStringList{QStringLiteral("/p/old.3dp")});
  // Twelve adds on top of old.3dp keep ten entries, 11 down to 2. Re-adding 5 moves it to the top,
  // giving 5, 11, 10, 9, 8, 7, 6, 4, 3, 2.
  for (int i = 0; i < 12; ++i) main().MRUFileList->Add(QStringLiteral("/p/%1.3dp").arg(i));
  main().MRUFileList->Add(QStringLiteral("/p/5.3dp"));  // moves to the top
  QStringList expected{QStringLiteral("/p/5.3dp")};
  for (int i = 11; i >= 3; --i)
    if (i != 5) expected << QStringLiteral("/p/%1.3dp").arg(i);
  expected << QStringLiteral("/p/2.3dp");
  EXPECT_EQ(main().MRUFileList->Items(), expected);
  // The list is already in the file before any restart, top entry first as F0.
  EXPECT_TRUE(ReadAll(IniPath()).contains("F0=/p/5.3dp\r\nF1=/p/11.3dp\r\n"));
  Restart();
  EXPECT_EQ(main().MRUFileList->Items(), expected);
  // Shown in the File menu before "E&xit".
  QList<QAction*> actions = main().FileMenu->actions();
  // The ten entries sit just before Exit1 with numbered accelerators: the tenth reads 1&0 and the
  // first &1.
  const int exit = actions.indexOf(main().Exit1);
  EXPECT_EQ(actions[exit - 1]->text(), QStringLiteral("1&0 /p/2.3dp"));
  EXPECT_EQ(actions[exit - 10]->text(), QStringLiteral("&1 /p/5.3dp"));
}

}  // namespace
