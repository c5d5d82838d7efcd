/*
 * Checks the vertex text, 3DO text and DXF export commands and the vertex text and 3DO text import
 * commands through their menu items and click handlers. Two tables describe each command by
 * pointers to its handler and menu action, plus its refusal text, default extension and dialog
 * filter index, so every test loops over them. Exports must refuse before any dialog when the
 * model lacks what they write. Both exports and imports must leave the shared save and open
 * dialogs at filter 1 with an empty title or extension. Imports into existing geometry show the
 * offset dialog first.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QAction>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>

#include "dialogs/offsetnewform.h"
#include "dialogs/vertexform.h"
#include "editor_fixture.h"
#include "model_builders.h"
#include "modal_dialogs.h"
#include "qt_files.h"
#include "scripted_prompts.h"

namespace {

using GeometryFilesTest = EditorFixture;

// Last line of the main log, split on newlines, for checking what a command logged.
QString LastLog(TMainForm& f) { return f.LogMemo->toPlainText().split(QLatin1Char('\n')).last(); }

// Three vertices, one closed polygon (first corner repeated at the end) and one line, enough for
// every export to write something.
void AddTriangle(Project& p) {
  p.Vertices = {{0, 0, 0}, {1.5f, 0, 0}, {0, 0.1f, -2}};
  p.Polygons = {Polygon({0, 1, 2, 0})};
  p.Lines = {Line(0, 1)};
  p.HasGeometry = true;
}

// One export command: its click handler, menu action, refusal text when the model lacks what it
// needs, and the save dialog's expected default extension and filter index.
struct ExportCommand {
  const char* name;
  void (TMainForm::*click)();
  QAction* TMainForm::*action;
  const char* refusal;
  const char* defaultExt;
  int filterIndex;
};

// Filter index 6 marks the three DXF exports; the refusal test relies on that to pick out which
// ones refuse when only vertices exist.
const ExportCommand Exports[] = {
    {"vertex text", &TMainForm::ExportTxtClick, &TMainForm::ExportTxtMenu,
     "      No Vertices defined      \r\r      Nothing to save !", "vtx", 7},
    {"3DO text", &TMainForm::Export3DOTextClick, &TMainForm::Export3DOTextMenu,
     "      No Vertices defined      \r\r      Nothing to save !", "txt", 2},
    {"DXF vertices", &TMainForm::ExportDXF_VClick, &TMainForm::ExportDXF_VMenu, "No Vertices defined !", "dxf", 6},
    {"DXF lines", &TMainForm::ExportDXF_VLClick, &TMainForm::ExportDXF_VLMenu, "No Lines defined !", "dxf", 6},
    {"DXF polygons", &TMainForm::ExportDXF_VLPClick, &TMainForm::ExportDXF_VLPMenu, "No Polygons defined !", "dxf",
     6},
};

TEST_F(GeometryFilesTest, ExportsRefuseWithTheirMessageBeforeAnyDialog) {
  // Vertices but no lines or polygons: only the two DXF commands that need
  // them refuse; an empty model makes every one refuse.
  for (const bool vertices : {false, true}) {
    // The second pass adds a single vertex to the otherwise empty model.
    if (vertices) {
      project().Vertices = {{1, 2, 3}};
      project().HasGeometry = true;
    }
    for (const ExportCommand& e : Exports) {
      // With vertices, DXF lines and DXF polygons have filter 6 and are not ExportDXF_VClick, so
      // they refuse; the two text exports and DXF vertices are skipped.
      const bool refuses = !vertices || (e.filterIndex == 6 && e.click != &TMainForm::ExportDXF_VClick);
      if (!refuses) continue;
      SCOPED_TRACE(std::string(e.name) + (vertices ? " with vertices" : " empty"));
      ScriptedPrompts prompts;
      (main().*(e.action))->trigger();  // the menu item is wired to the command
      // The refusal is the only prompt: a message, with no save dialog before it.
      ASSERT_EQ(prompts.requests.size(), 1u);
      EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::Message);
      EXPECT_EQ(prompts.requests[0].text, QString::fromLatin1(e.refusal));
    }
  }
}

TEST_F(GeometryFilesTest, AProjectReadWithoutVerticesWritesNoTextFileTheImportWouldRefuse) {
  const QString file = Path(QStringLiteral("empty.3dp"));
  // A project file whose vertex section declares zero vertices.
  WriteAll(file, "Vertices\r\n0\r\n");
  {
    ScriptedPrompts prompts;
    prompts.ThenFile(file);
    // The scope ends these prompts before the exports run.
    main().OpenProjectMenuClick();
  }
  ASSERT_EQ(project().ProjectFileName, file.toStdString());
  ASSERT_EQ(project().VertexCount(), 0);
  // Only the two text exports are checked against a project read this way.
  for (const ExportCommand& e : {Exports[0], Exports[1]}) {
    SCOPED_TRACE(e.name);
    ScriptedPrompts prompts;
    (main().*(e.click))();
    EXPECT_EQ(prompts.Texts(), QStringList{QString::fromLatin1(e.refusal)});
    EXPECT_EQ(prompts.unexpected, 0);  // no save dialog
  }
}

TEST_F(GeometryFilesTest, ExportsSetTheSaveDialogAndPutItBack) {
  AddTriangle(project());
  for (const ExportCommand& e : Exports) {
    SCOPED_TRACE(e.name);
    // Each export writes to its own file, named after the command.
    const QString file = Path(QString::fromLatin1(e.name) + QStringLiteral(".out"));
    {
      // Cancelled: nothing written, nothing logged.
      ScriptedPrompts prompts;
      // Captured so the cancelled save can be shown to log nothing.
      const QString log = main().LogMemo->toPlainText();
      (main().*(e.click))();
      ASSERT_EQ(prompts.requests.size(), 1u);
      EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::SaveFile);
      EXPECT_EQ(prompts.requests[0].defaultExt, QString::fromLatin1(e.defaultExt));
      EXPECT_EQ(prompts.requests[0].filterIndex, e.filterIndex);
      EXPECT_EQ(main().LogMemo->toPlainText(), log);
    }
    // After the command the save dialog is back at filter 1 with no default extension, although
    // the command changed both.
    EXPECT_EQ(main().SaveDialog1.FilterIndex, 1);
    EXPECT_TRUE(main().SaveDialog1.DefaultExt.isEmpty());
    ScriptedPrompts prompts;
    prompts.ThenFile(file);
    (main().*(e.click))();
    EXPECT_EQ(prompts.unexpected, 0);
    EXPECT_FALSE(ReadAll(file).isEmpty());
    EXPECT_TRUE(LastLog(main()).endsWith(file)) << LastLog(main()).toStdString();
    EXPECT_EQ(main().SaveDialog1.FilterIndex, 1);
    EXPECT_TRUE(main().SaveDialog1.DefaultExt.isEmpty());
  }
  // DXF polygons runs last and its log line counts all three kinds; the project keeps the last DXF
  // and text file names written, DXF polygons and 3DO text.
  EXPECT_EQ(LastLog(main()),
            QStringLiteral("3 Vertices & 1 Lines & 1 Polygons saved to DXF-File ") + Path(QStringLiteral("DXF polygons.out")));
  EXPECT_EQ(QString::fromStdString(project().DXFExportFileName), Path(QStringLiteral("DXF polygons.out")));
  EXPECT_EQ(QString::fromStdString(project().TextFileName), Path(QStringLiteral("3DO text.out")));
}

TEST_F(GeometryFilesTest, AWriteThatFailsIsReportedAndNotLogged) {
  AddTriangle(project());
  ScriptedPrompts prompts;
  // A folder that does not exist under the test directory makes the write fail.
  prompts.ThenFile(Path(QStringLiteral("no/such/folder/out.vtx")));
  const QString log = main().LogMemo->toPlainText();
  main().ExportTxtClick();
  // The second prompt is the error after the save dialog, and the log stays unchanged.
  ASSERT_EQ(prompts.requests.size(), 2u);
  EXPECT_EQ(prompts.requests[1].kind, platform::PromptKind::Error);
  EXPECT_TRUE(prompts.requests[1].text.startsWith(QStringLiteral("Vertex text file not written: ")));
  EXPECT_EQ(main().LogMemo->toPlainText(), log);
}

// One import command, paired with the export that writes a file it can read back.
struct ImportCommand {
  const char* name;
  void (TMainForm::*importClick)();
  void (TMainForm::*exportClick)();
  QAction* TMainForm::*action;
  const char* title;
  int filterIndex;
};

// Caption and filter index the open dialog must show for each import.
const ImportCommand Imports[] = {
    {"vertex text", &TMainForm::ImportTxtClick, &TMainForm::ExportTxtClick, &TMainForm::ImportTxtMenu,
     "Open File with Vertex Definition", 2},
    {"3DO text", &TMainForm::Import3DOTextClick, &TMainForm::Export3DOTextClick, &TMainForm::Import3DOTextMenu,
     "Open 3DOText File with Vertex Definition", 5},
};

TEST_F(GeometryFilesTest, CancelledImportStillShowsTheGeometryAndResetsTheDialog) {
  for (const ImportCommand& c : Imports) {
    SCOPED_TRACE(c.name);
    // Cleared so the test can see that a cancelled import still sets it.
    project().GeometryShown = false;
    int repaints = 0;
    app->repaintHook = [&] { ++repaints; };
    ScriptedPrompts prompts;
    (main().*(c.action))->trigger();
    // Removed so the hook does not outlive the counter it captures by reference.
    app->repaintHook = nullptr;
    ASSERT_EQ(prompts.requests.size(), 1u);
    EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::OpenFile);
    EXPECT_EQ(prompts.requests[0].caption, QString::fromLatin1(c.title));
    EXPECT_EQ(prompts.requests[0].filterIndex, c.filterIndex);
    EXPECT_TRUE(main().OpenDialog1.Title.isEmpty());
    EXPECT_EQ(main().OpenDialog1.FilterIndex, 1);
    EXPECT_TRUE(project().GeometryShown);
    // Exactly one repaint even though nothing was loaded.
    EXPECT_EQ(repaints, 1);
    EXPECT_EQ(project().VertexCount(), 0);
  }
}

TEST_F(GeometryFilesTest, ExportThenImportRoundTripsWithTheOffsetOnlyWhenAdding) {
  for (const ImportCommand& c : Imports) {
    SCOPED_TRACE(c.name);
    // Each pass starts from an empty model.
    main().ClearAllMenuClick();
    AddTriangle(project());
    const QString file = Path(QString::fromLatin1(c.name) + QStringLiteral(".file"));
    {
      ScriptedPrompts prompts;
      prompts.ThenFile(file);
      (main().*(c.exportClick))();
      ASSERT_EQ(prompts.unexpected, 0);
    }
    // Cleared again so the first import goes into an empty model.
    main().ClearAllMenuClick();
    main().CreatManVertMenuClick();  // the vertex dialog is open while the files come in
    TVertexform& vertexForm = *app->Vertexform;

    // Into the empty model: no offset question.
    {
      OnModal<TOffsetNewForm> notAsked([](TOffsetNewForm& d) { d.CancelButton->click(); });
      ScriptedPrompts first;
      first.ThenFile(file);
      (main().*(c.importClick))();
      EXPECT_FALSE(notAsked.ran());
      EXPECT_EQ(first.unexpected, 0);
    }
    EXPECT_EQ(CoordsOf(project()), (Coords{{0, 0, 0}, {1.5f, 0, 0}, {0, 0.1f, -2}}));
    EXPECT_TRUE(project().HasGeometry);
    EXPECT_EQ(project().MaxX, 1.5f);
    // The dialog's list is refreshed by hand before its rows are counted.
    vertexForm.SyncWithModel();
    EXPECT_EQ(vertexForm.VertexListBox->model()->rowCount(), 3);

    // Into existing geometry: the real offset dialog first.
    OnModal<TOffsetNewForm> offset([](TOffsetNewForm& d) {
      // X 10 is added to each imported vertex, so vertex 4, read as 1.5, becomes 11.5 and MaxX
      // follows; Z is not shifted, so vertex 5 keeps -2.
      EXPECT_EQ(d.Edit1->text(), QStringLiteral("0"));
      d.Edit1->setText(QStringLiteral("10"));
      d.OffsetButton->click();
    });
    ScriptedPrompts second;
    second.ThenFile(file);
    (main().*(c.importClick))();
    ASSERT_TRUE(offset.ran());
    ASSERT_EQ(project().VertexCount(), 6);
    EXPECT_EQ(project().Vertices[4].X, 11.5f);
    EXPECT_EQ(project().Vertices[5].Z, -2.f);
    EXPECT_EQ(project().MaxX, 11.5f);
    EXPECT_FALSE(project().OffsetAccepted);
    // Vertex text logs the vertices added; 3DO text logs polygons, whose indices are shifted by
    // the 3 existing vertices, giving {3, 4, 5, 3}.
    EXPECT_EQ(LastLog(main()), c.importClick == &TMainForm::ImportTxtClick
                                   ? QStringLiteral("3 additional Vertices added from file ") + file
                                   : QStringLiteral("1 new Polygons added from file ") + file);
    if (c.importClick == &TMainForm::Import3DOTextClick) {
      EXPECT_EQ(Refs(project().Polygons), (std::vector<std::vector<int32_t>>{{0, 1, 2, 0}, {3, 4, 5, 3}}));
    }
    vertexForm.SyncWithModel();
    EXPECT_EQ(vertexForm.VertexListBox->model()->rowCount(), 6);

    // Cancelled in the offset dialog: nothing changes.
    OnModal<TOffsetNewForm> cancel([](TOffsetNewForm& d) { d.CancelButton->click(); });
    // Cancelling the offset dialog leaves the model at 6 vertices.
    ScriptedPrompts third;
    third.ThenFile(file);
    (main().*(c.importClick))();
    ASSERT_TRUE(cancel.ran());
    EXPECT_EQ(project().VertexCount(), 6);
    // Closed so the next pass opens it again with CreatManVertMenuClick.
    vertexForm.close();
  }
}

TEST_F(GeometryFilesTest, ABrokenFileIsRefusedWithTheModelAsItWas) {
  const QString notVertexText = Path(QStringLiteral("wrong.vtx"));
  // Starts like a 3DO text file, so the vertex text import rejects it.
  WriteAll(notVertexText, "# 3DO Export\r\n0\r\n");
  const QString brokenThreeDO = Path(QStringLiteral("broken.txt"));
  // The fourth line holds 'x' where a float belongs; the error names the file and that line.
  WriteAll(brokenThreeDO, "# 3DO Export\r\n2\r\np 0 0 0\r\np 1 x 0\r\n");
  project().Vertices = {{7, 7, 7}};
  project().HasGeometry = true;
  const struct {
    void (TMainForm::*click)();
    QString file;
    platform::PromptKind kind;
    QString text;
  } cases[] = {
      {&TMainForm::ImportTxtClick, notVertexText, platform::PromptKind::Message,
       QStringLiteral("Not a valid Vertex Text file !")},
      {&TMainForm::Import3DOTextClick, brokenThreeDO, platform::PromptKind::Error,
       QStringLiteral("3DOText file ") + brokenThreeDO + QStringLiteral(", line 4: 'x' is not a valid floating point value")},
  };
  for (const auto& c : cases) {
    ScriptedPrompts prompts;
    prompts.ThenFile(c.file);
    (main().*(c.click))();
    ASSERT_EQ(prompts.requests.size(), 2u);
    EXPECT_EQ(prompts.requests[1].kind, c.kind);
    EXPECT_EQ(prompts.requests[1].text, c.text);
    // The single existing vertex survives each refusal, and the open dialog is reset.
    EXPECT_EQ(project().VertexCount(), 1);
    EXPECT_TRUE(main().OpenDialog1.Title.isEmpty());
    EXPECT_EQ(main().OpenDialog1.FilterIndex, 1);
  }
}

// Both import items must be enabled and reach their open dialog; every export item must be enabled
// and reach its command.
TEST_F(GeometryFilesTest, ImportAndExportItemsAreEnabledAndReachTheirCommands) {
  for (const ImportCommand& c : Imports) {
    SCOPED_TRACE(c.name);
    QAction* item = main().*(c.action);
    EXPECT_TRUE(item->isEnabled());
    ScriptedPrompts prompts;  // the open dialog is cancelled
    item->trigger();
    ASSERT_EQ(prompts.requests.size(), 1u);
    EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::OpenFile);
    EXPECT_EQ(prompts.requests[0].caption, QString::fromLatin1(c.title));
  }
  for (const ExportCommand& e : Exports) {
    SCOPED_TRACE(e.name);
    QAction* item = main().*(e.action);
    EXPECT_TRUE(item->isEnabled());
    ScriptedPrompts prompts;
    item->trigger();  // nothing to export: the command's own refusal
    EXPECT_EQ(prompts.Texts(), QStringList{QString::fromLatin1(e.refusal)});
  }
}

}  // namespace
