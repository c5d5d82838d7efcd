#include "mirrorbox.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "editorapp.h"
#include "formparts.h"
#include "mainform.h"
#include "vertexform.h"

using formparts::Named;

TMirrorBox::TMirrorBox(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("MirrorBox"));
  setWindowTitle(QStringLiteral("Mirror"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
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
  auto* buttons = new QGridLayout();
  buttons->addWidget(OKButton, 0, 0);
  buttons->addWidget(MirSelButton, 0, 1);
  buttons->addWidget(UndoButton, 1, 0);
  buttons->addWidget(CancelButton, 1, 1);
  layout->addLayout(buttons);

  connect(XRadio, &QRadioButton::clicked, this, &TMirrorBox::XRadioClick);
  connect(YRadio, &QRadioButton::clicked, this, &TMirrorBox::YRadioClick);
  connect(ZRadio, &QRadioButton::clicked, this, &TMirrorBox::ZRadioClick);
  connect(OKButton, &QPushButton::clicked, this, &TMirrorBox::OKButtonClick);
  connect(MirSelButton, &QPushButton::clicked, this, &TMirrorBox::MirSelButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TMirrorBox::UndoButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TMirrorBox::CancelButtonClick);
}

Project& TMirrorBox::project() { return app_.project; }

void TMirrorBox::RefreshVertexList() {
  if (app_.Vertexform) app_.Vertexform->RefreshVertexList();
}

void TMirrorBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TMirrorBox::FormShow() {
  OKButton->setEnabled(false);
  MirSelButton->setEnabled(false);
  for (QRadioButton* r : {XRadio, YRadio, ZRadio}) formparts::SetOff(r);
  UndoButton->setEnabled(undo_.Offered(project()));
}

void TMirrorBox::RadioClicked(QRadioButton* radio) {
  if (!radio->isChecked()) return;
  OKButton->setEnabled(true);
  MirSelButton->setEnabled(AnyVertexMarked(project()));
}

void TMirrorBox::XRadioClick() { RadioClicked(XRadio); }
void TMirrorBox::YRadioClick() { RadioClicked(YRadio); }
void TMirrorBox::ZRadioClick() { RadioClicked(ZRadio); }

std::optional<Axis> TMirrorBox::CurrentAxis() const {
  if (XRadio->isChecked()) return Axis::X;
  if (YRadio->isChecked()) return Axis::Y;
  if (ZRadio->isChecked()) return Axis::Z;
  return std::nullopt;
}

void TMirrorBox::Mirror(Applies applies) {
  const std::optional<Axis> axis = CurrentAxis();
  if (!axis) return;
  const bool keep = KeepCheckBox->isChecked();
  MirrorVertices(project(), *axis, keep, applies, &undo_);
  app_.MainForm->AddLog(MirrorLogLine(*axis, keep));
  RefreshVertexList();
  app_.RepaintView();
  accept();
}

void TMirrorBox::OKButtonClick() { Mirror(Applies::All); }
void TMirrorBox::MirSelButtonClick() { Mirror(Applies::Marked); }

void TMirrorBox::UndoButtonClick() {
  RestoreVertexArray(project(), undo_);
  undo_.Clear();
  UndoButton->setEnabled(false);
  RefreshVertexList();
  app_.RepaintView();
  accept();
}

void TMirrorBox::CancelButtonClick() { reject(); }

void TMirrorBox::reject() {
  OKButton->setEnabled(false);
  MirSelButton->setEnabled(false);
  QDialog::reject();
}
