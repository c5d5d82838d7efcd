/*
 * Drives the DXF import through the real scan dialog, menu item and offset dialog, with prompts
 * scripted and modal dialogs answered by callbacks. Some tests call CountDXFEntities on the scan
 * form directly to check its captions, enabled buttons and ticks. Others run the whole command: a
 * file prompt feeds the scan, the ticked kind is read, then geometry is merged, the view zoomed
 * and repainted. Each OnModal and ScriptedPrompts object is set up before the call that opens the
 * dialog or prompt it answers. Refused files must end the command before the scan dialog, zoom or
 * repaint.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "cameracontrol.h"
#include "dialogs/offsetnewform.h"
#include "dialogs/scanform.h"
#include "editor_fixture.h"
#include "model_builders.h"
#include "modal_dialogs.h"
#include "qt_files.h"
#include "scripted_prompts.h"

namespace {

using DxfImportTest = EditorFixture;

// Directory of checked-in DXF files; the trailing slash lets file names be appended directly.
const QString Fixtures = QStringLiteral(KESTRANO_FIXTURES "/dxf/");

// Wraps entity lines in a minimal ENTITIES section and EOF marker, so a test can write a small DXF
// holding only the entities it needs; each entity starts with a 0 group line naming its type.
QByteArray Drawing(const QByteArray& entities) { return "0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n"; }

// Pairs a label for failure messages with a pointer-to-member, so the four radio buttons can be
// looped over on any TScanForm.
struct Button {
  const char* name;
  QRadioButton* TScanForm::*button;
};
// Same order as the caption list below: POINT, VERTEX, LINE, 3DFACE.
const Button Buttons[] = {{"P", &TScanForm::PRadioButton},
                          {"V", &TScanForm::VRadioButton},
                          {"L", &TScanForm::LRadioButton},
                          {"F", &TScanForm::FRadioButton}};

TEST_F(DxfImportTest, TheScanSetsTheButtonsFromTheCounts) {
  TScanForm& scan = *app->ScanForm;
  EXPECT_EQ(scan.windowTitle(), QStringLiteral("Scan DXF"));
  EXPECT_EQ(scan.PRadioButton->text(), QStringLiteral("0 POINT objects in DXF"));
  // Two 3DFACE entities and nothing else, so only the F button should end up enabled.
  const QString onlyFaces = Path(QStringLiteral("only faces.dxf"));
  WriteAll(onlyFaces, Drawing("0\n3DFACE\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n"
                              "0\n3DFACE\n10\n0\n20\n0\n11\n1\n21\n0\n12\n0\n22\n1\n"));
  // A tick stays while its kind is found, and goes with it.
  scan.PRadioButton->setChecked(true);
  // A good scan must raise no prompt, so requests stays empty.
  ScriptedPrompts prompts;
  project().DXFImportFileName = onlyFaces.toStdString();
  // The scan reads the file named in the project, so DXFImportFileName must be set before it runs.
  ASSERT_TRUE(scan.CountDXFEntities());
  EXPECT_TRUE(prompts.requests.empty());
  EXPECT_EQ(scan.windowTitle(), QStringLiteral("Scanning file 'only faces.dxf'"));
  EXPECT_EQ(scan.Dxf3DFaceCount, 2);
  EXPECT_EQ(scan.DxfPointCount, 0);
  const char* captions[] = {"0 POINT objects in DXF", "0 VERTEX objects in DXF", "0 LINE objects in DXF",
                            "2 3DFACE objects in DXF"};
  // Only index 3 (3DFACE) has a nonzero count, so it alone is enabled; the earlier P tick was
  // cleared because no POINT was found, and the scan does not tick F itself.
  for (int i = 0; i < 4; ++i) {
    QRadioButton* b = scan.*(Buttons[i].button);
    EXPECT_EQ(b->text(), QString::fromLatin1(captions[i])) << Buttons[i].name;
    EXPECT_EQ(b->isEnabled(), i == 3) << Buttons[i].name;
    EXPECT_FALSE(b->isChecked()) << Buttons[i].name;
  }

  // With F ticked by a click, rescanning a file that also holds 3DFACE keeps the tick; faces.dxf
  // gives 3 faces and 1 point, so P becomes enabled too.
  scan.FRadioButton->click();
  project().DXFImportFileName = (Fixtures + QStringLiteral("faces.dxf")).toStdString();
  ASSERT_TRUE(scan.CountDXFEntities());
  EXPECT_TRUE(scan.FRadioButton->isChecked());
  EXPECT_EQ(scan.FRadioButton->text(), QStringLiteral("3 3DFACE objects in DXF"));
  EXPECT_EQ(scan.PRadioButton->text(), QStringLiteral("1 POINT objects in DXF"));
  EXPECT_TRUE(scan.PRadioButton->isEnabled());
}

TEST_F(DxfImportTest, TheFourButtonsUntickEachOtherAcrossTheirGroups) {
  TScanForm& scan = *app->ScanForm;
  ScriptedPrompts prompts;
  project().DXFImportFileName = Path(QStringLiteral("all.dxf")).toStdString();
  WriteAll(Path(QStringLiteral("all.dxf")),
           Drawing("0\nPOINT\n10\n0\n20\n0\n0\nVERTEX\n10\n0\n20\n0\n0\nLINE\n10\n0\n20\n0\n11\n1\n21\n1\n"
                   "0\n3DFACE\n10\n0\n20\n0\n11\n1\n21\n0\n12\n1\n22\n1\n"));
  ASSERT_TRUE(scan.CountDXFEntities());
  // Each button in turn must end as the only ticked one, whichever was ticked before; the match is
  // by address into Buttons.
  for (const Button& clicked : Buttons) {
    (scan.*(clicked.button))->click();
    (scan.*(clicked.button))->click();  // a second click keeps the tick
    for (const Button& b : Buttons)
      EXPECT_EQ((scan.*(b.button))->isChecked(), &b == &clicked) << clicked.name << " then " << b.name;
  }
  // A last P-to-L switch checks that clicking L clears P.
  scan.PRadioButton->click();
  scan.LRadioButton->click();
  EXPECT_FALSE(scan.PRadioButton->isChecked());
  EXPECT_TRUE(scan.LRadioButton->isChecked());
}

TEST_F(DxfImportTest, OKWithNothingTickedAsksAndStaysOpen) {
  ScriptedPrompts prompts;
  project().DXFImportFileName = (Fixtures + QStringLiteral("points.dxf")).toStdString();
  ASSERT_TRUE(app->ScanForm->CountDXFEntities());
  // Read inside the modal callback while exec runs, so it shows whether OK closed the dialog.
  bool stayedOpen = false;
  OnModal<TScanForm> act([&](TScanForm& d) {
    d.OKButton->click();
    stayedOpen = d.isVisible();
    // Cancel ends exec; without it the modal loop would not return.
    d.CancelButton->click();
  });
  app->ScanForm->exec();
  ASSERT_TRUE(act.ran());
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Select objects to import!")});
  // OK without a tick imports nothing.
  EXPECT_EQ(project().VertexCount(), 0);
}

TEST_F(DxfImportTest, TheCommandReadsTheTickedKindThenMergesAndZooms) {
  int repaints = 0;
  // Counts repaints the command requests.
  app->repaintHook = [&] { ++repaints; };
  project().PanX = 5;  // Zoom All centres the pan
  const QString file = Fixtures + QStringLiteral("faces.dxf");
  ScriptedPrompts prompts;
  // The file prompt returns faces.dxf; the scan dialog then picks 3DFACE.
  prompts.ThenFile(file);
  OnModal<TScanForm> pick([](TScanForm& d) {
    d.FRadioButton->click();
    d.OKButton->click();
  });
  main().ImportDXFMenu->trigger();  // the menu item is wired and available
  ASSERT_TRUE(pick.ran());
  EXPECT_FALSE(app->ScanForm->isVisible());
  EXPECT_EQ(prompts.unexpected, 0);
  // The first prompt is the open-file dialog with its caption and filter index 1; its Title is put
  // back empty afterwards.
  ASSERT_GE(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::OpenFile);
  EXPECT_EQ(prompts.requests[0].caption, QStringLiteral("Open AutoCAD R12 DXF File"));
  EXPECT_EQ(prompts.requests[0].filterIndex, 1);
  EXPECT_TRUE(main().OpenDialog1.Title.isEmpty());

  // faces.dxf gives 3 polygons over 8 vertices; the last log line reports no duplicates, so the
  // merge removed none.
  EXPECT_EQ(project().PolygonCount(), 3);
  EXPECT_EQ(project().VertexCount(), 8);
  const QStringList log = LogLines();
  ASSERT_GE(log.size(), 2);
  EXPECT_EQ(log[log.size() - 2], QStringLiteral("3 valid Polygons loaded from file ") + file);
  EXPECT_EQ(log.last(), QStringLiteral("No overlaying/double Vertices in project"));
  EXPECT_TRUE(project().HasGeometry);
  EXPECT_TRUE(project().GeometryShown);
  EXPECT_EQ(project().ShowVerticesNow, main().ShowVerticesMenu->isChecked());
  // Zoom All moved PanX from 5 back to 0 and set the zoom to what ZoomAllFor(0, 6) gives.
  EXPECT_EQ(project().PanX, 0);
  EXPECT_EQ(project().Zoom, view::ZoomAllFor(0, 6).Zoom);
  EXPECT_GE(repaints, 1);
}

TEST_F(DxfImportTest, ARefusedFileEndsTheCommandWithoutZoomOrRepaint) {
  const QString none = Path(QStringLiteral("none.dxf"));
  // CIRCLE is none of the four counted kinds, so the scan finds nothing to import.
  WriteAll(none, Drawing("0\nCIRCLE\n10\n0\n20\n0\n40\n1\n"));
  const QString broken = Path(QStringLiteral("broken.dxf"));
  WriteAll(broken, Drawing("0\nPOINT\n10\n"));
  const struct {
    QString file;
    QString message;
  } cases[] = {
      {Path(QStringLiteral("missing.dxf")), QStringLiteral("Unable to load file ") + Path(QStringLiteral("missing.dxf"))},
      {Fixtures + QStringLiteral("binary.dxf"), QStringLiteral("Binary DXF format not supported...")},
      {none, QStringLiteral("Unable to import from file '") + none +
                 QStringLiteral("'\r No POINT, VERTEX, LINE or 3DFACE entities found !")},
      {broken, QStringLiteral("DXF file ") + broken +
                   QStringLiteral(", line 9: a group code (an integer) was expected, the line reads 'ENDSEC'")},
  };
  // Each case must stop before the scan dialog: the Cancel handler never runs, PanX stays 5 and
  // nothing repaints.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    int repaints = 0;
    app->repaintHook = [&] { ++repaints; };
    project().PanX = 5;
    // Cancel keeps the loop from blocking if the scan dialog did appear.
    OnModal<TScanForm> notShown([](TScanForm& d) { d.CancelButton->click(); });
    ScriptedPrompts prompts;
    prompts.ThenFile(c.file);
    main().ImportDXFClick();
    EXPECT_FALSE(notShown.ran());
    EXPECT_EQ(prompts.Texts(), QStringList{c.message});
    EXPECT_EQ(project().PanX, 5);
    EXPECT_EQ(repaints, 0);
    EXPECT_TRUE(main().OpenDialog1.Title.isEmpty());
    EXPECT_FALSE(project().GeometryShown);
  }
}

// With no file queued the open dialog is cancelled; unlike a refused file, the command still zooms
// and repaints.
TEST_F(DxfImportTest, ACancelledOpenDialogStillZoomsAndRepaints) {
  int repaints = 0;
  app->repaintHook = [&] { ++repaints; };
  project().PanX = 5;
  ScriptedPrompts prompts;
  main().ImportDXFClick();
  EXPECT_EQ(project().PanX, 0);
  EXPECT_GE(repaints, 1);
  EXPECT_FALSE(project().GeometryShown);
  EXPECT_TRUE(main().OpenDialog1.Title.isEmpty());
}

TEST_F(DxfImportTest, AddingAsksForTheOffsetAndMergesEvenWhenCancelled) {
  Project& p = project();
  // Two equal vertices, so the merge after import has one duplicate to remove.
  p.Vertices = {{0, 0, 0}, {3, 3, 3}, {3, 3, 3}};
  p.HasGeometry = true;
  const QString file = Fixtures + QStringLiteral("points.dxf");
  {
    // Cancelled: nothing read, but the duplicates merged all the same.
    bool zeros = false;
    // The offset dialog must open with all three fields at 0 before it is cancelled.
    OnModal<TOffsetNewForm> offset([&](TOffsetNewForm& d) {
      zeros = d.Edit1->text() == QStringLiteral("0") && d.Edit2->text() == QStringLiteral("0") &&
              d.Edit3->text() == QStringLiteral("0");
      d.CancelButton->click();
    });
    OnModal<TScanForm> pick([](TScanForm& d) {
      d.PRadioButton->click();
      d.OKButton->click();
    });
    ScriptedPrompts prompts;
    prompts.ThenFile(file);
    main().ImportDXFClick();
    ASSERT_TRUE(offset.ran());
    EXPECT_TRUE(zeros);
    EXPECT_FALSE(app->ScanForm->isVisible());
    // Only the duplicate is gone; nothing from points.dxf was added.
    EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {3, 3, 3}}));
    EXPECT_EQ(LogLines().last(), QStringLiteral("Removed 1 overlaying/double Vertices"));
  }
  // Accepted with X 10: every point moved; the tick stayed from last time.
  OnModal<TOffsetNewForm> offset([](TOffsetNewForm& d) {
    // X 10 is added to each point read, so the three file points at X 1.5, 100 and 7 land at 11.5,
    // 110 and 17.
    d.Edit1->setText(QStringLiteral("10"));
    d.OffsetButton->click();
  });
  // No click on P: the tick from the previous run is still set.
  OnModal<TScanForm> ok([](TScanForm& d) { d.OKButton->click(); });
  ScriptedPrompts prompts;
  prompts.ThenFile(file);
  main().ImportDXFClick();
  ASSERT_TRUE(offset.ran());
  EXPECT_EQ(CoordsOf(p), (Coords{{0, 0, 0}, {3, 3, 3}, {11.5f, -2.25f, 3}, {110, 0, -0.5f}, {17, 8, 0}}));
  // OffsetAccepted is cleared again once the offset has been used.
  EXPECT_FALSE(p.OffsetAccepted);
  const QStringList log = LogLines();
  // The line before last reports the added vertices; the last is the merge report.
  EXPECT_EQ(log[log.size() - 2], QStringLiteral("3 additional valid Vertices added from file ") + file);
}

TEST_F(DxfImportTest, AFirstImportAsksNoOffset) {
  OnModal<TOffsetNewForm> notAsked([](TOffsetNewForm& d) { d.CancelButton->click(); });
  OnModal<TScanForm> pick([](TScanForm& d) {
    d.LRadioButton->click();
    d.OKButton->click();
  });
  ScriptedPrompts prompts;
  prompts.ThenFile(Fixtures + QStringLiteral("lines.dxf"));
  main().ImportDXFClick();
  ASSERT_TRUE(pick.ran());
  // The model starts empty, so no offset dialog appears.
  EXPECT_FALSE(notAsked.ran());
  EXPECT_EQ(project().LineCount(), 4);
  // The four lines are read and MaxX is updated from the imported vertices.
  EXPECT_EQ(project().MaxX, 5.f);
}

}  // namespace
