/*
 * A TTransformBox that mirrors vertices on one axis, chosen with three radio buttons, either for
 * every vertex or for the marked ones, and can keep the originals. FormShow disables both mirror
 * buttons and sets the radios off. Clicking a radio enables Mirror All, and Mirror Selected only
 * while some vertex is marked. Mirror hands the axis, the keep flag, the scope and undo_ to
 * MirrorVertices, logs the change, refreshes the list, repaints and closes. On showing, Undo is
 * enabled only while undo_.Offered accepts the project.
 */
#include "mirrorbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editorapp.h"
#include "formparts.h"

using formparts::Named;

TMirrorBox::TMirrorBox(EditorApp& app, QWidget* parent) : TTransformBox(app, parent) {
  setObjectName(QStringLiteral("MirrorBox"));
  setWindowTitle(QStringLiteral("Mirror"));
  setWindowFlags(formparts::FixedDialogFlags);
  XRadio = Named(new QRadioButton(QStringLiteral("X Values"), this), "XRadio", QStringLiteral("Mirrors All X Values"));
  YRadio = Named(new QRadioButton(QStringLiteral("Y Values"), this), "YRadio", QStringLiteral("Mirrors All Y Values"));
  ZRadio = Named(new QRadioButton(QStringLiteral("Z Values"), this), "ZRadio", QStringLiteral("Mirrors All Z Values"));
  KeepCheckBox = Named(new QCheckBox(QStringLiteral("Keep Original"), this), "KeepCheckBox",
                       QStringLiteral("Keep The Original Vertices"));
  OKButton = formparts::Button(this, "OKButton", QStringLiteral("Mirror All"), QStringLiteral("Mirror All Vertices"));
  MirSelButton = formparts::Button(this, "MirSelButton", QStringLiteral("Mirror Selected"),
                                   QStringLiteral("Mirror Only Selected Vertices"));
  UndoButton = formparts::Button(this, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo Last Mirror"));
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));

  auto* layout = new QVBoxLayout(this);
  auto* radios = new QHBoxLayout();
  for (QRadioButton* r : {XRadio, YRadio, ZRadio}) radios->addWidget(r);
  layout->addLayout(radios);
  layout->addWidget(KeepCheckBox);
  layout->addLayout(formparts::ButtonGrid(OKButton, MirSelButton, UndoButton, CancelButton));

  formparts::FixSize(this);
  connect(XRadio, &QRadioButton::clicked, this, &TMirrorBox::XRadioClick);
  connect(YRadio, &QRadioButton::clicked, this, &TMirrorBox::YRadioClick);
  connect(ZRadio, &QRadioButton::clicked, this, &TMirrorBox::ZRadioClick);
  connect(OKButton, &QPushButton::clicked, this, &TMirrorBox::OKButtonClick);
  connect(MirSelButton, &QPushButton::clicked, this, &TMirrorBox::MirSelButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TMirrorBox::UndoButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TMirrorBox::CancelButtonClick);
}

void TMirrorBox::FormShow() {
  // Both mirror buttons start disabled on each showing; only RadioClicked enables them again.
  OKButton->setEnabled(false);
  MirSelButton->setEnabled(false);
  for (QRadioButton* r : {XRadio, YRadio, ZRadio}) formparts::SetOff(r);
  // An undo copy left from an earlier showing stays usable only while Offered accepts the current
  // project.
  UndoButton->setEnabled(undo_.Offered(project()));
}

void TMirrorBox::RadioClicked(QRadioButton* radio) {
  // The handler acts only when the click left the radio checked.
  if (!radio->isChecked()) return;
  OKButton->setEnabled(true);
  // Mirror Selected is enabled only when AnyVertexMarked finds a marked vertex at the moment of
  // the click.
  MirSelButton->setEnabled(AnyVertexMarked(project()));
}

void TMirrorBox::XRadioClick() { RadioClicked(XRadio); }
void TMirrorBox::YRadioClick() { RadioClicked(YRadio); }
void TMirrorBox::ZRadioClick() { RadioClicked(ZRadio); }

// Checks X, then Y, then Z and returns the first radio that is checked; it returns none when no
// radio is checked.
std::optional<Axis> TMirrorBox::CurrentAxis() const {
  if (XRadio->isChecked()) return Axis::X;
  if (YRadio->isChecked()) return Axis::Y;
  if (ZRadio->isChecked()) return Axis::Z;
  return std::nullopt;
}

void TMirrorBox::Mirror(Applies applies) {
  const std::optional<Axis> axis = CurrentAxis();
  // With no axis chosen, nothing is mirrored and the dialog stays open.
  if (!axis) return;
  const bool keep = KeepCheckBox->isChecked();
  // undo_ is handed over by pointer, so the mirror routine works on the same record that Undo
  // restores from.
  MirrorVertices(project(), *axis, keep, applies, &undo_);
  AddLog(MirrorLogLine(*axis, keep));
  RefreshVertexList();
  app_.RepaintView();
  accept();
}

void TMirrorBox::OKButtonClick() { Mirror(Applies::All); }
void TMirrorBox::MirSelButtonClick() { Mirror(Applies::Marked); }

void TMirrorBox::UndoButtonClick() {
  // The copy is cleared right after restoring it, and the button is disabled, so each mirror can
  // be undone only once.
  RestoreVertexArray(project(), undo_);
  undo_.Clear();
  UndoButton->setEnabled(false);
  RefreshVertexList();
  app_.RepaintView();
  accept();
}

void TMirrorBox::CancelButtonClick() { reject(); }

void TMirrorBox::reject() {
  // Cancel, Escape and the close button all leave both mirror buttons disabled on the way out.
  OKButton->setEnabled(false);
  MirSelButton->setEnabled(false);
  QDialog::reject();
}
