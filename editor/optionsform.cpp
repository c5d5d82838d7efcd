/*
 * Builds the Options dialog and keeps its two groups of settings in two places. General options
 * are loaded from a settings file once, at construction, and each change is written back to that
 * file at once by its handler. Project options are colours, sizes, track folder and GPL
 * parameters. They live in the Project, and FormShow copies them into the controls each time the
 * dialog opens. The main window reads and sets several of these check boxes and radio buttons
 * directly when it reads or writes project files. The grid fields mirror the grid controls for
 * drawing.
 */
#include "optionsform.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QVBoxLayout>

#include "colortext.h"
#include "dxftemplate.h"
#include "editorapp.h"
#include "formparts.h"
#include "hints.h"
#include "mainform.h"

namespace {

// Pairs of name|pattern; the filter indices below count these pairs from 1.
const char* const ProgramFilter =
    "GPL Executable|gpl.exe|TRIVEXC Executable|trivexc.exe|3DO Viewer Application|*.exe|"
    "Bitmaps|*.bmp|Track DAT|*.dat|Executable Files|*|All Files|*";
// Bitmaps is the fourth name|pattern pair.
constexpr int FilterBitmap = 4;
// On this desktop the game, the viewer and the user's program may be native
// programs or scripts as well as Windows programs: the entry that lists all
// of them is the one a path Browse opens with.
constexpr int FilterExecutables = 6;
// Wide enough for a path, narrow enough for both groups side by side on a
// screen 1366 pixels wide.
constexpr int PathBoxWidth = 260;

QString Q(const std::string& s) { return QString::fromStdString(s); }

// 00BBGGRR to a QColor and back.
QColor ToQColor(int32_t windowsColor) {
  // The low byte is red, the next is green, the third is blue. For example, 0x00FF8000 after
  // ResolveColor gives red 0x00, green 0x80, blue 0xFF.
  const int32_t rgb = ResolveColor(windowsColor);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}
// The inverse packing, without ResolveColor and dropping alpha. For example, QColor(255, 0, 0)
// gives 0x0000FF.
int32_t FromQColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

// The style sheet fills the swatch. The "color" property keeps the same colour, and the colour
// pickers read it back as their starting choice.
void Paint(QFrame* swatch, const QColor& c) {
  swatch->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid gray").arg(c.name()));
  swatch->setProperty("color", c);
}

// Text that ColorFromText cannot read leaves the swatch as it was.
void PaintFromText(QFrame* swatch, const std::string& text) {
  int32_t value = 0;
  if (ColorFromText(text, value)) Paint(swatch, ToQColor(value));
}

}  // namespace

// Backslashes become slashes so that QFileInfo finds the file name in a Windows-style path on any
// platform. For example, "C:\Tools\viewer.EXE" gives "Start viewer", and an empty path gives
// "Start ".
QString StartMenuCaption(const QString& programPath) {
  QString name = QFileInfo(QString(programPath).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
  // A native program's name has no extension to drop, and a script's is part of its name.
  if (name.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) name.chop(4);
  return QStringLiteral("Start ") + name;
}

// An empty answer from ChooseFolder counts as a cancel, and then FolderName and DisplayName keep
// their earlier values.
bool TBrowseForFolder::Execute() {
  const QString chosen = platform::ChooseFolder(owner_, Title, QString());
  if (chosen.isEmpty()) return false;
  FolderName = chosen;
  DisplayName = QFileInfo(chosen).fileName();
  return true;
}

// BuildControls has to run before FormCreate, which fills the controls it creates.
TOptionsForm::TOptionsForm(EditorApp& app, QWidget* parent)
    : QDialog(parent),
      OpenDialog1(platform::FileDialog::Mode::Open, QString::fromLatin1(ProgramFilter)),
      BrowseForFolder1(this),
      app_(app) {
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(QStringLiteral("Options"));
  // No title-bar buttons and a fixed border.
  setWindowFlags(formparts::NoButtonsDialogFlags);
  // Executables are the dialog's default kind, and the Browse handlers set them again on each run.
  OpenDialog1.DefaultExt = QStringLiteral("exe");
  OpenDialog1.ExecutablesFilterIndex = FilterExecutables;
  BrowseForFolder1.Title = QStringLiteral("Select GPL Track Folder");
  BuildControls();
  FormCreate();
}

TOptionsForm::~TOptionsForm() = default;

Project& TOptionsForm::project() { return app_.project; }

void TOptionsForm::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  // The two groups side by side: one above the other they would not fit a
  // screen of 768 pixels.
  auto* groups = new QHBoxLayout();
  outer->addLayout(groups);
  // The dialog takes its layout's size and cannot be resized by the user.
  outer->setSizeConstraint(QLayout::SetFixedSize);
  // Each helper gives its widget an object name; check and edit also attach the tooltip (check
  // only when one is given).
  auto check = [this](const char* name, const QString& caption, const QString& hint = QString()) {
    auto* c = new QCheckBox(caption, this);
    c->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) c->setToolTip(hint);
    return c;
  };
  auto edit = [this](const char* name, const QString& hint) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
    e->setMinimumWidth(PathBoxWidth);
    return e;
  };
  // The swatches are fixed at 40 by 20 pixels; Paint gives them their colour.
  auto swatch = [this](const char* name) {
    auto* f = new QFrame(this);
    f->setObjectName(QString::fromLatin1(name));
    f->setFixedSize(40, 20);
    return f;
  };

  // General Options.
  auto* general = new QGroupBox(QStringLiteral("General Options"), this);
  auto* g = new QGridLayout(general);
  int row = 0;
  // Each path takes two grid rows: the label across all three columns, then the box across columns
  // 0 and 1 with its Browse button in column 2.
  auto pathRow = [&](const QString& label, QLineEdit*& box, QPushButton*& browse,
                     const char* boxName, const char* buttonName, const QString& hint) {
    g->addWidget(new QLabel(label, general), row++, 0, 1, 3);
    box = edit(boxName, hint);
    browse = formparts::Button(this, buttonName, QStringLiteral("Browse"));
    g->addWidget(box, row, 0, 1, 2);
    g->addWidget(browse, row++, 2);
  };
  pathRow(QStringLiteral("Path to GPL:"), GPLPathEditBox, BrowseGPLButton, "GPLPathEditBox",
          "BrowseGPLButton", QStringLiteral("Path To gpl.exe"));
  pathRow(QStringLiteral("Path to 3DO- Viewer Application:"), ViewerPathEditBox, BrowseViewerButton,
          "ViewerPathEditBox", "BrowseViewerButton", QStringLiteral("Path To 3DO-Viewer"));
  pathRow(QStringLiteral("Path to User Defined External Program:"), UserPathEditBox,
          BrowseUserButton, "UserPathEditBox", "BrowseUserButton",
          QStringLiteral("Path to User Defined External Program:"));
  pathRow(QStringLiteral("Path to Bitmap archive (not required)"), BMPPathEditBox, BrowseBMPButton,
          "BMPPathEditBox", "BrowseBMPButton", QStringLiteral("Path to Bitmap archive (not required)"));
  MakeSubDirCheckBox = check("MakeSubDirCheckBox",
                             QStringLiteral("Create Individual Subfolders for Projects (when saved)"));
  CopyBmpCheckBox = check("CopyBmpCheckBox", QStringLiteral("Copy referenced Bitmaps to Project folder"));
  MipInfoCheckBox = check("MipInfoCheckBox",
                          QStringLiteral("Create Mip-conversion Info in Project folder (for Bitmaps)"));
  // The two dependent boxes start disabled; FormCreate and MakeSubDirCheckBoxClick enable them
  // only while MakeSubDir is ticked.
  CopyBmpCheckBox->setEnabled(false);
  MipInfoCheckBox->setEnabled(false);
  MaxCheckBox = check("MaxCheckBox", QStringLiteral("Maximize on Startup"));
  PlaySoundCheckBox = check("PlaySoundCheckBox", QStringLiteral("Play Sound on Errors"),
                            QStringLiteral("Plays A Sound Additionally To The Message In The Log "
                                           "Window (When Missing A Vertex During Picking etc.)"));
  HintCheckBox = check("HintCheckBox", QStringLiteral("Show ToolTips"), QStringLiteral(";-)"));
  FaceCheckBox = check("FaceCheckBox", QStringLiteral("Show Polygon Backfaces"));
  NoCaptionCheckBox = check("NoCaptionCheckBox", QStringLiteral("No Title Bar for View Window"),
                            QStringLiteral("Hide View Window Title Bar on next Startup"));
  RandomCheckBox = check(
      "RandomCheckBox", QStringLiteral("Pick Polygon colors manually  (Use random if un-checked)"),
      QStringLiteral("When Unchecked, Uses Random Colors During Polygon Creation (Note: Colors Are "
                     "Only For Visialization Purposes Within Kestrano, GPL Uses The Textures "
                     "Background Color)"));
  GridCheckBox = check("GridCheckBox", QStringLiteral("Show 3D Grid"));
  g->addWidget(MakeSubDirCheckBox, row++, 0, 1, 3);
  // Indented under the box they depend on.
  constexpr int Indent = 24;
  for (QCheckBox* c : {CopyBmpCheckBox, MipInfoCheckBox}) {
    auto* indented = new QHBoxLayout();
    indented->addSpacing(Indent);
    indented->addWidget(c, 1);
    g->addLayout(indented, row++, 0, 1, 3);
  }
  for (QCheckBox* c : {MaxCheckBox, PlaySoundCheckBox, HintCheckBox, FaceCheckBox,
                       NoCaptionCheckBox, RandomCheckBox, GridCheckBox})
    g->addWidget(c, row++, 0, 1, 3);
  GridColorLabel = new QLabel(QStringLiteral("Grid Color:"), general);
  GridPanel = swatch("GridPanel");
  GridColorButton = formparts::Button(this, "GridColorButton", QStringLiteral("Change"),
                                      QStringLiteral("Pick A New Background Color"));
  GridScaleLabel = new QLabel(QStringLiteral("Grid Scale:"), general);
  GridScaleSpinEdit = new QSpinBox(general);
  GridScaleSpinEdit->setObjectName(QStringLiteral("GridScaleSpinEdit"));
  // Stored grid values outside 1..20 here, or 1..100 for point size, are clamped by the spin box;
  // FormCreate writes the corrected value back.
  GridScaleSpinEdit->setRange(1, 20);
  GridScaleSpinEdit->setValue(1);
  GridSizeLabel = new QLabel(QStringLiteral("Grid Points Size:"), general);
  GridSizeSpinEdit = new QSpinBox(general);
  GridSizeSpinEdit->setObjectName(QStringLiteral("GridSizeSpinEdit"));
  GridSizeSpinEdit->setRange(1, 100);
  GridSizeSpinEdit->setValue(1);
  g->addWidget(GridColorLabel, row, 0);
  g->addWidget(GridPanel, row, 1);
  g->addWidget(GridColorButton, row++, 2);
  g->addWidget(GridScaleLabel, row, 0);
  g->addWidget(GridScaleSpinEdit, row++, 1);
  g->addWidget(GridSizeLabel, row, 0);
  g->addWidget(GridSizeSpinEdit, row++, 1);
  // The swatch shows black and the grid controls stay disabled until FormCreate applies the stored
  // colour and the ShowGrid setting.
  Paint(GridPanel, Qt::black);
  EnableGridControls(false);
  g->setRowStretch(row, 1);
  g->setColumnStretch(0, 1);  // the path boxes take the room, the buttons keep theirs
  groups->addWidget(general);

  // Project Options.
  auto* proj = new QGroupBox(QStringLiteral("Project Options"), this);
  auto* p = new QGridLayout(proj);
  row = 0;
  VertexDisplaySizeLabel = new QLabel(proj);
  VertexDisplaySizeLabel->setObjectName(QStringLiteral("VertexDisplaySizeLabel"));
  ScrollBar1 = new QScrollBar(Qt::Horizontal, proj);
  ScrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
  // These bounds clamp the project's vertex display size whenever FormShow sets the bar.
  ScrollBar1->setRange(1, 30);
  ScrollBar1->setToolTip(QStringLiteral("Size Of The Displayed Vertices"));
  p->addWidget(VertexDisplaySizeLabel, row, 0);
  p->addWidget(ScrollBar1, row++, 1, 1, 2);
  auto colorRow = [&](const QString& label, QFrame*& panel, QPushButton*& change,
                      const char* panelName, const char* buttonName, const QString& hint) {
    p->addWidget(new QLabel(label, proj), row, 0);
    panel = swatch(panelName);
    change = formparts::Button(this, buttonName, QStringLiteral("Change"), hint);
    p->addWidget(panel, row, 1);
    p->addWidget(change, row++, 2);
  };
  colorRow(QStringLiteral("Background Color:"), Panel1, ChangeBackColorButton, "Panel1",
           "ChangeBackColorButton", QStringLiteral("Pick A New Background Color"));
  colorRow(QStringLiteral("Standard Vertex Color:"), Panel2, ChangeVertexColorButton, "Panel2",
           "ChangeVertexColorButton",
           QStringLiteral("Pick A New Standard Vertex Color (When Unselected)"));
  colorRow(QStringLiteral("Selected Vertex Color:"), Panel3, ChangeSelVertexColorButton, "Panel3",
           "ChangeSelVertexColorButton", QStringLiteral("Pick A New Selected Vertex Color"));
  AxisLabel = new QLabel(proj);
  AxisLabel->setObjectName(QStringLiteral("AxisLabel"));
  AxisScrollBar = new QScrollBar(Qt::Horizontal, proj);
  AxisScrollBar->setObjectName(QStringLiteral("AxisScrollBar"));
  // A page step of 50 lets a click beside the handle cross the 1..1000 range in 20 steps.
  AxisScrollBar->setRange(1, 1000);
  AxisScrollBar->setPageStep(50);
  AxisScrollBar->setToolTip(QStringLiteral("Size Of The Axis Symbol On Origin Of Coordinate System"));
  p->addWidget(AxisLabel, row, 0);
  p->addWidget(AxisScrollBar, row++, 1, 1, 2);
  OverwriteCheckBox = check("OverwriteCheckBox", QStringLiteral("Auto-Overwrite 3DO (No repeating prompt)"),
                            QStringLiteral("No 3DO Overwrite Prompt"));
  TrackfolderCheckBox = check("TrackfolderCheckBox", QStringLiteral("Save 3DO to track-folder:"),
                              QStringLiteral("Saves The 3DO To This Track Folder"));
  TrackFolderEditBox = edit("TrackFolderEditBox", QStringLiteral("GPL Track Folder"));
  // The box cannot be typed into; only BrowseTrackButtonClick sets it, and FormShow reloads it
  // from the project.
  TrackFolderEditBox->setReadOnly(true);
  TrackFolderEditBox->setEnabled(false);
  BrowseTrackButton =
      formparts::Button(this, "BrowseTrackButton", QStringLiteral("Browse"), QStringLiteral("Browse For Track Folder"));
  BrowseTrackButton->setEnabled(false);
  AutoGPLCheckBox = check("AutoGPLCheckBox", QStringLiteral("Autostart GPL when 3DO is written"),
                          QStringLiteral("When Finished Writing The 3DO, Start GPL"));
  AutoGPLCheckBox->setEnabled(false);
  // Both radio buttons share the group box as parent and are therefore mutually exclusive;
  // Minimize is the default choice.
  EditorMinimizeRadioButton = new QRadioButton(proj);
  EditorMinimizeRadioButton->setObjectName(QStringLiteral("EditorMinimizeRadioButton"));
  EditorMinimizeRadioButton->setToolTip(QStringLiteral("Minimize Kestrano"));
  EditorMinimizeRadioButton->setChecked(true);
  EditorCloseRadioButton = new QRadioButton(proj);
  EditorCloseRadioButton->setObjectName(QStringLiteral("EditorCloseRadioButton"));
  EditorCloseRadioButton->setToolTip(
      QStringLiteral("Close Kestrano and Restart After GPL has Been Closed"));
  // These stay disabled until the track folder and AutoGPL boxes allow them; see
  // TrackfolderCheckBoxClick and FormShow.
  EditorMinimizeRadioButton->setEnabled(false);
  EditorCloseRadioButton->setEnabled(false);
  GPLParamCheckBox = check("GPLParamCheckBox", QStringLiteral("Use additional GPL command-line Parameters"),
                           QStringLiteral("Uses Additional Parameters For GPL (Like Player etc.)"));
  AdditionalGPLParamsEditBox = edit(
      "AdditionalGPLParamsEditBox",
      QStringLiteral("One parameter can be used, without '-ko' and the douboe quotes. Example: "
                     "20:Personal Information:lastTrackSelection:monza  See GPL's readme11.txt "
                     "for details"));
  AdditionalGPLParamsEditBox->setEnabled(false);
  p->addWidget(OverwriteCheckBox, row++, 0, 1, 3);
  p->addWidget(TrackfolderCheckBox, row++, 0, 1, 3);
  p->addWidget(TrackFolderEditBox, row, 0, 1, 2);
  p->addWidget(BrowseTrackButton, row++, 2);
  p->addWidget(AutoGPLCheckBox, row++, 0, 1, 3);
  p->addWidget(EditorMinimizeRadioButton, row++, 1, 1, 2);
  p->addWidget(EditorCloseRadioButton, row++, 1, 1, 2);
  p->addWidget(GPLParamCheckBox, row++, 0, 1, 3);
  p->addWidget(AdditionalGPLParamsEditBox, row++, 0, 1, 3);
  p->setRowStretch(row, 1);
  p->setColumnStretch(1, 1);
  groups->addWidget(proj);

  ApplyButton = formparts::Button(this, "ApplyButton", QStringLiteral("OK"), QStringLiteral("Close This Window"));
  // As the default button, OK also answers the Enter key.
  ApplyButton->setDefault(true);
  outer->addWidget(ApplyButton, 0, Qt::AlignRight);

  // The memo is never placed in a layout and stays hidden; it only holds the DXF template lines,
  // joined by newlines.
  DXFMemo = new QPlainTextEdit(this);
  DXFMemo->setObjectName(QStringLiteral("DXFMemo"));
  DXFMemo->setReadOnly(true);
  DXFMemo->setVisible(false);
  QStringList dxf;
  for (const std::string& line : DxfTemplateLines()) dxf << Q(line);
  DXFMemo->setPlainText(dxf.join(QLatin1Char('\n')));

  // Browse buttons write their setting only when a file is actually chosen.
  connect(BrowseGPLButton, &QPushButton::clicked, this, &TOptionsForm::BrowseGPLButtonClick);
  connect(BrowseViewerButton, &QPushButton::clicked, this, &TOptionsForm::BrowseViewerButtonClick);
  connect(BrowseUserButton, &QPushButton::clicked, this, &TOptionsForm::BrowseUserButtonClick);
  connect(BrowseBMPButton, &QPushButton::clicked, this, &TOptionsForm::BrowseBMPButtonClick);
  // Check boxes and spin edits run their handlers on every change of state,
  // whether the user or the program makes it.
  connect(MakeSubDirCheckBox, &QCheckBox::toggled, this, &TOptionsForm::MakeSubDirCheckBoxClick);
  connect(CopyBmpCheckBox, &QCheckBox::toggled, this, &TOptionsForm::CopyBmpCheckBoxClick);
  connect(MipInfoCheckBox, &QCheckBox::toggled, this, &TOptionsForm::MipInfoCheckBoxClick);
  connect(MaxCheckBox, &QCheckBox::toggled, this, &TOptionsForm::MaxCheckBoxClick);
  connect(PlaySoundCheckBox, &QCheckBox::toggled, this, &TOptionsForm::PlaySoundCheckBoxClick);
  connect(FaceCheckBox, &QCheckBox::toggled, this, &TOptionsForm::FaceCheckBoxClick);
  connect(RandomCheckBox, &QCheckBox::toggled, this, &TOptionsForm::RandomCheckBoxClick);
  connect(HintCheckBox, &QCheckBox::toggled, this, &TOptionsForm::HintCheckBoxClick);
  connect(NoCaptionCheckBox, &QCheckBox::toggled, this, &TOptionsForm::NoCaptionCheckBoxClick);
  connect(GridCheckBox, &QCheckBox::toggled, this, &TOptionsForm::GridCheckBoxClick);
  connect(GridScaleSpinEdit, &QSpinBox::valueChanged, this, &TOptionsForm::GridScaleSpinEditChange);
  connect(GridSizeSpinEdit, &QSpinBox::valueChanged, this, &TOptionsForm::GridSizeSpinEditChange);
  connect(GridColorButton, &QPushButton::clicked, this, &TOptionsForm::GridColorButtonClick);
  connect(ChangeBackColorButton, &QPushButton::clicked, this, &TOptionsForm::ChangeBackColorButtonClick);
  connect(ChangeVertexColorButton, &QPushButton::clicked, this,
          &TOptionsForm::ChangeVertexColorButtonClick);
  connect(ChangeSelVertexColorButton, &QPushButton::clicked, this,
          &TOptionsForm::ChangeSelVertexColorButtonClick);
  connect(ScrollBar1, &QScrollBar::valueChanged, this, &TOptionsForm::ScrollBar1Change);
  connect(AxisScrollBar, &QScrollBar::valueChanged, this, &TOptionsForm::AxisScrollBarChange);
  connect(TrackfolderCheckBox, &QCheckBox::toggled, this, &TOptionsForm::TrackfolderCheckBoxClick);
  connect(BrowseTrackButton, &QPushButton::clicked, this, &TOptionsForm::BrowseTrackButtonClick);
  connect(AutoGPLCheckBox, &QCheckBox::toggled, this, &TOptionsForm::AutoGPLCheckBoxClick);
  connect(GPLParamCheckBox, &QCheckBox::toggled, this, &TOptionsForm::GPLParamCheckBoxClick);
  connect(ApplyButton, &QPushButton::clicked, this, &TOptionsForm::ApplyButtonClick);
}

void TOptionsForm::FormCreate() {
  const Project& p = project();
  // All reads and writes of the settings go through this one file, held for the form's lifetime.
  settingsIni_ = std::make_unique<IniFile>(ChooseSettingsFile(p.AppPath, p.ProductName));
  const IniFile& ini = *settingsIni_;
  // When the file cannot be read, the defaults passed to each Read call are used. settingsRefused_
  // then stops WriteKey from reporting every failed write.
  if (std::string why; !ini.Readable(why)) {
    settingsRefused_ = true;
    platform::ShowError(this, Q(why) + QStringLiteral("\r\rThe settings keep their defaults and are not saved."));
  }
  GPLPathEditBox->setText(ReadIniGPLPath());
  ViewerPathEditBox->setText(ReadIniViewerPath());
  UserPathEditBox->setText(ReadIniUserPath());
  BMPPathEditBox->setText(Q(ini.ReadString(Section, "BMPPath", "")));

  MakeSubDirCheckBox->setChecked(ini.ReadBool(Section, "MakeSubDir", false));
  GridCheckBox->setChecked(ini.ReadBool(Section, "ShowGrid", false));
  // A stored value out of range is shown, used and written back corrected.
  const int scale = ini.ReadInteger(Section, "GridScale", 1);
  // For example, a stored GridScale of 35 is clamped to 20; the grid uses 20 and 20 is written
  // back.
  GridScaleSpinEdit->setValue(scale);
  if (GridScaleSpinEdit->value() != scale) WriteKey("GridScale", std::to_string(GridScaleSpinEdit->value()));
  const int size = ini.ReadInteger(Section, "GridSize", 1);
  GridSizeSpinEdit->setValue(size);
  if (GridSizeSpinEdit->value() != size) WriteKey("GridSize", std::to_string(GridSizeSpinEdit->value()));
  // An unreadable colour text falls back to black; the other settings still load.
  int32_t gridColor = 0;
  if (!ColorFromText(ini.ReadString(Section, "GridColor", "clBlack"), gridColor)) gridColor = 0;
  Paint(GridPanel, ToQColor(gridColor));
  CopyBmpCheckBox->setChecked(ini.ReadBool(Section, "CopyBmp", false));
  MipInfoCheckBox->setChecked(ini.ReadBool(Section, "MipInfo", false));

  // Enabled from the loaded MakeSubDir value, since the toggle handler is not called unless the
  // box actually changes.
  CopyBmpCheckBox->setEnabled(MakeSubDirCheckBox->isChecked());
  MipInfoCheckBox->setEnabled(MakeSubDirCheckBox->isChecked());
  EnableGridControls(GridCheckBox->isChecked());

  // These fields copy what the controls now show, so the grid is drawn with the loaded values.
  ColorToComponents(gridColor, GridColorR, GridColorG, GridColorB);
  GridScale = GridScaleSpinEdit->value();
  GridPointSize = GridSizeSpinEdit->value();

  MaxCheckBox->setChecked(ini.ReadBool(Section, "MaxOnStartup", true));
  // The main window may not exist yet when this form is built; its maximised state is set here
  // only if it does.
  if (app_.MainForm) {
    QWidget* w = app_.MainForm;
    w->setWindowState(MaxCheckBox->isChecked() ? (w->windowState() | Qt::WindowMaximized)
                                               : (w->windowState() & ~Qt::WindowMaximized));
  }

  PlaySoundCheckBox->setChecked(ini.ReadBool(Section, "PlaySound", true));
  FaceCheckBox->setChecked(ini.ReadBool(Section, "ShowBackside", true));
  RandomCheckBox->setChecked(ini.ReadBool(Section, "RandomPolyColors", false));
  HintCheckBox->setChecked(ini.ReadBool(Section, "ToolTips", false));
  NoCaptionCheckBox->setChecked(ini.ReadBool(Section, "NoCaption", false));
  // Tooltips are switched on or off for the whole program from the loaded setting.
  platform::SetHintsShown(HintCheckBox->isChecked());

  CaptionStartMenus();
}

// The captions come from the settings file, not from the edit boxes, so the Browse handlers call
// this only after WriteKey has stored the new path.
void TOptionsForm::CaptionStartMenus() {
  if (!app_.MainForm) return;
  app_.MainForm->ViewerStartMenu->setText(StartMenuCaption(ReadIniViewerPath()));
  app_.MainForm->UserStartMenu->setText(StartMenuCaption(ReadIniUserPath()));
}

// Each call reads the settings file again, so a path stored a moment ago is seen.
QString TOptionsForm::ReadIniGPLPath() const { return Q(settingsIni_->ReadString(Section, "GPLPath", "")); }
QString TOptionsForm::ReadIniViewerPath() const {
  return Q(settingsIni_->ReadString(Section, "ViewerPath", ""));
}
QString TOptionsForm::ReadIniUserPath() const { return Q(settingsIni_->ReadString(Section, "UserPath", "")); }

// A failed write is reported only when the file was readable at load; with a refused file the
// failures stay silent.
void TOptionsForm::WriteKey(const char* key, const std::string& value) {
  std::string error;
  if (!settingsIni_->WriteString(Section, key, value, error) && !settingsRefused_)
    platform::ShowError(this, Q(error));
}

// Booleans are stored as "1" and "0".
void TOptionsForm::WriteBoolKey(const char* key, bool value) { WriteKey(key, value ? "1" : "0"); }

void TOptionsForm::EnableGridControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{GridColorLabel, GridPanel, GridColorButton,
                                                    GridScaleLabel, GridScaleSpinEdit,
                                                    GridSizeLabel, GridSizeSpinEdit})
    w->setEnabled(enabled);
}

// Repaints only while the project's geometry is on display.
void TOptionsForm::RepaintIfShown() {
  if (project().GeometryShown) app_.RepaintView();
}

// Runs on every showing, after the base class has handled the event, so the controls always start
// from the current project.
void TOptionsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TOptionsForm::FormShow() {
  Project& p = project();
  EditorMinimizeRadioButton->setText(QStringLiteral("Minimize ") + Q(p.ProductName));
  EditorCloseRadioButton->setText(QStringLiteral("Close ") + Q(p.ProductName) +
                                  QStringLiteral(" and Restart after GPL"));
  // The bars clamp, and their handlers then store the clamped value.
  const int vertexSize = p.VertexDisplaySize, axisSize = p.AxisSize;
  // setValue to the value already shown emits no valueChanged, so the handler is called directly.
  // This keeps the label current. For example, a stored size of 0 becomes 1 on the bar, and the
  // handler then stores 1 in the project.
  ScrollBar1->setValue(vertexSize);
  ScrollBar1Change();
  AxisScrollBar->setValue(axisSize);
  AxisScrollBarChange();
  // Colour texts that cannot be read leave the swatch showing its previous colour.
  PaintFromText(Panel1, p.BackgroundColorName);
  PaintFromText(Panel2, p.VertexColorName);
  PaintFromText(Panel3, p.SelVertexColorName);
  AdditionalGPLParamsEditBox->setEnabled(GPLParamCheckBox->isChecked());
  TrackFolderEditBox->setText(Q(p.TrackFolder));
  AdditionalGPLParamsEditBox->setText(Q(p.AdditionalGPLParams));
  // AutoGPL is offered only when the stored track folder is non-empty and exists; the radio
  // buttons follow its tick.
  AutoGPLCheckBox->setEnabled(!p.TrackFolder.empty() && QDir(Q(p.TrackFolder)).exists());
  EditorMinimizeRadioButton->setEnabled(AutoGPLCheckBox->isChecked());
  EditorCloseRadioButton->setEnabled(AutoGPLCheckBox->isChecked());
  ApplyButton->setFocus();
}

// FileName is cleared so an earlier choice is not preselected, and DefaultExt is set again on each
// run. The filter index stays as set. A cancel gives an empty string, which every caller treats as
// "no change".
QString TOptionsForm::BrowseFile(const QString& title, int filterIndex) {
  OpenDialog1.Title = title;
  OpenDialog1.DefaultExt = QStringLiteral("exe");
  OpenDialog1.FilterIndex = filterIndex;
  OpenDialog1.FileName.clear();
  const bool chosen = OpenDialog1.Execute(this);
  OpenDialog1.Title.clear();
  return chosen ? OpenDialog1.FileName : QString();
}

void TOptionsForm::BrowseGPLButtonClick() {
  const QString path = BrowseFile(QStringLiteral("Select GPL Executable"), FilterExecutables);
  if (path.isEmpty()) return;
  GPLPathEditBox->setText(path);
  WriteKey("GPLPath", path.toStdString());
}

void TOptionsForm::BrowseViewerButtonClick() {
  const QString path =
      BrowseFile(QStringLiteral("Select Executable of 3DO- Viewer Application"), FilterExecutables);
  if (path.isEmpty()) return;
  ViewerPathEditBox->setText(path);
  WriteKey("ViewerPath", path.toStdString());
  // Run after WriteKey, because CaptionStartMenus reads the path back from the settings file.
  CaptionStartMenus();
}

void TOptionsForm::BrowseUserButtonClick() {
  const QString path =
      BrowseFile(QStringLiteral("Select Executable of External Program"), FilterExecutables);
  if (path.isEmpty()) return;
  UserPathEditBox->setText(path);
  WriteKey("UserPath", path.toStdString());
  CaptionStartMenus();
}

void TOptionsForm::BrowseBMPButtonClick() {
  const QString path = BrowseFile(QStringLiteral("Select any Bitmap File in Archive Directory"), FilterBitmap);
  if (path.isEmpty()) return;
  // Only the chosen bitmap's folder is kept, with a trailing slash; for example "/data/bmp/a.bmp"
  // gives "/data/bmp/".
  const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
  BMPPathEditBox->setText(folder);
  WriteKey("BMPPath", folder.toStdString());
}

// Unticking only disables the two dependent boxes; their ticks and stored values stay.
void TOptionsForm::MakeSubDirCheckBoxClick() {
  WriteBoolKey("MakeSubDir", MakeSubDirCheckBox->isChecked());
  CopyBmpCheckBox->setEnabled(MakeSubDirCheckBox->isChecked());
  MipInfoCheckBox->setEnabled(MakeSubDirCheckBox->isChecked());
}
void TOptionsForm::CopyBmpCheckBoxClick() { WriteBoolKey("CopyBmp", CopyBmpCheckBox->isChecked()); }
void TOptionsForm::MipInfoCheckBoxClick() { WriteBoolKey("MipInfo", MipInfoCheckBox->isChecked()); }
void TOptionsForm::MaxCheckBoxClick() { WriteBoolKey("MaxOnStartup", MaxCheckBox->isChecked()); }
void TOptionsForm::PlaySoundCheckBoxClick() { WriteBoolKey("PlaySound", PlaySoundCheckBox->isChecked()); }
void TOptionsForm::RandomCheckBoxClick() {
  WriteBoolKey("RandomPolyColors", RandomCheckBox->isChecked());
}
void TOptionsForm::NoCaptionCheckBoxClick() { WriteBoolKey("NoCaption", NoCaptionCheckBox->isChecked()); }

void TOptionsForm::FaceCheckBoxClick() {
  WriteBoolKey("ShowBackside", FaceCheckBox->isChecked());
  RepaintIfShown();
}

// Takes effect at once, as well as being stored for the next start.
void TOptionsForm::HintCheckBoxClick() {
  platform::SetHintsShown(HintCheckBox->isChecked());
  WriteBoolKey("ToolTips", HintCheckBox->isChecked());
}

void TOptionsForm::GridCheckBoxClick() {
  WriteBoolKey("ShowGrid", GridCheckBox->isChecked());
  EnableGridControls(GridCheckBox->isChecked());
  RepaintIfShown();
}

// The field is updated first, so the repaint draws with the new scale.
void TOptionsForm::GridScaleSpinEditChange() {
  GridScale = GridScaleSpinEdit->value();
  WriteKey("GridScale", std::to_string(GridScale));
  RepaintIfShown();
}

void TOptionsForm::GridSizeSpinEditChange() {
  GridPointSize = GridSizeSpinEdit->value();
  WriteKey("GridSize", std::to_string(GridPointSize));
  RepaintIfShown();
}

// An invalid colour means the picker was cancelled, and nothing changes. Otherwise the components,
// the stored text and the swatch are all updated before the repaint.
void TOptionsForm::GridColorButtonClick() {
  const QColor c = platform::ChooseColor(this, GridPanel->property("color").value<QColor>());
  if (!c.isValid()) return;
  const int32_t value = FromQColor(c);
  ColorToComponents(value, GridColorR, GridColorG, GridColorB);
  WriteKey("GridColor", ColorToText(value));
  Paint(GridPanel, c);
  app_.RepaintView();
}

// On a pick, fills the three components and the colour's text form, repaints the swatch and the
// view, and returns true. On cancel it returns false and leaves the project untouched.
bool TOptionsForm::PickColor(QFrame* swatch, std::string& name, float& r, float& g, float& b) {
  const QColor c = platform::ChooseColor(this, swatch->property("color").value<QColor>());
  if (!c.isValid()) return false;
  const int32_t value = FromQColor(c);
  ColorToComponents(value, r, g, b);
  name = ColorToText(value);
  Paint(swatch, c);
  app_.RepaintView();
  return true;
}

void TOptionsForm::ChangeBackColorButtonClick() {
  Project& p = project();
  PickColor(Panel1, p.BackgroundColorName, p.BackgroundColorR, p.BackgroundColorG, p.BackgroundColorB);
}

void TOptionsForm::ChangeVertexColorButtonClick() {
  Project& p = project();
  PickColor(Panel2, p.VertexColorName, p.VertexColorR, p.VertexColorG, p.VertexColorB);
}

void TOptionsForm::ChangeSelVertexColorButtonClick() {
  Project& p = project();
  PickColor(Panel3, p.SelVertexColorName, p.SelVertexColorR, p.SelVertexColorG, p.SelVertexColorB);
}

// Called by the bar on each change and directly by FormShow; the project's value always follows
// the bar, clamped to 1..30.
void TOptionsForm::ScrollBar1Change() {
  project().VertexDisplaySize = ScrollBar1->value();
  VertexDisplaySizeLabel->setText(QStringLiteral("Vertex Display Size: ") +
                                  QString::number(ScrollBar1->value()));
  app_.RepaintView();
}

void TOptionsForm::AxisScrollBarChange() {
  project().AxisSize = AxisScrollBar->value();
  AxisLabel->setText(QStringLiteral("Size of Axis symbol: ") + QString::number(AxisScrollBar->value()));
  app_.RepaintView();
}

// The radio buttons need both this box and AutoGPL ticked; the folder's existence is checked only
// when AutoGPL itself is clicked or the form is shown.
void TOptionsForm::TrackfolderCheckBoxClick() {
  const bool on = TrackfolderCheckBox->isChecked();
  TrackFolderEditBox->setEnabled(on);
  BrowseTrackButton->setEnabled(on);
  AutoGPLCheckBox->setEnabled(on);
  EditorMinimizeRadioButton->setEnabled(on && AutoGPLCheckBox->isChecked());
  EditorCloseRadioButton->setEnabled(on && AutoGPLCheckBox->isChecked());
}

void TOptionsForm::BrowseTrackButtonClick() {
  if (!BrowseForFolder1.Execute()) return;
  QString folder = BrowseForFolder1.FolderName;
  // One separator appended, as the track folder is always stored.
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  TrackFolderEditBox->setText(folder);
  // The folder goes into the project only, not the settings file.
  project().TrackFolder = folder.toStdString();
}

// If the box is ticked while the folder is missing, it is unticked again. That untick fires
// toggled and re-enters this handler. The second pass finds the box unticked and does nothing, so
// the message appears once.
void TOptionsForm::AutoGPLCheckBoxClick() {
  const std::string& folder = project().TrackFolder;
  if (!folder.empty() && QDir(Q(folder)).exists()) {
    EditorMinimizeRadioButton->setEnabled(AutoGPLCheckBox->isChecked());
    EditorCloseRadioButton->setEnabled(AutoGPLCheckBox->isChecked());
  } else if (AutoGPLCheckBox->isChecked()) {
    platform::ShowMessage(this, QStringLiteral("Invalid Trackfolder !"));
    AutoGPLCheckBox->setChecked(false);
  }
}

void TOptionsForm::GPLParamCheckBoxClick() {
  AdditionalGPLParamsEditBox->setEnabled(GPLParamCheckBox->isChecked());
}

// The parameters reach the project only through OK; other edits of the box are overwritten from
// the project the next time the form is shown.
void TOptionsForm::ApplyButtonClick() {
  project().AdditionalGPLParams = AdditionalGPLParamsEditBox->text().toStdString();
  accept();
}
