// The texture library window with its transparency and background-colour
// dialogs, driven through their handlers on the offscreen platform.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <optional>

#include "bmp_bytes.h"
#include "colortext.h"
#include "dialogs/averageform.h"
#include "dialogs/imagebox.h"
#include "dialogs/polygonform.h"
#include "dialogs/selecttextureform.h"
#include "dialogs/textureform.h"
#include "dialogs/textureviewform.h"
#include "dialogs/transform.h"
#include "filekinds.h"
#include "hostile_files.h"
#include "list_clicks.h"
#include "event_loop.h"
#include "modal_dialogs.h"
#include "paths.h"
#include "qt_files.h"
#include "scripted_prompts.h"
#include "polygons.h"
#include "texmapping.h"
#include "texture.h"
#include "texture_support.h"

namespace {

// Drives the texture library window through its handlers. Grid rows are counted two ways here:
// Cell and the table's own indexes use row 0 for texture 0, while ClickRow counts the header as
// row 0, so texture n sits at ClickRow(n + 1).
class LibraryTest : public TextureEditorTest {
 protected:
  TTextureform& library() { return *app->Textureform; }

  void Open() {
    // The menu command refuses to open the library while the project has no vertices (it shows "No
    // Vertices, No Textures !" instead), so one vertex is added first.
    project().Vertices.push_back({0, 0, 0});
    main().LoadRemTexfileMenuClick();
    QApplication::processEvents();
  }

  // "Load Texture" with the file chosen; the messages it showed.
  QStringList Load(const QString& path) {
    // The prompts object lives only for this call, so a file answer that goes unused cannot be
    // consumed by a later step of the test.
    ScriptedPrompts prompts;
    prompts.ThenFile(path);
    library().LoadTexButtonClick();
    return prompts.Texts();
  }

  QString Cell(int row, int col) {
    const QTableWidgetItem* item = library().StringGrid1->item(row, col);
    // Empty cells have no item at all, so a missing item reads as an empty text and tests can
    // compare it with QString().
    return item ? item->text() : QString();
  }

  // Column 0, row gridRow: for example, ClickRow(2) chooses texture 1, and ClickRow(0) hits the
  // header.
  void ClickRow(int gridRow) { library().StringGrid1SelectCell(0, gridRow); }

  bool RowButtonsEnabled() {
    TTextureform& f = library();
    // True only when all four row buttons are on; a partly enabled set counts as off.
    return f.ReplaceButton->isEnabled() && f.TransButton->isEnabled() && f.AverageButton->isEnabled() &&
           f.RemoveTexButton->isEnabled();
  }
};

TEST_F(LibraryTest, MainCommandsNeedVerticesAndPolygons) {
  ScriptedPrompts prompts;
  main().LoadRemTexfileMenuClick();
  main().AssignTexMenuClick();
  // Without geometry, each command shows its message in turn and the library stays hidden.
  EXPECT_EQ(prompts.Texts(), (QStringList{"No Vertices, No Textures !", "No Polygons defined !"}));
  EXPECT_FALSE(library().isVisible());
  AddPolygons();
  // The menu entries are checked after VisualElementsClick and the tool buttons only after
  // AppIdle, so each state is read after the call that precedes it here.
  main().VisualElementsClick();
  EXPECT_TRUE(main().AssignTexMenu->isEnabled());
  EXPECT_TRUE(main().LoadRemTexfileMenu->isEnabled());
  main().AppIdle();
  EXPECT_TRUE(main().AssignTexToolButton->isEnabled());
  EXPECT_TRUE(main().LoadTexToolButton->isEnabled());
  main().LoadTexToolButton->click();
  EXPECT_TRUE(library().isVisible());
  EXPECT_EQ(library().windowTitle(), QStringLiteral("Load / Remove Texture Files"));
  EXPECT_EQ(library().width(), TTextureform::FormWidth);
}

TEST_F(LibraryTest, LoadAddsADefaultTextureAndRebuilds) {
  Open();
  EXPECT_FALSE(RowButtonsEnabled());
  // A 256 x 16 bitmap: both sides meet the size rule that "wide.bmp" (100 x 64) fails below.
  const QString road = Bitmap(QStringLiteral("road.bmp"), 256, 16);
  EXPECT_TRUE(Load(road).isEmpty());
  Project& p = project();
  ASSERT_EQ(p.TextureCount(), 1);
  EXPECT_EQ(p.Textures[0].Filename, road.toStdString());
  EXPECT_EQ(p.Textures[0].BackColor, DefaultBackColor);
  EXPECT_EQ(p.Textures[0].MaskFilename, "");
  EXPECT_EQ(p.SelectedTexture, 0);
  EXPECT_EQ(p.GLTextureNames.size(), 1u);
  EXPECT_EQ(LogLines().mid(LogLines().size() - 2),
            (QStringList{"Rebuilding Texture Library.....", "Done !"}));
  EXPECT_TRUE(library().isEnabled());
  // One row per texture plus the fixed spare rows; column 0 holds the index, column 1 the file
  // name and column 4 the full path.
  EXPECT_EQ(library().StringGrid1->rowCount(), 1 + TTextureform::SpareGridRows);
  EXPECT_EQ(Cell(0, 0), QStringLiteral("0"));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("road.bmp"));
  EXPECT_EQ(Cell(0, 4), road);
  EXPECT_EQ(library().StringGrid1->horizontalHeaderItem(3)->text(), QStringLiteral("Repeat Values"));
  // The texture just loaded is the chosen one, and its row is highlighted.
  EXPECT_TRUE(RowButtonsEnabled());
  const QModelIndexList highlighted = library().StringGrid1->selectionModel()->selectedRows();
  ASSERT_EQ(highlighted.size(), 1);
  EXPECT_EQ(highlighted.front().row(), 0);
}

TEST_F(LibraryTest, RefusedBitmapsChangeNothing) {
  Open();
  ASSERT_TRUE(Load(Bitmap(QStringLiteral("road.bmp"), 16, 16)).isEmpty());
  QDir(dir.path()).mkdir(QStringLiteral("other"));
  const QString notABitmap = Path(QStringLiteral("text.bmp"));
  WriteAll(notABitmap, "no bitmap at all");
  // Each refused file must produce exactly one message and leave the single texture loaded above
  // in place.
  const struct {
    QString file;
    QString messageStart;
  } cases[] = {
      {Bitmap(QStringLiteral("abcdefghi.bmp"), 16, 16), "Filename must not exceed 8 characters !"},
      {Bitmap(QStringLiteral("other/road.bmp"), 16, 16), "No duplicate filenames allowed !"},
      {Bitmap(QStringLiteral("wide.bmp"), 100, 64), "Unable to load Bitmap, Width and Height"},
      {notABitmap, "Unable to read "},
      {Path(QStringLiteral("gone.bmp")), "Unable to read "},
  };
  for (const auto& c : cases) {
    const QStringList texts = Load(c.file);
    ASSERT_EQ(texts.size(), 1) << c.file.toStdString();
    EXPECT_TRUE(texts[0].startsWith(c.messageStart)) << texts[0].toStdString();
    EXPECT_EQ(project().TextureCount(), 1) << c.file.toStdString();
  }
  // ROAD differs from road only in letter case and is accepted, so the duplicate check compares
  // names case-sensitively.
  EXPECT_TRUE(Load(Bitmap(QStringLiteral("other/ROAD.bmp"), 16, 16)).isEmpty());  // letter case counts
  EXPECT_EQ(project().TextureCount(), 2);
}

// Files that are no bitmap file by kind or size are refused before they are
// opened, by the library, the preview and the texture loader alike; a
// top-down bitmap (negative height in its header) meets the size rule too.
TEST_F(LibraryTest, HostileFilesAndTopDownBitmapsOfOtherSidesAreRefused) {
  Open();
  const std::string folder = Path(QStringLiteral("hostile")).toStdString();
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("hostile")));
  struct Case {
    std::string what;
    QString file, wording;
  };
  std::vector<Case> cases;
  // The hostile files are sized against the bitmap kind's byte limit; each brings a description
  // and the wording its refusal must contain.
  for (const HostileFile& h : MakeHostileFiles(folder, BitmapKind.MaxBytes))
    cases.push_back({h.what, QString::fromStdString(h.path), QString::fromLatin1(h.wording)});
  const auto bmp = [&](const char* name, int w, int h) {
    // A negative height makes BmpBytes write a top-down bitmap.
    WriteAll(Path(QLatin1String(name)), QByteArray::fromStdString(BmpBytes(w, h)));
    return Path(QLatin1String(name));
  };
  const QString sizeRule = QStringLiteral("Unable to load Bitmap, Width and Height must be one of");
  cases.push_back({"top-down 100 x 64", bmp("wide.bmp", 100, -64), sizeRule});
  cases.push_back({"top-down 64 x 512", bmp("tall.bmp", 64, -512), sizeRule});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh watchdog per case, so a load that blocks on the folder's pipe is blamed on the case
    // that caused it.
    PipeWatchdog watchdog(folder + "/pipe");
    const QStringList texts = Load(c.file);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(c.wording)) << texts[0].toStdString();
    EXPECT_LT(static_cast<size_t>(texts[0].size()), NormalMessageLength);
    // Open() gave a vertex but loaded nothing, so every refusal leaves the library empty.
    EXPECT_EQ(project().TextureCount(), 0);
    // A top-down bitmap is a picture all the same; the others are none.
    EXPECT_EQ(view::LoadBitmapImage(c.file.toStdString()).has_value(), c.wording == sizeRule);
    EXPECT_FALSE(watchdog.fired()) << "a reader waited on the pipe";
  }
  // cases[size - 2] is the 100 x -64 bitmap; the message ends in "100, 64", so the height is
  // reported without its sign.
  EXPECT_TRUE(Load(cases[cases.size() - 2].file).last().endsWith(QStringLiteral("100, 64")));
  // 256 x -16 is top-down with allowed sides, so it is loaded.
  EXPECT_TRUE(Load(bmp("flat.bmp", 256, -16)).isEmpty());
  EXPECT_EQ(project().TextureCount(), 1);
}

TEST_F(LibraryTest, RowClicksMarkTheTexturesPolygonsAndCloseEndsTheSelection) {
  AddPolygons();
  Open();
  Load(Bitmap(QStringLiteral("a.bmp"), 16, 16));
  Load(Bitmap(QStringLiteral("b.bmp"), 32, 32));
  Project& p = project();
  // Texture 1 (b.bmp) goes on polygons 0 and 2 and not on polygon 1.
  p.Polygons[0].TextureIdx = 1;
  p.Polygons[2].TextureIdx = 1;
  ClickRow(2);
  EXPECT_EQ(p.SelectedTexture, 1);
  // Selected flags weighted 1, 2 and 4: 5 = 1 + 4, so polygons 0 and 2 are marked and polygon 1 is
  // not.
  EXPECT_EQ(p.Polygons[0].Selected + p.Polygons[1].Selected * 2 + p.Polygons[2].Selected * 4, 5);
  EXPECT_TRUE(RowButtonsEnabled());
  ClickRow(0);  // the header row does nothing
  EXPECT_EQ(p.SelectedTexture, 1);
  ClickRow(5);  // below the last texture
  // Grid row 5 gives texture index 4, which no texture holds: the index is stored, but the row
  // buttons go off and no polygon is marked.
  EXPECT_EQ(p.SelectedTexture, 4);
  EXPECT_FALSE(RowButtonsEnabled());
  for (const ObjectData& poly : p.Polygons) EXPECT_EQ(poly.Selected, 0);
  ClickRow(1);
  library().CancelTexButtonClick();
  // Closing the window ends the choice, whichever row was clicked last.
  EXPECT_EQ(p.SelectedTexture, NoSelection);
  EXPECT_FALSE(library().isVisible());
  for (const ObjectData& poly : p.Polygons) EXPECT_EQ(poly.Selected, 0);
}

TEST_F(LibraryTest, ReplaceKeepsThePolygonsAndResetsTheRecord) {
  AddPolygons();
  Open();
  Load(Bitmap(QStringLiteral("a.bmp"), 16, 16));
  Load(Bitmap(QStringLiteral("b.bmp"), 16, 16));
  Project& p = project();
  p.Textures[1].MaskFilename = "m.bmp";
  p.Textures[1].Transparent = 1;
  p.Textures[1].BackColor = 0x123456;
  p.Polygons[0].TextureIdx = 1;
  p.Polygons[0].TexCoords = {{0.5f, 0.5f}, {0, 1}, {1, 1}, {1, 0}};
  // Chooses texture 1, which has the mask, transparency, colour and polygon set above.
  ClickRow(2);
  const QString a = Path(QStringLiteral("a.bmp"));
  ScriptedPrompts prompts;
  prompts.ThenFile(a);  // a name another texture has is accepted here
  library().ReplaceButtonClick();
  EXPECT_TRUE(prompts.Texts().isEmpty());
  EXPECT_EQ(p.Textures[1].Filename, a.toStdString());
  EXPECT_EQ(p.Textures[1].MaskFilename, "");
  EXPECT_EQ(p.Textures[1].Transparent, 0);
  EXPECT_EQ(p.Textures[1].BackColor, DefaultBackColor);
  EXPECT_EQ(p.Polygons[0].TextureIdx, 1);
  EXPECT_EQ(p.Polygons[0].TexCoords[0].U, 0.5f);
  EXPECT_EQ(Cell(1, 1), QStringLiteral("a.bmp"));
  // Past the last texture "Replace" asks for nothing.
  ClickRow(4);
  library().ReplaceButtonClick();
  EXPECT_EQ(prompts.requests.size(), 1u);
}

TEST_F(LibraryTest, RemoveUntexturesItsPolygonsAndRenumbersTheOthers) {
  AddPolygons();
  Open();
  // Textures a, b and c get indexes 0, 1 and 2, one on each polygon below.
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) Load(Bitmap(QString::fromLatin1(name), 16, 16));
  Project& p = project();
  p.Polygons[0].TextureIdx = 0;
  p.Polygons[1].TextureIdx = 1;
  p.Polygons[2].TextureIdx = 2;
  // Removes texture 1 (b.bmp): its polygon loses the texture, and indexes above it drop by one, so
  // polygon 2 goes from 2 to 1.
  ClickRow(2);
  library().RemoveTexButtonClick();
  EXPECT_EQ(p.TextureCount(), 2);
  EXPECT_EQ(p.Polygons[0].TextureIdx, 0);
  EXPECT_EQ(p.Polygons[1].TextureIdx, NoTexture);
  EXPECT_EQ(p.Polygons[2].TextureIdx, 1);
  EXPECT_EQ(p.SelectedTexture, 1);  // now the former texture 2
  EXPECT_EQ(p.GLTextureNames.size(), 2u);
  EXPECT_EQ(Cell(1, 1), QStringLiteral("c.bmp"));
  EXPECT_EQ(Cell(2, 1), QString());
  EXPECT_EQ(LogLines().mid(LogLines().size() - 2),
            (QStringList{"Rebuilding Texture Library.....", "Done !"}));

  // The last one removed, the row buttons do nothing until a texture row is clicked.
  library().RemoveTexButtonClick();
  EXPECT_EQ(p.TextureCount(), 1);
  // SelectedTexture is still 1, which is past the single texture left, so this remove changes
  // nothing.
  library().RemoveTexButtonClick();
  EXPECT_EQ(p.TextureCount(), 1);
  ClickRow(1);
  library().RemoveTexButtonClick();
  EXPECT_EQ(p.TextureCount(), 0);
  EXPECT_EQ(p.Polygons[0].TextureIdx, NoTexture);
}

TEST_F(LibraryTest, GridFollowsALibraryChangedBehindIt) {
  Open();
  Load(Bitmap(QStringLiteral("a.bmp"), 16, 16));
  EXPECT_EQ(Cell(0, 1), QStringLiteral("a.bmp"));
  main().ClearAllMenuClick();
  // The grid is brought back in step with the cleared project only through SyncWithModel.
  library().SyncWithModel();
  EXPECT_EQ(Cell(0, 1), QString());
}

TEST_F(LibraryTest, PreviewShowsTheBitmapWithoutChangingTheLibrary) {
  Open();
  const QString sky = Bitmap(QStringLiteral("sky.bmp"), 64, 32, Qt::blue);
  ScriptedPrompts prompts;
  prompts.ThenFile(sky);
  // The preview takes its file from the prompt but must not leave it in the library's open dialog
  // or add a texture.
  library().ViewTexButtonClick();
  TTextureViewForm& view = *app->TextureViewForm;
  EXPECT_TRUE(view.isVisible());
  EXPECT_FALSE(view.isModal());
  EXPECT_EQ(view.Image1->Picture().size(), QSize(64, 32));
  EXPECT_TRUE(library().OpenTextureDialog.FileName.isEmpty());
  EXPECT_EQ(project().TextureCount(), 0);
  // Clicks on a preview store nothing, and its caption has no pick progress.
  const std::vector<TexCoordData> before = project().TexCoordWork;
  view.Image1MouseMove(10, 10);
  EXPECT_TRUE(view.windowTitle().startsWith(QStringLiteral("[")));
  // A left click on the preview must neither append to TexCoordWork nor close the window.
  view.Image1MouseDown(Qt::LeftButton, 10, 10);
  EXPECT_EQ(project().TexCoordWork.size(), before.size());
  EXPECT_TRUE(view.isVisible());
}

// With the window open as a user has it, the row buttons act on the texture
// chosen, whose row is the highlighted one: Load chooses the texture just
// loaded and highlights it (it has no polygons to outline), Replace keeps the
// choice, and showing the window moves neither the highlighted row, the row
// buttons nor the polygons outlined in the view.
TEST_F(LibraryTest, TheRowButtonsActOnTheTextureChosen) {
  struct Case {
    const char* name;
    int clickedRow;  // grid row clicked first, -1 for none
    // A pointer to the button member, clicked as library().*button; nullptr skips the click.
    QPushButton* TTextureform::*button;  // clicked with a new bitmap chosen; none: nothing
    std::optional<int> selected;  // SelectedTexture afterwards; none: as before
    bool marksKept;  // the polygons outlined stay as the click left them
    QStringList textures;  // after "Remove Selected"
  };
  const QStringList five = {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"};
  // Load makes the new bitmap texture 5 and clears the outlines; Replace keeps texture 4 chosen
  // and its outlined polygon; showing alone changes nothing.
  const Case cases[] = {
      {"the window shown", -1, nullptr, std::nullopt, true, five},
      {"Load Texture", 5, &TTextureform::LoadTexButton, 5, false, five},
      {"Replace Texture", 5, &TTextureform::ReplaceButton, 4, true, {"a.bmp", "b.bmp", "c.bmp", "d.bmp"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh fixture, so textures, selection and windows of the previous
    // case do not carry over.
    TearDown();
    SetUp();
    AddPolygons();
    // The textures are added without the window, so the grid first sees them when it is shown.
    for (const QString& name : five) AddTexture(Bitmap(name, 16, 16));
    Project& p = project();
    p.Polygons[0].TextureIdx = p.Polygons[1].TextureIdx = 0;
    p.Polygons[2].TextureIdx = 4;
    // All zero, which is also what the case without a click expects to keep.
    std::vector<uint8_t> marks(p.Polygons.size(), 0);
    const int chosen = p.SelectedTexture;
    main().LoadRemTexfileMenuClick();
    library().activateWindow();
    RunUntilIdle();
    QTableWidget* grid = library().StringGrid1;
    if (c.clickedRow > 0) {
      // clickedRow counts the grid header, so the table index is clickedRow - 1; row 5 clicks
      // table row 4, texture 4 (e.bmp), which polygon 2 uses.
      const QRect cell = grid->visualRect(grid->model()->index(c.clickedRow - 1, 1));
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
      RunUntilIdle();
      ASSERT_EQ(p.SelectedTexture, c.clickedRow - 1);
      for (int i = 0; i < p.PolygonCount(); ++i) marks[i] = p.Polygons[i].Selected;
    }
    // The row buttons are expected on only after a row was actually clicked.
    const bool buttons = c.clickedRow > 0;
    if (c.button) {
      ScriptedPrompts prompts;
      prompts.ThenFile(Bitmap(QStringLiteral("new.bmp"), 16, 16));
      QTest::mouseClick(library().*c.button, Qt::LeftButton);
      EXPECT_EQ(prompts.Texts(), QStringList{});
    }
    // The window comes back to the front, as after the file dialog.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    RunUntilIdle();
    library().activateWindow();
    RunUntilIdle();
    EXPECT_EQ(p.SelectedTexture, c.selected.value_or(chosen));
    std::vector<int> highlighted;
    // Table rows are shifted by one to compare with SelectedTexture + 1 in the grid's numbering.
    for (const QModelIndex& i : grid->selectionModel()->selectedRows()) highlighted.push_back(i.row() + 1);
    EXPECT_EQ(highlighted, c.clickedRow > 0 ? std::vector<int>{p.SelectedTexture + 1} : std::vector<int>{});
    EXPECT_EQ(RowButtonsEnabled(), buttons);
    for (int i = 0; i < p.PolygonCount(); ++i) EXPECT_EQ(p.Polygons[i].Selected, c.marksKept ? marks[i] : 0) << i;

    // Without a chosen texture the remove step is skipped; only the window-shown case stops here.
    if (!RowButtonsEnabled()) continue;
    // After Load this removes new.bmp (texture 5), leaving the five; after Replace it removes
    // texture 4, now new.bmp, leaving a to d.
    QTest::mouseClick(library().RemoveTexButton, Qt::LeftButton);
    RunUntilIdle();
    QStringList left;
    for (const TextureData& t : p.Textures) left << QString::fromStdString(FileNameOf(t.Filename));
    EXPECT_EQ(left, c.textures);
    EXPECT_EQ(p.Polygons[0].TextureIdx, 0);
    EXPECT_EQ(p.Polygons[1].TextureIdx, 0);
  }
}

// Once the choice has ended (Close, or a project reset behind the window),
// no row stays highlighted for it and the row buttons are off.
TEST_F(LibraryTest, AnEndedChoiceLeavesNoRowHighlighted) {
  const struct {
    const char* name;
    std::function<void()> end;
  } cases[] = {
      {"closed and shown again",
       [this] {
         QTest::mouseClick(library().CancelTexButton, Qt::LeftButton);
         main().LoadRemTexfileMenuClick();
       }},
      {"Clear All", [this] { main().ClearAllMenuClick(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    AddPolygons();
    for (const char* name : {"a.bmp", "b.bmp"}) AddTexture(Bitmap(QString::fromLatin1(name), 16, 16));
    project().Polygons[0].TextureIdx = 1;
    main().LoadRemTexfileMenuClick();
    RunUntilIdle();
    QTableWidget* grid = library().StringGrid1;
    // Table row 1 is texture 1 (b.bmp), the one polygon 0 uses.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid->visualRect(grid->model()->index(1, 0)).center());
    ASSERT_TRUE(RowButtonsEnabled());
    c.end();
    RunUntilIdle();
    // Both endings leave the window shown, so the highlight and buttons are checked on a visible
    // grid.
    EXPECT_TRUE(library().isVisible());
    EXPECT_EQ(project().SelectedTexture, NoSelection);
    EXPECT_FALSE(grid->selectionModel()->hasSelection());
    EXPECT_FALSE(library().ReplaceButton->isEnabled() || library().TransButton->isEnabled() ||
                 library().AverageButton->isEnabled() || library().RemoveTexButton->isEnabled());
    for (const ObjectData& poly : project().Polygons) EXPECT_EQ(poly.Selected, 0);
  }
}

// Texture 999 of a library of a thousand is chosen as any other: its row
// stays highlighted and its buttons offered when the project changes.
TEST_F(LibraryTest, TheThousandthTextureStaysChosen) {
  const QString bitmap = Bitmap(QStringLiteral("a.bmp"), 16, 16);
  // A thousand records of one bitmap put in directly; the loader's duplicate-name rule is not
  // involved.
  for (int t = 0; t < 1000; ++t) project().Textures.push_back(NewTextureRecord(bitmap.toStdString()));
  project().Changed();
  Open();
  QTableWidget* grid = library().StringGrid1;
  // selectRow uses the table's own index, so row 999 is texture 999 without the header offset.
  grid->selectRow(999);
  RunUntilIdle();
  ASSERT_EQ(project().SelectedTexture, 999);
  ASSERT_TRUE(RowButtonsEnabled());
  // A vertex added and announced as a project change must not drop the choice or its highlight.
  project().Vertices.push_back({1, 1, 1});
  ObjectsAdded(project(), ObjectKind::Vertex);
  RunUntilIdle();
  EXPECT_EQ(project().SelectedTexture, 999);
  EXPECT_TRUE(grid->selectionModel()->isRowSelected(999));
  EXPECT_TRUE(RowButtonsEnabled());
}

// The texture boxes of the other windows follow the library: Assign
// Texture's names and choice, and the numbers the Polygons dialog's open edit
// panel offers and shows, after "Remove Selected" and "Replace Texture".
TEST_F(LibraryTest, TheOtherWindowsTextureBoxesFollowRemoveAndReplace) {
  AddPolygons();
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) AddTexture(Bitmap(QString::fromLatin1(name), 16, 16));
  Project& p = project();
  // A default mapping for four corners, needed before polygon 0, a quad, can be given texture 2
  // (c.bmp).
  p.TexCoordWork = DefaultMapping(4);
  ASSERT_TRUE(SetPolygonTexture(p, 0, 2));
  main().AssignTexMenuClick();  // on polygon 0, so on c.bmp
  TPolygonform& polygons = *app->Polygonform;
  polygons.show();
  RunUntilIdle();
  ClickListRow(polygons.PolyListBox, 0);
  polygons.EditButton->click();
  Open();
  RunUntilIdle();
  auto items = [](const QComboBox* box) {
    QStringList texts;
    for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
    return texts;
  };
  const QComboBox* assignBox = app->SelectTextureForm->TextureComboBox;
  const QComboBox* polygonBox = polygons.TexIndexComboBox;
  ASSERT_EQ(assignBox->currentText(), QStringLiteral("c.bmp"));
  ASSERT_EQ(polygonBox->currentText(), QStringLiteral("2"));

  ClickRow(1);
  // Removes texture 0 (a.bmp): c.bmp becomes index 1, which both boxes must now show for polygon
  // 0.
  library().RemoveTexButtonClick();
  RunUntilIdle();
  EXPECT_EQ(items(assignBox), (QStringList{"b.bmp", "c.bmp", "Untextured", "-> Load New Texture"}));
  EXPECT_EQ(assignBox->currentText(), QStringLiteral("c.bmp"));
  EXPECT_EQ(items(polygonBox), (QStringList{"0", "1", "Multiple"}));
  EXPECT_EQ(polygonBox->currentText(), QStringLiteral("1"));

  // Grid row 2 is texture 1, now c.bmp, which is replaced by d.bmp; the polygon's number stays 1.
  ClickRow(2);
  ScriptedPrompts prompts;
  prompts.ThenFile(Bitmap(QStringLiteral("d.bmp"), 16, 16));
  library().ReplaceButtonClick();
  RunUntilIdle();
  EXPECT_EQ(items(assignBox), (QStringList{"b.bmp", "d.bmp", "Untextured", "-> Load New Texture"}));
  EXPECT_EQ(assignBox->currentText(), QStringLiteral("d.bmp"));
  EXPECT_EQ(polygonBox->currentText(), QStringLiteral("1"));
}

// ---- Transparency ----

class TransparencyTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    Open();
    // Red left half, blue right half, one green pixel.
    road = Bitmap(QStringLiteral("road.bmp"), 32, 16, Qt::blue, [](int x, int y) {
      return x == 31 && y == 15 ? QColor(Qt::green) : x < 16 ? QColor(Qt::red) : QColor(Qt::blue);
    });
    Load(road);
    // Chooses texture 0, so the Transparency and Background colour buttons act on road.bmp.
    ClickRow(1);
  }
  // Runs "Transparency" with `act` inside the dialog.
  void RunDialog(const std::function<void(TTransForm&)>& act) {
    // The handler runs once the modal dialog is up; ran() shows the dialog actually opened.
    OnModal<TTransForm> modal([&](TTransForm& f) { act(f); });
    library().TransButtonClick();
    EXPECT_TRUE(modal.ran());
  }
  QString road;
};

TEST_F(TransparencyTest, PickedColourBecomesBlackInTheSavedMask) {
  const QString maskFile = Path(QStringLiteral("road_mask.bmp"));
  ScriptedPrompts prompts;
  prompts.ThenFile(maskFile);
  RunDialog([&](TTransForm& f) {
    EXPECT_EQ(f.Image1->Picture().size(), QSize(32, 16));
    f.TransButtonClick();
    EXPECT_TRUE(f.TransPickActive);
    f.Image1MouseMove(3, 3);
    EXPECT_EQ(f.RGBLabel->text(), QStringLiteral("RGB: 255,0,0"));
    // A point outside the 32 x 16 picture does not change the swatch, which keeps the red of the
    // last point inside.
    f.Image1MouseMove(100, 100);  // beside the texture: the swatch stays
    EXPECT_EQ(f.SwatchColor(), QColor(Qt::red));
    f.Image1MouseDown(Qt::LeftButton, 3, 3);
    EXPECT_FALSE(f.TransPickActive);
    EXPECT_FALSE(f.TransButton->isChecked());
    f.OKButtonClick();
  });
  ASSERT_EQ(prompts.requests.size(), 1u);
  EXPECT_EQ(prompts.requests[0].kind, platform::PromptKind::SaveFile);
  EXPECT_EQ(prompts.requests[0].fileName, maskFile);  // beside the texture
  EXPECT_EQ(prompts.requests[0].defaultExt, QStringLiteral("bmp"));
  const QImage mask = view::ReadBitmapPicture(maskFile);
  ASSERT_EQ(mask.size(), QSize(32, 16));
  // The picked red is black in the mask, and the blue at (20, 5) and the green at (31, 15) are
  // white.
  EXPECT_EQ(mask.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(mask.pixelColor(20, 5), QColor(Qt::white));
  EXPECT_EQ(mask.pixelColor(31, 15), QColor(Qt::white));
  const TextureData& t = project().Textures[0];
  EXPECT_EQ(t.MaskFilename, maskFile.toStdString());
  EXPECT_EQ(t.Transparent, 1);
  // Grid column 2 shows the transparency flag and column 5 the mask path.
  EXPECT_EQ(Cell(0, 2), QStringLiteral("1"));
  EXPECT_EQ(Cell(0, 5), maskFile);
  EXPECT_EQ(LogLines().last(), QStringLiteral("Done !"));
}

TEST_F(TransparencyTest, MasksOfAnAbsentColourAndOfNoClick) {
  const QString white = Path(QStringLiteral("white.bmp")), plain = Path(QStringLiteral("plain.bmp"));
  ScriptedPrompts prompts;
  prompts.ThenFile(white).ThenFile(plain);
  RunDialog([&](TTransForm& f) {
    f.TransButtonClick();
    f.Image1MouseMove(31, 15);  // the one green pixel
    f.Image1MouseDown(Qt::LeftButton, 31, 15);
    f.OKButtonClick();
  });
  const QImage green = view::ReadBitmapPicture(white);
  EXPECT_EQ(green.pixelColor(31, 15), QColor(Qt::black));
  EXPECT_EQ(green.pixelColor(30, 15), QColor(Qt::white));
  RunDialog([&](TTransForm& f) { f.OKButtonClick(); });
  // Without a click the mask is the texture itself.
  const QImage saved = view::ReadBitmapPicture(plain);
  EXPECT_EQ(saved.pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(saved.pixelColor(31, 15), QColor(Qt::green));
  // A colour absent from the picture gives a mask with no black pixel.
  EXPECT_EQ(TransparencyMask(view::ReadBitmapPicture(road), QColor(1, 2, 3)).pixelColor(0, 0), QColor(Qt::white));
}

TEST_F(TransparencyTest, CancelAndFailedSavesLeaveTheTexture) {
  ScriptedPrompts prompts;
  // The first save is cancelled and the second names a folder that does not exist, so only the
  // failed write shows a message.
  prompts.Then(Answer::Cancel).ThenFile(Path(QStringLiteral("no/such/folder/m.bmp")));
  RunDialog([&](TTransForm& f) {
    f.OKButtonClick();  // the save dialog cancelled: the dialog stays
    EXPECT_TRUE(f.isVisible());
    f.OKButtonClick();  // the write fails
    EXPECT_TRUE(f.isVisible());
    f.CancelButtonClick();
  });
  ASSERT_EQ(prompts.Texts().size(), 1);
  EXPECT_EQ(project().Textures[0].MaskFilename, "");
  EXPECT_EQ(project().Textures[0].Transparent, 0);

  // A texture whose bitmap went since it was loaded opens no dialog.
  QFile::remove(road);
  ScriptedPrompts gone;
  library().TransButtonClick();
  EXPECT_EQ(gone.Texts().size(), 1);
  EXPECT_FALSE(app->TransForm->isVisible());
}

// ---- Background colour ----

TEST_F(TransparencyTest, BackgroundColourIsTheButtonFaceUntilAPick) {
  auto runAverage = [&](const std::function<void(TAverageForm&)>& act) {
    OnModal<TAverageForm> modal([&](TAverageForm& f) { act(f); });
    library().AverageButtonClick();
    EXPECT_TRUE(modal.ran());
  };
  runAverage([](TAverageForm& f) {
    EXPECT_EQ(f.ToggleCheckBox->text(), QStringLiteral("Toggle Texture --> 2/sec"));
    EXPECT_EQ(f.Timer1->interval(), 500);
    EXPECT_FALSE(f.ToggleScrollBar->isEnabled());
    // Before any pick the colour square shows the button face, 0xDDDDDD, and OK stores that as the
    // texture's colour.
    EXPECT_EQ(f.ColorImage().pixelColor(0, 0), QColor(0xDD, 0xDD, 0xDD));
    f.OKButtonClick();
  });
  EXPECT_EQ(project().Textures[0].BackColor, SystemColorButtonFace);
  runAverage([](TAverageForm& f) {
    f.AverageButtonClick();
    f.Image1MouseMove(20, 2);
    EXPECT_EQ(f.RGBLabel->text(), QStringLiteral("RGB: 0,0,255"));
    f.Image1MouseDown(Qt::LeftButton, 20, 2);
    EXPECT_EQ(f.ColorImage().pixelColor(5, 5), QColor(Qt::blue));
    f.OKButtonClick();
  });
  // The picked blue is stored as 0xFF0000, so BackColor holds blue in the highest of its three
  // colour bytes.
  EXPECT_EQ(project().Textures[0].BackColor, 0xFF0000);
  runAverage([](TAverageForm& f) {
    f.AverageButtonClick();
    f.Image1MouseMove(2, 2);
    f.Image1MouseDown(Qt::LeftButton, 2, 2);
    // A pick followed by Cancel keeps the colour stored before.
    f.CancelButtonClick();
  });
  EXPECT_EQ(project().Textures[0].BackColor, 0xFF0000);
}

TEST_F(TransparencyTest, ToggleShowsTextureAndColourByHandAndByTimer) {
  OnModal<TAverageForm> modal([](TAverageForm& f) {
    const QImage& shown = f.Image2->Picture();
    auto showsColour = [&] { return shown.pixelColor(0, 0) == f.ColorImage().pixelColor(0, 0); };
    EXPECT_TRUE(showsColour());
    f.ToggleButtonClick();
    EXPECT_FALSE(showsColour());
    f.ToggleCheckBox->setChecked(true);
    EXPECT_TRUE(f.Timer1->isActive());
    EXPECT_TRUE(f.ToggleScrollBar->isEnabled());
    EXPECT_TRUE(showsColour());
    f.ToggleScrollBar->setValue(16);
    // 2 per second gives 500 ms and 16 per second gives 62 ms, both 1000 ms divided by the rate
    // with the fraction dropped.
    EXPECT_EQ(f.Timer1->interval(), 62);
    EXPECT_EQ(f.ToggleCheckBox->text(), QStringLiteral("Toggle Texture --> 16/sec"));
    // The flag says the colour comes next.
    f.ToggleColorFlag = false;
    f.Timer1Timer();
    EXPECT_FALSE(showsColour());
    // Each tick flips the picture, so two ticks bring the colour back.
    f.Timer1Timer();
    EXPECT_TRUE(showsColour());
    f.ToggleButtonClick();  // switches auto-toggle off
    EXPECT_FALSE(f.ToggleCheckBox->isChecked());
    EXPECT_FALSE(f.Timer1->isActive());
    f.CancelButtonClick();
  });
  library().AverageButtonClick();
  EXPECT_TRUE(modal.ran());
  // The next opening starts afresh.
  OnModal<TAverageForm> again([](TAverageForm& f) {
    EXPECT_FALSE(f.ToggleCheckBox->isChecked());
    EXPECT_EQ(f.ToggleScrollBar->value(), 2);
    EXPECT_EQ(f.Timer1->interval(), 500);
    f.CancelButtonClick();
  });
  library().AverageButtonClick();
  EXPECT_TRUE(again.ran());
}

TEST(TextureDialogPictures, DefaultMaskShipsBesideTheProgramAllWhite) {
  const QImage mask = view::ReadBitmapPicture(QStringLiteral(KESTRANO_BIN_DIR "/mask.bmp"));
  ASSERT_FALSE(mask.isNull());
  // Both sides must be sizes the texture size rule accepts, and every pixel white.
  EXPECT_TRUE(IsTextureSide(mask.width()) && IsTextureSide(mask.height()));
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) ASSERT_EQ(mask.pixelColor(x, y), QColor(Qt::white));
}

}  // namespace
