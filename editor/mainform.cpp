/*
 * Builds and runs the editor's main window: its menus, a tool bar whose buttons fire the menu
 * actions, and a bottom panel with the camera scroll bars, three auto-rotate buttons and the log.
 * Each camera bar writes its value into the project's rotation or zoom and repaints the view
 * through EditorApp. A second, queued repaint follows when a scroll gesture ends. Commands are
 * enabled from the project's counts each time the event loop is about to wait and each time a menu
 * opens. Close and Exit ask about saving through CloseProject, and they and Clear All reset the
 * project and camera through ResetProjectAndWindow.
 */
#include "mainform.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <clocale>
#include <functional>

#include "editorapp.h"
#include "inifile.h"
#include "mrufilelist.h"
#include "optionsform.h"
#include "paths.h"
#include "textfile.h"
#include "vertexform.h"
#include "viewcolors.h"
#include "windowties.h"

namespace {

// A scroll bar's end-of-scroll notification: once after every gesture, when
// the bar has taken it. A gesture with the left button (thumb drag, arrow or
// page click, held or not) ends with its release; a step with no button held
// (the mouse wheel, the bar's context menu) ends at once.
class ScrollEndWatch : public QObject {
 public:
  // Parented to the bar, so it is deleted with it. An actionTriggered with no left button held, as
  // from the wheel or the bar's context menu, posts the notification at once. While the button is
  // down, actions only move the bar, and the post waits for the release.
  ScrollEndWatch(QScrollBar* bar, std::function<void()> ended) : QObject(bar), ended_(std::move(ended)) {
    bar->installEventFilter(this);
    connect(bar, &QAbstractSlider::actionTriggered, this, [this] {
      if (!pressed_) Post();
    });
  }

 protected:
  // Sees the bar's mouse events before the bar does, and a double-click counts as a press. Buttons
  // other than the left one change nothing. Returning false lets the bar handle every event as
  // usual.
  bool eventFilter(QObject*, QEvent* event) override {
    const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    if ((press || event->type() == QEvent::MouseButtonRelease) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
      pressed_ = press;
      if (!press) Post();
    }
    return false;
  }

 private:
  // Queued, so it follows the bar's own handling and the repaint of its change.
  void Post() {
    // Coalesces calls: further actions before the queued call has run add nothing. Example: three
    // wheel notches handled in one pass of the event loop give one ended_ call, not three.
    if (posted_) return;
    posted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          // Cleared before ended_ runs, so an action caused by the handler can post again.
          posted_ = false;
          ended_();
        },
        Qt::QueuedConnection);
  }

  std::function<void()> ended_;
  // True between a left press on the bar and its release.
  bool pressed_ = false;
  bool posted_ = false;
};

// Each filter is a list of description|pattern pairs. The dialogs' FilterIndex counts these pairs
// from 1, as SaveFilterLog's 3 picking the third pair shows.
const char* const OpenFilter =
    "AutoCAD R12 DXF [*.dxf]|*.dxf|Vertex Text File [*.vtx]|*.vtx|Kestrano Project [*.3dp]|*.3dp|"
    "Bitmap [*.bmp]|*.bmp|3DO Text File [*.txt]|*.txt";
const char* const SaveFilter =
    "Kestrano Project File [*.3dp]|*.3dp|3DO Text File  [*.txt]|*.txt|Action Log file [*.log]|*.log|"
    "GPL 3D-Object [*.3do]|*.3do|Ascii Scene Export [*.ase]|*.ase|AutoCAD R12 DXF [*.dxf]|*.dxf|"
    "Vertex Text File  [*.vtx]|*.vtx";

// Selects "Action Log file", the third pair of SaveFilter.
constexpr int SaveFilterLog = 3;

constexpr int NormalWidth = 1024, NormalHeight = 660;

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Order matters. The menus must exist before the tool bar, whose buttons forward to menu actions.
// FormCreate runs last, since it checks menu items, writes to the log and attaches the
// recent-files list to the File menu.
TMainForm::TMainForm(EditorApp& app, QWidget* parent)
    : QMainWindow(parent),
      OpenDialog1(platform::FileDialog::Mode::Open, QString::fromLatin1(OpenFilter)),
      SaveDialog1(platform::FileDialog::Mode::Save, QString::fromLatin1(SaveFilter)),
      app_(app),
      prompter_(this) {
  setObjectName(QStringLiteral("MainForm"));
  BuildMenus();
  BuildToolBar();
  BuildPanel();
  MdiArea = new QMdiArea(this);
  MdiArea->setObjectName(QStringLiteral("MdiArea"));
  setCentralWidget(MdiArea);
  // With its frame and a desktop panel, still on a screen of 1366 x 768.
  resize(NormalWidth, NormalHeight);
  FormCreate();
}

// Writes the recent-files list back to its settings file as the window is destroyed.
TMainForm::~TMainForm() {
  QString error;
  MRUFileList->Save(&error);
}

Project& TMainForm::project() { return app_.project; }

void TMainForm::FormCreate() {
  Project& p = project();
  // Clears only the minimised flag and keeps any other state bits.
  setWindowState(windowState() & ~Qt::WindowMinimized);
  // Every number the editor shows or reads uses '.', whatever the locale says.
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  // Defaults of a fresh project. ProductName must be set before the settings file is chosen below.
  p.ProjectDescription = "None available";
  p.ProductName = "Kestrano";
  p.ProductVersion = "v1.25";
  const QString caption = Q(p.ProductName) + QLatin1Char(' ') + Q(p.ProductVersion);
  setWindowTitle(caption);
  AddLog(caption);
  AddLog(QStringLiteral("See Tool Tips for some more Information"));
  // Carries a trailing '/', as ProgramFolder adds one, so file names can be appended directly.
  p.AppPath = app_.ProgramFolder().toStdString();
  p.SelectedLine = NoSelection;
  p.SelectedPolygon = NoSelection;
  ShowVerticesMenu->setChecked(true);
  ShowLinesMenu->setChecked(true);
  ShowPolygonsMenu->setChecked(true);
  p.ProjectFileName = "None";
  // The recent-files list is given the File menu and Exit1; clicks on its items reach
  // MRUFileListMRUItemClick.
  MRUFileList = new platform::MRUFileList(FileMenu, Exit1, this);
  connect(MRUFileList, &platform::MRUFileList::MRUItemClick, this, &TMainForm::MRUFileListMRUItemClick);
  // Depends on AppPath and ProductName, which are set just above.
  MRUFileList->SetFileName(ChooseSettingsFile(p.AppPath, p.ProductName));
  // The ASE submenu starts enabled only when the program folder holds "trivexc". AppIdle later
  // sets it from the project's polygons and textures.
  SetCommandEnabled(WriteASEMenu->menuAction(),
                    QFileInfo::exists(app_.ProgramFolder() + QStringLiteral("trivexc")));
  // Picked up by the view's first paint, which calls OpenParamProject.
  p.OpenParamPending = true;
  // aboutToBlock fires each time the event loop is about to wait, so AppIdle refreshes the
  // commands after every burst of events. Without a dispatcher nothing is connected.
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMainForm::AppIdle);
  p.OffsetAccepted = false;
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // FormShow runs on the first show only; showing the window again after hiding it does not repeat
  // it.
  if (!shownOnce_) {
    shownOnce_ = true;
    FormShow();
  }
}

void TMainForm::FormShow() {
  // With ProductName "Kestrano" the item reads "&About Kestrano", the '&' marking the shortcut
  // letter.
  About1->setText(QStringLiteral("&About ") + Q(project().ProductName));
}

// ---- Building the window ----

void TMainForm::BuildMenus() {
  QMenuBar* bar = menuBar();
  // Every item gets an object name equal to its field name, so it can be found by name among the
  // window's children.
  auto item = [](QMenu* menu, const char* name, const QString& caption) {
    QAction* a = menu->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    return a;
  };
  // The submenu's action gets the menu's name too, since that action is what SetCommandEnabled
  // enables and BasicmenuClick relabels.
  auto submenu = [](QMenu* menu, const char* name, const QString& caption) {
    QMenu* m = menu->addMenu(caption);
    m->setObjectName(QString::fromLatin1(name));
    m->menuAction()->setObjectName(QString::fromLatin1(name));
    return m;
  };

  FileMenu = bar->addMenu(QStringLiteral("&File"));
  FileMenu->setObjectName(QStringLiteral("FileMenu"));
  OpenProjectMenu = item(FileMenu, "OpenProjectMenu", QStringLiteral("&Open existing project"));
  SaveProjectMenu = item(FileMenu, "SaveProjectMenu", QStringLiteral("S&ave Project"));
  CloseProjectMenu = item(FileMenu, "CloseProjectMenu", QStringLiteral("&Close Project"));
  ClearAllMenu = item(FileMenu, "ClearAllMenu", QStringLiteral("Clear All"));
  SaveProjectAsMenu = item(FileMenu, "SaveProjectAsMenu", QStringLiteral("&Save project as..."));
  WriteASEMenu = submenu(FileMenu, "WriteASEMenu", QStringLiteral("Write ASE file"));
  WriteASEOnlyMenu = item(WriteASEMenu, "WriteASEOnlyMenu", QStringLiteral("Just write ASE"));
  WriteASEandStartMenu =
      item(WriteASEMenu, "WriteASEandStartMenu", QStringLiteral("Write ASE and convert to 3DO"));
  WriteASEConvertGPLMenu = item(WriteASEMenu, "WriteASEConvertGPLMenu",
                                QStringLiteral("Write ASE, Convert and start GPL"));
  WriteASEViewerMenu = item(WriteASEMenu, "WriteASEViewerMenu",
                            QStringLiteral("Write ASE, Convert and start Viewer"));
  Write3DOMenu = item(FileMenu, "Write3DOMenu", QStringLiteral("&Write 3DO file"));
  DisplayAllContentsMenu =
      item(FileMenu, "DisplayAllContentsMenu", QStringLiteral("Display All Project Contents"));
  PrintProjectMenu = item(FileMenu, "PrintProjectMenu", QStringLiteral("&Print Project Data"));
  OptionsMenu = item(FileMenu, "OptionsMenu", QStringLiteral("Options"));
  // Exit1 follows directly, and the recent-files list created in FormCreate is given both the File
  // menu and Exit1.
  MRUSeparator = FileMenu->addSeparator();
  MRUSeparator->setObjectName(QStringLiteral("MRUSeparator"));
  Exit1 = item(FileMenu, "Exit1", QStringLiteral("E&xit"));

  BasicMenu = bar->addMenu(QStringLiteral("&Geometry"));
  BasicMenu->setObjectName(QStringLiteral("BasicMenu"));
  CreatManVertMenu =
      item(BasicMenu, "CreatManVertMenu", QStringLiteral("&Create/Add/Delete vertices manually"));
  InterpolVMenu = item(BasicMenu, "InterpolVMenu", QStringLiteral("Create Interpolated Vertex"));
  ImportMenu = submenu(BasicMenu, "ImportMenu", QStringLiteral("&Import Geometry from...."));
  ImportTxtMenu = item(ImportMenu, "ImportTxtMenu", QStringLiteral("Vertex Text file"));
  ImportDXFMenu = item(ImportMenu, "ImportDXFMenu", QStringLiteral("DXF file"));
  // A doubled '&' shows one literal ampersand instead of marking a shortcut.
  Import3DOTextMenu =
      item(ImportMenu, "Import3DOTextMenu", QStringLiteral("3DOText (Vertices && Polygons)"));
  ExportMenu = submenu(BasicMenu, "ExportMenu", QStringLiteral("Export Geometry to...."));
  ExportTxtMenu = item(ExportMenu, "ExportTxtMenu", QStringLiteral("Vertex Text file"));
  ExportDXFMenu = submenu(ExportMenu, "ExportDXFMenu", QStringLiteral("DXF R12 file"));
  ExportDXF_VMenu = item(ExportDXFMenu, "ExportDXF_VMenu", QStringLiteral("Vertices only"));
  ExportDXF_VLMenu = item(ExportDXFMenu, "ExportDXF_VLMenu", QStringLiteral("Vertices && Lines"));
  ExportDXF_VLPMenu =
      item(ExportDXFMenu, "ExportDXF_VLPMenu", QStringLiteral("Vertices && Lines && Polygons"));
  Export3DOTextMenu =
      item(ExportMenu, "Export3DOTextMenu", QStringLiteral("3DOText (Vertices && Polygons)"));
  AddFromProjectMenu =
      item(BasicMenu, "AddFromProjectMenu", QStringLiteral("Add Data From Another Project"));
  RemDoubleMenu = item(BasicMenu, "RemDoubleMenu", QStringLiteral("Remove Double Vertices"));

  VisualElementsMenu = bar->addMenu(QStringLiteral("&Visual Elements"));
  VisualElementsMenu->setObjectName(QStringLiteral("VisualElementsMenu"));
  LineMenu = item(VisualElementsMenu, "LineMenu", QStringLiteral("Lines"));
  PolyMenu = item(VisualElementsMenu, "PolyMenu", QStringLiteral("Polygons"));
  AssignTexMenu =
      item(VisualElementsMenu, "AssignTexMenu", QStringLiteral("Assign Textures to Polygons"));
  LoadRemTexfileMenu =
      item(VisualElementsMenu, "LoadRemTexfileMenu", QStringLiteral("Load && Remove Textures"));
  BackColorMenu = item(VisualElementsMenu, "BackColorMenu",
                       QStringLiteral("Check Texture-specific Background Colors on Polygons"));

  ModifyMenu = bar->addMenu(QStringLiteral("&Modify"));
  ModifyMenu->setObjectName(QStringLiteral("ModifyMenu"));
  RotateMenu = item(ModifyMenu, "RotateMenu", QStringLiteral("Rotate Vertices"));
  MoveMenu = item(ModifyMenu, "MoveMenu", QStringLiteral("Move Vertices"));
  MirrorMenu = item(ModifyMenu, "MirrorMenu", QStringLiteral("Mirror Vertices"));
  ScaleMenu = item(ModifyMenu, "ScaleMenu", QStringLiteral("Scale Vertices"));
  CenterMenu = item(ModifyMenu, "CenterMenu", QStringLiteral("Center All Vertices"));
  CopyPolyMenu = item(ModifyMenu, "CopyPolyMenu", QStringLiteral("Copy Polygon"));
  MovePolyMenu = item(ModifyMenu, "MovePolyMenu", QStringLiteral("Move Polygon"));

  ViewOptionsMenu = bar->addMenu(QStringLiteral("View Options"));
  ViewOptionsMenu->setObjectName(QStringLiteral("ViewOptionsMenu"));
  ShowAxisMenu = item(ViewOptionsMenu, "ShowAxisMenu", QStringLiteral("Show Axis"));
  ShowVerticesMenu = item(ViewOptionsMenu, "ShowVerticesMenu", QStringLiteral("Show Vertices"));
  ShowLinesMenu = item(ViewOptionsMenu, "ShowLinesMenu", QStringLiteral("Show Lines"));
  ShowPolygonsMenu = item(ViewOptionsMenu, "ShowPolygonsMenu", QStringLiteral("Show Polygons"));
  ShowTexturesMenu = item(ViewOptionsMenu, "ShowTexturesMenu", QStringLiteral("Show Textures"));
  ShowPlanesMenu = item(ViewOptionsMenu, "ShowPlanesMenu", QStringLiteral("Show Planes"));
  ShowNormalsMenu = item(ViewOptionsMenu, "ShowNormalsMenu", QStringLiteral("Show Normals"));
  // Checkable, so their checked state is the setting itself, which ReadChecks and the repaint code
  // read.
  for (QAction* a : {ShowAxisMenu, ShowVerticesMenu, ShowLinesMenu, ShowPolygonsMenu,
                     ShowTexturesMenu, ShowPlanesMenu, ShowNormalsMenu})
    a->setCheckable(true);
  // Planes and normals stay hidden; no handler is connected to them here.
  ShowPlanesMenu->setVisible(false);
  ShowNormalsMenu->setVisible(false);

  MiscMainMenu = bar->addMenu(QStringLiteral("Misc."));
  MiscMainMenu->setObjectName(QStringLiteral("MiscMainMenu"));
  DescriptionMenu = item(MiscMainMenu, "DescriptionMenu", QStringLiteral("Project Description"));
  SetVisibilityMenu =
      item(MiscMainMenu, "SetVisibilityMenu", QStringLiteral("Set Object Visibility within GPL"));
  CollMenu = item(MiscMainMenu, "CollMenu", QStringLiteral("Set Collision Type"));
  CreateVislinesMenu = item(MiscMainMenu, "CreateVislinesMenu",
                            QStringLiteral("Create Subsequent Visualization Lines"));
  RemVislinesMenu =
      item(MiscMainMenu, "RemVislinesMenu", QStringLiteral("Remove Visualization Lines"));
  ConvLineMenu = item(MiscMainMenu, "ConvLineMenu",
                      QStringLiteral("Convert Visualization Lines to 3DO Line Objects"));
  InterpolateMenu =
      item(MiscMainMenu, "InterpolateMenu", QStringLiteral("Add Interpolated Vertices"));
  OstrelMenu = item(MiscMainMenu, "OstrelMenu", QStringLiteral("Start GPL"));
  ViewerStartMenu =
      item(MiscMainMenu, "ViewerStartMenu", QStringLiteral("Start 3DO- Viewer Application"));
  UserStartMenu = item(MiscMainMenu, "UserStartMenu", QStringLiteral("Start User-Defined Program"));

  HelpMenu = bar->addMenu(QStringLiteral("&Help"));
  HelpMenu->setObjectName(QStringLiteral("HelpMenu"));
  OnlineHelp1 = item(HelpMenu, "OnlineHelp1", QStringLiteral("&Online Help"));
  LocalMenu = item(HelpMenu, "LocalMenu", QStringLiteral("Local Help"));
  About1 = item(HelpMenu, "About1", QStringLiteral("&About..."));

  // Wired here.
  connect(OpenProjectMenu, &QAction::triggered, this, &TMainForm::OpenProjectMenuClick);
  connect(SaveProjectMenu, &QAction::triggered, this, &TMainForm::SaveProjectMenuClick);
  connect(CloseProjectMenu, &QAction::triggered, this, &TMainForm::CloseProjectMenuClick);
  connect(ClearAllMenu, &QAction::triggered, this, &TMainForm::ClearAllMenuClick);
  connect(SaveProjectAsMenu, &QAction::triggered, this, &TMainForm::SaveProjectAsMenuClick);
  connect(OptionsMenu, &QAction::triggered, this, &TMainForm::OptionsMenuClick);
  connect(AddFromProjectMenu, &QAction::triggered, this, &TMainForm::AddFromProjectMenuClick);
  connect(CreatManVertMenu, &QAction::triggered, this, &TMainForm::CreatManVertMenuClick);
  connect(InterpolVMenu, &QAction::triggered, this, &TMainForm::InterpolVMenuClick);
  connect(Exit1, &QAction::triggered, this, &TMainForm::Exit1Click);
  connect(ShowAxisMenu, &QAction::triggered, this, &TMainForm::ShowAxisMenuClick);
  connect(ShowVerticesMenu, &QAction::triggered, this, &TMainForm::ShowVerticesMenuClick);
  connect(ShowLinesMenu, &QAction::triggered, this, &TMainForm::ShowLinesMenuClick);
  connect(ShowPolygonsMenu, &QAction::triggered, this, &TMainForm::ShowPolygonsMenuClick);
  connect(ShowTexturesMenu, &QAction::triggered, this, &TMainForm::ShowTexturesMenuClick);
  connect(WriteASEOnlyMenu, &QAction::triggered, this, &TMainForm::WriteASEOnlyClick);
  connect(WriteASEandStartMenu, &QAction::triggered, this, &TMainForm::WriteASEandStartClick);
  connect(WriteASEConvertGPLMenu, &QAction::triggered, this, &TMainForm::WriteASEConvertGPLClick);
  connect(OstrelMenu, &QAction::triggered, this, &TMainForm::OstrelMenuClick);
  connect(ViewerStartMenu, &QAction::triggered, this, &TMainForm::ViewerStartMenuClick);
  connect(UserStartMenu, &QAction::triggered, this, &TMainForm::UserStartMenuClick);
  connect(RotateMenu, &QAction::triggered, this, &TMainForm::RotateMenuClick);
  connect(MoveMenu, &QAction::triggered, this, &TMainForm::MoveMenuClick);
  connect(MirrorMenu, &QAction::triggered, this, &TMainForm::MirrorMenuClick);
  connect(ScaleMenu, &QAction::triggered, this, &TMainForm::ScaleMenuClick);
  connect(CenterMenu, &QAction::triggered, this, &TMainForm::CenterMenuClick);
  connect(CopyPolyMenu, &QAction::triggered, this, &TMainForm::CopyPolyMenuClick);
  connect(MovePolyMenu, &QAction::triggered, this, &TMainForm::MovePolyMenuClick);
  connect(CollMenu, &QAction::triggered, this, &TMainForm::CollMenuClick);
  connect(RemDoubleMenu, &QAction::triggered, this, &TMainForm::RemDoubleMenuClick);
  connect(InterpolateMenu, &QAction::triggered, this, &TMainForm::InterpolateMenuClick);
  connect(CreateVislinesMenu, &QAction::triggered, this, &TMainForm::CreateVislinesMenuClick);
  connect(RemVislinesMenu, &QAction::triggered, this, &TMainForm::RemVislinesMenuClick);
  connect(ConvLineMenu, &QAction::triggered, this, &TMainForm::ConvLineMenuClick);
  connect(BackColorMenu, &QAction::triggered, this, &TMainForm::BackColorMenuClick);
  connect(LineMenu, &QAction::triggered, this, &TMainForm::LineMenuClick);
  connect(PolyMenu, &QAction::triggered, this, &TMainForm::PolyMenuClick);
  connect(LoadRemTexfileMenu, &QAction::triggered, this, &TMainForm::LoadRemTexfileMenuClick);
  connect(AssignTexMenu, &QAction::triggered, this, &TMainForm::AssignTexMenuClick);
  connect(OnlineHelp1, &QAction::triggered, this, &TMainForm::OnlineHelp1Click);
  connect(LocalMenu, &QAction::triggered, this, &TMainForm::LocalMenuClick);
  connect(About1, &QAction::triggered, this, &TMainForm::About1Click);
  connect(DescriptionMenu, &QAction::triggered, this, &TMainForm::DescriptionMenuClick);
  connect(SetVisibilityMenu, &QAction::triggered, this, &TMainForm::SetVisibilityMenuClick);
  connect(DisplayAllContentsMenu, &QAction::triggered, this, &TMainForm::DisplayAllContentsMenuClick);
  connect(PrintProjectMenu, &QAction::triggered, this, &TMainForm::PrintProjectMenuClick);
  connect(ImportTxtMenu, &QAction::triggered, this, &TMainForm::ImportTxtClick);
  connect(Import3DOTextMenu, &QAction::triggered, this, &TMainForm::Import3DOTextClick);
  connect(ExportTxtMenu, &QAction::triggered, this, &TMainForm::ExportTxtClick);
  connect(Export3DOTextMenu, &QAction::triggered, this, &TMainForm::Export3DOTextClick);
  connect(ExportDXF_VMenu, &QAction::triggered, this, &TMainForm::ExportDXF_VClick);
  connect(ExportDXF_VLMenu, &QAction::triggered, this, &TMainForm::ExportDXF_VLClick);
  connect(ExportDXF_VLPMenu, &QAction::triggered, this, &TMainForm::ExportDXF_VLPClick);
  connect(ImportDXFMenu, &QAction::triggered, this, &TMainForm::ImportDXFClick);
  // These four menus recompute their items' enabling from the current project each time they open.
  connect(BasicMenu, &QMenu::aboutToShow, this, &TMainForm::BasicmenuClick);
  connect(VisualElementsMenu, &QMenu::aboutToShow, this, &TMainForm::VisualElementsClick);
  connect(ModifyMenu, &QMenu::aboutToShow, this, &TMainForm::ModifyClick);
  connect(MiscMainMenu, &QMenu::aboutToShow, this, &TMainForm::MiscMainMenuClick);

  // Never enabled.
  WriteASEViewerMenu->setEnabled(false);
  Write3DOMenu->setEnabled(false);
  SaveProjectMenu->setEnabled(false);
  CloseProjectMenu->setEnabled(false);
  RemVislinesMenu->setEnabled(false);
  ConvLineMenu->setEnabled(false);
}

// Creates a text-only tool button. When calls is not null, a click triggers that action directly;
// with null, the caller connects the button itself or leaves it without a handler.
QToolButton* TMainForm::AddToolButton(const char* name, const QString& hint, QAction* calls) {
  auto* b = new QToolButton(ToolBar1);
  b->setObjectName(QString::fromLatin1(name));
  b->setToolTip(hint);
  // A short face; the hint says the rest.
  static const QHash<QString, QString> faces = {
      {"OpenToolButton", "Open"},       {"SaveToolButton", "Save"},
      {"CloseToolButton", "Close"},     {"SaveAsToolButton", "Save As"},
      {"ASEToolButton", "ASE"},         {"_3DOToolButton", "3DO"},
      {"VertexToolButton", "Vertices"}, {"LineToolButton", "Lines"},
      {"PolyToolButton", "Polygons"},   {"LoadTexToolButton", "Textures"},
      {"AssignTexToolButton", "Assign"}, {"MoveToolButton", "Move"},
      {"MirrorToolButton", "Mirror"},   {"ScaleToolButton", "Scale"},
      {"CenterToolButton", "Center"},   {"CopyPolyToolButton", "Copy Poly"},
      {"MovePolyToolButton", "Move Poly"}, {"OstrelToolButton", "GPL"},
      {"ViewerStartToolButton", "Viewer"}, {"UserStartToolButton", "User"},
  };
  b->setText(faces.value(b->objectName(), hint));
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // The button follows its own enabling rules: a menu item left disabled
  // when its menu was last opened must not swallow the click.
  if (calls) connect(b, &QToolButton::clicked, calls, [calls] { emit calls->triggered(false); });
  ToolBar1->addWidget(b);
  return b;
}

void TMainForm::BuildToolBar() {
  ToolBar1 = addToolBar(QStringLiteral("ToolBar1"));
  ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
  ToolBar1->setMovable(false);
  OpenToolButton = AddToolButton("OpenToolButton", QStringLiteral("Open existing project"), OpenProjectMenu);
  // Always enabled, unlike its menu item, so it calls the handler itself.
  SaveToolButton = AddToolButton("SaveToolButton", QStringLiteral("Save Project"), nullptr);
  // The Save button never forwards to SaveProjectMenu, so the menu item's disabled state cannot
  // hold it back.
  connect(SaveToolButton, &QToolButton::clicked, this, &TMainForm::SaveProjectMenuClick);
  CloseToolButton = AddToolButton("CloseToolButton", QStringLiteral("Close Project"), CloseProjectMenu);
  SaveAsToolButton =
      AddToolButton("SaveAsToolButton", QStringLiteral("Save project as..."), SaveProjectAsMenu);
  ToolBar1->addSeparator();
  ASEToolButton = AddToolButton("ASEToolButton", QStringLiteral("Write ASE file"), nullptr);
  _3DOToolButton = AddToolButton("_3DOToolButton", QStringLiteral("Write 3DO file"), nullptr);
  ToolBar1->addSeparator();
  VertexToolButton = AddToolButton("VertexToolButton",
                                   QStringLiteral("Create/Add/Delete vertices manually"), CreatManVertMenu);
  LineToolButton = AddToolButton("LineToolButton", QStringLiteral("Create Line(s)"), LineMenu);
  PolyToolButton = AddToolButton("PolyToolButton", QStringLiteral("Create Polygon(s)"), PolyMenu);
  LoadTexToolButton =
      AddToolButton("LoadTexToolButton", QStringLiteral("Load & Remove Texture(s)"), LoadRemTexfileMenu);
  AssignTexToolButton = AddToolButton(
      "AssignTexToolButton", QStringLiteral("Assign Texture(s) To Polygon(s)"), AssignTexMenu);
  ToolBar1->addSeparator();
  MoveToolButton = AddToolButton("MoveToolButton", QStringLiteral("Move Vertices"), MoveMenu);
  MirrorToolButton = AddToolButton("MirrorToolButton", QStringLiteral("Mirror Vertices"), MirrorMenu);
  ScaleToolButton = AddToolButton("ScaleToolButton", QStringLiteral("Scale Vertices"), ScaleMenu);
  CenterToolButton = AddToolButton("CenterToolButton", QStringLiteral("Center Vertices"), CenterMenu);
  CopyPolyToolButton = AddToolButton("CopyPolyToolButton", QStringLiteral("Copy Polygon(s)"), CopyPolyMenu);
  MovePolyToolButton = AddToolButton("MovePolyToolButton", QStringLiteral("Move Polygon(s)"), MovePolyMenu);
  ToolBar1->addSeparator();
  OstrelToolButton = AddToolButton("OstrelToolButton", QStringLiteral("Start GPL"), OstrelMenu);
  ViewerStartToolButton = AddToolButton(
      "ViewerStartToolButton", QStringLiteral("Start 3DO- Viewer Application"), ViewerStartMenu);
  UserStartToolButton = AddToolButton("UserStartToolButton",
                                      QStringLiteral("Start User-Defined Program"), UserStartMenu);
  // Both start disabled. AppIdle keeps Close in step with the project file, while the 3DO button
  // is not touched there.
  _3DOToolButton->setEnabled(false);
  CloseToolButton->setEnabled(false);
}

void TMainForm::BuildPanel() {
  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  // Fixed height: four rows of bars beside the log.
  Panel1->setFixedHeight(104);
  auto* outer = new QHBoxLayout(Panel1);
  outer->setContentsMargins(2, 2, 2, 2);
  auto* grid = new QGridLayout();
  grid->setSpacing(1);
  outer->addLayout(grid);

  auto label = [this](const QString& text, const char* color) {
    auto* l = new QLabel(text, Panel1);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (color) l->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(color)));
    return l;
  };
  // Range, page step and start position are set before any signal is connected, so building the
  // panel runs no change handler.
  auto bar = [this](const char* name, const QString& hint, int lo, int hi, int step, int pos) {
    auto* s = new QScrollBar(Qt::Horizontal, Panel1);
    s->setObjectName(QString::fromLatin1(name));
    s->setRange(lo, hi);
    s->setPageStep(step);
    s->setValue(pos);
    s->setToolTip(hint);
    // NoFocus keeps the keyboard away from the bars; they move only by mouse or from code such as
    // StepBar.
    s->setFocusPolicy(Qt::NoFocus);
    s->setMinimumWidth(220);
    return s;
  };
  auto rotate = [this](const char* name, const QString& hint) {
    auto* b = new QToolButton(Panel1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QStringLiteral("Rotate"));
    b->setToolTip(hint);
    b->setCheckable(true);
    return b;
  };

  // The rotation bars span -360..360 degrees and page by 2. Zoom spans 1..450 and starts at 70,
  // the value ResetProjectAndWindow returns to.
  YScrollBar = bar("YScrollBar", QStringLiteral("Rotate Camera Around Y"), -360, 360, 2, 0);
  XScrollBar = bar("XScrollBar", QStringLiteral("Rotate Camera Around X"), -360, 360, 2, 0);
  ZScrollBar = bar("ZScrollBar", QStringLiteral("Rotate Camera Around Z"), -360, 360, 2, 0);
  ZoomScrollBar = bar("ZoomScrollBar", QStringLiteral("Zoom Camera In/Out"), 1, 450, 10, 70);
  YRotateButton = rotate("YRotateButton", QStringLiteral("Automatically Rotate Camera Around Y"));
  XRotateButton = rotate("XRotateButton", QStringLiteral("Automatically Rotate Camera Around X"));
  ZRotateButton = rotate("ZRotateButton", QStringLiteral("Automatically Rotate Camera Around Z"));
  // Hidden, but ReadChecks still passes its value to the view: 1..20, 10 by default.
  SpinEdit1 = new QSpinBox(Panel1);
  SpinEdit1->setObjectName(QStringLiteral("SpinEdit1"));
  SpinEdit1->setRange(1, 20);
  SpinEdit1->setValue(10);
  SpinEdit1->setVisible(false);

  grid->addWidget(label(QStringLiteral("X"), "red"), 0, 0);
  grid->addWidget(YScrollBar, 0, 1);
  grid->addWidget(YRotateButton, 0, 2);
  grid->addWidget(label(QStringLiteral("Y"), "green"), 1, 0);
  grid->addWidget(XScrollBar, 1, 1);
  grid->addWidget(XRotateButton, 1, 2);
  grid->addWidget(label(QStringLiteral("Z"), "blue"), 2, 0);
  grid->addWidget(ZScrollBar, 2, 1);
  grid->addWidget(ZRotateButton, 2, 2);
  grid->addWidget(label(QStringLiteral("Zoom"), nullptr), 3, 0);
  grid->addWidget(ZoomScrollBar, 3, 1);
  grid->addWidget(SpinEdit1, 3, 2);

  // Read-only and unwrapped, with both scroll bars always shown. The custom policy lets a right
  // click open LogPopupMenu instead of the standard menu.
  LogMemo = new QPlainTextEdit(Panel1);
  LogMemo->setObjectName(QStringLiteral("LogMemo"));
  LogMemo->setReadOnly(true);
  LogMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  LogMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LogMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  LogMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  outer->addWidget(LogMemo, 1);

  LogPopupMenu = new QMenu(LogMemo);
  LogPopupMenu->setObjectName(QStringLiteral("LogPopupMenu"));
  CopyLogClipboardMenu = LogPopupMenu->addAction(QStringLiteral("Copy Log To Clipboard"));
  SaveLogMenu = LogPopupMenu->addAction(QStringLiteral("Save As Log File"));
  ClearAllLogMenu = LogPopupMenu->addAction(QStringLiteral("Clear All"));
  connect(CopyLogClipboardMenu, &QAction::triggered, this, &TMainForm::CopyLogClipboardClick);
  connect(SaveLogMenu, &QAction::triggered, this, &TMainForm::SaveLogClick);
  connect(ClearAllLogMenu, &QAction::triggered, this, &TMainForm::ClearAllLogClick);
  // The request's position is local to the log, so it is mapped to screen coordinates for popup.
  connect(LogMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { LogPopupMenu->popup(LogMemo->mapToGlobal(pos)); });

  // Every value change runs the Change handlers, which repaint at once; the watches below add one
  // more repaint when the gesture ends.
  connect(XScrollBar, &QScrollBar::valueChanged, this, &TMainForm::XScrollBarChange);
  connect(YScrollBar, &QScrollBar::valueChanged, this, &TMainForm::YScrollBarChange);
  connect(ZScrollBar, &QScrollBar::valueChanged, this, &TMainForm::ZScrollBarChange);
  connect(ZoomScrollBar, &QScrollBar::valueChanged, this, &TMainForm::ZoomScrollBarChange);
  new ScrollEndWatch(XScrollBar, [this] { XScrollBarScroll(); });
  new ScrollEndWatch(YScrollBar, [this] { YScrollBarScroll(); });
  new ScrollEndWatch(ZScrollBar, [this] { ZScrollBarScroll(); });
  new ScrollEndWatch(ZoomScrollBar, [this] { ZoomScrollBarScroll(); });
  connect(XRotateButton, &QToolButton::clicked, this, &TMainForm::XRotateButtonClick);
  connect(YRotateButton, &QToolButton::clicked, this, &TMainForm::YRotateButtonClick);
  connect(ZRotateButton, &QToolButton::clicked, this, &TMainForm::ZRotateButtonClick);

  // The panel sits in a fixed bottom tool bar, under the MDI area.
  auto* bottom = new QToolBar(this);
  bottom->setObjectName(QStringLiteral("Panel1Bar"));
  bottom->setMovable(false);
  bottom->addWidget(Panel1);
  addToolBar(Qt::BottomToolBarArea, bottom);
}

// ---- Log ----

void TMainForm::AddLog(const std::string& Msg) { AddLog(Q(Msg)); }

// Appends one line per call; a Msg containing newlines adds several.
void TMainForm::AddLog(const QString& Msg) { LogMemo->appendPlainText(Msg); }

void TMainForm::CopyLogClipboardClick() {
  // Selects everything so the copied text shows highlighted; the clipboard gets the whole text
  // either way.
  LogMemo->selectAll();
  QApplication::clipboard()->setText(LogMemo->toPlainText());
  LogMemo->viewport()->update();
}

void TMainForm::SaveLogClick() {
  // Opens with the log filter chosen and restores the first filter afterwards, whether or not a
  // file was picked.
  SaveDialog1.FilterIndex = SaveFilterLog;
  const bool chosen = SaveDialog1.Execute(this);
  SaveDialog1.FilterIndex = 1;
  if (!chosen) return;
  std::vector<std::string> lines;
  const QStringList text = LogMemo->toPlainText().split(QLatin1Char('\n'));
  // An empty log would still split into one empty string, so the guard leaves lines empty.
  if (!LogMemo->document()->isEmpty())
    for (const QString& l : text) lines.push_back(l.toStdString());
  std::string error;
  // WriteFileAtomic reports a failure through error, whose text is shown in an error box.
  if (!WriteFileAtomic(SaveDialog1.FileName.toStdString(), JoinCrLf(lines), error))
    platform::ShowError(this, Q(error));
}

void TMainForm::ClearAllLogClick() { LogMemo->clear(); }

// ---- Enabling ----

void TMainForm::SetCommandEnabled(QObject* command, bool enabled) {
  // Setting only on a real change avoids needless change events, since AppIdle calls this for many
  // commands on every idle pass. Objects that are neither actions nor widgets are ignored.
  if (auto* a = qobject_cast<QAction*>(command)) {
    if (a->isEnabled() != enabled) a->setEnabled(enabled);
  } else if (auto* w = qobject_cast<QWidget*>(command)) {
    if (w->isEnabled() != enabled) w->setEnabled(enabled);
  }
}

void TMainForm::AppIdle() {
  if (ConversionRunning()) return;  // the commands stay locked until it ended
  const Project& p = project();
  // Example: a never-saved project of 4 vertices with no polygons and no textures. Close is off
  // and Save As is on. ASE, Assign Texture, Copy Polygon and Move Polygon are off. Clear All,
  // Print and Display All are on, and the six geometry buttons follow HasGeometry.
  const bool hasFile = p.HasProjectFile();
  SetCommandEnabled(CloseToolButton, hasFile);
  SetCommandEnabled(CloseProjectMenu, hasFile);
  SetCommandEnabled(SaveAsToolButton, p.VertexCount() > 0);
  SetCommandEnabled(SaveProjectAsMenu, p.VertexCount() > 0);
  // ASE needs both polygons and textures.
  const bool ase = p.PolygonCount() > 0 && p.TextureCount() > 0;
  SetCommandEnabled(ASEToolButton, ase);
  SetCommandEnabled(WriteASEMenu->menuAction(), ase);
  for (QObject* c : std::initializer_list<QObject*>{LineToolButton, PolyToolButton, MoveToolButton,
                                                    MirrorToolButton, ScaleToolButton,
                                                    CenterToolButton})
    SetCommandEnabled(c, p.HasGeometry);
  for (QObject* c : std::initializer_list<QObject*>{AssignTexToolButton, CopyPolyToolButton,
                                                    MovePolyToolButton})
    SetCommandEnabled(c, p.PolygonCount() > 0);
  SetCommandEnabled(ClearAllMenu, p.VertexCount() > 0 || p.TextureCount() > 0);
  SetCommandEnabled(PrintProjectMenu, p.VertexCount() > 0);
  SetCommandEnabled(DisplayAllContentsMenu, p.VertexCount() > 0);
}

void TMainForm::BasicmenuClick() {
  const Project& p = project();
  // With geometry already present, the caption says that an import adds to it.
  ImportMenu->menuAction()->setText(p.HasGeometry
                                        ? QStringLiteral("&Import additional Geometry from....")
                                        : QStringLiteral("&Import Geometry from...."));
  // Import is always available; export, interpolation and adding another project need geometry.
  SetCommandEnabled(ImportMenu->menuAction(), true);
  SetCommandEnabled(AddFromProjectMenu, p.HasGeometry);
  SetCommandEnabled(InterpolVMenu, p.HasGeometry);
  SetCommandEnabled(ExportMenu->menuAction(), p.HasGeometry);
}

void TMainForm::VisualElementsClick() {
  const Project& p = project();
  SetCommandEnabled(LineMenu, p.HasGeometry);
  SetCommandEnabled(PolyMenu, p.HasGeometry);
  SetCommandEnabled(AssignTexMenu, p.PolygonCount() > 0);
  // Background colours need textured polygons: both counts above zero.
  SetCommandEnabled(BackColorMenu, p.PolygonCount() > 0 && p.TextureCount() > 0);
}

void TMainForm::ModifyClick() {
  const Project& p = project();
  for (QAction* a : {RotateMenu, MoveMenu, MirrorMenu, ScaleMenu, CenterMenu})
    SetCommandEnabled(a, p.HasGeometry);
  SetCommandEnabled(CopyPolyMenu, p.PolygonCount() > 0);
  SetCommandEnabled(MovePolyMenu, p.PolygonCount() > 0);
}

void TMainForm::MiscMainMenuClick() {
  const Project& p = project();
  SetCommandEnabled(CollMenu, p.PolygonCount() > 0);
  // Needs at least two vertices and no visualization lines yet. For example, 2 vertices and 0
  // lines enable it; 5 vertices and 1 line do not.
  SetCommandEnabled(CreateVislinesMenu, p.VisLineCount() == 0 && p.VertexCount() >= 2);
  // Also for visualization lines that came with a project file.
  SetCommandEnabled(RemVislinesMenu, p.VisLineCount() > 0);
  SetCommandEnabled(ConvLineMenu, p.VisLineCount() > 0);
  SetCommandEnabled(InterpolateMenu, p.VertexCount() > 1);
}

// ---- Camera panel ----

void TMainForm::AfterCameraRepaint() { project().ShowVerticesNow = ShowVerticesMenu->isChecked(); }

// Writes the bar's value into the project's rotation through the reference and updates the hint,
// e.g. "X-Rotation: 45°". It then repaints with vertices drawn only when there are no lines and no
// polygons. Afterwards AfterCameraRepaint puts ShowVerticesNow back to the menu's check for later
// repaints.
void TMainForm::RotationBarChanged(QScrollBar* bar, int& rotation, const QString& hintPrefix) {
  Project& p = project();
  rotation = bar->value();
  bar->setToolTip(hintPrefix + QString::number(bar->value()) + QStringLiteral("°"));
  p.ShowVerticesNow = p.LineCount() == 0 && p.PolygonCount() == 0;
  app_.RepaintView();
  AfterCameraRepaint();
}

// Each axis passes its own bar, its own project field and its own hint prefix.
void TMainForm::XScrollBarChange() {
  RotationBarChanged(XScrollBar, project().RotX, QStringLiteral("X-Rotation: "));
}
void TMainForm::YScrollBarChange() {
  RotationBarChanged(YScrollBar, project().RotY, QStringLiteral("Y-Rotation: "));
}
void TMainForm::ZScrollBarChange() {
  RotationBarChanged(ZScrollBar, project().RotZ, QStringLiteral("Z-Rotation: "));
}

// The hint reads e.g. "Zoom-Ratio: 70". Unlike the rotation bars, zoom only switches vertices off
// when lines or polygons exist; otherwise ShowVerticesNow keeps its value for this repaint.
void TMainForm::ZoomScrollBarChange() {
  Project& p = project();
  p.Zoom = ZoomScrollBar->value();
  ZoomScrollBar->setToolTip(QStringLiteral("Zoom-Ratio: ") + QString::number(p.Zoom));
  if (p.LineCount() > 0 || p.PolygonCount() > 0) p.ShowVerticesNow = false;
  app_.RepaintView();
  AfterCameraRepaint();
}

// Run by ScrollEndWatch once a gesture ends. By then ShowVerticesNow is back to the menu check, so
// vertices hidden during the drag come back.
void TMainForm::XScrollBarScroll() { app_.RepaintView(); }
void TMainForm::YScrollBarScroll() { app_.RepaintView(); }
void TMainForm::ZScrollBarScroll() { app_.RepaintView(); }
void TMainForm::ZoomScrollBarScroll() { app_.RepaintView(); }

// rotation arrives by value from the project, and setting the bar to it fires the Change handler
// only when they differ. The timer runs while any of the three buttons is checked; for example,
// unchecking X while Y is still checked keeps it running.
void TMainForm::RotateButtonClicked(QToolButton* button, QScrollBar* bar, int rotation) {
  Project& p = project();
  const bool any = XRotateButton->isChecked() || YRotateButton->isChecked() ||
                   ZRotateButton->isChecked();
  app_.SetRotationTimer(any);
  bar->setValue(rotation);
  if (button->isChecked()) {
    // A checked axis turns with the timer, so its bar is locked and vertices are not drawn
    // meanwhile.
    bar->setEnabled(false);
    p.ShowVerticesNow = false;
  } else {
    // Unchecked: the bar is free again, and one repaint restores the vertices as the menu says.
    bar->setEnabled(true);
    p.ShowVerticesNow = ShowVerticesMenu->isChecked();
    app_.RepaintView();
  }
}

void TMainForm::XRotateButtonClick() { RotateButtonClicked(XRotateButton, XScrollBar, project().RotX); }
void TMainForm::YRotateButtonClick() { RotateButtonClicked(YRotateButton, YScrollBar, project().RotY); }
void TMainForm::ZRotateButtonClick() { RotateButtonClicked(ZRotateButton, ZScrollBar, project().RotZ); }

// ---- View menu ----

void TMainForm::ShowAxisMenuClick() {}  // the check itself is the toggle; the next repaint shows it

// The only View item that sets ShowVerticesNow itself. Lines, polygons and textures are read
// through ReadChecks at the repaint, so their handlers only repaint.
void TMainForm::ShowVerticesMenuClick() {
  project().ShowVerticesNow = ShowVerticesMenu->isChecked();
  app_.RepaintView();
}
void TMainForm::ShowLinesMenuClick() { app_.RepaintView(); }
void TMainForm::ShowPolygonsMenuClick() { app_.RepaintView(); }
void TMainForm::ShowTexturesMenuClick() { app_.RepaintView(); }

// ---- Project commands ----

void TMainForm::ResetProjectAndWindow(const QString& logLine) {
  Project& p = project();
  // ResetProject runs first. Then the log line, caption, camera bars and command states return to
  // a fresh project's values.
  ResetProject(p);
  AddLog(logLine);
  app_.SetViewCaption(QStringLiteral("New Project"));
  // setValue fires the Change handlers only for bars not already at these values, so the fields
  // are also set directly below. For example, a zoom bar already at 70 emits nothing.
  ZoomScrollBar->setValue(70);
  XScrollBar->setValue(0);
  YScrollBar->setValue(0);
  ZScrollBar->setValue(0);
  p.Zoom = 70;
  p.RotX = p.RotY = p.RotZ = 0;
  // One repaint after all fields are back, whatever the signals did.
  app_.RepaintView();
  // The menu items return to a fresh project's state. CreateVislines is enabled here, and
  // MiscMainMenuClick recomputes it from the counts when that menu next opens.
  SetCommandEnabled(CloseProjectMenu, false);
  SetCommandEnabled(SaveProjectMenu, false);
  SetCommandEnabled(WriteASEMenu->menuAction(), false);
  SetCommandEnabled(CreateVislinesMenu, true);
  SetCommandEnabled(RemVislinesMenu, false);
  SetCommandEnabled(ConvLineMenu, false);
}

bool TMainForm::CloseProject() {
  // An empty project closes silently and is not reset, since it holds no vertices to lose.
  if (project().Vertices.empty()) return true;
  const Answer a = platform::AskYesNoCancel(this, QStringLiteral("Closing Project..."),
                                            QStringLiteral("Save project data ?"));
  // Cancel keeps the project open and tells the caller to stop, which Exit1Click and closeEvent
  // both honour.
  if (a == Answer::Cancel) return false;
  // A save that was cancelled or failed keeps the project rather than losing it.
  if (a == Answer::Yes && !SaveProject()) return false;
  // Reached after No, or after a successful save.
  ResetProjectAndWindow(QStringLiteral("Project Closed !"));
  return true;
}

void TMainForm::CloseProjectMenuClick() { CloseProject(); }

// Clears without asking about saving, unlike Close.
void TMainForm::ClearAllMenuClick() { ResetProjectAndWindow(QStringLiteral("All Data Cleared !")); }

void TMainForm::OptionsMenuClick() {
  platform::ExecFrom(*app_.OptionsForm, this);
}

void TMainForm::CreatManVertMenuClick() {
  app_.Vertexform->show();
}

void TMainForm::InterpolVMenuClick() {
  app_.Vertexform->AddMidpointVertex();
}

void TMainForm::Exit1Click() {
  if (!CloseProject()) return;
  // Set so that the closeEvent sent by close() does not ask a second time.
  terminating_ = true;
  close();
}

void TMainForm::closeEvent(QCloseEvent* event) {
  // Also while the converter runs: the project is asked about as on any close,
  // and the wait ends with the editor (the converter runs on to its end).
  if (!terminating_ && !CloseProject()) {
    event->ignore();
    return;
  }
  // Set here as well, for closes that come from the title bar rather than from Exit.
  terminating_ = true;
  converterWait_.Stop();
  event->accept();
  // quit ends the event loop even if other top-level windows are still open.
  QApplication::quit();
}
