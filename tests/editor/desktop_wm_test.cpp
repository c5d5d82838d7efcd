// The editor's windows under a real window manager (openbox on a screen of
// 1366 x 768, started by tests/support/openbox_session.sh): they fit the
// screen with their title bars, offer only the title-bar functions they are
// given, carry their own captions, and modal windows show above the windows
// that stay on top which open them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "all_windows.h"
#include "imagebox.h"
#include "list_clicks.h"
#include "modal_dialogs.h"
#include "prompts.h"
#include "texture_support.h"
#include "wait_until.h"
#include "window_manager.h"

namespace {

// What a desktop panel (task bar) takes of the screen's height.
constexpr int PanelHeight = 44;
constexpr int ScreenWidth = 1366, ScreenHeight = 768;

class DesktopTest : public TextureEditorTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(wm::Running()) << "run through tests/support/openbox_session.sh";
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(ScreenWidth, ScreenHeight));
    platform::SetApplicationTitle(QStringLiteral("Kestrano"));  // as the program does
    TextureEditorTest::SetUp();
    main().show();
    ASSERT_TRUE(wm::WaitUntilManaged(&main()));
  }

  void HideDialogs() {
    for (auto& [name, w] : AllWindows(*app))
      if (w != app->MainForm && w != app->ViewForm) w->hide();
    QApplication::processEvents();
  }
};

// A modal window left open would hang the test: closed when the window
// manager does not take it.
bool ManagedOrClosed(QDialog& d) {
  if (wm::WaitUntilManaged(&d)) return true;
  ADD_FAILURE() << d.objectName().toStdString() << " not managed";
  d.reject();
  return false;
}

void ExpectFits(QWidget* w, const std::string& name) {
  const QRect frame = wm::FrameGeometry(w);
  EXPECT_LE(frame.width(), ScreenWidth) << name;
  EXPECT_LE(frame.height(), ScreenHeight - PanelHeight) << name;
  // Placed on the screen, title bar included.
  EXPECT_GE(frame.top(), 0) << name;
  EXPECT_GE(frame.left(), 0) << name;
  EXPECT_LE(frame.right(), ScreenWidth - 1) << name;
  EXPECT_LE(frame.bottom(), ScreenHeight - 1) << name;
  EXPECT_GT(frame.height(), w->height()) << name << ": no title bar";
}

TEST_F(DesktopTest, EveryWindowFitsTheScreenWithItsTitleBarAndAPanel) {
  main().showNormal();
  ASSERT_TRUE(wm::WaitUntilManaged(&main()));
  for (auto& [name, w] : AllWindows(*app)) {
    if (w == app->ViewForm) continue;  // inside the main window
    w->show();
    ASSERT_TRUE(wm::WaitUntilManaged(w)) << name;
    ExpectFits(w, name);
    if (w != app->MainForm) w->hide();
  }
  // The message boxes, with the longest text the editor shows.
  for (const auto& show : std::vector<std::function<void()>>{
           [] {
             platform::ShowMessage(nullptr, QStringLiteral("Unable to load Bitmap, Width and Height must be one of "
                                                           "16,32,64,128 or 256 !\r\r                        "
                                                           "Width/Height of selected: 1024, 768"));
           },
           [] { platform::AskYesNoCancel(nullptr, QStringLiteral("Closing Project..."), "Save project data ?"); }}) {
    OnModal<QMessageBox> box([](QMessageBox& b) {
      // Closed in any case: a box left open would hang the test.
      if (wm::WaitUntilManaged(&b))
        ExpectFits(&b, b.text().left(20).toStdString());
      else
        ADD_FAILURE() << "box not managed";
      b.reject();
    });
    show();
    EXPECT_TRUE(box.ran());
  }
}

TEST_F(DesktopTest, TitleBarsOfferOnlyTheFunctionsTheWindowsAreGiven) {
  const QString caption = main().windowTitle();
  EXPECT_EQ(caption, QStringLiteral("Kestrano v1.25 - [New Project]"));
  EXPECT_EQ(wm::Title(&main()), caption);  // nothing appended by the toolkit
  EXPECT_TRUE(wm::AllowedActions(&main()).contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT")));

  struct Case {
    QWidget* window;
    bool fixed;    // a fixed border: not resized, so not maximised either
    bool close;    // the title bar's close button
  };
  const Case cases[] = {
      {app->OptionsForm, true, false},       {app->Textureform, false, false},
      {app->Vertexform, false, false},       {app->Lineform, false, false},
      {app->Polygonform, false, false},      {app->AboutBox, true, true},
      {app->MoveBox, true, true},            {app->MirrorBox, true, true},
      {app->ScaleBox, true, true},           {app->CenterBox, true, true},
      {app->SelectTextureForm, true, false}, {app->NameProjectForm, false, false},
      {app->LineColorForm, true, false},     {app->PolygonColorForm, true, false},
      {app->TexManBox, true, true},          {app->CollisionForm, true, true},
      {app->DisplayClassForm, true, true},   {app->DescForm, true, true},
      {app->OffsetNewForm, true, true},      {app->ScanForm, true, true},
  };
  for (const Case& c : cases) {
    const std::string name = c.window->objectName().toStdString();
    c.window->show();
    ASSERT_TRUE(wm::WaitUntilManaged(c.window)) << name;
    const QStringList functions = wm::MotifFunctions(c.window);
    EXPECT_FALSE(functions.contains(QStringLiteral("all"))) << name;
    EXPECT_FALSE(functions.contains(QStringLiteral("minimize"))) << name;
    EXPECT_FALSE(functions.contains(QStringLiteral("maximize"))) << name;
    EXPECT_EQ(functions.contains(QStringLiteral("close")), c.close) << name;
    EXPECT_EQ(functions.contains(QStringLiteral("resize")), !c.fixed) << name;
    const QStringList actions = wm::AllowedActions(c.window);
    if (c.fixed) {
      EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_RESIZE"))) << name;
      EXPECT_FALSE(actions.contains(QStringLiteral("_NET_WM_ACTION_MAXIMIZE_VERT"))) << name;
      EXPECT_EQ(c.window->minimumSize(), c.window->maximumSize()) << name;
    }
    c.window->hide();
  }
  // The assignment dialog's client area, and room in it for every control.
  EXPECT_EQ(app->SelectTextureForm->size(), QSize(627, 214));
  EXPECT_LE(app->SelectTextureForm->minimumSizeHint().width(), 627);
  EXPECT_LE(app->SelectTextureForm->minimumSizeHint().height(), 214);
  EXPECT_EQ(app->TexManBox->size(), QSize(165, 67));
  EXPECT_LE(app->TexManBox->minimumSizeHint().height(), 67);
}

TEST_F(DesktopTest, NextObjectPromptsShowTheirQuestionInFull) {
  for (TNextObjectPrompt* prompt : {static_cast<TNextObjectPrompt*>(app->LineColorForm),
                                    static_cast<TNextObjectPrompt*>(app->PolygonColorForm)}) {
    prompt->show();
    ASSERT_TRUE(wm::WaitUntilManaged(prompt));
    EXPECT_EQ(prompt->QuestionLabel->text(), prompt->windowTitle());
    EXPECT_TRUE(prompt->QuestionLabel->isVisible());
    EXPECT_GE(prompt->QuestionLabel->width(), prompt->QuestionLabel->sizeHint().width());
    prompt->hide();
  }
}

TEST_F(DesktopTest, ModalWindowsShowAboveTheWindowsThatStayOnTop) {
  AddPolygons();
  AddTexture(Bitmap(QStringLiteral("road.bmp"), 32, 16));
  main().LoadRemTexfileMenuClick();
  TTextureform& library = *app->Textureform;
  ASSERT_TRUE(wm::WaitUntilManaged(&library));
  library.StringGrid1SelectCell(0, 1);

  // Tied to every window of the program, which it blocks; a box of its own
  // is tied to it alone, and stays above it.
  bool ran = false;
  OnModal<TTransForm> transparency([&](TTransForm& t) {
    ran = wm::WaitUntilManaged(&t);
    EXPECT_EQ(wm::TransientFor(&t), wm::ProgramWide());
    EXPECT_TRUE(wm::StackedAbove(&t, &library));
    OnModal<QFileDialog> save([&](QFileDialog& f) {
      EXPECT_TRUE(wm::WaitUntilManaged(&f));
      EXPECT_EQ(wm::TransientFor(&f), wm::WindowId(&t));
      EXPECT_TRUE(wm::StackedAbove(&f, &t));
      f.reject();
    });
    t.OKButton->click();  // "Save Mask File && Close"
    EXPECT_TRUE(save.ran());
    t.CancelButton->click();
  });
  library.TransButton->click();
  EXPECT_TRUE(ran);

  // A box of the main window is not hidden behind the library either.
  OnModal<QMessageBox> box([&](QMessageBox& b) {
    EXPECT_TRUE(wm::WaitUntilManaged(&b));
    EXPECT_EQ(wm::TransientFor(&b), wm::ProgramWide());
    EXPECT_TRUE(wm::StackedAbove(&b, &library));
    b.reject();
  });
  main().CloseProjectMenuClick();  // "Save project data ?"
  EXPECT_TRUE(box.ran());

  // Kept on top for the library, a prompt still offers no title-bar buttons.
  OnModal<TPolygonColorForm> prompt([&](TPolygonColorForm& f) {
    EXPECT_TRUE(wm::WaitUntilManaged(&f));
    EXPECT_TRUE(wm::StackedAbove(&f, &library));
    EXPECT_EQ(wm::MotifFunctions(&f), QStringList{"move"});
    f.NoButton->click();
  });
  app->ShowPolygonColorForm();
  EXPECT_TRUE(prompt.ran());
  HideDialogs();
}

TEST_F(DesktopTest, TheRotateDialogStaysOnTopWhileItsPivotIsPicked) {
  AddPolygons();
  main().RotateMenuClick();
  TRotateBox& rotate = *app->RotateBox;
  ASSERT_TRUE(wm::WaitUntilManaged(&rotate));
  OnModal<QMessageBox> box([](QMessageBox& b) { b.accept(); });  // "Pick vertex as pivot point !"
  rotate.VertexRadio->click();
  ASSERT_TRUE(box.ran());
  // Whatever the dialog asked of the window manager, it has been answered.
  ASSERT_TRUE(wm::Sync());
  EXPECT_TRUE(WaitUntil([&] { return wm::States(&rotate).contains(QStringLiteral("_NET_WM_STATE_ABOVE")); }));
  EXPECT_TRUE(WaitUntil([&] { return wm::StackedAbove(&rotate, &main()); }));
  EXPECT_TRUE(rotate.isVisible());
  EXPECT_EQ(project().PivotPickMode, -1);
  rotate.CancelButton->click();
}

// Where a window shown again must come back: where the program put it at
// first, or where the user moved it since. Also when it is shown again before
// the program has heard that the window manager let go of it (which moves
// the window to its frame's corner), as on a busy desktop.
TEST_F(DesktopTest, EveryWindowShownAgainComesBackWhereItWasAsLargeAsItWas) {
  main().showNormal();
  ASSERT_TRUE(wm::WaitUntilManaged(&main()));
  const QPoint screenCentre(ScreenWidth / 2, ScreenHeight / 2);
  const struct {
    const char* name;
    bool (*withdrawn)(QWidget*);
  } ways[] = {{"unheard", wm::WaitUntilWithdrawnUnheard}, {"heard", wm::WaitUntilWithdrawn}};
  for (const auto& way : ways) {
    SCOPED_TRACE(way.name);
    auto showAgain = [&](QWidget* w) {
      w->hide();
      if (!way.withdrawn(w)) return false;
      w->show();
      return wm::WaitUntilManaged(w);
    };
    for (auto& [name, w] : AllWindows(*app)) {
      if (w == app->ViewForm) continue;  // inside the main window
      SCOPED_TRACE(name);
      w->show();
      ASSERT_TRUE(wm::WaitUntilManaged(w));
      const QRect first = wm::FrameGeometry(w);
      ASSERT_TRUE(showAgain(w));
      EXPECT_EQ(wm::FrameGeometry(w), first);

      // A step towards the middle keeps the frame on the screen.
      const QPoint step(first.center().x() < screenCentre.x() ? 30 : -30,
                        first.center().y() < screenCentre.y() ? 20 : -20);
      ASSERT_TRUE(wm::MoveFrame(w, first.topLeft() + step));
      ASSERT_TRUE(showAgain(w));
      EXPECT_EQ(wm::FrameGeometry(w), first.translated(step));
      if (w != app->MainForm) w->hide();
    }
  }
}

TEST_F(DesktopTest, TheAboutBoxIsCentredOnTheScreenAtEveryShowing) {
  main().showMaximized();
  ASSERT_TRUE(wm::WaitUntilManaged(&main()));
  const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
  for (int showing = 1; showing <= 2; ++showing) {
    SCOPED_TRACE(showing);
    OnModal<TAboutBox> about([&](TAboutBox& box) {
      if (wm::WaitUntilManaged(&box)) {
        const QPoint off = wm::FrameGeometry(&box).center() - centre;
        EXPECT_LE(off.manhattanLength(), 1) << off.x() << "," << off.y();
      } else {
        ADD_FAILURE() << "not managed";
      }
      box.reject();
    });
    main().About1Click();
    EXPECT_TRUE(about.ran());
    ASSERT_TRUE(wm::WaitUntilWithdrawn(app->AboutBox));
  }
}

// A pick fills in the colour's text; the window keeps its size, so the
// buttons stay under the pointer.
TEST_F(DesktopTest, PickingAColourKeepsTheDialogsSize) {
  AddPolygons();
  AddTexture(Bitmap(QStringLiteral("road.bmp"), 32, 16, QColor(255, 255, 255)));
  main().LoadRemTexfileMenuClick();
  TTextureform& library = *app->Textureform;
  ASSERT_TRUE(wm::WaitUntilManaged(&library));
  library.StringGrid1SelectCell(0, 1);

  const struct {
    const char* name;
    QPushButton* opens;
    // More text that changes while the dialog is shown.
    std::function<void(TTexturePickDialog&)> more;
  } cases[] = {
      {"transparency", library.TransButton, nullptr},
      {"background colour", library.AverageButton,
       [](TTexturePickDialog& d) {
         auto& average = static_cast<TAverageForm&>(d);
         average.ToggleCheckBox->setChecked(true);
         for (int n : {30, 11, 1}) average.ToggleScrollBar->setValue(n);
         average.ToggleCheckBox->setChecked(false);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OnModal<TTexturePickDialog> pick([&](TTexturePickDialog& d) {
      if (!ManagedOrClosed(d)) return;
      const QRect frame = wm::FrameGeometry(&d);
      const QSize size = d.size();
      QWidget* const buttons[] = {d.OKButton, d.CancelButton};
      std::vector<QPoint> aims;
      for (QWidget* b : buttons) aims.push_back(b->mapToGlobal(b->rect().center()));

      d.PickButton->click();
      EXPECT_TRUE(wm::MovePointer(d.Image1, QPoint(5, 5)));
      QTest::mouseClick(d.Image1, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
      EXPECT_EQ(d.RGBLabel->text(), QStringLiteral("RGB: 255,255,255"));
      if (c.more) c.more(d);
      // Whatever the dialog asked of the window manager, it has been answered.
      QCoreApplication::sendPostedEvents();
      EXPECT_TRUE(wm::Sync());
      EXPECT_TRUE(wm::WaitUntilManaged(&d));

      EXPECT_EQ(d.size(), size);
      EXPECT_EQ(wm::FrameGeometry(&d), frame);
      for (size_t i = 0; i < aims.size(); ++i)
        EXPECT_EQ(QApplication::widgetAt(aims[i]), buttons[i]) << buttons[i]->objectName().toStdString();
      d.CancelButton->click();
    });
    c.opens->click();
    EXPECT_TRUE(pick.ran());
  }
}

}  // namespace

namespace {

// A modal box stays above every window it blocks: also above a window that
// stays on top and that the user raises while the box is shown (a click on
// its title bar), so the box never hides behind it.
TEST_F(DesktopTest, AModalBoxStaysAboveEveryWindowTheUserRaisesWhileItIsShown) {
  AddPolygons();
  const std::vector<QWidget*> onTop = {app->Vertexform,  app->Textureform,       app->Lineform,
                                       app->Polygonform, app->SelectTextureForm, app->CollisionForm,
                                       app->RotateBox,   app->PolyCopyForm,      app->PolyMoveForm};
  for (QWidget* w : onTop) {
    ASSERT_TRUE(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << w->objectName().toStdString();
    w->show();
    ASSERT_TRUE(wm::WaitUntilManaged(w));
  }
  std::vector<QWidget*> blocked = onTop;
  blocked.push_back(&main());

  const struct {
    const char* name;
    std::function<void()> open;
  } boxes[] = {
      {"Mirror", [&] { main().MirrorMenuClick(); }},
      {"Move", [&] { main().MoveMenuClick(); }},
      {"Scale", [&] { main().ScaleMenuClick(); }},
      {"Save project data ?", [&] { main().CloseProjectMenuClick(); }},
  };
  for (const auto& box : boxes) {
    SCOPED_TRACE(box.name);
    OnModal<QDialog> modal([&](QDialog& d) {
      if (!ManagedOrClosed(d)) return;
      for (QWidget* raised : blocked) {
        SCOPED_TRACE(raised->objectName().toStdString());
        EXPECT_TRUE(wm::RaiseAsUser(raised));
        for (QWidget* w : blocked) EXPECT_TRUE(wm::StackedAbove(&d, w)) << w->objectName().toStdString();
      }
      d.reject();
    });
    box.open();
    EXPECT_TRUE(modal.ran());
  }
  HideDialogs();
}

}  // namespace

namespace {

// The icon at one size as the window manager has it, against the program's.
bool SameIcon(const QImage& shown, int side) {
  const QImage ours = QApplication::windowIcon().pixmap(side, side).toImage().convertToFormat(QImage::Format_ARGB32);
  if (shown.size() != QSize(side, side) || ours.size() != shown.size()) return false;
  int opaque = 0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const QColor a = ours.pixelColor(x, y), b = shown.pixelColor(x, y);
      // Premultiplying and back may round a channel by one.
      if (std::abs(a.alpha() - b.alpha()) > 1 || (a.alpha() > 0 && (std::abs(a.red() - b.red()) > 2 ||
                                                                    std::abs(a.green() - b.green()) > 2 ||
                                                                    std::abs(a.blue() - b.blue()) > 2)))
        return false;
      opaque += a.alpha() == 255;
    }
  return opaque > side * side / 2;  // a picture, not an empty square
}

bool CarriesTheIcon(QWidget* w) {
  const std::vector<QImage> icons = wm::Icons(w);
  return std::any_of(icons.begin(), icons.end(), [](const QImage& i) { return SameIcon(i, 32); });
}

TEST_F(DesktopTest, EveryWindowCarriesTheProgramsIconAndTheAboutBoxShowsItCentred) {
  for (auto& [name, w] : AllWindows(*app)) {
    if (w == app->ViewForm) continue;  // inside the main window
    SCOPED_TRACE(name);
    w->show();
    ASSERT_TRUE(wm::WaitUntilManaged(w));
    EXPECT_TRUE(CarriesTheIcon(w));
    if (w != app->MainForm) w->hide();
  }
  OnModal<QMessageBox> box([](QMessageBox& b) {
    EXPECT_TRUE(wm::WaitUntilManaged(&b));
    EXPECT_TRUE(CarriesTheIcon(&b));
    b.reject();
  });
  platform::ShowMessage(&main(), QStringLiteral("Not enough Vertices !"));
  EXPECT_TRUE(box.ran());

  OnModal<TAboutBox> about([](TAboutBox& a) {
    EXPECT_TRUE(wm::WaitUntilManaged(&a));
    const QPixmap shown = a.Image1->pixmap();
    EXPECT_TRUE(SameIcon(shown.toImage().convertToFormat(QImage::Format_ARGB32), 32));
    // In the middle of the box, whole.
    EXPECT_EQ(a.Image1->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_GE(a.Image1->contentsRect().width(), shown.width());
    EXPECT_GE(a.Image1->contentsRect().height(), shown.height());
    const int middle = a.Image1->mapTo(&a, a.Image1->contentsRect().center()).x();
    EXPECT_LE(std::abs(middle - a.width() / 2), 1) << middle << " of " << a.width();
    a.reject();
  });
  main().About1Click();
  EXPECT_TRUE(about.ran());
}

// Nothing a window shows is cut or wrapped at the window's own size.
void ExpectLabelsReadable(QWidget* window) {
  for (QLabel* l : window->findChildren<QLabel*>()) {
    if (!l->isVisible() || l->text().isEmpty()) continue;
    SCOPED_TRACE(l->objectName().toStdString() + ": " + l->text().toStdString());
    EXPECT_FALSE(l->wordWrap());
    EXPECT_GE(l->width(), l->sizeHint().width());
    EXPECT_GE(l->height(), l->sizeHint().height());
  }
}

TEST_F(DesktopTest, EveryColumnAndLabelCanBeReadAtTheWindowsOwnSize) {
  AddPolygons();
  {
    SCOPED_TRACE("texture library");
    // More textures than rows in view: the grid shows its vertical scroll bar.
    const QString bitmap = Bitmap(QStringLiteral("road.bmp"), 32, 16);
    for (int i = 0; i < 12; ++i) AddTexture(bitmap);
    main().LoadRemTexfileMenuClick();
    TTextureform& library = *app->Textureform;
    ASSERT_TRUE(wm::WaitUntilManaged(&library));
    QTableWidget& grid = *library.StringGrid1;
    ASSERT_TRUE(WaitUntil([&] { return grid.verticalScrollBar()->isVisible(); }));
    EXPECT_EQ(library.width(), TTextureform::FormWidth);
    const QStringList header = {"Index", "Short Filename", "Transparency", "Repeat Values", "Filename",
                                "Mask Filename"};
    ASSERT_EQ(grid.columnCount(), header.size());
    for (int c = 0; c < grid.columnCount(); ++c) {
      SCOPED_TRACE(header[c].toStdString());
      EXPECT_EQ(grid.horizontalHeaderItem(c)->text(), header[c]);
      EXPECT_GE(grid.columnWidth(c), grid.horizontalHeader()->sectionSizeHint(c));
    }
    const int last = grid.columnCount() - 1;
    EXPECT_LE(grid.horizontalHeader()->sectionViewportPosition(last) + grid.columnWidth(last),
              grid.viewport()->width());
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), 0);
    library.CancelTexButton->click();
  }
  {
    SCOPED_TRACE("Assign Texture on a quad");
    main().AssignTexMenuClick();
    TSelectTextureForm& assign = *app->SelectTextureForm;
    ASSERT_TRUE(wm::WaitUntilManaged(&assign));
    EXPECT_EQ(assign.size(), QSize(627, 214));
    ExpectLabelsReadable(&assign);
    QListWidget& corners = *assign.CoordinateListBox;
    ASSERT_EQ(corners.count(), 4);
    for (int k = 0; k < corners.count(); ++k)
      EXPECT_TRUE(corners.viewport()->rect().contains(corners.visualItemRect(corners.item(k)))) << k;
    assign.OKButton->click();
  }
  {
    SCOPED_TRACE("collision volumes");
    main().CollMenuClick();
    TCollisionForm& collision = *app->CollisionForm;
    ASSERT_TRUE(wm::WaitUntilManaged(&collision));
    const QRect narrow = wm::FrameGeometry(&collision);
    collision.AddVolumeButton->click();
    ASSERT_TRUE(wm::Sync());
    ASSERT_TRUE(WaitUntil([&] { return wm::FrameGeometry(&collision).width() > narrow.width(); }));
    ASSERT_TRUE(WaitUntil([&] { return collision.geometry() == wm::ClientGeometry(&collision); }));
    EXPECT_EQ(wm::FrameGeometry(&collision).height(), narrow.height());
    ExpectLabelsReadable(&collision);
    collision.BackButton->click();
    ASSERT_TRUE(wm::Sync());
    ASSERT_TRUE(WaitUntil([&] { return collision.geometry() == wm::ClientGeometry(&collision); }));
    EXPECT_EQ(wm::FrameGeometry(&collision), narrow);
    collision.CloseButton->click();
  }
}

// Maximised by the user, closed and shown again, the vertex dialog comes back
// as large as it was before, on the screen.
TEST_F(DesktopTest, TheVertexDialogClosedMaximisedComesBackAsLargeAsBefore) {
  main().CreatManVertMenuClick();
  TVertexform& vertices = *app->Vertexform;
  ASSERT_TRUE(wm::WaitUntilManaged(&vertices));
  const QRect before = wm::FrameGeometry(&vertices);
  ASSERT_TRUE(wm::SetMaximized(&vertices, true));
  vertices.CloseVertexButton->click();
  ASSERT_TRUE(wm::WaitUntilWithdrawn(&vertices));
  main().CreatManVertMenuClick();
  ASSERT_TRUE(wm::WaitUntilManaged(&vertices));
  ASSERT_TRUE(wm::SetMaximized(&vertices, false));
  EXPECT_EQ(wm::FrameGeometry(&vertices), before);
  ExpectFits(&vertices, "Vertexform");
  vertices.CloseVertexButton->click();
}

}  // namespace

namespace {

// Once the library was shown modally from Assign Texture ("-> Load New
// Texture") and closed, it is a window of its own again when the main window
// opens it: the picture "Preview Texture" shows comes above it, on the screen,
// once the file dialog has gone.
TEST_F(DesktopTest, APreviewShowsAboveTheLibraryOnceShownModallyBefore) {
  AddPolygons();
  const QString road = Bitmap(QStringLiteral("road.bmp"), 32, 16);
  AddTexture(road);
  TTextureform& library = *app->Textureform;

  main().AssignTexMenuClick();
  TSelectTextureForm& assign = *app->SelectTextureForm;
  ASSERT_TRUE(wm::WaitUntilManaged(&assign));
  SelectListRows(assign.SelPolyListBox, {0});
  const int loadNew = assign.TextureComboBox->findText(QStringLiteral("-> Load New Texture"));
  ASSERT_GE(loadNew, 0);
  OnModal<TTextureform> modal([](TTextureform& l) {
    if (ManagedOrClosed(l)) l.CancelTexButton->click();
  });
  assign.TextureComboBox->setCurrentIndex(loadNew);
  assign.TextureComboBoxChange(loadNew);
  ASSERT_TRUE(modal.ran());
  ASSERT_TRUE(wm::WaitUntilManaged(&assign));
  assign.OKButton->click();

  main().LoadRemTexfileMenuClick();
  ASSERT_TRUE(wm::WaitUntilManaged(&library));
  EXPECT_NE(wm::TransientFor(&library), wm::ProgramWide());
  OnModal<QFileDialog> choose([&](QFileDialog& f) {
    if (!ManagedOrClosed(f)) return;
    // Typed as a user types it: into the name box, which has the focus.
    if (auto* name = f.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
      name->setFocus();
      name->setText(road);
      QTest::keyClick(name, Qt::Key_Return);
    }
    if (f.isVisible()) {
      ADD_FAILURE() << "the dialog took no file";
      f.reject();
    }
  });
  library.ViewTexButton->click();  // "Preview Texture"
  ASSERT_TRUE(choose.ran());
  TTextureViewForm& preview = *app->TextureViewForm;
  ASSERT_TRUE(wm::WaitUntilManaged(&preview));
  EXPECT_TRUE(wm::StackedAbove(&preview, &library));
  EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(wm::FrameGeometry(&preview)));
  preview.hide();
  library.CancelTexButton->click();
}

// Waits until the window manager has the window at `width` where the program
// has it too.
bool SettledAtWidth(QWidget* w, int width) {
  return wm::Sync() && WaitUntil([&] {
           return w->width() == width && w->geometry() == wm::ClientGeometry(w) &&
                  wm::FrameGeometry(w).width() > width;
         });
}

// A dialog placed flush right (moved there by the user, shown there again by
// the editor) that widens moves left as far as it must to stay wholly on the
// screen; narrowing again, it stays where it then is.
TEST_F(DesktopTest, ADialogThatWidensStaysWhollyOnTheScreen) {
  AddPolygons();
  project().Lines = {Line(0, 1)};
  ObjectsAdded(project(), ObjectKind::Line);
  TCollisionForm& collision = *app->CollisionForm;
  TPolygonform& polygons = *app->Polygonform;
  TLineform& lines = *app->Lineform;
  const struct {
    const char* name;
    QWidget* window;
    std::function<void()> open, widen, narrow;
    int narrowWidth, wideWidth;
  } cases[] = {
      {"collision volumes, Add Volume", &collision, [&] { main().CollMenuClick(); },
       [&] { collision.AddVolumeButton->click(); }, [&] { collision.BackButton->click(); },
       TCollisionForm::NarrowWidth, TCollisionForm::WideWidth},
      {"collision volumes, Edit Rebound", &collision, [&] { main().CollMenuClick(); },
       [&] { collision.EditReboundButtonClick(); }, [&] { collision.BackButton->click(); },
       TCollisionForm::NarrowWidth, TCollisionForm::WideWidth},
      {"polygons, Edit selected", &polygons, [&] { main().PolyMenuClick(); },
       [&] {
         ClickListRow(polygons.PolyListBox, 0);
         polygons.EditButton->click();
       },
       [&] { polygons.BackButton->click(); }, TPolygonform::FormWidth, TPolygonform::EditFormWidth},
      {"lines, Edit selected", &lines, [&] { main().LineMenuClick(); },
       [&] {
         ClickListRow(lines.LineListBox, 0);
         lines.EditButton->click();
       },
       [&] { lines.BackButton->click(); }, TLineform::FormWidth, TLineform::EditFormWidth},
  };
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    ASSERT_TRUE(wm::WaitUntilManaged(c.window));
    const QRect first = wm::FrameGeometry(c.window);
    ASSERT_TRUE(wm::MoveFrame(c.window, QPoint(area.right() + 1 - first.width(), first.top())));
    c.window->hide();
    ASSERT_TRUE(wm::WaitUntilWithdrawn(c.window));
    c.open();
    ASSERT_TRUE(wm::WaitUntilManaged(c.window));
    const QRect flush = wm::FrameGeometry(c.window);
    ASSERT_EQ(flush.right(), area.right());
    ASSERT_EQ(c.window->width(), c.narrowWidth);

    c.widen();
    ASSERT_TRUE(SettledAtWidth(c.window, c.wideWidth));
    const QRect wide = wm::FrameGeometry(c.window);
    EXPECT_TRUE(area.contains(wide)) << wide.left() << ".." << wide.right();
    EXPECT_EQ(wide.right(), area.right());  // no farther than it must
    EXPECT_EQ(wide.top(), flush.top());

    c.narrow();
    ASSERT_TRUE(SettledAtWidth(c.window, c.narrowWidth));
    EXPECT_EQ(wm::FrameGeometry(c.window), QRect(wide.topLeft(), flush.size()));
    c.window->hide();
    ASSERT_TRUE(wm::WaitUntilWithdrawn(c.window));
  }
}

}  // namespace
