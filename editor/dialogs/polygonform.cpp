/*
 * Polygon window built on TObjectListForm. The PolygonList table binds the generic list behaviour
 * to polygon data: the project member, row text, snapshot and restore, deletion, re-pick fields
 * and pick modes. The form adds flat-polygon creation, either by hiding itself while vertices are
 * picked in the 3D view (the view then calls FinishPickedPolygon) or by typed entry in ManVForm.
 * It also adds an edit panel for colour and texture index, and per-row hints fed by an event
 * filter on the list's viewport. Changes go through ChangeWithUndo or ChangeInSeries, whose
 * lambdas return whether anything changed, and the Undo button undoes one step.
 */
#include "polygonform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>

#include "editorapp.h"
#include "fixedlist.h"
#include "formparts.h"
#include "mainform.h"
#include "manvform.h"
#include "numtext.h"
#include "optionsform.h"
#include "picking.h"
#include "polygons.h"
#include "vertices.h"
#include "windowties.h"

namespace {

// The last item of the texture box, at index count-1; it is shown when no single known texture
// applies and cannot be applied.
const QString MultipleItem = QStringLiteral("Multiple");

std::string PolygonListRow(int Index, const ObjectData& poly) {
  // The index is padded to PolygonListIndexWidth.
  return PolygonRowText(Index, poly, PolygonListIndexWidth);
}

// Aggregate initialisation, so the entries must stay in ObjectListKind's member order.
const ObjectListKind PolygonList = {ObjectKind::Polygon,
                                    &Project::Polygons,          PolygonListRow,
                                    SnapshotPolygons,            RestorePolygons,
                                    DeletePolygons,              DeleteAllPolygons,
                                    &Project::PolygonRepickMode, &Project::PolygonRepickTarget,
                                    &Project::SelectedPolygon,   FinishRepickedPolygon,
                                    PickMode::Polygon,           PickMode::PolygonRepick};

}  // namespace

TPolygonform::TPolygonform(EditorApp& app, QWidget* parent)
    : TObjectListForm(app, PolygonList, FormWidth, EditFormWidth, parent),
      random_(static_cast<std::mt19937::result_type>(
          std::chrono::system_clock::now().time_since_epoch().count())) {
  setObjectName(QStringLiteral("Polygonform"));
  setWindowTitle(QStringLiteral("Create Polygons"));
  Project& p = app_.project;
  // Constructing the form empties the project's polygons and planes and sets the new-polygon
  // colour to mid grey.
  p.Polygons.clear();
  p.Planes.clear();
  p.PolygonColorR = p.PolygonColorG = p.PolygonColorB = 0.5f;
  BuildControls();
  resize(FormWidth, 400);
}

// Removes the filter from the viewport so it no longer sends events to this form while it is being
// destroyed.
TPolygonform::~TPolygonform() { PolyListBox->viewport()->removeEventFilter(this); }

void TPolygonform::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  auto* main = new QVBoxLayout();
  outer->addLayout(main, 1);

  PolyListBoxLabel = new QLabel(QStringLiteral("Index      Texture  Vertices        "), this);
  PolyListBoxLabel->setObjectName(QStringLiteral("PolyListBoxLabel"));
  PolyListBoxLabel->setFont(ListFont());
  main->addWidget(PolyListBoxLabel);

  PolyListBox = MakeListBox("PolyListBox", QStringLiteral("List Of All Polygons"));
  // Mouse tracking makes move events arrive without a pressed button, which drives the row hints.
  PolyListBox->setMouseTracking(true);
  // The filter goes on the viewport because that is the widget that receives the list's mouse
  // events.
  PolyListBox->viewport()->installEventFilter(this);
  main->addWidget(PolyListBox, 1);

  AddPolyGroupBox = new QGroupBox(QStringLiteral("Add Polygon"), this);
  AddPolyGroupBox->setObjectName(QStringLiteral("AddPolyGroupBox"));
  auto* add = new QHBoxLayout(AddPolyGroupBox);
  FlatButton = formparts::Button(AddPolyGroupBox, "FlatButton", QStringLiteral("Flat Shading"),
                                 QStringLiteral("Add Flat Shading Polygon"));
  GouraudButton = formparts::Button(AddPolyGroupBox, "GouraudButton", QStringLiteral("Gouraud Shading"),
                                    QStringLiteral("Add Gouraud Shading Polygon (not available yet)"));
  SpecButton = formparts::Button(AddPolyGroupBox, "SpecButton", QStringLiteral("Specular Shading"),
                                 QStringLiteral("Add Specular Shading Polygon (not available yet)"));
  for (QPushButton* b : {FlatButton, GouraudButton, SpecButton}) add->addWidget(b);
  main->addWidget(AddPolyGroupBox);

  auto* buttons = new QGridLayout();
  EditButton = formparts::Button(this, "EditButton", QStringLiteral("Edit selected"),
                                 QStringLiteral("Edit Selected Polygon(s)"));
  RemovePolygonButton = formparts::Button(this, "RemovePolygonButton", QStringLiteral("Remove Selected"),
                                          QStringLiteral("Remove Selected Polygon(s)"));
  RemoveAllPolyButton = formparts::Button(this, "RemoveAllPolyButton", QStringLiteral("Remove All"),
                                          QStringLiteral("Remove All Polygons"));
  UndoButton = formparts::Button(this, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo Last Action"));
  // Stays disabled until UpdateUndoButton finds something to undo.
  UndoButton->setEnabled(false);
  ExitPolygonButton =
      formparts::Button(this, "ExitPolygonButton", QStringLiteral("Close"), QStringLiteral("Close This Window"));
  buttons->addWidget(EditButton, 0, 0);
  buttons->addWidget(RemovePolygonButton, 0, 1);
  buttons->addWidget(RemoveAllPolyButton, 0, 2);
  buttons->addWidget(UndoButton, 1, 0);
  buttons->addWidget(ExitPolygonButton, 1, 2);
  main->addLayout(buttons);

  QVBoxLayout* panel = BuildEditPanel(QStringLiteral("Pick The Vertices Of The Selected Polygon Again"),
                                      QStringLiteral("Color Of The Selected Polygon(s)"),
                                      QStringLiteral("Redefine The Color Of The Selected Polygon(s)"));
  TexLabel = new QLabel(QStringLiteral("Texture Index:"), EditPanel);
  TexLabel->setObjectName(QStringLiteral("TexLabel"));
  TexIndexComboBox = new QComboBox(EditPanel);
  TexIndexComboBox->setObjectName(QStringLiteral("TexIndexComboBox"));
  TexIndexComboBox->setToolTip(QStringLiteral("Reassign The Texture Of The Selected Polygon(s)"));
  TexLabel->setBuddy(TexIndexComboBox);
  panel->addWidget(TexLabel);
  panel->addWidget(TexIndexComboBox);
  panel->addStretch(1);
  outer->addWidget(EditPanel);
  UseControls(PolyListBox, UndoButton,
              {EditButton, FlatButton, GouraudButton, SpecButton, RemoveAllPolyButton, RemovePolygonButton});

  connect(ExitPolygonButton, &QPushButton::clicked, this, &TPolygonform::ExitPolygonButtonClick);
  connect(FlatButton, &QPushButton::clicked, this, &TPolygonform::FlatButtonClick);
  connect(GouraudButton, &QPushButton::clicked, this, &TPolygonform::GouraudButtonClick);
  connect(SpecButton, &QPushButton::clicked, this, &TPolygonform::SpecButtonClick);
  connect(RemovePolygonButton, &QPushButton::clicked, this, &TPolygonform::RemovePolygonButtonClick);
  connect(RemoveAllPolyButton, &QPushButton::clicked, this, &TPolygonform::RemoveAllPolyButtonClick);
  connect(EditButton, &QPushButton::clicked, this, &TPolygonform::EditButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TPolygonform::UndoButtonClick);
  connect(BackButton, &QPushButton::clicked, this, &TPolygonform::BackButtonClick);
  connect(ColorButton, &QPushButton::clicked, this, &TPolygonform::ColorButtonClick);
  connect(VertButton, &QPushButton::clicked, this, &TPolygonform::VertButtonClick);
  // Only a choice of the user's re-textures; filling the box does not.
  connect(TexIndexComboBox, &QComboBox::activated, this, &TPolygonform::TexIndexComboBoxChange);
  // Row clicks reach PolyListBoxClick.
  OnListClick(PolyListBox, this, [this] { PolyListBoxClick(); });
}

// ---- List ----

void TPolygonform::PolyListBoxClick() {
  // Edit and Remove are enabled only while at least one row is marked.
  const bool any = !MarkSelectedRows().empty();
  EditButton->setEnabled(any);
  RemovePolygonButton->setEnabled(any);
  app_.RepaintView();
}

void TPolygonform::PolyListBoxMouseMove(const QPoint& pos) {
  // Below the last row the point is on no row: no hint, not the nearest row's.
  PolyListBox->setToolTip(RowHintAt(PolyListBox, pos));
}

bool TPolygonform::eventFilter(QObject* watched, QEvent* event) {
  // Only mouse moves over the list's viewport are handled here. Every event is still passed to the
  // base afterwards, so none is consumed.
  if (watched == PolyListBox->viewport() && event->type() == QEvent::MouseMove)
    PolyListBoxMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
  return QDialog::eventFilter(watched, event);
}

// ---- Showing and closing ----

void TPolygonform::FormShow() {
  SetEditPanel(false);
  EditButton->setEnabled(false);
  RemovePolygonButton->setEnabled(false);
  // Remove All needs at least one polygon, while Edit and Remove wait for a row to be clicked.
  RemoveAllPolyButton->setEnabled(project().PolygonCount() > 0);
  FillPolygonList();
  UpdateUndoButton();
}

// Escape and the close button take the same path as Close, so a half-picked PickList is cleared
// too.
void TPolygonform::reject() { ExitPolygonButtonClick(); }

void TPolygonform::ExitPolygonButtonClick() {
  // Cleared before the repaint, so the view stops drawing the partly picked vertices.
  project().PickList.clear();
  app_.RepaintView();
  close();
}

void TPolygonform::SetEditPanel(bool open) {
  TObjectListForm::SetEditPanel(open);
  if (!open) {
    // Closing the panel unlocks the texture box that FillTexIndexBox disables for an untextured
    // polygon.
    TexIndexComboBox->setEnabled(true);
    TexLabel->setEnabled(true);
  }
}

void TPolygonform::UndoButtonClick() { UndoLastChange(); }

// ---- Making polygons ----

void TPolygonform::PickPolygonColor() {
  Project& p = project();
  PickObjectColor(this, p.PolygonColorR, p.PolygonColorG, p.PolygonColorB);
}

void TPolygonform::ChooseNewPolygonColor() {
  Project& p = project();
  // As in the colour prompt, a checked RandomCheckBox means the colour is picked in the dialog.
  if (app_.OptionsForm && app_.OptionsForm->RandomCheckBox->isChecked()) {
    app_.MainForm->AddLog(QStringLiteral("Pick color for Polygon!"));
    PickPolygonColor();
    return;
  }
  // Three draws from the form's generator, taken in R, G, B order.
  p.PolygonColorR = RandomColorComponent(random_);
  p.PolygonColorG = RandomColorComponent(random_);
  p.PolygonColorB = RandomColorComponent(random_);
}

void TPolygonform::FlatButtonClick() {
  Project& p = project();
  // Yes means picking with the mouse, No means typed entry, and Cancel does nothing.
  const Answer a = prompter_.YesNoCancel("Vertex selection method", "Pick vertices with the mouse?");
  if (a == Answer::Cancel) return;
  if (a == Answer::Yes) {
    BeginSeries();  // one undo for every polygon picked until "Stop"
    p.PolygonPickMode = -1;
    // The form stays hidden while vertices are picked; the colour prompt's No shows it again.
    hide();
    LogSink& log = *app_.MainForm;
    log.AddLog("Creating a Flat Shading Polygon:");
    ChooseNewPolygonColor();
    log.AddLog("Pick first vertex !");
    p.PickList.clear();
    app_.RepaintView();  // the view's cursor follows the pick mode
    return;
  }
  // Typed corners make a new polygon: a re-pick still waiting for the mouse
  // would take them for its own.
  EndPickModesOf(p, {PickMode::PolygonRepick, PickMode::LineRepick});
  // The form stays hidden while the manual entry window runs, and reappears when it returns. The
  // series starts first, so the typed polygons share one undo step.
  hide();
  BeginSeries();
  platform::ExecFrom(*app_.ManVForm, this);
  show();
}

void TPolygonform::FinishPickedPolygon() {
  Project& p = project();
  bool made = false;
  // The result of the free function both tells the series whether the project changed and is kept
  // in `made` for the next line.
  ChangeInSeries([&] { return made = ::FinishPickedPolygon(p, *app_.MainForm); });
  if (!made) EndPickMode(p, PickMode::Polygon);  // nothing to make of the list
  FillPolygonList();
  app_.RepaintView();
}

void TPolygonform::GouraudButtonClick() { prompter_.Message("Not Available yet !"); }
void TPolygonform::SpecButtonClick() { prompter_.Message("Not Available yet !"); }

// ---- Removing and editing ----

void TPolygonform::RemovePolygonButtonClick() { RemoveSelectedRows(); }

void TPolygonform::RemoveAllPolyButtonClick() { RemoveAllObjects("Remove all Polygons", "All Polygons Cleared !"); }


void TPolygonform::EditButtonClick() {
  if (ChoiceGone()) return;
  const std::vector<int> rows = SelectedRows();
  SetEditPanel(true);
  // A re-pick needs the one polygon it rewrites.
  VertButton->setEnabled(rows.size() == 1);
  FillTexIndexBox(rows);
  // The colour preview shows the single polygon; with several rows it gets nullptr.
  ShowPanelColor(ColorPanel, rows.size() == 1 ? &project().Polygons[rows[0]] : nullptr);
}

void TPolygonform::FillTexIndexBox(const std::vector<int>& rows) {
  const Project& p = project();
  TexIndexComboBox->clear();
  // Items 0 to TextureCount-1 carry the texture numbers, so an item's index equals its texture.
  // For example, with 3 textures the items are 0, 1, 2 and "Multiple", and `multiple` is 3.
  for (int t = 0; t < p.TextureCount(); ++t) TexIndexComboBox->addItem(QString::number(t));
  TexIndexComboBox->addItem(MultipleItem);
  const int multiple = TexIndexComboBox->count() - 1;
  // Remembered so that SyncWithModel refills the box only after the project's revision moves on.
  texBoxRevision_ = p.Revision;
  // With several rows the box shows "Multiple" and stays enabled, so choosing a number re-textures
  // all of them.
  if (rows.size() != 1) {
    TexIndexComboBox->setCurrentIndex(multiple);
    TexIndexComboBox->setEnabled(true);
    TexLabel->setEnabled(true);
    return;
  }
  const ObjectData& poly = p.Polygons[rows[0]];
  const bool textured = poly.Textured();
  // A single untextured polygon locks the box and its label.
  TexIndexComboBox->setEnabled(textured);
  TexLabel->setEnabled(textured);
  // A textured polygon whose TextureIdx lies outside 0 to TextureCount-1 shows "Multiple". For
  // example, index 5 with 3 textures selects item 3.
  const bool known = textured && poly.TextureIdx >= 0 && poly.TextureIdx < p.TextureCount();
  TexIndexComboBox->setCurrentIndex(known ? poly.TextureIdx : multiple);
}

void TPolygonform::SyncWithModel() {
  TObjectListForm::SyncWithModel();
  // The open panel's texture numbers follow textures removed or the
  // polygon re-textured in another window.
  if (!EditPanel->isVisible() || texBoxRevision_ == project().Revision) return;
  // The rows are read afresh from the list's selection, limited by the current polygon count.
  FillTexIndexBox(SelectedListRows(PolyListBox, project().PolygonCount()));
}

void TPolygonform::BackButtonClick() { SetEditPanel(false); }

void TPolygonform::ColorButtonClick() {
  Project& p = project();
  // The panel closes in both cases; a choice that is gone changes nothing.
  if (ChoiceGone()) {
    SetEditPanel(false);
    return;
  }
  ChangeWithUndo([&] {
    PickPolygonColor();
    SetEditPanel(false);
    // A cancelled dialog applies the current colour all the same.
    return ColorSelectedRows(p.PolygonColorR, p.PolygonColorG, p.PolygonColorB);
  });
}

void TPolygonform::TexIndexComboBoxChange(int index) {
  Project& p = project();
  SetEditPanel(false);
  if (ChoiceGone()) return;
  // "Multiple" and any index past the last texture are refused with a message. For example, with 3
  // textures "Multiple" is index 3, which fails the index < 3 test.
  if (index < 0 || index >= p.TextureCount()) {
    prompter_.Message("Not possible to texturize polygon with this function !");
    return;
  }
  // The rows selected here, not the polygons another window marked since.
  const std::vector<int> rows = SelectedRows();
  std::vector<int> untextured;
  ChangeWithUndo([&] {
    // Decided before RetexturePolygons runs, since afterwards the indices would already match.
    // Only textured polygons with a different texture count as a change.
    const bool changes = std::any_of(rows.begin(), rows.end(), [&](int i) {
      return p.Polygons[i].Textured() && p.Polygons[i].TextureIdx != index;
    });
    // Returns the rows it could not re-texture; they are reported one message each after the undo
    // step.
    untextured = RetexturePolygons(p, rows, index);
    return changes;
  });
  for (int i : untextured)
    prompter_.Message("Not possible to texturize polygon No. " + FormatInt(i) + " with this function !");
  // Repaints the list's viewport directly, without refilling the list.
  PolyListBox->viewport()->update();  // the rows show the new texture numbers
  app_.RepaintView();
}

// The Vert button is enabled only when exactly one row is selected, as set in EditButtonClick.
void TPolygonform::VertButtonClick() { RepickSelected(); }
