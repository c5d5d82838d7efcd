/*
 * Drives the editor's project-file commands through its main window: Save As and Save, Open from
 * the dialog and from the recent list, Add from Project, and the name dialog used when a project
 * gets its own folder. Project files come from the fixture or from BuildProjectFileText,
 * ScriptedPrompts answers the prompts and OnModal handlers work the modal forms. The tests check
 * the files on disk, the project's fields, the window caption, the recent list, the log lines and
 * the state of menus and option controls. They also check that a refused or failed command leaves
 * the open project as it was. Some tests repeat for every way of opening a project, tearing the
 * fixture down and setting it up again each time.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <functional>

#include "dialogs/nameprojectform.h"
#include "dialogs/offsetnewform.h"
#include "descriptors.h"
#include "dialogs/textureform.h"
#include "editor_fixture.h"
#include "event_loop.h"
#include "modal_dialogs.h"
#include "mrufilelist.h"
#include "project_openings.h"
#include "optionsform.h"
#include "projectfile.h"
#include "qt_files.h"
#include "scripted_prompts.h"
#include "textures.h"

namespace {

using ProjectCommandsTest = EditorFixture;

// Four vertices of a unit square and one untextured polygon whose index list repeats the first
// vertex to close the loop; HasGeometry marks the project as holding data to save.
void AddQuad(Project& p) {
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
  ObjectData quad;
  quad.VertexIdx = {0, 1, 2, 3, 0};
  quad.TextureIdx = NoTexture;
  p.Polygons = {quad};
  p.HasGeometry = true;
  p.ProjectDescription = "a quad";
}

// A project file as another session saved it, with these options.
QString WriteProject(const QString& path, const Project& p, const ProjectOptions& o) {
  std::string text, refusal;
  // A refusal by the builder fails the current test with its reason, and the file is still
  // written.
  EXPECT_TRUE(BuildProjectFileText(p, o, text, refusal)) << refusal;
  WriteAll(path, QByteArray::fromStdString(text));
  return path;
}

TEST_F(ProjectCommandsTest, SaveAsWritesTheFileAndSaveWritesItAgain) {
  AddQuad(project());
  const QString file = Path(QStringLiteral("quad.3dp"));
  ScriptedPrompts prompts;
  // The save dialog is answered with this path.
  prompts.ThenFile(file);
  main().SaveProjectAsMenuClick();
  ASSERT_EQ(prompts.requests.size(), 1u);
  // The default extension "3dp" travels in the request, while the form's own SaveDialog1 keeps an
  // empty DefaultExt.
  EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::SaveFile);
  EXPECT_EQ(prompts.requests[0].filterIndex, 1);
  EXPECT_EQ(prompts.requests[0].defaultExt, QStringLiteral("3dp"));
  EXPECT_TRUE(main().SaveDialog1.DefaultExt.isEmpty());
  // Each section is a name line followed by its values, with every line ending in CR LF; the file
  // opens with the description, then the vertex count.
  EXPECT_TRUE(ReadAll(file).startsWith("ProjectDescription\r\na quad\r\nVertices\r\n4\r\n"));
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), file);
  EXPECT_EQ(app->ViewCaption(), QStringLiteral("quad.3dp"));
  EXPECT_EQ(main().MRUFileList->Items().value(0), file);
  EXPECT_EQ(LogLines().last(), QStringLiteral("Project ") + file + QStringLiteral(" saved !"));

  project().Vertices[1].X = 5;
  // Save goes to the named file without a dialog, so the request count stays at one.
  main().SaveToolButton->click();  // the tool button works while its menu item is disabled
  EXPECT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(LogLines().last(), QStringLiteral("Project Saved !"));
  // The changed X is written with three decimals.
  EXPECT_TRUE(ReadAll(file).contains("\r\n5.000\r\n"));
}

// Bitmaps a save copied into the project's own folder are the textures'
// bitmaps from then on: a change of the project, which the open library
// window shows at once.
TEST_F(ProjectCommandsTest, TheLibraryShowsTheBitmapsASaveCopied) {
  TOptionsForm& o = *app->OptionsForm;
  o.MakeSubDirCheckBox->setChecked(true);
  o.CopyBmpCheckBox->setChecked(true);
  AddQuad(project());
  const QString wall = Path(QStringLiteral("wall.bmp"));
  WriteAll(wall, "BM wall");
  project().Textures = {NewTextureRecord(wall.toStdString())};
  project().Changed();
  // The library window is open before the save, so the test sees whether it follows the project's
  // change.
  app->Textureform->show();
  RunUntilIdle();
  auto shownPath = [this] {
    // Column 4 of the first row holds the bitmap's path.
    const QTableWidgetItem* cell = app->Textureform->StringGrid1->item(0, 4);
    return cell ? cell->text() : QString();
  };
  ASSERT_EQ(shownPath(), wall);
  const uint64_t revision = project().Revision;
  ScriptedPrompts prompts;
  OnModal<TNameProjectForm> name([](TNameProjectForm& d) {
    d.NameEdit->setText(QStringLiteral("monza"));
    d.OK->click();
  });
  // MakeSubDir asks for a name, here monza, and CopyBmp copies wall.bmp into that folder; the
  // texture then refers to the copy.
  ASSERT_TRUE(main().SaveProjectAs());
  RunUntilIdle();
  // The save changed the project's revision, and the window shows the new path once the event loop
  // has run.
  EXPECT_NE(project().Revision, revision);
  EXPECT_EQ(shownPath(), Path(QStringLiteral("monza/wall.bmp")));
}

TEST_F(ProjectCommandsTest, SaveAsRefusalsAndFailuresChangeNothing) {
  {
    SCOPED_TRACE("no geometry");
    ScriptedPrompts prompts;
    EXPECT_FALSE(main().SaveProjectAs());
    EXPECT_EQ(prompts.Texts(),
              QStringList{QStringLiteral("      No Vertices defined      \r\r      No project data to save !")});
  }
  AddQuad(project());
  {
    SCOPED_TRACE("a folder that does not exist");
    ScriptedPrompts prompts;
    // The answer names a folder that does not exist, so the write fails.
    prompts.ThenFile(Path(QStringLiteral("missing/quad.3dp")));
    EXPECT_FALSE(main().SaveProjectAs());
    ASSERT_EQ(prompts.Texts().size(), 1);
    EXPECT_TRUE(prompts.Texts()[0].contains(QStringLiteral("missing/quad.3dp")));
    // The failed save left the file name, the recent list and the caption untouched.
    EXPECT_EQ(project().ProjectFileName, "None");
    EXPECT_TRUE(main().MRUFileList->Items().isEmpty());
    EXPECT_EQ(app->ViewCaption(), QStringLiteral("New Project"));
  }
  {
    SCOPED_TRACE("the close question's Yes with a failed save keeps the project");
    ScriptedPrompts prompts;
    // Yes to the save question leads to a Save As that fails, so CloseProject returns false and
    // keeps the four vertices.
    prompts.Then(Answer::Yes).ThenFile(Path(QStringLiteral("missing/quad.3dp")));
    EXPECT_FALSE(main().CloseProject());
    EXPECT_EQ(project().VertexCount(), 4);
  }
}

// A program that reads the saved project and goes away before its end
// ("head -c 10" on a FIFO) fails the save like any other failure: the box
// says why, and the editor goes on with the project unsaved.
TEST_F(ProjectCommandsTest, AReaderThatGoesAwayFailsTheSaveAndTheEditorGoesOn) {
  AddQuad(project());
  // More than a pipe holds, so that the save still writes when the reader goes.
  project().Vertices.resize(20000, VertexData{1.5f, 2.5f, 3.5f});
  const QString fifo = Path(QStringLiteral("reader.3dp"));
  // Opening a FIFO for writing waits for a reader, which ReaderThatGoes provides before it leaves.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  ScriptedPrompts prompts;
  {
    const ReaderThatGoes reader(fifo.toStdString());
    ASSERT_TRUE(reader.ok());
    prompts.ThenFile(fifo);
    EXPECT_FALSE(main().SaveProjectAs());
  }
  // The reader is gone once the block ends, and the box names the path and the broken pipe.
  ASSERT_EQ(prompts.Texts().size(), 1);
  EXPECT_EQ(prompts.Texts()[0], QStringLiteral("Project not saved:\rCannot write file ") + fifo +
                                    QStringLiteral(": Broken pipe; what was written to it is incomplete"));
  // Nothing of the failed save is kept: no file name, no recent entry, and the vertices as before.
  EXPECT_EQ(project().ProjectFileName, "None");
  EXPECT_TRUE(main().MRUFileList->Items().isEmpty());
  EXPECT_EQ(project().VertexCount(), 20000);

  ScriptedPrompts again;
  again.ThenFile(Path(QStringLiteral("saved.3dp")));
  // A normal Save As right afterwards works, so the failure left the editor usable.
  EXPECT_TRUE(main().SaveProjectAs());
  EXPECT_EQ(project().ProjectFileName, Path(QStringLiteral("saved.3dp")).toStdString());
}

TEST_F(ProjectCommandsTest, SaveAsIntoTheProjectsOwnFolderWithBitmapsAndMipInfo) {
  TOptionsForm& o = *app->OptionsForm;
  o.MakeSubDirCheckBox->setChecked(true);
  o.CopyBmpCheckBox->setChecked(true);
  o.MipInfoCheckBox->setChecked(true);
  AddQuad(project());
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("tex")));
  WriteAll(Path(QStringLiteral("tex/wall.bmp")), "BM wall");
  TextureData wall;
  wall.Filename = Path(QStringLiteral("tex/wall.bmp")).toStdString();
  project().Textures = {wall};

  ScriptedPrompts prompts;
  QStringList editAfterRefusal;
  OnModal<TNameProjectForm> name([&](TNameProjectForm& d) {
    // Each refused name brings a box and clears the name box, and the dialog stays open for the
    // next try. "ninechars" has nine characters, while ".." and "a/b" cannot name a folder.
    for (const QString& refused : {QStringLiteral("ninechars"), QStringLiteral(".."), QStringLiteral("a/b")}) {
      d.NameEdit->setText(refused);
      d.OK->click();
      editAfterRefusal << d.NameEdit->text();
    }
    d.NameEdit->setText(QStringLiteral("monza"));
    d.OK->click();
  });
  ASSERT_TRUE(main().SaveProjectAs());
  ASSERT_TRUE(name.ran());
  EXPECT_EQ(prompts.Texts(), (QStringList{QStringLiteral("Up to 8 Characters allowed !"),
                                          QStringLiteral("This name can not be used as folder name !"),
                                          QStringLiteral("This name can not be used as folder name !")}));
  EXPECT_EQ(editAfterRefusal, (QStringList{QString(), QString(), QString()}));
  // The project moves into the new folder monza/ as monza.3dp, and the name becomes its project
  // name and caption.
  const QString folder = Path(QStringLiteral("monza/"));
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), folder + QStringLiteral("monza.3dp"));
  EXPECT_EQ(project().ProjectName, "monza");
  EXPECT_EQ(app->ViewCaption(), QStringLiteral("monza"));
  EXPECT_EQ(main().MRUFileList->Items().value(0), folder + QStringLiteral("monza.3dp"));
  EXPECT_EQ(ReadAll(folder + QStringLiteral("wall.bmp")), QByteArray("BM wall"));
  // MipInfo writes wall.mci beside the copied bitmap, naming the copy.
  EXPECT_TRUE(ReadAll(folder + QStringLiteral("wall.mci")).contains(("Filename=" + folder + "wall.bmp\r\n").toUtf8()));
  EXPECT_EQ(QString::fromStdString(project().Textures[0].Filename), folder + QStringLiteral("wall.bmp"));
  // The saved project file refers to the copy, not to tex/wall.bmp.
  EXPECT_TRUE(ReadAll(folder + QStringLiteral("monza.3dp")).contains((folder + "wall.bmp\r\n").toUtf8()));
  EXPECT_TRUE(LogLines().contains(QStringLiteral("Mip-Conversion Info for wall.bmp written/updated !")));

  // The same name again: its folder exists.
  ScriptedPrompts again;
  OnModal<TNameProjectForm> same([](TNameProjectForm& d) {
    EXPECT_EQ(d.NameEdit->text(), QStringLiteral("monza"));  // the text stays for the next showing
    d.OK->click();
  });
  // A second Save As with the same name fails because the folder exists, and the project keeps its
  // file.
  EXPECT_FALSE(main().SaveProjectAs());
  EXPECT_EQ(again.Texts(), QStringList{QStringLiteral("Unable to create Directory OR Directory already exists !")});
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), folder + QStringLiteral("monza.3dp"));

  // Cancel creates no folder and keeps the project's name.
  OnModal<TNameProjectForm> cancel([](TNameProjectForm& d) {
    d.NameEdit->setText(QStringLiteral("other"));
    d.CancelButton->click();
  });
  EXPECT_FALSE(main().SaveProjectAs());
  EXPECT_FALSE(QDir(Path(QStringLiteral("other"))).exists());
  EXPECT_EQ(project().ProjectName, "monza");
}

TEST_F(ProjectCommandsTest, OpenReadsTheProjectAndSetsTheControlsWithTheirHandlers) {
  Project saved;
  AddQuad(saved);
  saved.Zoom = 120;
  saved.RotX = -90;
  saved.RotY = 400;  // beyond the bar: the bar's limit is what stays
  saved.BackgroundColorName = "clBlack";
  // A track folder that does not exist, which later makes the autostart option refuse.
  saved.TrackFolder = Path(QStringLiteral("no-such-track/")).toStdString();
  saved.AdditionalGPLParams = "20:x";
  ProjectOptions o;
  o.ShowAxis = true;
  o.ShowVertices = false;
  o.Perspective = false;
  o.Overwrite = true;
  o.Trackfolder = true;
  o.AutoGPL = true;
  o.EditorMinimize = false;
  o.EditorClose = true;
  o.GPLParam = true;
  // The options are written into the file, to be read back into the menus and the options form on
  // open.
  const QString file = WriteProject(Path(QStringLiteral("opened.3dp")), saved, o);

  ScriptedPrompts prompts;
  prompts.ThenFile(file);
  main().OpenProjectMenuClick();
  // Open uses filter index 3 in its dialog.
  EXPECT_EQ(prompts.requests[0].filterIndex, 3);
  EXPECT_EQ(project().VertexCount(), 4);
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), file);
  EXPECT_EQ(project().ProjectName, "opened");
  EXPECT_EQ(app->ViewCaption(), QStringLiteral("opened.3dp"));
  EXPECT_EQ(main().MRUFileList->Items().value(0), file);
  EXPECT_TRUE(project().GeometryShown);
  // "clBlack" is read as a colour whose red part is 0.
  EXPECT_EQ(project().BackgroundColorR, 0.f);
  const QStringList log = LogLines();
  // The last seven log lines are the loading report, the counts and the description, with blank
  // lines between them.
  EXPECT_EQ(log.mid(log.size() - 7),
            (QStringList{QStringLiteral("Loading Project......"), QString(),
                         QStringLiteral("Loaded from Project ") + file + QStringLiteral(": "),
                         QStringLiteral("4 Vertices, 0 Line(s), 1 Polygons(s), 0 Texture(s)."), QString(),
                         QStringLiteral("Project Description:"), QStringLiteral("a quad")}));

  TMainForm& m = main();
  EXPECT_TRUE(m.ShowAxisMenu->isChecked());
  EXPECT_FALSE(m.ShowVerticesMenu->isChecked());
  EXPECT_FALSE(project().ShowVerticesNow);
  EXPECT_FALSE(app->Perspective());
  EXPECT_EQ(m.ZoomScrollBar->value(), 120);
  EXPECT_EQ(m.XScrollBar->value(), -90);
  EXPECT_EQ(project().RotX, -90);
  EXPECT_EQ(m.XScrollBar->toolTip(), QStringLiteral("X-Rotation: -90°"));
  // RotY written as 400 ends at the bar's limit, 360.
  EXPECT_EQ(project().RotY, 360);
  EXPECT_TRUE(m.SaveProjectMenu->isEnabled());
  EXPECT_TRUE(m.CloseProjectMenu->isEnabled());

  TOptionsForm& f = *app->OptionsForm;
  EXPECT_TRUE(f.OverwriteCheckBox->isChecked());
  EXPECT_TRUE(f.TrackfolderCheckBox->isChecked());
  // Checking the option box ran its handler, which enables the track-folder edit box.
  EXPECT_TRUE(f.TrackFolderEditBox->isEnabled());  // the box's handler ran
  // Its handler refuses the autostart: the track folder is not there.
  EXPECT_FALSE(f.AutoGPLCheckBox->isChecked());
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Invalid Trackfolder !")});
  EXPECT_TRUE(f.EditorCloseRadioButton->isChecked());
  EXPECT_FALSE(f.EditorMinimizeRadioButton->isChecked());
  EXPECT_TRUE(f.GPLParamCheckBox->isChecked());
  EXPECT_TRUE(f.AdditionalGPLParamsEditBox->isEnabled());

  // What was read is what is saved.
  ASSERT_TRUE(m.WriteProjectFile());
  o.AutoGPL = false;
  saved.RotY = 360;
  std::string expected, refusal;
  ASSERT_TRUE(BuildProjectFileText(saved, o, expected, refusal));
  EXPECT_EQ(ReadAll(file), QByteArray::fromStdString(expected));
}

TEST_F(ProjectCommandsTest, AWindowsProjectOpensWithItsBitmapsReselected) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bitmaps")));
  for (const char* name : {"wall.bmp", "wall_mask.bmp", "road.bmp"})
    WriteAll(Path(QStringLiteral("bitmaps/") + QLatin1String(name)), "BM");
  ScriptedPrompts prompts;
  // The fixture file names Windows paths. The first missing bitmap brings a box and an open
  // dialog, answered with bitmaps/wall.bmp.
  prompts.ThenFile(QStringLiteral(KESTRANO_FIXTURES "/project/windows.3dp"))
      .ThenFile(Path(QStringLiteral("bitmaps/wall.bmp")));
  main().OpenProjectMenuClick();
  ASSERT_GE(prompts.requests.size(), 3u);
  EXPECT_EQ(prompts.requests[1].text,
            QStringLiteral("Bitmap C:\\Programme\\GPL\\Kestrano\\Monza\\wall.bmp not found.\r Re-select file !"));
  EXPECT_EQ(prompts.requests[2].kind, platform::PromptKind::OpenFile);
  EXPECT_EQ(prompts.requests[2].filter, QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
  // Two textures come back, and the second, road.bmp, is found in the chosen bitmap's folder.
  ASSERT_EQ(project().TextureCount(), 2);
  EXPECT_EQ(QString::fromStdString(project().Textures[1].Filename), Path(QStringLiteral("bitmaps/road.bmp")));
  EXPECT_EQ(app->ViewCaption(), QStringLiteral("windows.3dp"));
  // The file's track folder does not exist here.
  EXPECT_EQ(prompts.Texts().last(), QStringLiteral("Invalid Trackfolder !"));
}

// A session the close leaves as it is (textures, no vertices), with the
// texture library open on it: giving up the re-selection of a bitmap of the
// project being opened gives it back, as a refused file does.
TEST_F(ProjectCommandsTest, CancellingABitmapGivesTheSessionBack) {
  const QString file = QStringLiteral(KESTRANO_FIXTURES "/project/windows.3dp");
  for (const ProjectOpening& o : ProjectOpenings) {
    SCOPED_TRACE(o.name);
    // Tears down and sets up again with start arguments for this way of opening, so each opening
    // starts from a fresh editor.
    TearDown();
    args = StartArguments(o, file);
    SetUp();
    Project& p = project();
    const QString wall = Path(QStringLiteral("wall.bmp"));
    WriteAll(wall, "BM");
    p.Textures = {NewTextureRecord(wall.toStdString())};
    p.Textures[0].Transparent = 1;
    p.GLTextureNames.resize(1);
    p.CollisionVolumes = {CollVol{{0}, {4}}};
    p.TrackFolder = "/tracks/old/";
    p.DisplayClass = 7;
    p.ProjectDescription = "old one";
    ObjectsReplaced(p);
    app->Textureform->show();
    RunUntilIdle();
    const QString caption = app->ViewCaption();
    ScriptedPrompts prompts;
    // Cancel answers the bitmap's re-selection dialog.
    OpenProject(o, main(), prompts, file, {}, {Answer::Cancel});  // the bitmap's re-selection
    RunUntilIdle();
    EXPECT_EQ(prompts.unexpected, 0);
    ASSERT_EQ(prompts.requests.back().kind, platform::PromptKind::OpenFile) << "the re-selection was offered";
    // Every field of the old session is back: the texture with its transparency, the GL names, the
    // collision volume, the track folder, the display class and the description, with no vertices
    // and no file name.
    ASSERT_EQ(p.TextureCount(), 1);
    EXPECT_EQ(p.Textures[0].Filename, wall.toStdString());
    EXPECT_EQ(p.Textures[0].Transparent, 1);
    EXPECT_EQ(p.GLTextureNames.size(), 1u);
    EXPECT_EQ(p.CollisionVolumeCount(), 1);
    EXPECT_EQ(p.TrackFolder, "/tracks/old/");
    EXPECT_EQ(p.DisplayClass, 7);
    EXPECT_EQ(p.ProjectDescription, "old one");
    EXPECT_EQ(p.VertexCount(), 0);
    EXPECT_EQ(p.ProjectFileName, "None");
    // The old session was never cleared, and the library window still lists its bitmap.
    EXPECT_FALSE(LogLines().contains(QStringLiteral("All Data Cleared !")));
    EXPECT_EQ(app->ViewCaption(), caption);
    EXPECT_TRUE(main().MRUFileList->Items().isEmpty());
    const QTableWidgetItem* row = app->Textureform->StringGrid1->item(0, 1);
    EXPECT_EQ(row ? row->text() : QString(), QStringLiteral("wall.bmp"));
  }
}

TEST_F(ProjectCommandsTest, ABrokenFileChangesNothing) {
  {
    SCOPED_TRACE("broken file from the recent list");
    const QString good = WriteProject(Path(QStringLiteral("good.3dp")), [] {
      Project p;
      AddQuad(p);
      return p;
    }(), ProjectOptions{});
    const QString broken = Path(QStringLiteral("broken.3dp"));
    // A vertex count of 2 needs six coordinate lines but only three follow, so the parse refuses
    // and names the line of the count.
    WriteAll(broken, "Vertices\r\n2\r\n0\r\n0\r\nx\r\n");
    ASSERT_TRUE(main().MRUFileList->Add(broken));
    ASSERT_TRUE(main().MRUFileList->Add(good));
    // The list as it stands, to check that the failed open neither moves nor drops an entry.
    const QStringList recent = main().MRUFileList->Items();
    ScriptedPrompts prompts;
    main().MRUFileListMRUItemClick(broken);
    EXPECT_EQ(prompts.Texts(),
              QStringList{QStringLiteral("Project file ") + broken + QStringLiteral(", line 2: the count 2 is larger "
                                                                                    "than the rest of the file holds")});
    EXPECT_EQ(project().ProjectFileName, "None");
    EXPECT_EQ(main().MRUFileList->Items(), recent);
    EXPECT_EQ(project().VertexCount(), 0);
  }
}

TEST_F(ProjectCommandsTest, ReopeningFromTheRecentListKeepsItsOrder) {
  Project p;
  AddQuad(p);
  const QString first = WriteProject(Path(QStringLiteral("first.3dp")), p, ProjectOptions{});
  const QString second = WriteProject(Path(QStringLiteral("second.3dp")), p, ProjectOptions{});
  ASSERT_TRUE(main().MRUFileList->Add(first));
  ASSERT_TRUE(main().MRUFileList->Add(second));
  ScriptedPrompts prompts;
  main().MRUFileListMRUItemClick(first);
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), first);
  EXPECT_EQ(project().VertexCount(), 4);
  // Reopening first left the list's order as it was.
  EXPECT_EQ(main().MRUFileList->Items(), (QStringList{second, first}));
  // Another entry asks to save the open project first; Yes saves it in place.
  prompts.Then(Answer::Yes);
  project().ProjectDescription = "changed";
  main().MRUFileListMRUItemClick(second);
  // The Yes saved the changed description into first.3dp before second.3dp was read.
  EXPECT_TRUE(ReadAll(first).contains("\r\nchanged\r\n"));
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), second);
  EXPECT_EQ(project().ProjectDescription, "a quad");
}

TEST_F(ProjectCommandsTest, AddFromProjectAsksThenAddsWithTheOffset) {
  Project other;
  AddQuad(other);
  const QString file = WriteProject(Path(QStringLiteral("other.3dp")), other, ProjectOptions{});
  AddQuad(project());
  project().ProjectDescription = "open one";

  ScriptedPrompts prompts;
  prompts.ThenFile(file).Then(Answer::Yes);
  QStringList errors;
  // The offset dialog opens with 0. A value that does not parse is refused with a box, and the
  // dialog stays open until valid values are given.
  OnModal<TOffsetNewForm> offset([&](TOffsetNewForm& d) {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Offset New Vertices ?"));
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("0"));
    d.Edit1->setText(QStringLiteral("10"));
    d.Edit2->setText(QStringLiteral("abc"));
    d.OffsetButton->click();  // refused: the dialog stays open
    errors = prompts.Texts();
    d.Edit2->setText(QStringLiteral("0.5"));
    d.Edit3->setText(QStringLiteral("-2"));
    d.OffsetButton->click();
  });
  main().AddFromProjectMenuClick();
  ASSERT_TRUE(offset.ran());
  EXPECT_EQ(errors, QStringList{QStringLiteral("'abc' is not a valid floating point value")});
  ASSERT_GE(prompts.requests.size(), 2u);
  EXPECT_EQ(prompts.requests[0].filterIndex, 3);
  EXPECT_EQ(prompts.requests[1].kind, platform::PromptKind::YesNo);
  EXPECT_EQ(prompts.requests[1].caption, QStringLiteral("Add Data"));
  // The description of the project being added, to decide on.
  EXPECT_EQ(prompts.requests[1].text,
            QStringLiteral("Project Description:\ra quad\r\rOK to add Data from this project ?"));
  ASSERT_EQ(project().VertexCount(), 8);
  // The added quad's vertex 5 is (1,0,0) plus the offset (10, 0.5, -2), giving (11, 0.5, -2).
  EXPECT_EQ(project().Vertices[5].X, 11.f);
  EXPECT_EQ(project().Vertices[5].Y, 0.5f);
  EXPECT_EQ(project().Vertices[5].Z, -2.f);
  // The added polygon's indices shift by the four vertices already there, so 0,1,2,3,0 becomes
  // 4,5,6,7,4.
  EXPECT_EQ(project().Polygons[1].VertexIdx, (std::vector<int32_t>{4, 5, 6, 7, 4}));
  EXPECT_FALSE(project().OffsetAccepted);  // cleared after use
  // The open project's description stays; the added project's description only appeared in the
  // question.
  EXPECT_EQ(project().ProjectDescription, "open one");
  // The last log line counts the added project's data, four vertices, not the new total.
  EXPECT_EQ(LogLines().last(), QStringLiteral("4 Vertices, 0 Line(s), 1 Polygons(s), 0 Texture(s)."));

  // Closing the offset dialog adds nothing and logs nothing.
  ScriptedPrompts again;
  again.ThenFile(file).Then(Answer::Yes);
  const int logLines = LogLines().size();
  OnModal<TOffsetNewForm> cancel([](TOffsetNewForm& d) { d.close(); });
  main().AddFromProjectMenuClick();
  ASSERT_TRUE(cancel.ran());
  EXPECT_EQ(project().VertexCount(), 8);
  EXPECT_EQ(LogLines().size(), logLines);

  // No adds nothing and asks no offset.
  ScriptedPrompts no;
  no.ThenFile(file).Then(Answer::No);
  main().AddFromProjectMenuClick();
  // Only the file dialog and the question were asked; no offset dialog followed.
  EXPECT_EQ(no.requests.size(), 2u);
  EXPECT_EQ(project().VertexCount(), 8);

  // A file that does not read is refused before the question.
  const QString broken = Path(QStringLiteral("broken.3dp"));
  // A count of 2 with one value line after it cannot be read, so the error is the second request
  // and no question is asked.
  WriteAll(broken, "Vertices\r\n2\r\n0\r\n");
  ScriptedPrompts refused;
  refused.ThenFile(broken);
  main().AddFromProjectMenuClick();
  ASSERT_EQ(refused.requests.size(), 2u);
  EXPECT_EQ(refused.requests[1].kind, platform::PromptKind::Error);
  EXPECT_EQ(project().VertexCount(), 8);
}

// A description only a foreign file can have is cut where it is shown, and
// kept whole in the project.
TEST_F(ProjectCommandsTest, AnOverlongDescriptionIsShownCut) {
  Project other;
  AddQuad(other);
  // About 200,000 characters, with marked start and end so the cut can be located.
  other.ProjectDescription = "start" + std::string(200000, 'x') + "end";
  const QString file = WriteProject(Path(QStringLiteral("long.3dp")), other, ProjectOptions{});

  ScriptedPrompts no;
  no.ThenFile(file).Then(Answer::No);
  main().AddFromProjectMenuClick();
  ASSERT_EQ(no.requests.size(), 2u);
  const QString question = no.requests[1].text;
  // The question stays under 1100 characters while both ends of the description remain, so the cut
  // falls in between.
  EXPECT_LT(question.size(), 1100);
  EXPECT_TRUE(question.startsWith(QStringLiteral("Project Description:\rstartxxx"))) << question.left(40).toStdString();
  EXPECT_TRUE(question.endsWith(QStringLiteral("xxend\r\rOK to add Data from this project ?")));

  ScriptedPrompts open;
  open.ThenFile(file);
  main().OpenProjectMenuClick();
  // Open keeps the whole description; only what is shown and logged is cut.
  EXPECT_EQ(project().ProjectDescription, other.ProjectDescription);
  for (const QString& line : LogLines()) EXPECT_LT(line.size(), 1100);
}

TEST_F(ProjectCommandsTest, OpeningStartsFromAnEmptiedProjectAlsoWithoutVertices) {
  const QString file = Path(QStringLiteral("three.3dp"));
  // No vertices, so closing it asks nothing and leaves it as it is.
  auto vertexless = [this](Project& p) {
    TextureData wall;
    wall.Filename = Path(QStringLiteral("wall.bmp")).toStdString();
    p.Textures = {wall};
    p.GLTextureNames.resize(1);
    p.CollisionVolumes = {CollVol{{0}, {4}}};
    p.TrackFolder = "/tracks/old/";
    p.AdditionalGPLParams = "-old";
    p.DisplayClass = 7;
    p.ProjectDescription = "old one";
    ObjectsReplaced(p);
  };
  for (const ProjectOpening& o : ProjectOpenings) {
    SCOPED_TRACE(o.name);
    TearDown();
    args = StartArguments(o, file);
    SetUp();
    // Vertices only: every other section stays as the emptying left it.
    WriteAll(file, "Vertices\r\n3\r\n0\r\n0\r\n0\r\n1\r\n0\r\n0\r\n0\r\n1\r\n0\r\n");
    Project& p = project();
    vertexless(p);
    ScriptedPrompts prompts;
    OpenProject(o, main(), prompts, file);
    EXPECT_EQ(prompts.Texts(), QStringList{});
    // Each section the file lacks takes the emptied project's value: no textures or collision
    // volumes, empty paths, display class 3 and "None available".
    ASSERT_EQ(p.VertexCount(), 3);
    EXPECT_EQ(p.TextureCount(), 0);
    EXPECT_EQ(p.CollisionVolumeCount(), 0);
    EXPECT_EQ(p.TrackFolder, "");
    EXPECT_EQ(p.AdditionalGPLParams, "");
    EXPECT_EQ(p.DisplayClass, 3);
    EXPECT_EQ(p.ProjectDescription, "None available");
    // Saving again writes no Textures or Collision section, since there are none.
    ASSERT_TRUE(main().WriteProjectFile());
    EXPECT_FALSE(ReadAll(file).contains("\r\nTextures\r\n"));
    EXPECT_FALSE(ReadAll(file).contains("\r\nCollision\r\n"));
  }

  // A file that is refused gives the project without vertices back.
  main().ClearAllMenuClick();
  vertexless(project());
  const QString broken = Path(QStringLiteral("broken.3dp"));
  WriteAll(broken, "Vertices\r\n2\r\n0\r\n");
  ScriptedPrompts prompts;
  main().MRUFileListMRUItemClick(broken);
  EXPECT_EQ(prompts.Texts().size(), 1);
  EXPECT_EQ(project().TextureCount(), 1);
  EXPECT_EQ(project().CollisionVolumeCount(), 1);
  EXPECT_EQ(project().TrackFolder, "/tracks/old/");
}

TEST_F(ProjectCommandsTest, SaveButtonIsEnabledWhileTheSaveItemWaitsForAProject) {
  EXPECT_TRUE(main().SaveToolButton->isEnabled());
  EXPECT_FALSE(main().SaveProjectMenu->isEnabled());  // until a project is read
}

}  // namespace
