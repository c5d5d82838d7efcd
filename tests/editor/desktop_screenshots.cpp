// Pictures of the editor on a desktop: run by scripts/screenshots.sh on an X
// screen of its own under openbox; writes PNG files of the whole screen into
// the folder given as its argument.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cstdio>
#include <functional>

#include "all_windows.h"
#include "imagebox.h"
#include "modal_dialogs.h"
#include "model_builders.h"
#include "prompts.h"
#include "textures.h"
#include "window_manager.h"

namespace {

QString g_folder;
int g_failures = 0;

// The whole screen, window manager's frames included, once the manager has
// framed `shown` (the window that just came up) and done all else asked of it.
void Shoot(const QString& name, QWidget* shown = nullptr) {
  if (!(shown ? wm::WaitUntilManaged(shown) : wm::Sync())) {
    std::fprintf(stderr, "%s: the window manager did not answer\n", qPrintable(name));
    ++g_failures;
  }
  QApplication::processEvents();  // our own windows paint
  const QString path = g_folder + QLatin1Char('/') + name + QStringLiteral(".png");
  if (!QGuiApplication::primaryScreen()->grabWindow(0).save(path)) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    ++g_failures;
    return;
  }
  std::printf("%s\n", qPrintable(path));
}

// Shoots while the modal window that `open` shows is up, then closes it.
template <typename Dialog>
void ShootModal(const QString& name, const std::function<void()>& open,
                const std::function<void(Dialog&)>& close = [](Dialog& d) { d.reject(); },
                const std::function<void(Dialog&)>& before = nullptr) {
  OnModal<Dialog> modal([&](Dialog& d) {
    if (before) {
      if (!wm::WaitUntilManaged(&d)) ++g_failures;
      before(d);
    }
    Shoot(name, &d);
    close(d);
  });
  open();
  if (!modal.ran()) {
    std::fprintf(stderr, "%s: the window did not come up\n", qPrintable(name));
    ++g_failures;
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  g_folder = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(g_folder);
  platform::SetApplicationTitle(QStringLiteral("Kestrano"));

  QTemporaryDir programFolder;
  // The default mask lies beside the program.
  QFile::copy(QStringLiteral(KESTRANO_BIN_DIR "/mask.bmp"), programFolder.filePath(QStringLiteral("mask.bmp")));
  EditorApp app(EditorApp::Config{programFolder.path(), {}});
  app.CreateForms();
  app.MainForm->show();

  // A small object with a textured look: a quad, a triangle and a bitmap.
  Project& p = app.project;
  for (int i = 0; i < 8; ++i) p.Vertices.push_back({float(200 * (i % 4 == 1 || i % 4 == 2)) - 100, float(200 * (i % 4 >= 2)) - 100, float(60 * (i / 4))});
  p.Polygons = {Polygon({0, 1, 2, 3, 0}), Polygon({4, 5, 6, 4})};
  p.Polygons[0].R = 0.2f, p.Polygons[0].G = 0.4f, p.Polygons[0].B = 0.8f;
  p.Polygons[1].R = 0.9f, p.Polygons[1].G = 0.6f, p.Polygons[1].B = 0.1f;
  p.HasGeometry = p.GeometryShown = true;
  QImage bitmap(64, 64, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      bitmap.setPixelColor(x, y, ((x / 8 + y / 8) % 2) ? QColor(200, 40, 40) : QColor(240, 220, 160));
  const QString texture = programFolder.filePath(QStringLiteral("checker.bmp"));
  bitmap.save(texture, "BMP");
  p.Textures.push_back(NewTextureRecord(texture.toStdString()));
  ObjectsReplaced(p);
  UpdateBounds(p);
  if (!wm::WaitUntilManaged(app.MainForm)) std::fprintf(stderr, "the main window was not framed\n");
  app.RepaintView();
  if (!app.ViewForm->HasContext())
    std::fprintf(stderr, "the 3D view has no OpenGL context: %s\n", qPrintable(app.ViewForm->ContextLog()));
  Shoot(QStringLiteral("main-window"), app.MainForm);

  // The texture library (stays on top) with "Transparency" open from it.
  app.MainForm->LoadRemTexfileMenuClick();
  app.Textureform->StringGrid1SelectCell(0, 1);
  ShootModal<TTransForm>(QStringLiteral("texture-library-transparency"), [&] { app.Textureform->TransButton->click(); });
  ShootModal<TAverageForm>(QStringLiteral("texture-library-background-color"),
                           [&] { app.Textureform->AverageButton->click(); });
  // After a pick: the colour's text is in, and the window as large as before.
  ShootModal<TAverageForm>(QStringLiteral("texture-library-background-color-picked"),
                           [&] { app.Textureform->AverageButton->click(); },
                           [](TAverageForm& f) { f.CancelButton->click(); },
                           [](TAverageForm& f) {
                             f.AverageButton->click();
                             if (!wm::MovePointer(f.Image1, QPoint(12, 3))) ++g_failures;
                             QTest::mouseClick(f.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(12, 3));
                           });
  app.Textureform->CancelTexButton->click();

  ShootModal<TOptionsForm>(QStringLiteral("options"), [&] { app.MainForm->OptionsMenuClick(); },
                           [](TOptionsForm& f) { f.ApplyButton->click(); });
  // Shown again, where it was.
  ShootModal<TOptionsForm>(QStringLiteral("options-again"), [&] { app.MainForm->OptionsMenuClick(); },
                           [](TOptionsForm& f) { f.ApplyButton->click(); });
  // Centred on the screen.
  ShootModal<TAboutBox>(QStringLiteral("about"), [&] { app.MainForm->About1Click(); });
  ShootModal<TAboutBox>(QStringLiteral("about-again"), [&] { app.MainForm->About1Click(); });

  // The next-polygon prompt shows its question in the window.
  ShootModal<TPolygonColorForm>(QStringLiteral("create-new-polygon-prompt"), [&] { app.ShowPolygonColorForm(); },
                                [](TPolygonColorForm& f) { f.NoButton->click(); });

  // The assignment dialog at its own client size, on the quad: its four
  // corners and the repeat captions in full.
  app.MainForm->AssignTexMenuClick();
  Shoot(QStringLiteral("assign-texture"), app.SelectTextureForm);

  // The library shown modally from there ("-> Load New Texture") and closed,
  // then opened from the main window: "Preview Texture" shows its picture
  // above it.
  app.SelectTextureForm->SelPolyListBox->selectionModel()->select(
      app.SelectTextureForm->SelPolyListBox->model()->index(0, 0), QItemSelectionModel::Select);
  const int loadNew = app.SelectTextureForm->TextureComboBox->findText(QStringLiteral("-> Load New Texture"));
  {
    OnModal<TTextureform> library([](TTextureform& l) {
      if (!wm::WaitUntilManaged(&l)) ++g_failures;
      l.CancelTexButton->click();
    });
    app.SelectTextureForm->TextureComboBox->setCurrentIndex(loadNew);
    app.SelectTextureForm->TextureComboBoxChange(loadNew);
    if (!library.ran()) ++g_failures;
  }
  app.SelectTextureForm->OKButton->click();
  app.MainForm->LoadRemTexfileMenuClick();
  if (!wm::WaitUntilManaged(app.Textureform)) ++g_failures;
  {
    OnModal<QFileDialog> choose([&](QFileDialog& f) {
      if (!wm::WaitUntilManaged(&f)) ++g_failures;
      if (auto* name = f.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        name->setFocus();
        name->setText(texture);
        QTest::keyClick(name, Qt::Key_Return);
      }
      if (f.isVisible()) {
        std::fprintf(stderr, "preview: the file dialog took no file\n");
        ++g_failures;
        f.reject();
      }
    });
    app.Textureform->ViewTexButton->click();
    if (!choose.ran()) ++g_failures;
  }
  Shoot(QStringLiteral("texture-preview-above-library"), app.TextureViewForm);
  app.TextureViewForm->hide();
  app.Textureform->CancelTexButton->click();

  // The library's six columns with their headers, more textures than rows.
  for (int i = 0; i < 11; ++i) p.Textures.push_back(NewTextureRecord(texture.toStdString()));
  ObjectsReplaced(p);
  app.MainForm->LoadRemTexfileMenuClick();
  Shoot(QStringLiteral("texture-library-columns"), app.Textureform);
  app.Textureform->CancelTexButton->click();
  p.Textures.resize(1);
  ObjectsReplaced(p);

  // The collision dialog narrow and widened, as high as before.
  app.MainForm->CollMenuClick();
  Shoot(QStringLiteral("collision-narrow"), app.CollisionForm);
  app.CollisionForm->AddVolumeButton->click();
  Shoot(QStringLiteral("collision-wide"), app.CollisionForm);
  app.CollisionForm->BackButton->click();
  app.CollisionForm->CloseButton->click();

  // Each dialog that widens, moved flush right by the user and shown there
  // again: widened, it stays wholly on the screen.
  p.Lines = {Line(0, 1)};
  ObjectsAdded(p, ObjectKind::Line);
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const struct {
    const char* name;
    QWidget* window;
    std::function<void()> open, widen, narrow;
  } widening[] = {
      {"collision-wide-flush-right", app.CollisionForm, [&] { app.MainForm->CollMenuClick(); },
       [&] { app.CollisionForm->AddVolumeButton->click(); }, [&] { app.CollisionForm->BackButton->click(); }},
      {"polygons-edit-flush-right", app.Polygonform, [&] { app.MainForm->PolyMenuClick(); },
       [&] {
         app.Polygonform->PolyListBox->selectionModel()->select(app.Polygonform->PolyListBox->model()->index(0, 0),
                                                                QItemSelectionModel::Select);
         app.Polygonform->EditButton->click();
       },
       [&] { app.Polygonform->BackButton->click(); }},
      {"lines-edit-flush-right", app.Lineform, [&] { app.MainForm->LineMenuClick(); },
       [&] {
         app.Lineform->LineListBox->selectionModel()->select(app.Lineform->LineListBox->model()->index(0, 0),
                                                             QItemSelectionModel::Select);
         app.Lineform->EditButton->click();
       },
       [&] { app.Lineform->BackButton->click(); }},
  };
  for (const auto& w : widening) {
    w.open();
    if (!wm::WaitUntilManaged(w.window)) ++g_failures;
    const QRect frame = wm::FrameGeometry(w.window);
    if (!wm::MoveFrame(w.window, QPoint(area.right() + 1 - frame.width(), frame.top()))) ++g_failures;
    w.window->hide();
    if (!wm::WaitUntilWithdrawn(w.window)) ++g_failures;
    w.open();
    if (!wm::WaitUntilManaged(w.window)) ++g_failures;
    w.widen();
    Shoot(QString::fromLatin1(w.name), w.window);
    w.narrow();
    w.window->hide();
  }

  // The vertex dialog maximised, closed, shown again and restored: as large
  // as before.
  app.MainForm->CreatManVertMenuClick();
  Shoot(QStringLiteral("vertex-dialog"), app.Vertexform);
  if (!wm::SetMaximized(app.Vertexform, true)) ++g_failures;
  app.Vertexform->CloseVertexButton->click();
  if (!wm::WaitUntilWithdrawn(app.Vertexform)) ++g_failures;
  app.MainForm->CreatManVertMenuClick();
  if (!wm::WaitUntilManaged(app.Vertexform) || !wm::SetMaximized(app.Vertexform, false)) ++g_failures;
  Shoot(QStringLiteral("vertex-dialog-restored"), app.Vertexform);

  // "Mirror" stays above the vertex dialog, which stays on top, when the user
  // raises that one.
  ShootModal<TMirrorBox>(QStringLiteral("mirror-above-raised-vertex-dialog"), [&] { app.MainForm->MirrorMenuClick(); },
                         [](TMirrorBox& m) { m.CancelButton->click(); },
                         [&](TMirrorBox&) {
                           if (!wm::RaiseAsUser(app.Vertexform)) ++g_failures;
                         });
  app.Vertexform->CloseVertexButton->click();

  // The rotate dialog stays while its pivot is picked.
  app.MainForm->RotateMenuClick();
  ShootModal<QMessageBox>(QStringLiteral("rotate-pivot-message"), [&] { app.RotateBox->VertexRadio->click(); },
                          [](QMessageBox& b) { b.accept(); });
  Shoot(QStringLiteral("rotate-waiting-for-pivot"), app.RotateBox);
  app.RotateBox->CancelButton->click();
  return g_failures == 0 ? 0 : 1;
}
