/*
 * Lets the user import one kind of DXF entity. CountDXFEntities scans the project's import file,
 * keeps the four counts, and captions, enables or unticks each kind's radio button. Once a kind is
 * ticked, OK reads it into the project and has the main window remove double vertices before
 * accepting. Buttons() pairs each radio button with its entity kind, so the scan, Tick and OK all
 * walk one table. The buttons sit in three group boxes, so Tick, not Qt, keeps at most one ticked.
 * CountDXFEntities must run before the dialog is shown.
 */
#include "scanform.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "editorapp.h"
#include "formparts.h"
#include "importhost.h"
#include "mainform.h"
#include "prompts.h"

namespace {

// The caption is the count followed by the name DxfEntityName gives for the kind, so a count of 12
// reads "12 ... objects in DXF".
QString ButtonCaption(int32_t count, DxfEntityKind kind) {
  return QStringLiteral("%1 %2 objects in DXF").arg(count).arg(QLatin1String(DxfEntityName(kind)));
}

}  // namespace

TScanForm::TScanForm(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("ScanForm"));
  setWindowTitle(QStringLiteral("Scan DXF"));
  setWindowFlags(formparts::FixedDialogFlags);
  auto* layout = new QVBoxLayout(this);
  auto group = [&](const char* name, const QString& caption) {
    auto* box = new QGroupBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    box->setLayout(new QVBoxLayout());
    layout->addWidget(box);
    return box;
  };
  auto radio = [&](QGroupBox* box, const char* name, DxfEntityKind kind) {
    // Each caption starts with a count of 0 until CountDXFEntities writes the real one.
    auto* b = new QRadioButton(ButtonCaption(0, kind), box);
    b->setObjectName(QString::fromLatin1(name));
    // Qt's auto-exclusivity only works among buttons with the same parent, and these span three
    // group boxes, so it is switched off and Tick does the unticking.
    b->setAutoExclusive(false);
    box->layout()->addWidget(b);
    return b;
  };
  VerticesGroupBox = group("VerticesGroupBox", QStringLiteral("Import Vertices:"));
  PRadioButton = radio(VerticesGroupBox, "PRadioButton", DxfEntityKind::Point);
  VRadioButton = radio(VerticesGroupBox, "VRadioButton", DxfEntityKind::Vertex);
  LinesGroupBox = group("LinesGroupBox", QStringLiteral("Import Vertices and Lines:"));
  LRadioButton = radio(LinesGroupBox, "LRadioButton", DxfEntityKind::Line);
  PolygonsGroupBox = group("PolygonsGroupBox", QStringLiteral("Import Vertices and Polygons:"));
  FRadioButton = radio(PolygonsGroupBox, "FRadioButton", DxfEntityKind::Face3D);

  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setDefault(true);
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"));
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  formparts::FixSize(this);
  connect(PRadioButton, &QRadioButton::clicked, this, &TScanForm::PRadioButtonClick);
  connect(VRadioButton, &QRadioButton::clicked, this, &TScanForm::VRadioButtonClick);
  connect(LRadioButton, &QRadioButton::clicked, this, &TScanForm::LRadioButtonClick);
  connect(FRadioButton, &QRadioButton::clicked, this, &TScanForm::FRadioButtonClick);
  connect(OKButton, &QPushButton::clicked, this, &TScanForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TScanForm::CancelButtonClick);
}

std::array<TScanForm::KindButton, 4> TScanForm::Buttons() const {
  return {{{PRadioButton, DxfEntityKind::Point},
           {VRadioButton, DxfEntityKind::Vertex},
           {LRadioButton, DxfEntityKind::Line},
           {FRadioButton, DxfEntityKind::Face3D}}};
}

bool TScanForm::CountDXFEntities() {
  const std::string& file = app_.project.DXFImportFileName;
  DxfEntityCounts counts;
  std::string refusal;
  // ScanDXFFile fills counts and, when it refuses the file, the refusal text; the counts are
  // copied into the members even on a refusal.
  const DxfScanOutcome scan = ScanDXFFile(file, counts, refusal);
  DxfPointCount = counts.DxfPointCount;
  DxfVertexCount = counts.DxfVertexCount;
  DxfLineCount = counts.DxfLineCount;
  Dxf3DFaceCount = counts.Dxf3DFaceCount;
  // The title names the file whenever the file was read at all, even when the scan then refuses
  // it.
  if (scan != DxfScanOutcome::NotRead)
    setWindowTitle(QStringLiteral("Scanning file '") + QFileInfo(QString::fromStdString(file)).fileName() +
                   QLatin1Char('\''));
  // Any outcome other than Ready shows the refusal over the main window and leaves the buttons as
  // they were.
  if (scan != DxfScanOutcome::Ready) {
    platform::ShowMessage(app_.MainForm, QString::fromStdString(refusal));
    return false;
  }
  for (const KindButton& b : Buttons()) {
    const int32_t n = counts.Of(b.kind);
    b.button->setText(ButtonCaption(n, b.kind));
    // A kind with no entities is unticked as well as disabled, so a tick left from an earlier scan
    // does not stay on a dead button.
    if (n == 0) b.button->setChecked(false);
    b.button->setEnabled(n > 0);
  }
  return true;
}

void TScanForm::Tick(QRadioButton* ticked) {
  for (const KindButton& b : Buttons()) b.button->setChecked(b.button == ticked);
}

void TScanForm::PRadioButtonClick() { Tick(PRadioButton); }
void TScanForm::VRadioButtonClick() { Tick(VRadioButton); }
void TScanForm::LRadioButtonClick() { Tick(LRadioButton); }
void TScanForm::FRadioButtonClick() { Tick(FRadioButton); }

void TScanForm::OKButtonClick() {
  // A local copy is needed because ticked points into it; pointing into the temporary that
  // Buttons() returns would leave a dangling pointer after the loop.
  const std::array<KindButton, 4> buttons = Buttons();
  const KindButton* ticked = nullptr;
  // Tick keeps at most one button checked, so the one found here is the only one.
  for (const KindButton& b : buttons)
    if (b.button->isChecked()) ticked = &b;
  if (!ticked) {
    platform::ShowMessage(this, QStringLiteral("Select objects to import!"));
    return;
  }
  TMainForm& main = *app_.MainForm;
  // A ticked but disabled button imports nothing, yet the merge and accept below still run.
  if (ticked->button->isEnabled()) {
    EditorImportHost host(main);
    Project& p = app_.project;
    ReadDXFEntities(p, ticked->kind, p.DXFImportFileName, host);
  }
  // Also after a cancelled offset question.
  main.RemDoubleMenuClick();
  accept();
}

void TScanForm::CancelButtonClick() { reject(); }
