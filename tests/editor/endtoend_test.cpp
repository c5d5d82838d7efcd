// One object made the way a user makes it, through the real dialogs: typed
// vertices, a polygon from typed vertex numbers, a loaded and assigned
// texture, a collision volume; saved, closed, reopened from the recent list,
// written as ASE and turned into a 3DO file by the real converter.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QPushButton>
#include <QToolButton>

#include "dialogs/collisionform.h"
#include "dialogs/manvform.h"
#include "dialogs/polygonform.h"
#include "dialogs/selecttextureform.h"
#include "dialogs/textureform.h"
#include "editor_fixture.h"
#include "modal_dialogs.h"
#include "list_clicks.h"
#include "mrufilelist.h"
#include "qt_files.h"
#include "scripted_prompts.h"
#include "vertexform.h"

namespace {

// What a project file brings back of a model.
struct ModelView {
  std::vector<std::array<float, 3>> vertices;
  struct Poly {
    std::vector<int32_t> corners;
    int32_t texture;
    std::vector<std::pair<float, float>> uv;
    std::array<float, 3> color;
    bool operator==(const Poly&) const = default;
  };
  std::vector<Poly> polygons;
  std::vector<std::string> textures;
  std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>> volumes;
  bool operator==(const ModelView&) const = default;
};

ModelView ViewOf(const Project& p) {
  ModelView m;
  for (const VertexData& v : p.Vertices) m.vertices.push_back({v.X, v.Y, v.Z});
  for (const ObjectData& o : p.Polygons) {
    ModelView::Poly poly{o.VertexIdx, o.TextureIdx, {}, {o.R, o.G, o.B}};
    // A file may carry one spare entry beyond the corners.
    for (int k = 0; k < o.CornerCount() && k < static_cast<int>(o.TexCoords.size()); ++k)
      poly.uv.emplace_back(o.TexCoords[k].U, o.TexCoords[k].V);
    m.polygons.push_back(poly);
  }
  for (const TextureData& t : p.Textures) m.textures.push_back(t.Filename);
  for (const CollVol& c : p.CollisionVolumes) m.volumes.emplace_back(c.PolygonIdx, c.Characteristic);
  return m;
}

class EndToEndTest : public EditorFixture {
 protected:
  void TypeVertex(const char* x, const char* y, const char* z) {
    TVertexform& f = *app->Vertexform;
    f.VertexEdit_X->setText(QString::fromLatin1(x));
    f.VertexEdit_Y->setText(QString::fromLatin1(y));
    f.VertexEdit_Z->setText(QString::fromLatin1(z));
    f.AddModVertexButton->click();
  }
};

TEST_F(EndToEndTest, ObjectMadeInTheDialogsSurvivesItsProjectFileAndBecomesA3DOFile) {
  ScriptedPrompts prompts;
  TMainForm& m = main();

  // Four vertices typed into the vertex dialog.
  m.VertexToolButton->click();
  ASSERT_TRUE(app->Vertexform->isVisible());
  TypeVertex("0", "0", "0");
  TypeVertex("4", "0", "0");
  TypeVertex("4", "2.5", "0");
  TypeVertex("0", "2.5", "0");
  app->Vertexform->CloseVertexButton->click();
  ASSERT_EQ(project().VertexCount(), 4);

  // A quad from typed vertex numbers.
  m.AppIdle();
  m.PolyToolButton->click();
  ASSERT_TRUE(app->Polygonform->isVisible());
  prompts.Then(Answer::No);  // "Pick vertices with the mouse?"
  OnModal<TManVForm> typed([](TManVForm& d) {
    for (const char* n : {"0", "1", "2", "3"}) {
      d.VertexComboBox->setEditText(QString::fromLatin1(n));
      d.AddButton->click();
    }
    d.CloseButton->click();
  });
  app->Polygonform->FlatButton->click();
  ASSERT_TRUE(typed.ran());
  ASSERT_EQ(project().PolygonCount(), 1);
  EXPECT_EQ(project().Polygons[0].VertexIdx, (std::vector<int32_t>{0, 1, 2, 3, 0}));
  app->Polygonform->ExitPolygonButton->click();

  // A bitmap loaded into the library and put on the quad.
  const QString bitmap = QStringLiteral(KESTRANO_FIXTURES "/texture/checker.bmp");
  m.LoadTexToolButton->click();
  prompts.ThenFile(bitmap);
  app->Textureform->LoadTexButton->click();
  ASSERT_EQ(project().TextureCount(), 1) << prompts.Texts().join(QLatin1Char('|')).toStdString();
  app->Textureform->CancelTexButton->click();

  m.AppIdle();
  m.AssignTexToolButton->click();
  TSelectTextureForm& assign = *app->SelectTextureForm;
  ASSERT_TRUE(assign.isVisible());
  SelectListRows(assign.SelPolyListBox, {0});
  assign.TextureComboBox->setCurrentIndex(0);
  emit assign.TextureComboBox->activated(0);
  assign.OKButton->click();
  ASSERT_EQ(project().Polygons[0].TextureIdx, 0);
  ASSERT_GE(project().Polygons[0].TexCoords.size(), 4u);

  // The quad as a collision volume of surface type 2.
  m.CollMenu->trigger();
  TCollisionForm& collision = *app->CollisionForm;
  ASSERT_TRUE(collision.isVisible());
  collision.AddVolumeButton->click();
  SelectListRows(collision.PolyListBox, {0});
  collision.ReboundComboBox->setCurrentIndex(2);
  collision.AddButton->click();
  collision.CloseButton->click();
  ASSERT_EQ(project().CollisionVolumeCount(), 1);
  EXPECT_EQ(project().CollisionVolumes[0].Characteristic, std::vector<int32_t>{2});

  const ModelView made = ViewOf(project());

  // Saved, closed without another save, reopened from the recent list.
  const QString file = Path(QStringLiteral("quad.3dp"));
  m.AppIdle();
  prompts.ThenFile(file);
  m.SaveAsToolButton->click();
  ASSERT_TRUE(QFile::exists(file));
  m.AppIdle();
  prompts.Then(Answer::No);  // "Save project data ?"
  m.CloseToolButton->click();
  ASSERT_EQ(project().VertexCount(), 0);
  ASSERT_EQ(m.MRUFileList->Items().value(0), file);
  m.MRUFileList->ItemActions().value(0)->trigger();
  EXPECT_EQ(QString::fromStdString(project().ProjectFileName), file);
  EXPECT_EQ(ViewOf(project()), made);

  // "Just write ASE", then the converter the editor ships with.
  const QString ase = Path(QStringLiteral("quad.ase"));
  const QString threeDO = Path(QStringLiteral("quad.3do"));
  m.AppIdle();
  prompts.ThenFile(ase);
  m.WriteASEOnlyMenu->trigger();
  ASSERT_TRUE(QFile::exists(ase));
  EXPECT_EQ(prompts.unexpected, 0);
  EXPECT_TRUE(prompts.Texts().isEmpty()) << prompts.Texts().join(QLatin1Char('|')).toStdString();

  QProcess converter;
  converter.setWorkingDirectory(dir.path());  // where it leaves its report file
  converter.start(QStringLiteral(KESTRANO_BIN_DIR "/trivexc"), {ase, threeDO});
  ASSERT_TRUE(converter.waitForFinished(60000)) << converter.errorString().toStdString();
  EXPECT_EQ(converter.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(converter.exitCode(), 0) << converter.readAllStandardError().toStdString();
  const QByteArray bytes = ReadAll(threeDO);
  ASSERT_GE(bytes.size(), 12);
  EXPECT_EQ(bytes.left(4), QByteArray("4OD3"));
  EXPECT_TRUE(bytes.contains("DNAH"));  // the collision data
}

}  // namespace
