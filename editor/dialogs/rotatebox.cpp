/*
 * Runs the modeless Rotate dialog. Each fixed-angle choice or spin-box step turns vertices at once
 * through Turn. OK keeps the turns, while Cancel restores the copy taken in FormShow. The copy's
 * stamp follows the revision change of each turn, so Cancel restores only while nothing else has
 * changed the project; otherwise the copy is dropped and, if turns were made, the user is told.
 * The pivot is the origin or a vertex picked in the 3D view through Project::PivotPickMode, and
 * both an idle check and Turn fall back to the origin when that vertex is gone. "Selected
 * vertices" are the rows selected in the vertex dialog's list.
 */
#include "rotatebox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>

#include "editorapp.h"
#include "formparts.h"
#include "mainform.h"
#include "modelsync.h"
#include "picking.h"
#include "prompts.h"
#include "vertexform.h"
#include "viewform.h"

using formparts::Named;

namespace {

// Spin-box bounds in degrees, giving a range of -180 to 180.
constexpr int FreeAngleLimit = 180;

// Shown by Cancel only when the copy no longer fits and at least one turn was made.
const char* const TurnsKeptMessage = "The project was changed meanwhile, the rotations stay !";

// Without a vertex dialog there are no selected rows, so "Only selected vertices" is refused and
// the choice falls back to all.
std::vector<int> SelectedListRows(EditorApp& app) {
  return app.Vertexform ? app.Vertexform->SelectedRows() : std::vector<int>{};
}

}  // namespace

TRotateBox::TRotateBox(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("RotateBox"));
  setWindowTitle(QStringLiteral("Rotate"));
  // On top of the view, so the user turns in steps while watching it; it
  // closes through OK and Cancel.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);
  BuildControls();
  FormCreate();
  // A pivot vertex removed while the dialog waits falls back to the origin right away, not only at
  // the next turn.
  SyncWhenIdle(this, [this] {
    if (PivotLost(project())) GiveUpLostPivot();
  });
}

Project& TRotateBox::project() { return app_.project; }

void TRotateBox::BuildControls() {
  auto radio = [](QWidget* parent, const char* name, const QString& caption, const QString& hint) {
    return Named(new QRadioButton(caption, parent), name, hint);
  };
  auto colored = [](QRadioButton* r, const char* color) {
    QFont f = r->font();
    f.setBold(true);
    r->setFont(f);
    r->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(color)));
    return r;
  };

  AxisGroup = Named(new QGroupBox(QStringLiteral("Axis to rotate around:"), this), "AxisGroup");
  XRadio = colored(radio(AxisGroup, "XRadio", QStringLiteral("X"), QStringLiteral("Rotate Vertices Around X Axis")), "red");
  YRadio = colored(radio(AxisGroup, "YRadio", QStringLiteral("Y"), QStringLiteral("Rotate Vertices Around Y Axis")), "green");
  ZRadio = colored(radio(AxisGroup, "ZRadio", QStringLiteral("Z"), QStringLiteral("Rotate Vertices Around Z Axis")), "blue");
  auto* axes = new QHBoxLayout(AxisGroup);
  for (QRadioButton* r : {XRadio, YRadio, ZRadio}) axes->addWidget(r);

  VerticesGroup = Named(new QGroupBox(QStringLiteral("Vertices to rotate:"), this), "VerticesGroup");
  AllRadio = radio(VerticesGroup, "AllRadio", QStringLiteral("All vertices"), QStringLiteral("Rotate All Vertices"));
  SelectedRadio = radio(VerticesGroup, "SelectedRadio", QStringLiteral("Only selected vertices"),
                        QStringLiteral("Rotate Only Selected Vertices"));
  auto* which = new QVBoxLayout(VerticesGroup);
  which->addWidget(AllRadio);
  which->addWidget(SelectedRadio);

  PivotGroup = Named(new QGroupBox(QStringLiteral("Pivot point on Axis:"), this), "PivotGroup");
  OriginRadio = radio(PivotGroup, "OriginRadio", QStringLiteral("Origin (0,0,0)"),
                      QStringLiteral("Rotate Around The Point Of Origin (0,0,0)"));
  VertexRadio = radio(PivotGroup, "VertexRadio", QStringLiteral("Specific Vertex"),
                      QStringLiteral("Rotate Around A Vertex Which Is Not On The Point Of Origin"));
  auto* pivot = new QVBoxLayout(PivotGroup);
  pivot->addWidget(OriginRadio);
  pivot->addWidget(VertexRadio);

  AngleGroup = Named(new QGroupBox(QStringLiteral("Angle:"), this), "AngleGroup");
  FixedRadio = radio(AngleGroup, "FixedRadio", QStringLiteral("Fixed:"), QStringLiteral("Rotate With Fixed Values"));
  FixedComboBox = Named(new QComboBox(AngleGroup), "FixedComboBox");
  // Item order matters: FixedAngleStep maps the current index back to a step, and the
  // SelectAngleItem entry maps to none.
  for (const std::string& item : FixedAngleItems()) FixedComboBox->addItem(QString::fromStdString(item));
  FreeRadio = radio(AngleGroup, "FreeRadio", QStringLiteral("Free:"), QStringLiteral("Rotate With User-Defined Values"));
  FreeSpinEdit = Named(new QSpinBox(AngleGroup), "FreeSpinEdit");
  FreeSpinEdit->setRange(-FreeAngleLimit, FreeAngleLimit);
  FreeSpinEdit->setValue(0);
  // Turned by its arrows only: every change is one degree.
  if (auto* text = FreeSpinEdit->findChild<QLineEdit*>()) text->setReadOnly(true);
  auto* angle = new QGridLayout(AngleGroup);
  angle->addWidget(FixedRadio, 0, 0);
  angle->addWidget(FixedComboBox, 0, 1);
  angle->addWidget(FreeRadio, 1, 0);
  angle->addWidget(FreeSpinEdit, 1, 1);

  OKButton = formparts::Button(this, "OKButton", QStringLiteral("OK"), QStringLiteral("Save & Close This Window"));
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(AxisGroup);
  layout->addWidget(VerticesGroup);
  layout->addWidget(PivotGroup);
  layout->addWidget(AngleGroup);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  // Only these radios have handlers; the axis choice and "All vertices" are read when a turn is
  // made.
  connect(SelectedRadio, &QRadioButton::clicked, this, &TRotateBox::SelectedRadioClick);
  connect(OriginRadio, &QRadioButton::clicked, this, &TRotateBox::OriginRadioClick);
  connect(VertexRadio, &QRadioButton::clicked, this, &TRotateBox::VertexRadioClick);
  connect(FixedRadio, &QRadioButton::clicked, this, &TRotateBox::FixedRadioClick);
  connect(FreeRadio, &QRadioButton::clicked, this, &TRotateBox::FreeRadioClick);
  // The user's choice only: the list's return to "Select Angle!" turns nothing.
  connect(FixedComboBox, &QComboBox::activated, this, &TRotateBox::FixedComboBoxChange);
  // valueChanged also fires for setValue, so FreeSpinEditChange compares with LastFreeAngle to let
  // program-set values turn nothing.
  connect(FreeSpinEdit, &QSpinBox::valueChanged, this, &TRotateBox::FreeSpinEditChange);
  connect(OKButton, &QPushButton::clicked, this, &TRotateBox::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TRotateBox::CancelButtonClick);
}

void TRotateBox::FormCreate() {
  // No pivot at creation; FormShow clears it again on each showing.
  project().PivotVertex = NoSelection;
  LastFreeAngle = 0;
}

// ---- Showing and closing ----

void TRotateBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TRotateBox::FormShow() {
  Project& p = project();
  p.PivotVertex = NoSelection;
  // A pick still pending from an earlier showing would set a pivot behind
  // the origin's back.
  EndPivotPick();
  ZRadio->setChecked(true);
  (SelectedListRows(app_).empty() ? AllRadio : SelectedRadio)->setChecked(true);
  OriginRadio->setChecked(true);
  FixedRadio->setChecked(true);
  // SelectAngleItem gives no step, and setCurrentIndex does not emit activated, so this reset
  // turns nothing.
  FixedComboBox->setCurrentIndex(SelectAngleItem);
  FixedComboBox->setEnabled(true);
  // The box's return to 0 equals LastFreeAngle, so it turns nothing.
  LastFreeAngle = 0;
  FreeSpinEdit->setValue(0);
  FreeSpinEdit->setEnabled(false);
  // A fresh copy on each showing: Cancel returns to the coordinates as they were when the dialog
  // appeared, however many turns followed.
  undo_ = TakeTransformUndo(p);
  turned_ = false;
  app_.RepaintView();
}

void TRotateBox::EndPivotPick() {
  Project& p = project();
  // With no pick pending, the cursor is left alone.
  if (p.PivotPickMode == 0) return;
  p.PivotPickMode = 0;
  // The arrow cursor comes back only when no other pick mode still needs the pointing hand.
  if (app_.ViewForm && !p.AnyPickModeActive()) app_.ViewForm->setCursor(Qt::ArrowCursor);
}

void TRotateBox::LeavePivot() {
  project().PivotVertex = NoSelection;
  EndPivotPick();
  formparts::SetOff(OriginRadio);
}

void TRotateBox::OKButtonClick() {
  LeavePivot();
  // OK keeps the turns by hiding without restoring; undo_ stays until the next FormShow replaces
  // it.
  hide();
  app_.RepaintView();
}

void TRotateBox::CancelButtonClick() {
  LeavePivot();
  // After another change of the project the copy would take it back too: the
  // turns then stay, and the user is told so.
  if (!RestoreCoordinates(project(), undo_, RestoredSelection::FromCopy)) {
    undo_.Clear();
    // With no turns made, nothing was lost, so no message is shown.
    if (turned_) platform::ShowMessage(this, QString::fromLatin1(TurnsKeptMessage));
  }
  turned_ = false;
  app_.RepaintView();
  // Hidden, not closed: the dialog object stays for its next showing.
  hide();
}

// QDialog's default reject would hide the dialog without restoring the copy.
void TRotateBox::reject() { CancelButtonClick(); }

void TRotateBox::closeEvent(QCloseEvent* event) {
  // Only a visible dialog cancels, so closing a hidden one never restores a copy left from an
  // earlier showing.
  if (isVisible()) CancelButtonClick();
  event->accept();
}

// ---- Choices ----

void TRotateBox::FixedRadioClick() {
  FixedComboBox->setEnabled(true);
  FreeSpinEdit->setEnabled(false);
}

void TRotateBox::FreeRadioClick() {
  FixedComboBox->setEnabled(false);
  FreeSpinEdit->setEnabled(true);
}

void TRotateBox::OriginRadioClick() {
  project().PivotVertex = NoSelection;
  EndPivotPick();
  app_.RepaintView();
}

void TRotateBox::VertexRadioClick() {
  platform::ShowMessage(this, QStringLiteral("Pick vertex as pivot point !"));
  // A nonzero PivotPickMode makes the view's next click pick the pivot; EndPivotPick sets it back
  // to 0.
  project().PivotPickMode = -1;
  if (app_.ViewForm) app_.ViewForm->setCursor(Qt::PointingHandCursor);
  // The dialog stays where it is, on top, while the view waits for the click.
  app_.RepaintView();
}

// CurrentPivot reads the pivot at each turn, so only a repaint is needed here.
void TRotateBox::PivotPicked() { app_.RepaintView(); }

void TRotateBox::GiveUpLostPivot() {
  project().PivotVertex = NoSelection;
  // setChecked emits no clicked signal, so OriginRadioClick does not run; PivotVertex is cleared
  // directly above.
  OriginRadio->setChecked(true);
  app_.MainForm->AddLog(QString::fromLatin1(PickAbandonedLog));
  app_.RepaintView();
}

void TRotateBox::SelectedRadioClick() {
  // Allowed only while the vertex dialog has rows selected; otherwise the choice is reset to all
  // vertices.
  if (!SelectedListRows(app_).empty()) return;
  platform::ShowMessage(this, QStringLiteral("No vertices selected !"));
  AllRadio->setChecked(true);
}

// ---- Turning ----

Axis TRotateBox::CurrentAxis() const {
  if (XRadio->isChecked()) return Axis::X;
  if (YRadio->isChecked()) return Axis::Y;
  // Z is the fallback when neither X nor Y is checked; FormShow checks Z.
  return Axis::Z;
}

void TRotateBox::Turn(const RotationStep& step) {
  Project& p = project();
  // A pivot whose vertex went turns nothing: it is given up first.
  if (PivotLost(p)) {
    GiveUpLostPivot();
    return;
  }
  // Vertices chosen in the vertex dialog that went meanwhile leave nothing
  // to turn as chosen.
  if (SelectedRadio->isChecked() && app_.Vertexform && app_.Vertexform->ChoiceGone(this)) return;
  // Cancel takes back the turns only while nothing else changed the project:
  // a change before the first turn still leaves them a copy to go back to.
  if (!turned_ && !undo_.Stamp.Fits(p)) undo_ = TakeTransformUndo(p);
  // The revision before the turn lets Follow move the stamp past this turn's own change only, so
  // Cancel still fits afterwards.
  const uint64_t before = p.Revision;
  const std::optional<PivotPoint> pivot = CurrentPivot(p);
  if (SelectedRadio->isChecked()) {
    // Rows are read at each turn, so each turn uses the vertex dialog's selection at that moment.
    const std::vector<int> rows = SelectedListRows(app_);
    RotateVertices(p, CurrentAxis(), step, pivot, &rows);
  } else {
    RotateVertices(p, CurrentAxis(), step, pivot);
  }
  undo_.Stamp.Follow(before, p);
  turned_ = true;
  app_.RepaintView();
}

void TRotateBox::FixedComboBoxChange() {
  const std::optional<RotationStep> step = FixedAngleStep(FixedComboBox->currentIndex());
  // The "Select Angle!" item yields no step and turns nothing.
  if (!step) return;
  Turn(*step);
  // Back to "Select Angle!", so the same angle can be chosen again.
  FixedComboBox->setCurrentIndex(SelectAngleItem);
}

void TRotateBox::FreeSpinEditChange() {
  const int value = FreeSpinEdit->value();
  if (value == LastFreeAngle) return;
  // One degree per change, with the direction taken from the comparison: going from 5 to 6 gives
  // OneDegreeStep(true), and from 5 to 4 gives OneDegreeStep(false). A jump of more than one still
  // turns only one degree.
  Turn(OneDegreeStep(value > LastFreeAngle));
  // Updated even when Turn turned nothing (a lost pivot or a gone choice), so the counter keeps
  // matching the box.
  LastFreeAngle = value;
}
