// Closing, clearing, opening and adding projects while the modeless dialogs
// are open with rows selected: every dialog shows the model it is left with,
// and nothing they do afterwards reaches past the arrays.
#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "dialogs/collisionform.h"
#include "dialogs/lineform.h"
#include "dialogs/offsetnewform.h"
#include "dialogs/polygonform.h"
#include "dialogs/rotatebox.h"
#include "dialogs/selecttextureform.h"
#include "dialogs/textureform.h"
#include "modal_dialogs.h"
#include "list_clicks.h"
#include "mrufilelist.h"
#include "paths.h"
#include "projectfile.h"
#include "qt_files.h"
#include "scripted_prompts.h"
#include "texture_support.h"
#include "vertexform.h"

namespace {

// What runs when the event queue has become empty.
void Idle() { emit QAbstractEventDispatcher::instance()->aboutToBlock(); }

// Every index the model holds names something that exists.
void ExpectIndicesFit(const Project& p) {
  // Line and polygon vertex indices must lie in 0..VertexCount()-1. Only polygons are checked for
  // a texture index, which must be NoTexture or below TextureCount().
  for (const auto* objects : {&p.Lines, &p.Polygons})
    for (const ObjectData& o : *objects) {
      for (int32_t v : o.VertexIdx) EXPECT_TRUE(v >= 0 && v < p.VertexCount()) << v;
      if (objects == &p.Polygons) {
        EXPECT_TRUE(o.TextureIdx == NoTexture || o.TextureIdx < p.TextureCount());
      }
    }
  // Each collision volume's polygon indices must name an existing polygon, and a set pivot vertex
  // must name an existing vertex.
  for (const CollVol& c : p.CollisionVolumes)
    for (int32_t poly : c.PolygonIdx) EXPECT_TRUE(poly >= 0 && poly < p.PolygonCount()) << poly;
  EXPECT_TRUE(p.PivotVertex == NoSelection || p.PivotVertex < p.VertexCount());
}

// Builds a project with every kind of object and writes a second, smaller project to a file. Its
// helpers open every modeless dialog, check that each shows the current model and press buttons in
// each, so a project command can be run between them.
class LifecycleTest : public TextureEditorTest {
 protected:
  void SetUp() override {
    TextureEditorTest::SetUp();
    // The open project: 8 vertices, 2 lines, 3 polygons, 2 textures, a volume.
    AddPolygons();
    AddTexture(Bitmap(QStringLiteral("road.bmp"), 32, 32));
    AddTexture(Bitmap(QStringLiteral("wall.bmp"), 16, 16));
    Project& p = project();
    p.Lines = {Line(0, 7), Line(6, 7)};
    p.Polygons[1].TextureIdx = 0;
    p.Polygons[2].TextureIdx = 1;
    p.CollisionVolumes = {CollVol{{0, 1, 2}, {1, 1, 1}}};
    // ObjectsReplaced reports the edits made directly to the arrays above.
    ObjectsReplaced(p);

    // The other project: a triangle, and as many textures as the open one
    // but other bitmaps.
    Project other;
    other.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    other.Polygons = {Polygon({0, 1, 2, 0})};
    for (const QString& name : {QStringLiteral("grass.bmp"), QStringLiteral("sand.bmp")}) {
      TextureData t;
      t.Filename = Bitmap(name, 16, 16).toStdString();
      other.Textures.push_back(t);
    }
    other.HasGeometry = true;
    std::string text, refusal;
    // The second project is serialised with default options, and a refusal fails setup with its
    // reason.
    ASSERT_TRUE(BuildProjectFileText(other, ProjectOptions{}, text, refusal)) << refusal;
    otherFile = Path(QStringLiteral("other.3dp"));
    WriteAll(otherFile, QByteArray::fromStdString(text));
  }

  // Every modeless dialog open, with rows selected and half-way commands.
  void OpenDialogsWithSelections() {
    TMainForm& m = main();
    // Each dialog is opened through its menu, then given a selection, so every dialog holds rows
    // that a later project change can make stale.
    m.CreatManVertMenu->trigger();
    SelectListRows(app->Vertexform->VertexListBox, {5, 6, 7});
    m.LineMenu->trigger();
    SelectListRows(app->Lineform->LineListBox, {1});
    m.PolyMenu->trigger();
    SelectListRows(app->Polygonform->PolyListBox, {2});
    // Edit and EditRebound leave the polygon and collision dialogs in their edit states.
    app->Polygonform->EditButton->click();
    m.CollMenu->trigger();
    SelectListRows(app->CollisionForm->VolumesListBox, {0});
    app->CollisionForm->EditReboundButton->click();
    m.LoadRemTexfileMenu->trigger();
    app->Textureform->StringGrid1SelectCell(0, 2);
    m.AssignTexMenu->trigger();
    SelectListRows(app->SelectTextureForm->SelPolyListBox, {1, 2});
    m.RotateMenu->trigger();
    // Processing events lets the dialogs become visible before the check.
    QApplication::processEvents();
    for (QWidget* w : Dialogs()) ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
  }

  // The seven dialogs opened by OpenDialogsWithSelections.
  std::vector<QWidget*> Dialogs() {
    return {app->Vertexform,    app->Lineform,          app->Polygonform, app->CollisionForm,
            app->Textureform,   app->SelectTextureForm, app->RotateBox};
  }

  // The rows each dialog shows are those of the model; the vertices chosen
  // stay chosen where the project's own vertices stayed.
  void ExpectDialogsShowTheModel(const std::vector<int>& chosenVertices) {
    const Project& p = project();
    EXPECT_EQ(app->Vertexform->RowCount(), p.VertexCount());
    EXPECT_EQ(app->Vertexform->SelectedRows(), chosenVertices);
    EXPECT_EQ(app->Lineform->RowCount(), p.LineCount());
    EXPECT_EQ(app->Polygonform->RowCount(), p.PolygonCount());
    EXPECT_EQ(ListRowCount(app->CollisionForm->VolumesListBox), p.CollisionVolumeCount());
    // The texture grid has SpareGridRows rows beyond one per texture, and the assign combo has two
    // entries beyond the textures. Only the first TextureCount() combo entries are checked against
    // file names.
    EXPECT_EQ(app->Textureform->StringGrid1->rowCount(), p.TextureCount() + TTextureform::SpareGridRows);
    const TSelectTextureForm& assign = *app->SelectTextureForm;
    EXPECT_EQ(ListRowCount(assign.SelPolyListBox), p.PolygonCount());
    ASSERT_EQ(assign.TextureComboBox->count(), p.TextureCount() + 2);
    for (int t = 0; t < p.TextureCount(); ++t)
      EXPECT_EQ(assign.TextureComboBox->itemText(t), QString::fromStdString(FileNameOf(p.Textures[t].Filename)));
  }

  // What a user might click next in each dialog.
  void UseEveryDialog() {
    ScriptedPrompts prompts;  // every question answered No or Cancel
    // Each click acts on the now possibly stale selections, and afterwards every index must still
    // fit the model.
    app->Vertexform->RemoveVertexButton->click();
    app->Vertexform->AddModVertexButtonClick();
    app->Lineform->EditButton->click();
    app->Lineform->ColorButton->click();
    app->Lineform->RemoveLineButton->click();
    app->Polygonform->ColorButton->click();
    app->Polygonform->TexIndexComboBoxChange(0);
    app->Polygonform->RemovePolygonButton->click();
    app->CollisionForm->AddButton->click();
    app->CollisionForm->RemoveButton->click();
    app->Textureform->StringGrid1SelectCell(0, 1);
    TSelectTextureForm& assign = *app->SelectTextureForm;
    assign.SelPolyListBoxClick();
    assign.TextureComboBoxChange(0);
    assign.RotateButton->click();
    TurnByFirstFixedAngle();
    ExpectIndicesFit(project());
  }

  void TurnByFirstFixedAngle() {
    QComboBox* angles = app->RotateBox->FixedComboBox;
    angles->setCurrentIndex(0);
    // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the signal is
    // emitted by hand to apply the turn.
    emit angles->activated(0);
  }

  // Path of the second project file, written in SetUp.
  QString otherFile;
};

// Each case rebuilds the fixture, opens all dialogs with selections and runs one project command
// with scripted answers. It then checks the vertex count, the index bounds and what every dialog
// shows. Adding data from another project appends its 3 vertices to the 8, giving 11, and the
// chosen rows 5, 6 and 7 survive. The other commands replace or empty the model and leave no
// chosen vertices.
TEST_F(LifecycleTest, DialogsFollowEveryProjectCommand) {
  const struct {
    const char* name;
    std::function<void(ScriptedPrompts&)> run;
    int vertices;  // afterwards
    std::vector<int> chosenVertices = {};  // in the vertex dialog afterwards
  } cases[] = {
      {"Clear All", [this](ScriptedPrompts&) { main().ClearAllMenu->trigger(); }, 0},
      {"Close Project, not saved",
       [this](ScriptedPrompts& prompts) {
         project().ProjectFileName = Path(QStringLiteral("a.3dp")).toStdString();
         main().AppIdle();
         prompts.Then(Answer::No);
         main().CloseProjectMenu->trigger();
       },
       0},
      {"Open existing project",
       [this](ScriptedPrompts& prompts) {
         // No answers the first question, and then the file dialog returns the other project.
         prompts.Then(Answer::No).ThenFile(otherFile);
         main().OpenProjectMenu->trigger();
       },
       3},
      {"recent project",
       [this](ScriptedPrompts& prompts) {
         // The entry is added first so that its action exists to trigger.
         ASSERT_TRUE(main().MRUFileList->Add(otherFile));
         prompts.Then(Answer::No);
         main().MRUFileList->ItemActions().value(0)->trigger();
       },
       3},
      {"Add Data From Another Project",
       [this](ScriptedPrompts& prompts) {
         // Yes answers the question asked after the file is chosen, and the offset dialog is
         // accepted with its Offset button.
         prompts.ThenFile(otherFile).Then(Answer::Yes);
         OnModal<TOffsetNewForm> offset([](TOffsetNewForm& d) { d.OffsetButton->click(); });
         main().AddFromProjectMenu->trigger();
         EXPECT_TRUE(offset.ran());
       },
       11, {5, 6, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp and TearDown are called by hand around each case so that every case starts from the
    // same project and dialogs.
    SetUp();
    OpenDialogsWithSelections();
    {
      ScriptedPrompts prompts;
      c.run(prompts);
      // Zero unexpected prompts means every question the command asked had a scripted answer.
      EXPECT_EQ(prompts.unexpected, 0);
    }
    EXPECT_EQ(project().VertexCount(), c.vertices);
    ExpectIndicesFit(project());
    // An idle pass lets the dialogs sync with the changed model before they are checked.
    Idle();
    ExpectDialogsShowTheModel(c.chosenVertices);
    UseEveryDialog();
    Idle();
    TearDown();
  }
}

// Choosing the vertex pivot puts the project into pivot pick mode, -1. Opening another project
// must end that mode, keep the rotate dialog shown and leave no pivot beyond the new vertices.
TEST_F(LifecycleTest, RotateDialogWaitingForAPivotPickLosesThePickWhenTheProjectIsReplaced) {
  main().RotateMenu->trigger();
  {
    ScriptedPrompts prompts;  // "Pick vertex as pivot point !"
    app->RotateBox->VertexRadio->click();
  }
  ASSERT_EQ(project().PivotPickMode, -1);
  {
    ScriptedPrompts prompts;
    prompts.Then(Answer::No).ThenFile(otherFile);
    main().OpenProjectMenu->trigger();
  }
  ASSERT_EQ(project().VertexCount(), 3);
  EXPECT_FALSE(project().AnyPickModeActive());
  EXPECT_TRUE(app->RotateBox->isVisible());
  EXPECT_TRUE(project().PivotVertex == NoSelection || project().PivotVertex < project().VertexCount());

  // Closed and shown again, it turns the new vertices and Cancel takes the turn back.
  app->RotateBox->OKButton->click();
  // Coordinates are taken after OK so that the Cancel check compares against the state before this
  // turn.
  const Coords before = CoordsOf(project());
  main().RotateMenu->trigger();
  ASSERT_TRUE(app->RotateBox->isVisible());
  EXPECT_TRUE(app->RotateBox->OriginRadio->isChecked());
  TurnByFirstFixedAngle();
  EXPECT_NE(CoordsOf(project()), before);
  ScriptedPrompts prompts;
  app->RotateBox->CancelButton->click();
  EXPECT_TRUE(prompts.Texts().isEmpty());
  EXPECT_EQ(CoordsOf(project()), before);
}

}  // namespace
