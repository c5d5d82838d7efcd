// Modal windows are tied to the window that opens them (transient for it), so
// a window manager shows them above it, also above windows that stay on top.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>
#include <functional>

#include "all_windows.h"
#include "list_clicks.h"
#include "modal_dialogs.h"
#include "scripted_prompts.h"
#include "texture_support.h"

namespace {

class WindowTiesTest : public TextureEditorTest {
 protected:
  void SetUp() override {
    TextureEditorTest::SetUp();
    AddPolygons();
    main().show();
  }

  // The library open on its first texture.
  QWidget* LibraryWithTexture() {
    AddTexture(texture = Bitmap(QStringLiteral("road.bmp"), 32, 16));
    main().LoadRemTexfileMenuClick();
    app->Textureform->StringGrid1SelectCell(0, 1);
    return app->Textureform;
  }

  // The assignment dialog on polygon 0 with texture 0 and its second corner chosen.
  QWidget* AssignmentOnACorner(int pickMode) {
    AddTexture(texture = Bitmap(QStringLiteral("road.bmp"), 32, 16));
    main().AssignTexMenuClick();
    TSelectTextureForm& f = *app->SelectTextureForm;
    SelectListRows(f.SelPolyListBox, {0});
    f.TextureComboBox->setCurrentIndex(0);
    f.TextureComboBoxChange(0);
    f.StyleComboBox->setCurrentIndex(TSelectTextureForm::StyleArea);
    f.StyleComboBoxChange();
    f.CoordComboBox->setCurrentIndex(pickMode);
    f.CoordinateListBox->item(1)->setSelected(true);
    return &f;
  }

  QString texture;
};

struct Tie {
  QString modal;  // a box's text, any other window's caption
  QWindow* transientFor = nullptr;
  bool staysOnTop = false;
};

// Runs `open`, which shows a modal window, and tells how that window was tied.
Tie TieOfModal(const std::function<void()>& open) {
  Tie tie;
  OnModal<QDialog> modal([&](QDialog& d) {
    const auto* box = qobject_cast<QMessageBox*>(&d);
    tie.modal = box ? box->text() : d.windowTitle();
    tie.transientFor = d.windowHandle() ? d.windowHandle()->transientParent() : nullptr;
    tie.staysOnTop = d.windowHandle() && d.windowHandle()->flags().testFlag(Qt::WindowStaysOnTopHint);
    d.reject();
  });
  open();
  EXPECT_TRUE(modal.ran());
  return tie;
}

TEST_F(WindowTiesTest, ModalWindowsAreTiedToTheWindowThatOpensThem) {
  struct Case {
    const char* modal;                 // how the modal window begins
    std::function<QWidget*()> opener;  // shows it
    std::function<void()> open;
  };
  const Case cases[] = {
      {"Transparency", [&] { return LibraryWithTexture(); }, [&] { app->Textureform->TransButton->click(); }},
      {"Texture Background Color", [&] { return LibraryWithTexture(); },
       [&] { app->Textureform->AverageButton->click(); }},
      {"Unable to read ",
       [&] {
         QWidget* library = LibraryWithTexture();
         QFile::remove(texture);
         return library;
       },
       [&] { app->Textureform->TransButton->click(); }},
      {"Texture Coordinates", [&] { return AssignmentOnACorner(TSelectTextureForm::PickManually); },
       [&] { app->SelectTextureForm->CoordinateListBoxDblClick(); }},
      {"Pick ", [&] { return AssignmentOnACorner(TSelectTextureForm::PickSingle); },
       [&] { app->SelectTextureForm->CoordinateListBoxDblClick(); }},
      // Message boxes of windows that stay on top.
      {"Pick vertex as pivot point !",
       [&] {
         main().RotateMenuClick();
         return app->RotateBox;
       },
       [&] { app->RotateBox->VertexRadio->click(); }},
      {"Not Available yet !",
       [&] {
         main().PolyMenuClick();
         return app->Polygonform;
       },
       [&] { app->Polygonform->GouraudButton->click(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.modal);
    QWidget* opener = c.opener();
    ASSERT_TRUE(opener->isVisible());
    opener->activateWindow();  // as the user's click on it does
    QApplication::processEvents();
    const Tie tie = TieOfModal(c.open);
    EXPECT_TRUE(tie.modal.startsWith(QString::fromLatin1(c.modal))) << tie.modal.toStdString();
    EXPECT_EQ(tie.transientFor, opener->windowHandle());
    // Every opener here stays on top, so its modal window does too.
    EXPECT_TRUE(tie.staysOnTop);
    for (auto& [name, w] : AllWindows(*app))
      if (w != app->MainForm && w != app->ViewForm) w->hide();
    project().Textures.clear();
    project().Changed();
  }
}

TEST_F(WindowTiesTest, ManualVertexEntryStaysOnTopWhileItsDialogStepsAside) {
  main().PolyMenuClick();
  app->Vertexform->show();  // stays on top meanwhile
  ScriptedPrompts prompts;
  prompts.Then(Answer::No);  // "Pick vertices with the mouse?"
  const Tie tie = TieOfModal([&] { app->Polygonform->FlatButton->click(); });
  EXPECT_EQ(tie.modal, QStringLiteral("Manual Vertex selection"));
  EXPECT_TRUE(tie.staysOnTop);
  ASSERT_NE(tie.transientFor, nullptr);
  EXPECT_NE(tie.transientFor, app->Polygonform->windowHandle());  // hidden meanwhile
}

TEST_F(WindowTiesTest, MainWindowBoxesStayOnTopOnlyWhileAWindowThatStaysOnTopIsShown) {
  const auto closeProject = [&] { main().CloseProjectMenuClick(); };  // "Save project data ?"
  Tie tie = TieOfModal(closeProject);
  EXPECT_EQ(tie.modal, QStringLiteral("Save project data ?"));
  EXPECT_EQ(tie.transientFor, main().windowHandle());
  EXPECT_FALSE(tie.staysOnTop);

  main().LoadRemTexfileMenuClick();
  tie = TieOfModal(closeProject);
  EXPECT_EQ(tie.transientFor, main().windowHandle());
  EXPECT_TRUE(tie.staysOnTop);  // else the library would hide it
  EXPECT_EQ(project().VertexCount(), 8);  // Cancel kept the project
}

}  // namespace
