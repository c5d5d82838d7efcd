/*
 * Runs the Scale dialog on top of TTransformBox. The user picks X, Y, Z or all directions, types a
 * factor, and scales every vertex or only the marked ones. "Scale All" stays disabled until a
 * radio is clicked or the value is typed. "Scale Selected" is enabled only when FormShow or a
 * radio click finds a marked vertex. A successful scale keeps the copy taken just before it as the
 * one-step undo, sealed to the project afterwards, and Undo restores that copy. Scaling and Undo
 * both end with accept, which closes the dialog.
 */
#include "scalebox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editorapp.h"
#include "formparts.h"
#include "numtext.h"
#include "prompts.h"

using formparts::Named;

TScaleBox::TScaleBox(EditorApp& app, QWidget* parent) : TTransformBox(app, parent) {
  setObjectName(QStringLiteral("ScaleBox"));
  setWindowTitle(QStringLiteral("Scale"));
  setWindowFlags(formparts::FixedDialogFlags);
  XScaleRadio = Named(new QRadioButton(QStringLiteral("X"), this), "XScaleRadio", QStringLiteral("Scale All X Values"));
  YScaleRadio = Named(new QRadioButton(QStringLiteral("Y"), this), "YScaleRadio", QStringLiteral("Scale All Y Values"));
  ZScaleRadio = Named(new QRadioButton(QStringLiteral("Z"), this), "ZScaleRadio", QStringLiteral("Scale All Z Values"));
  AllScaleRadio = Named(new QRadioButton(QStringLiteral("All Directions"), this), "AllScaleRadio",
                        QStringLiteral("Scale In All Directions"));
  Edit1 = Named(new QLineEdit(QStringLiteral("1.0"), this), "Edit1", QStringLiteral("Scale Value"));
  auto* label = new QLabel(QStringLiteral("Value: "), this);
  label->setBuddy(Edit1);
  OKButton = formparts::Button(this, "OKButton", QStringLiteral("Scale All"), QStringLiteral("Scale All Vertices"));
  ScSelButton = formparts::Button(this, "ScSelButton", QStringLiteral("Scale Selected"),
                                  QStringLiteral("Scale Only Selected Vertices"));
  UndoButton = formparts::Button(this, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo Last Scale"));
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));
  // Stays disabled until RadioClicked or Edit1Change enables it.
  OKButton->setEnabled(false);

  auto* layout = new QVBoxLayout(this);
  auto* radios = new QHBoxLayout();
  for (QRadioButton* r : {XScaleRadio, YScaleRadio, ZScaleRadio, AllScaleRadio}) radios->addWidget(r);
  layout->addLayout(radios);
  auto* value = new QHBoxLayout();
  value->addWidget(label);
  value->addWidget(Edit1, 1);
  layout->addLayout(value);
  layout->addLayout(formparts::ButtonGrid(OKButton, ScSelButton, UndoButton, CancelButton));

  // Called after the layout is complete, so the fixed size fits all the controls.
  formparts::FixSize(this);
  connect(XScaleRadio, &QRadioButton::clicked, this, &TScaleBox::XScaleRadioClick);
  connect(YScaleRadio, &QRadioButton::clicked, this, &TScaleBox::YScaleRadioClick);
  connect(ZScaleRadio, &QRadioButton::clicked, this, &TScaleBox::ZScaleRadioClick);
  connect(AllScaleRadio, &QRadioButton::clicked, this, &TScaleBox::AllScaleRadioClick);
  // Typed changes only: the box's reset on showing enables nothing.
  connect(Edit1, &QLineEdit::textEdited, this, &TScaleBox::Edit1Change);
  connect(OKButton, &QPushButton::clicked, this, &TScaleBox::OKButtonClick);
  connect(ScSelButton, &QPushButton::clicked, this, &TScaleBox::ScSelButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TScaleBox::UndoButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TScaleBox::CancelButtonClick);
}

void TScaleBox::FormShow() {
  Edit1->setText(QStringLiteral("1.0"));
  OKButton->setEnabled(false);
  // Rechecked at each showing, because marks may have changed while the dialog was hidden.
  ScSelButton->setEnabled(AnyVertexMarked(project()));
  AllScaleRadio->setChecked(true);
  // Undo is offered only if undo_.Offered holds for the project as it is now.
  UndoButton->setEnabled(undo_.Offered(project()));
}

void TScaleBox::RadioClicked(QRadioButton* radio) {
  // Acts only when the radio ends up checked.
  if (!radio->isChecked()) return;
  OKButton->setEnabled(true);
  ScSelButton->setEnabled(AnyVertexMarked(project()));
}

void TScaleBox::XScaleRadioClick() { RadioClicked(XScaleRadio); }
void TScaleBox::YScaleRadioClick() { RadioClicked(YScaleRadio); }
void TScaleBox::ZScaleRadioClick() { RadioClicked(ZScaleRadio); }
void TScaleBox::AllScaleRadioClick() { RadioClicked(AllScaleRadio); }

void TScaleBox::Edit1Change() { OKButton->setEnabled(true); }

ScaleAxes TScaleBox::CurrentAxes() const {
  if (XScaleRadio->isChecked()) return ScaleAxes::X;
  if (YScaleRadio->isChecked()) return ScaleAxes::Y;
  if (ZScaleRadio->isChecked()) return ScaleAxes::Z;
  return ScaleAxes::All;
}

void TScaleBox::Scale(Applies applies) {
  Project& p = project();
  const std::string text = Edit1->text().toStdString();
  // Used only after a successful parse; on failure the method returns first.
  double factor = 1;
  std::string error;
  if (!ParseDouble(text, factor, &error)) {
    platform::ShowError(this, QString::fromStdString(error));
    return;
  }
  // The copy is taken before scaling but kept only on success, so a refused scale leaves the
  // previous undo in place.
  TransformUndo before = TakeTransformUndo(p);
  // A negative result means the scale was refused; the dialog stays open so another value can be
  // tried.
  if (ScaleVertices(p, CurrentAxes(), factor, applies) < 0) {
    platform::ShowError(this, QString::fromLatin1(CoordinateRangeRefusal));
    return;
  }
  undo_ = std::move(before);
  // Seal binds the stamp to the project as this scale left it.
  undo_.Stamp.Seal(p);
  // Bounds are updated before the list refresh and repaint, so both show the scaled extents.
  UpdateBounds(p);
  RefreshVertexList();
  app_.RepaintView();
  // The log line uses the typed text, not the parsed factor.
  AddLog(ScaleLogLine(text, applies));
  accept();
}

void TScaleBox::OKButtonClick() { Scale(Applies::All); }
void TScaleBox::ScSelButtonClick() { Scale(Applies::Marked); }

void TScaleBox::UndoButtonClick() {
  // The vertex list and the view are refreshed after the restore, and the dialog then closes.
  UndoCoordinates(RestoredSelection::FromCopy, UndoButton);
  RefreshVertexList();
  app_.RepaintView();
  accept();
}

// Cancel changes nothing and leaves undo_ as it was.
void TScaleBox::CancelButtonClick() { reject(); }
