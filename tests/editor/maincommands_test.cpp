/*
 * Checks the main form's menus against a project state the fixture supplies: the menu bar must
 * hold every entry of MenuTree in order, each menu's opening handler must set which commands are
 * enabled, and the remove-doubles, background-colour preview, local help and centring commands
 * must give the expected project changes and messages. Each test calls the form's click handlers
 * directly. ScriptedPrompts queues answers for the boxes and dialogs a handler raises and records
 * their texts for the checks. The menu bar is compared as one flat list built by Walk, so its
 * encoding has to match MenuTree's separator and submenu markers.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>

#include "command_rules.h"
#include "editor_fixture.h"
#include "scripted_prompts.h"

namespace {

using MainCommandsTest = EditorFixture;

// The menu tree, in order; "-" is a separator, a leading ">" opens a submenu
// and "<" closes it. Recent-project entries would stand before "E&xit".
const char* const MenuTree[] = {
    "&File", ">",
    "&Open existing project", "S&ave Project", "&Close Project", "Clear All", "&Save project as...",
    "Write ASE file", ">", "Just write ASE", "Write ASE and convert to 3DO",
    "Write ASE, Convert and start GPL", "Write ASE, Convert and start Viewer", "<",
    "&Write 3DO file", "Display All Project Contents", "&Print Project Data", "Options", "-", "E&xit",
    "<",
    "&Geometry", ">",
    "&Create/Add/Delete vertices manually", "Create Interpolated Vertex",
    "&Import Geometry from....", ">", "Vertex Text file", "DXF file",
    "3DOText (Vertices && Polygons)", "<",
    "Export Geometry to....", ">", "Vertex Text file", "DXF R12 file", ">", "Vertices only",
    "Vertices && Lines", "Vertices && Lines && Polygons", "<", "3DOText (Vertices && Polygons)", "<",
    "Add Data From Another Project", "Remove Double Vertices", "<",
    "&Visual Elements", ">",
    "Lines", "Polygons", "Assign Textures to Polygons", "Load && Remove Textures",
    "Check Texture-specific Background Colors on Polygons", "<",
    "&Modify", ">",
    "Rotate Vertices", "Move Vertices", "Mirror Vertices", "Scale Vertices", "Center All Vertices",
    "Copy Polygon", "Move Polygon", "<",
    "View Options", ">",
    "Show Axis", "Show Vertices", "Show Lines", "Show Polygons", "Show Textures", "Show Planes",
    "Show Normals", "<",
    "Misc.", ">",
    "Project Description", "Set Object Visibility within GPL", "Set Collision Type",
    "Create Subsequent Visualization Lines", "Remove Visualization Lines",
    "Convert Visualization Lines to 3DO Line Objects", "Add Interpolated Vertices", "Start GPL",
    "Start 3DO- Viewer Application", "Start User-Defined Program", "<",
    "&Help", ">", "&Online Help", "Local Help", "&About...", "<",
};

// Flattens the actions depth-first into the MenuTree encoding: a separator becomes "-", any other
// action its text, and an action with a submenu is followed by ">", the submenu's own entries and
// then "<". For a File menu holding one item X, the result is "&File", ">", "X", "<".
void Walk(const QList<QAction*>& actions, QStringList& out) {
  for (QAction* a : actions) {
    out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    if (a->menu()) {
      out << QStringLiteral(">");
      Walk(a->menu()->actions(), out);
      out << QStringLiteral("<");
    }
  }
}

// The walked bar must equal MenuTree entry for entry. Three actions in the tree must also start
// hidden or disabled, because the walk lists actions whatever their visibility.
TEST_F(MainCommandsTest, MenuTreeHasEveryItemInOrder) {
  QStringList expected, actual;
  for (const char* item : MenuTree) expected << QString::fromUtf8(item);
  // The start menu items are captioned from the settings when the editor starts.
  expected.replaceInStrings(QStringLiteral("Start 3DO- Viewer Application"), QStringLiteral("Start "));
  expected.replaceInStrings(QStringLiteral("Start User-Defined Program"), QStringLiteral("Start "));
  Walk(main().menuBar()->actions(), actual);
  EXPECT_EQ(actual, expected);
  // Listed in the tree by the walk, yet not visible.
  EXPECT_FALSE(main().ShowNormalsMenu->isVisible());
  EXPECT_FALSE(main().WriteASEViewerMenu->isEnabled());
  EXPECT_FALSE(main().Write3DOMenu->isEnabled());
}

// Each state is loaded, and then all four menu-opening handlers run before any check. The enabled
// states asserted here are the ones those handlers leave, with no AppIdle call in between.
TEST_F(MainCommandsTest, MenuOpeningRules) {
  struct State {
    const char* name;
    int vertices, polygons, textures, vislines;
  };
  // "two vertices" is the smallest state that allows creating visualization lines. The last row
  // has lines but no polygons, so the line commands can be told apart from the polygon commands.
  const State states[] = {
      {"empty", 0, 0, 0, 0},
      {"one vertex", 1, 0, 0, 0},
      {"two vertices", 2, 0, 0, 0},
      {"polygons", 3, 1, 0, 0},
      {"polygons and textures", 3, 1, 1, 0},
      {"visualization lines from a file", 3, 0, 0, 3},
  };
  TMainForm& f = main();
  for (const State& s : states) {
    SCOPED_TRACE(s.name);
    Project& p = project();
    // HasGeometry is its own flag, separate from the vertex count, so it is kept in step by hand.
    SetCounts(p, s.vertices, s.polygons, s.textures, s.vislines);
    p.HasGeometry = s.vertices > 0;
    f.BasicmenuClick();
    f.VisualElementsClick();
    f.ModifyClick();
    f.MiscMainMenuClick();
    const bool geo = s.vertices > 0;
    // For "one vertex", geo is true and Line, Rotate and Center are enabled. Creating lines needs
    // at least two vertices and interpolating needs more than one, so both stay off. For the last
    // row, creating is off because lines already exist, while Remove and Convert are on.
    const CommandRule expected[] = {
        {f.ImportMenu->menuAction(), true},
        {f.AddFromProjectMenu, geo},
        {f.InterpolVMenu, geo},
        {f.ExportMenu->menuAction(), geo},
        {f.LineMenu, geo},
        {f.PolyMenu, geo},
        {f.AssignTexMenu, s.polygons > 0},
        {f.BackColorMenu, s.polygons > 0 && s.textures > 0},
        {f.RotateMenu, geo},
        {f.CenterMenu, geo},
        {f.CopyPolyMenu, s.polygons > 0},
        {f.MovePolyMenu, s.polygons > 0},
        {f.CollMenu, s.polygons > 0},
        {f.CreateVislinesMenu, s.vislines == 0 && s.vertices >= 2},
        {f.RemVislinesMenu, s.vislines > 0},
        {f.ConvLineMenu, s.vislines > 0},
        {f.InterpolateMenu, s.vertices > 1},
    };
    ExpectCommandRules(expected);
  }
}

// Vertices 0 and 2 coincide, so exactly one double should be removed, leaving 3 vertices and 3 of
// the 4 lines created from them. The third remaining line must then run from index 2, the former
// fourth vertex, back to 0.
TEST_F(MainCommandsTest, RemoveDoublesKeepsTheVisualizationLinesAndTheirColour) {
  Project& p = project();
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {2, 2, 2}};
  p.HasGeometry = true;
  p.LineColorR = p.LineColorG = p.LineColorB = 0.5f;
  p.PolygonColorR = 0.9f;
  ScriptedPrompts prompts;
  // Answers the colour dialog that creating the lines raises, which gives the new lines their
  // colour.
  prompts.ThenColor(QColor::fromRgbF(0.2f, 0.4f, 0.6f));
  main().CreateVislinesMenuClick();
  ASSERT_EQ(p.VisLineCount(), 4);
  const float r = p.VisLines[0].R, g = p.VisLines[0].G, b = p.VisLines[0].B;
  // The project's line colour is changed after the lines exist. The later check that it equals r
  // then shows that removal takes the colour back from the lines and does not keep the project's
  // current value.
  p.LineColorR = p.LineColorG = p.LineColorB = 1;  // changed since
  main().RemDoubleMenuClick();
  EXPECT_EQ(p.VertexCount(), 3);
  ASSERT_EQ(p.VisLineCount(), 3);
  EXPECT_EQ(p.VisLines[2].VertexIdx, (std::vector<int32_t>{2, 0}));
  EXPECT_EQ(p.VisLines[0].R, r);
  EXPECT_EQ(p.VisLines[0].G, g);
  EXPECT_EQ(p.VisLines[0].B, b);
  EXPECT_EQ(p.LineColorR, r);
  // Polygon colour must be left alone.
  EXPECT_EQ(p.PolygonColorR, 0.9f);
  EXPECT_EQ(main().LogMemo->toPlainText().split(QLatin1Char('\n')).last(),
            QStringLiteral("Removed 1 overlaying/double Vertices"));
  // The line commands are re-enabled by the removal itself: lines still exist, so create stays off
  // and remove on.
  EXPECT_FALSE(main().CreateVislinesMenu->isEnabled());
  EXPECT_TRUE(main().RemVislinesMenu->isEnabled());
  // A second run finds nothing to remove and logs a different line.
  main().RemDoubleMenuClick();
  EXPECT_EQ(main().LogMemo->toPlainText().split(QLatin1Char('\n')).last(),
            QStringLiteral("No overlaying/double Vertices in project"));
}

// Three polygons: one using texture 0, one with no texture, and one whose texture index 7 points
// past the single texture. The repaint hook samples polygon 0's red and the textures check while
// the preview is up. Afterwards every colour and the menu check must be back as before.
TEST_F(MainCommandsTest, BackgroundPreviewShowsBackColoursAndRestoresEverything) {
  Project& p = project();
  p.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  ObjectData textured, flat;
  textured.VertexIdx = flat.VertexIdx = {0, 1, 2, 0};
  textured.TextureIdx = 0;
  textured.R = textured.G = textured.B = 0.5f;
  flat.TextureIdx = NoTexture;
  flat.R = 0.25f;
  ObjectData badTexture = textured;
  badTexture.TextureIdx = 7;  // does not exist
  p.Polygons = {textured, flat, badTexture};
  TextureData t;
  t.BackColor = 0x0000FF;  // red
  p.Textures = {t};
  // Turned on first so that its restoration can be checked after the preview.
  main().ShowTexturesMenu->setChecked(true);
  // For 17 and 3 the box text must name a particular class. For 42 only the common opening is
  // checked.
  for (int displayClass : {17, 3, 42}) {
    SCOPED_TRACE(displayClass);
    p.DisplayClass = displayClass;
    std::vector<float> duringR;
    bool texturesShown = true;
    app->repaintHook = [&] {
      duringR.push_back(p.Polygons[0].R);
      texturesShown = main().ShowTexturesMenu->isChecked();
    };
    // No answers are queued; the preview's one box is only recorded.
    ScriptedPrompts prompts;
    main().BackColorMenuClick();
    app->repaintHook = nullptr;
    // Exactly two repaints: the first shows the back colour and the second comes after everything
    // is restored.
    ASSERT_EQ(duringR.size(), 2u);
    EXPECT_EQ(duringR[0], 1.0f);  // the view saw the back colour
    ASSERT_EQ(prompts.Texts().size(), 1);
    const QString text = prompts.Texts()[0];
    EXPECT_TRUE(text.startsWith(QStringLiteral("This is how the 3DO will look like in GPL when the "
                                               "particular graphic option is un-checked.\r\rDisplay "
                                               "Class is currently set to:\r\"")));
    if (displayClass == 17) {
      EXPECT_TRUE(text.contains(QStringLiteral("\"Driver arms")));
    } else if (displayClass == 3) {
      EXPECT_TRUE(text.contains(QStringLiteral("\"Trackside object")));
    }
    // The polygon with the missing texture must also keep its own colour.
    EXPECT_EQ(p.Polygons[0].R, 0.5f);
    EXPECT_EQ(p.Polygons[1].R, 0.25f);
    EXPECT_EQ(p.Polygons[2].R, 0.5f);
    EXPECT_TRUE(main().ShowTexturesMenu->isChecked());
  }
}

// With no help folder, one message comes up. Once an empty help/index.htm exists under the fixture
// folder, which the fixture makes the application path, the command warns about the file's date
// and then asks to open the page.
TEST_F(MainCommandsTest, LocalHelp) {
  {
    ScriptedPrompts prompts;
    main().LocalMenuClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral(
                                   "No local help available, please download current help file "
                                   "from the website !")});
  }
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("help")));
  QFile page(Path(QStringLiteral("help/index.htm")));
  ASSERT_TRUE(page.open(QIODevice::WriteOnly));
  page.close();
  ScriptedPrompts prompts;
  main().LocalMenuClick();
  ASSERT_EQ(prompts.requests.size(), 2u);
  EXPECT_TRUE(prompts.requests[0].text.startsWith(QStringLiteral("Local help file is dated ")));
  EXPECT_TRUE(prompts.requests[0].text.endsWith(QStringLiteral(", please check website for newer version !")));
  // The second request opens the local page as a URL.
  EXPECT_EQ(prompts.requests[1].kind, platform::PromptKind::OpenUrl);
  EXPECT_TRUE(prompts.requests[1].text.endsWith(QStringLiteral("help/index.htm")));
}

TEST_F(MainCommandsTest, TheProgramFolderCarriesTheHelpPage) {
  // The help page must sit in the program folder that the build macro names.
  EXPECT_TRUE(QFile::exists(QStringLiteral(KESTRANO_BIN_DIR "/help/index.htm")));
}

}  // namespace

namespace {

// The centre dialog is replaced by a counter, so only whether it would open is seen. The command
// must refuse with no vertices, and refuse when the vertices' centre is already the origin. It
// must open when the vertices have moved even though the stored box has not been recomputed.
TEST_F(MainCommandsTest, CenterRefusesOnTheVerticesRealCentre) {
  Project& p = project();
  int shown = 0;
  main().showCenterDialog = [&] { ++shown; };
  {
    ScriptedPrompts prompts;
    main().CenterMenuClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("No Vertices defined")});
  }
  p.Vertices = {{-1, -1, 0}, {1, 1, 0}};
  // The box becomes -1..1 on X and Y, centred on the origin, so the next click reports "Already
  // centered !".
  UpdateBounds(p);
  {
    ScriptedPrompts prompts;
    main().CenterMenuClick();
    EXPECT_EQ(prompts.Texts(), QStringList{QStringLiteral("Already centered !")});
  }
  // Moved since the box was last computed, as a rotation leaves it.
  for (auto& v : p.Vertices) v.X += 5;
  ScriptedPrompts prompts;
  main().CenterMenuClick();
  EXPECT_TRUE(prompts.Texts().isEmpty());
  EXPECT_EQ(shown, 1);
}

}  // namespace
