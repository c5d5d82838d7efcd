/*
 * Exercises the editor's information dialogs (display class, description, about box, contents
 * report and print-out) by driving menu actions on the main window and answering each modal dialog
 * from an OnModal callback that runs while the dialog is open. Desktop questions, URL openings and
 * the print dialog go through a ScriptedPrompts object. It records every request and hands out
 * scripted answers in order, so the tests can read back what was asked. The about-box text
 * builders are checked directly from hand-filled SystemFacts and SystemInformation values.
 * Print-outs are written to PDF in the test directory and inspected with pdfinfo and pdftotext,
 * whose word boxes show whether the coordinate columns line up.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "aboutbox.h"
#include "contentsform.h"
#include "descform.h"
#include "displayclassform.h"
#include "editor_fixture.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "productinfo.h"
#include "projectreport.h"
#include "qt_files.h"
#include "scripted_prompts.h"
#include "viewform.h"

namespace {

using InfoDialogsTest = EditorFixture;

// Shortens the conversion of report lines, which are std::string, so they can be compared with
// widget text.
QString Q(const std::string& s) { return QString::fromStdString(s); }

// Appends count vertices, vertex i at (i, -i, 0.5), so 3 gives (0,0,0.5), (1,-1,0.5) and
// (2,-2,0.5). Existing vertices are kept, so callers clear first when they need an exact count.
// The project is then marked as having shown geometry, and the additions are reported through
// ObjectsAdded.
void AddVertices(Project& p, int count) {
  for (int i = 0; i < count; ++i) p.Vertices.push_back({float(i), float(-i), 0.5f});
  p.HasGeometry = p.GeometryShown = true;
  ObjectsAdded(p, ObjectKind::Vertex);
}

// Keeps only the texts of OpenUrl requests, in request order, and ignores messages and other
// prompts recorded by the same object.
QStringList OpenedUrls(const ScriptedPrompts& prompts) {
  QStringList urls;
  for (const auto& r : prompts.requests)
    if (r.kind == platform::PromptKind::OpenUrl) urls << r.text;
  return urls;
}

// The three commands are enabled even with an empty project, while printing stays disabled until a
// vertex exists. AppIdle runs before each print check so the enabled states reflect the current
// project.
TEST_F(InfoDialogsTest, CommandsAreWiredAndEnabled) {
  for (QAction* a : {main().About1, main().DescriptionMenu, main().SetVisibilityMenu})
    EXPECT_TRUE(a->isEnabled()) << a->objectName().toStdString();
  main().AppIdle();
  EXPECT_FALSE(main().PrintProjectMenu->isEnabled());
  AddVertices(project(), 1);
  main().AppIdle();
  EXPECT_TRUE(main().PrintProjectMenu->isEnabled());
  EXPECT_TRUE(main().DisplayAllContentsMenu->isEnabled());
}

// ---- Display class ----

TEST(DisplayClassFormTest, CreationSetsTheStartClass) {
  // Constructing the form by itself changes the project's class from 19 to 3. The combo offers 13
  // fixed entries and accepts no typed value.
  Project p;
  p.DisplayClass = 19;
  TDisplayClassForm form(p);
  EXPECT_EQ(p.DisplayClass, 3);
  EXPECT_EQ(form.DCComboBox->count(), 13);
  EXPECT_FALSE(form.DCComboBox->isEditable());
}

// Entry positions and class numbers differ: class 19 opens on entry 11, entry 12 stores class 20,
// and entry 9 stands for class 17. Cancel keeps the class even after another entry was picked. OK
// with no new entry picked also keeps it.
TEST_F(InfoDialogsTest, DisplayClassDialogOpensOnTheClassAndStoresTheChoice) {
  struct Case {
    int before;
    int openEntry;         // -1: nothing selected
    const char* startsWith;
    int choose;            // -1: leave the selection
    bool ok;
    int after;
  } cases[] = {
      {19, 11, "Driver texture", 12, true, 20},
      {19, 11, "Driver texture", 12, false, 19},
      {19, 11, "Driver texture", 0, false, 19},
      {4, 4, "Car", 9, true, 17},
      {17, 9, "Driver arms", -1, true, 17},
      {0, 0, "Track surface", 8, true, 8},
      // A class no entry has (a project file may carry one) stays unless one is chosen.
      {12, -1, "", -1, true, 12},
      {12, -1, "", 3, true, 3},
  };
  for (const Case& c : cases) {
    // Each case sets the class afresh, so an earlier OK does not carry into the next row.
    project().DisplayClass = c.before;
    // -2 marks a callback that never ran, distinct from -1, which means no selection.
    int opened = -2;
    QString openedText;
    OnModal<TDisplayClassForm> act([&](TDisplayClassForm& d) {
      opened = d.DCComboBox->currentIndex();
      openedText = d.DCComboBox->currentText();
      // The choice is made before the button click so that OK reads the new index.
      if (c.choose >= 0) d.DCComboBox->setCurrentIndex(c.choose);
      (c.ok ? d.OKButton : d.CancelButton)->click();
    });
    main().SetVisibilityMenu->trigger();
    ASSERT_TRUE(act.ran());
    EXPECT_EQ(opened, c.openEntry) << c.before;
    // A class that no entry has leaves the combo unselected and its text empty.
    if (c.openEntry < 0) {
      EXPECT_TRUE(openedText.isEmpty()) << c.before;
    } else {
      EXPECT_TRUE(openedText.startsWith(QLatin1String(c.startsWith))) << c.before;
    }
    EXPECT_EQ(project().DisplayClass, c.after) << c.before << " choose " << c.choose;
  }
}

TEST_F(InfoDialogsTest, DisplayClassDialogOpensOnTracksideObjectAfterAReset) {
  // ClearAll resets the display class, so the dialog opens on the trackside entry rather than on
  // the entry for class 19.
  project().DisplayClass = 19;
  main().ClearAllMenuClick();
  QString openedText;
  OnModal<TDisplayClassForm> act([&](TDisplayClassForm& d) {
    openedText = d.DCComboBox->currentText();
    d.CancelButton->click();
  });
  main().SetVisibilityMenuClick();
  ASSERT_TRUE(act.ran());
  EXPECT_TRUE(openedText.startsWith(QStringLiteral("Trackside object"))) << openedText.toStdString();
}

// ---- Description ----

TEST_F(InfoDialogsTest, DescriptionIsSavedOnlyBySaveAndReachesTheProjectFile) {
  QString shown;
  // The first showing overwrites the text and then cancels, and the project keeps its default
  // description.
  OnModal<TDescForm> cancel([&](TDescForm& d) {
    shown = d.DescEdit->text();
    d.DescEdit->setText(QStringLiteral("not kept"));
    d.CancelButton->click();
  });
  main().DescriptionMenu->trigger();
  ASSERT_TRUE(cancel.ran());
  EXPECT_EQ(shown, QStringLiteral("None available"));
  EXPECT_EQ(project().ProjectDescription, "None available");

  OnModal<TDescForm> save([&](TDescForm& d) {
    shown = d.DescEdit->text();
    // selectAll before typing makes the typed keys replace the whole text instead of adding to it.
    d.DescEdit->selectAll();
    QTest::keyClicks(d.DescEdit, QStringLiteral("Pit building, north side"));
    d.SaveButton->click();
  });
  main().DescriptionMenuClick();
  ASSERT_TRUE(save.ran());
  EXPECT_EQ(shown, QStringLiteral("None available"));  // the cancelled text is gone
  EXPECT_EQ(project().ProjectDescription, "Pit building, north side");

  // Vertices and a file name are set before writing. The written file must open with the
  // description heading and then the saved text, each followed by CRLF.
  AddVertices(project(), 3);
  project().ProjectFileName = Path(QStringLiteral("pit.3dp")).toStdString();
  ASSERT_TRUE(main().WriteProjectFile());
  EXPECT_TRUE(ReadAll(Path(QStringLiteral("pit.3dp")))
                  .startsWith("ProjectDescription\r\nPit building, north side\r\n"));
}

// The edit holds 200 characters, so typing 210 stores only the first 200. Saving without touching
// the edit keeps a loaded 250-character description whole. Clearing the edit with its modified
// flag set stores an empty string.
TEST_F(InfoDialogsTest, DescriptionEditHoldsTwoHundredCharactersButKeepsALongerOneUnedited) {
  const std::string loaded(250, 'd');
  project().ProjectDescription = loaded;
  OnModal<TDescForm> save([](TDescForm& d) { d.SaveButton->click(); });
  main().DescriptionMenuClick();
  ASSERT_TRUE(save.ran());
  EXPECT_EQ(project().ProjectDescription, loaded);

  OnModal<TDescForm> typed([](TDescForm& d) {
    d.DescEdit->clear();
    QTest::keyClicks(d.DescEdit, QString(210, QLatin1Char('t')));
    d.SaveButton->click();
  });
  main().DescriptionMenuClick();
  ASSERT_TRUE(typed.ran());
  EXPECT_EQ(project().ProjectDescription, std::string(200, 't'));

  OnModal<TDescForm> empty([](TDescForm& d) {
    d.DescEdit->clear();
    // The modified flag is set by hand so that the save treats the empty edit as an edit.
    d.DescEdit->setModified(true);
    d.SaveButton->click();
  });
  main().DescriptionMenuClick();
  ASSERT_TRUE(empty.ran());
  EXPECT_EQ(project().ProjectDescription, "");
}

// ---- About ----

TEST(AboutTextsTest, ProcessorMemoryAndPlatformLines) {
  // PlatformText joins the system name and the release with ", Version ".
  platform::SystemFacts s;
  s.SystemName = "Linux";
  s.Release = "6.1.0-18-amd64";
  EXPECT_EQ(PlatformText(s), "Linux, Version 6.1.0-18-amd64");

  // A non-empty CPU model is shown as it is. Otherwise the machine name picks the text: i386 and
  // i486 give 80386 and 80486, i586 and i686 share one text, and any other name is appended to the
  // fallback text without a space.
  struct Processor {
    const char* model;
    const char* machine;
    const char* text;
  } processors[] = {
      {"AMD Ryzen 7 5800X 8-Core Processor", "x86_64", "AMD Ryzen 7 5800X 8-Core Processor"},
      {"", "i386", "80386"},
      {"", "i486", "80486"},
      {"", "i586", "Pentium or higher"},
      {"", "i686", "Pentium or higher"},
      {"", "x86_64", "Unknown Processorx86_64"},
      {"", "", "Unknown Processor"},
  };
  for (const Processor& c : processors) {
    s.CpuModel = c.model;
    s.Machine = c.machine;
    EXPECT_EQ(ProcessorText(s), c.text) << c.machine;
  }

  // Total memory in KB is grouped in threes with the given separator. The used share is (total -
  // available) / total: for 16318412 and 12000000 that is 4318412 / 16318412, about 26.5%, shown
  // as 26. Equal values give 0% and zero available gives 100%. A zero total prints no number and
  // 0% instead of dividing by zero.
  struct Memory {
    long long total, available;
    const char* separator;
    const char* text;
  } memories[] = {
      {16318412, 12000000, ",", "16,318,412 KB, of which 26% are currently used"},
      {16318412, 12000000, ".", "16.318.412 KB, of which 26% are currently used"},
      {999, 999, ",", "999 KB, of which 0% are currently used"},
      {1000, 0, "\xC2\xA0", "1\xC2\xA0" "000 KB, of which 100% are currently used"},
      {0, 0, ",", " KB, of which 0% are currently used"},
  };
  for (const Memory& c : memories) {
    s.MemTotalKB = c.total;
    s.MemAvailableKB = c.available;
    EXPECT_EQ(MemoryText(s, c.separator), c.text) << c.total;
  }
}

// Each section is a heading, its value and an empty line, in a fixed order. Both library sections
// list the file name, the version and three further fields, and the last section has no trailing
// empty line. A total of 2048 KB with 1024 available gives 2,048 KB and 50%.
TEST(AboutTextsTest, SystemInformationLinesInOrder) {
  SystemInformation info;
  info.System.SystemName = "Linux";
  info.System.Release = "6.1";
  info.System.CpuModel = "Test CPU";
  info.System.MemTotalKB = 2048;
  info.System.MemAvailableKB = 1024;
  info.ViewWidth = 800;
  info.ViewHeight = 600;
  info.Renderer = "llvmpipe";
  info.Vendor = "Mesa";
  info.Version = "4.5 (Compatibility Profile) Mesa 22.3.6";
  info.Extensions = "GL_ARB_multisample GL_EXT_abgr";
  info.Gl.Path = "/usr/lib/x86_64-linux-gnu/libGL.so.1.7.0";
  info.Gl.HasVersion = true;
  // The four version parts are printed joined by dots, so {1, 7, 0, 0} becomes 1.7.0.0.
  info.Gl.Version = {1, 7, 0, 0};
  const std::vector<std::string> expected = {
      "Operating System:", "Linux, Version 6.1", "",
      "Processor:", "Test CPU", "",
      "RAM:", "2,048 KB, of which 50% are currently used", "",
      "Current Dimensions of View Window:", "800/600", "",
      "Renderer:", "llvmpipe", "",
      "Vendor:", "Mesa", "",
      "Version:", "4.5 (Compatibility Profile) Mesa 22.3.6", "",
      "OpenGL Version:",
      "Filename = /usr/lib/x86_64-linux-gnu/libGL.so.1.7.0", "FileVersion = 1.7.0.0",
      "ProductName = ", "CompanyName = ", "LegalCopyright = ", "",
      "Supported OpenGL Extensions:", "GL_ARB_multisample GL_EXT_abgr", "",
      // A library that is not loaded has empty fields.
      "OpenGL Utilities Version:",
      "Filename = ", "FileVersion = ", "ProductName = ", "CompanyName = ", "LegalCopyright = ",
  };
  EXPECT_EQ(SystemInformationLines(info, ","), expected);
}

// The labels show the product name and website, and both link labels use a pointing-hand cursor.
// Clicking the website, the mail label and the online help command each asks to open a URL. The
// mail link carries a subject with the product name, and online help opens the same website.
TEST_F(InfoDialogsTest, AboutBoxShowsTheProductAndOpensItsLinks) {
  TAboutBox& about = *app->AboutBox;
  EXPECT_EQ(about.windowTitle(), QStringLiteral("About"));
  EXPECT_EQ(about.ProgNameLabel->text(), QStringLiteral("Kestrano v1.25"));
  EXPECT_EQ(about.URLLabel->text(), QString::fromLatin1(ProductWebsite));
  EXPECT_EQ(about.URLLabel->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(about.MailLabel->cursor().shape(), Qt::PointingHandCursor);

  // Created just before the clicks, this object records the requests they make.
  ScriptedPrompts prompts;
  QTest::mouseClick(about.URLLabel, Qt::LeftButton);
  QTest::mouseClick(about.MailLabel, Qt::LeftButton);
  main().OnlineHelp1Click();
  EXPECT_EQ(OpenedUrls(prompts),
            (QStringList{about.URLLabel->text(),
                         QStringLiteral("mailto:kestrano@example.org?subject=About Kestrano v1.25"),
                         about.URLLabel->text()}));
}

// With urlsOpen cleared, the scripted desktop reports that no program handled a URL. Every link,
// local help included, still asks once to open its page and then adds a message naming that page.
// Local help is expected to open the absolute path of help/index.htm, which is created empty in
// the test directory.
TEST_F(InfoDialogsTest, ALinkTheDesktopHasNoProgramForIsNamedInAMessage) {
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("help")));
  QFile page(Path(QStringLiteral("help/index.htm")));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  const QString mail = QStringLiteral("mailto:kestrano@example.org?subject=About Kestrano v1.25");
  const QString help = QFileInfo(page).absoluteFilePath();
  TAboutBox& about = *app->AboutBox;
  struct Case {
    std::function<void()> click;
    QString page;
  };
  const Case cases[] = {
      {[&] { QTest::mouseClick(about.URLLabel, Qt::LeftButton); }, QString::fromLatin1(ProductWebsite)},
      {[&] { QTest::mouseClick(about.MailLabel, Qt::LeftButton); }, mail},
      {[&] { main().OnlineHelp1Click(); }, QString::fromLatin1(ProductWebsite)},
      {[&] { main().LocalMenuClick(); }, help},
  };
  for (const Case& c : cases) {
    // A fresh prompts object per case keeps each case's texts and URL list apart.
    ScriptedPrompts prompts;
    prompts.urlsOpen = false;
    c.click();
    ASSERT_FALSE(prompts.Texts().isEmpty()) << c.page.toStdString();
    EXPECT_EQ(prompts.Texts().last(), QStringLiteral("No program on this desktop opens ") + c.page +
                                          QStringLiteral(" !"));
    EXPECT_EQ(OpenedUrls(prompts), QStringList{c.page});
  }
  // Opened, the links say nothing.
  ScriptedPrompts prompts;
  QTest::mouseClick(about.URLLabel, Qt::LeftButton);
  EXPECT_TRUE(prompts.Texts().isEmpty());
}

// Showing the box twice must still give exactly one "Operating System:" block, so each showing
// replaces the system text rather than appending to it. The view size line must match the view's
// current client width and height.
TEST_F(InfoDialogsTest, AboutBoxHoldsOneBlockOfSystemInformationPerShowing) {
  QString first;
  for (int showing = 0; showing < 2; ++showing) {
    QString text;
    OnModal<TAboutBox> act([&](TAboutBox& d) {
      text = d.SysMemo->toPlainText();
      // reject() closes the modal box the way Escape does.
      d.reject();
    });
    main().About1->trigger();
    ASSERT_TRUE(act.ran());
    EXPECT_EQ(text.count(QStringLiteral("Operating System:")), 1) << showing;
    EXPECT_TRUE(text.startsWith(QStringLiteral("Operating System:\nLinux, Version "))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nOpenGL Utilities Version:\nFilename = ")));
    const QString size = QString::number(app->ViewForm->ClientWidth()) + QLatin1Char('/') +
                         QString::number(app->ViewForm->ClientHeight());
    EXPECT_TRUE(text.contains(QStringLiteral("Current Dimensions of View Window:\n") + size + QLatin1Char('\n')));
  }
}

// ---- Contents report ----

TEST_F(InfoDialogsTest, ContentsWindowShowsOneReportHoweverItWasClosed) {
  // The report is built with ProjectReportLines and joined with newlines, and every way of closing
  // must show it exactly once. After Copy or Cancel the memo is empty; after reject() its text is
  // not checked. Copy also puts the whole report on the clipboard. The order Cancel, Escape, Copy,
  // Copy, Cancel checks that each close leaves the next showing clean.
  AddVertices(project(), 2);
  project().Lines = {Line(0, 1)};
  QStringList report;
  for (const std::string& line : ProjectReportLines(project(), ReportKind::Contents)) report << Q(line);
  const QString expected = report.join(QLatin1Char('\n'));

  // The clipboard is emptied first so that a match after Copy cannot come from an earlier run.
  QApplication::clipboard()->clear();
  enum Close { Copy, Cancel, Escape };
  for (Close close : {Cancel, Escape, Copy, Copy, Cancel}) {
    QString shown, afterClose;
    OnModal<TContentsForm> act([&](TContentsForm& d) {
      shown = d.ContentsMemo->toPlainText();
      if (close == Copy) d.CopyButton->click();
      else if (close == Cancel) d.CancelButton->click();
      else d.reject();
      afterClose = d.ContentsMemo->toPlainText();
    });
    main().DisplayAllContentsMenu->trigger();
    ASSERT_TRUE(act.ran());
    EXPECT_EQ(shown, expected) << int(close);
    if (close != Escape) {
      EXPECT_TRUE(afterClose.isEmpty()) << int(close);
    }
    if (close == Copy) {
      EXPECT_EQ(QApplication::clipboard()->text(), expected);
    }
  }
  EXPECT_TRUE(app->ContentsForm->ContentsMemo->isReadOnly());
  EXPECT_TRUE(expected.contains(QStringLiteral("Number Of Line(s): 1")));
}

// An empty project still opens the report, showing zero vertices, value lines holding a single
// space, and zero textures.
TEST_F(InfoDialogsTest, ContentsWindowHasNoVertexGuard) {
  QString shown;
  OnModal<TContentsForm> act([&](TContentsForm& d) {
    shown = d.ContentsMemo->toPlainText();
    d.CancelButton->click();
  });
  main().DisplayAllContentsMenuClick();
  ASSERT_TRUE(act.ran());
  EXPECT_TRUE(shown.contains(QStringLiteral("\nNumber of Vertices: 0\n \nVertex Values:\n \n \n \nNumber Of Textures: 0")));
}

// ---- Print-out ----

// The text of a PDF file and its page count, from poppler's tools.
struct PdfFacts {
  // Stays -1 when pdfinfo printed no Pages line or did not run.
  int pages = -1;
  QString text;
  // Vertex rows, and the distinct left edges of their "X:", "Y:" and "Z:".
  int vertexRows = 0;
  // Holds one vector of three positions, in tenths of a point, for each distinct layout. A single
  // entry means every vertex row puts X:, Y: and Z: at the same places.
  std::set<std::vector<int>> columnPlaces;
};

// Runs a command-line tool found on PATH and returns its standard output decoded as UTF-8. A
// missing tool, a run longer than 30 seconds or a nonzero exit records a test failure and returns
// an empty string, so the test continues with empty output.
QString RunTool(const QString& tool, const QStringList& args) {
  const QString path = QStandardPaths::findExecutable(tool);
  if (path.isEmpty()) {
    ADD_FAILURE() << tool.toStdString() << " is missing: install poppler-utils (scripts/setup.sh)";
    return {};
  }
  QProcess p;
  p.start(path, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) {
    ADD_FAILURE() << tool.toStdString() << " failed: " << p.readAllStandardError().toStdString();
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

PdfFacts ReadPdf(const QString& file) {
  // pdfinfo gives the page count, pdftotext -layout gives the text with its spacing kept, and
  // pdftotext -bbox gives each word with its box.
  PdfFacts facts;
  for (const QString& line : RunTool(QStringLiteral("pdfinfo"), {file}).split(QLatin1Char('\n')))
    if (line.startsWith(QStringLiteral("Pages:"))) facts.pages = line.mid(6).trimmed().toInt();
  facts.text = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  // Words with their boxes, one per line: <word xMin="72.0" yMin="..." ...>X:</word>
  static const QRegularExpression word(
      QString::fromLatin1(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>([^<]*)</word>)re"));
  const QString boxes = RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  // Words come in no particular order: they are gathered by the page and line they stand on.
  std::map<std::pair<int, double>, std::map<double, QString>> lines;
  // Splitting at "<page " gives the preamble at index 0 and then one piece per page, and words are
  // grouped by piece.
  const QStringList pages = boxes.split(QStringLiteral("<page "));
  for (int page = 0; page < pages.size(); ++page)
    for (auto it = word.globalMatch(pages[page]); it.hasNext();) {
      const auto m = it.next();
      // Words on the same page with exactly equal yMin form one line. Within a line the inner map
      // orders them by xMin, left to right.
      lines[{page, m.captured(2).toDouble()}][m.captured(1).toDouble()] = m.captured(3);
    }
  for (const auto& [where, words] : lines) {
    // Only lines whose leftmost word is Vertex count as vertex rows.
    if (words.empty() || words.begin()->second != QStringLiteral("Vertex")) continue;
    std::vector<int> places;
    for (const auto& [left, text] : words)
      if (text == QStringLiteral("X:") || text == QStringLiteral("Y:") || text == QStringLiteral("Z:"))
        places.push_back(qRound(left * 10));
    // Rows without exactly three label words are not counted.
    if (places.size() != 3) continue;
    ++facts.vertexRows;
    facts.columnPlaces.insert(places);
  }
  return facts;
}

// With no vertices, printing shows one message and makes no other request, so the print dialog is
// never asked for.
TEST_F(InfoDialogsTest, PrintWithoutVerticesRefusesBeforeThePrintDialog) {
  ScriptedPrompts prompts;
  main().PrintProjectMenuClick();
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("No Vertices, No Print !")});
  ASSERT_EQ(prompts.requests.size(), 1u);
}

// Cancelling the print dialog leaves only the single Print request, no messages and no PDF in the
// test directory.
TEST_F(InfoDialogsTest, PrintCancelledPrintsNothing) {
  AddVertices(project(), 3);
  ScriptedPrompts prompts;
  prompts.Then(Answer::Cancel);
  main().PrintProjectMenu->trigger();
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::Print);
  EXPECT_TRUE(prompts.Texts().isEmpty());
  EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.pdf")}).isEmpty());
}

// 3 vertices fit on one page and 400 need between 3 and 20. ThenFile answers the print dialog with
// a separate PDF path per case. The last vertex row is compared after simplified() because the
// layout text pads with runs of spaces. Every vertex must give one row with the three labels, and
// all rows must share one set of label positions.
TEST_F(InfoDialogsTest, PrintOutHasTheReportInAlignedColumnsOverAsManyPagesAsItNeeds) {
  struct Case {
    int vertices;
    int minPages, maxPages;
  } cases[] = {{3, 1, 1}, {400, 3, 20}};
  for (const Case& c : cases) {
    // Vertices are cleared first because AddVertices appends, so the second case holds exactly
    // 400.
    project().Vertices.clear();
    AddVertices(project(), c.vertices);
    project().ProjectDescription = "Printed stand";
    const QString pdf = Path(QStringLiteral("print%1.pdf").arg(c.vertices));
    ScriptedPrompts prompts;
    prompts.ThenFile(pdf);
    main().PrintProjectMenuClick();
    EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(ReadAll(pdf).startsWith("%PDF")) << c.vertices;
    const PdfFacts facts = ReadPdf(pdf);
    EXPECT_GE(facts.pages, c.minPages) << c.vertices;
    EXPECT_LE(facts.pages, c.maxPages) << c.vertices;
    EXPECT_TRUE(facts.text.contains(QStringLiteral("= = = = = Project Data Printout = = = = ="))) << c.vertices;
    EXPECT_TRUE(facts.text.contains(QStringLiteral("Printed stand")));
    const int last = c.vertices - 1;
    EXPECT_TRUE(facts.text.simplified().contains(Q(ReportVertexRow(last, project().Vertices[last])).simplified()))
        << facts.text.right(400).toStdString();
    // In the fixed-pitch font the coordinate columns stand one below the other.
    EXPECT_EQ(facts.vertexRows, c.vertices);
    EXPECT_EQ(facts.columnPlaces.size(), 1u) << c.vertices;
    EXPECT_TRUE(facts.text.contains(QStringLiteral("Number of Collision Volumes: 0")));
  }
}

// A path inside a folder that does not exist makes printing fail with a single message.
TEST_F(InfoDialogsTest, PrintToAPlaceThatCannotBeWrittenIsReported) {
  AddVertices(project(), 3);
  ScriptedPrompts prompts;
  prompts.ThenFile(Path(QStringLiteral("no/such/folder/out.pdf")));
  main().PrintProjectMenuClick();
  EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("The printer could not be opened.")});
}

}  // namespace
