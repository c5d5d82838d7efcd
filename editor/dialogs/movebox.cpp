/*
 * A TTransformBox that adds the X, Y and Z offsets typed into three line edits either to every
 * vertex or to the marked ones. Typing in any edit enables Move All, and Move Selected when some
 * vertex is marked. Move parses all three texts first, takes an undo copy, calls MoveVertices, and
 * keeps the copy only when the move is not refused, sealing it against the project. Undo goes
 * through the shared UndoCoordinates. Cancel and every other reject disable the move buttons
 * again.
 */
#include "movebox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "editorapp.h"
#include "formparts.h"
#include "numtext.h"
#include "prompts.h"

TMoveBox::TMoveBox(EditorApp& app, QWidget* parent) : TTransformBox(app, parent) {
  setObjectName(QStringLiteral("MoveBox"));
  setWindowTitle(QStringLiteral("Move"));
  setWindowFlags(formparts::FixedDialogFlags);
  auto* grid = new QGridLayout();
  // Each call lays out one row, with the axis letter as the label and buddy of an edit that starts
  // at "0", and returns the edit.
  auto row = [&](int r, const QString& axis, const char* name) {
    auto* edit = formparts::Named(new QLineEdit(QStringLiteral("0"), this), name,
                                  QStringLiteral("Value To Move Vertices On %1 Axis").arg(axis));
    auto* label = new QLabel(axis, this);
    label->setBuddy(edit);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
    return edit;
  };
  Edit1 = row(0, QStringLiteral("X"), "Edit1");
  Edit2 = row(1, QStringLiteral("Y"), "Edit2");
  Edit3 = row(2, QStringLiteral("Z"), "Edit3");
  OKButton = formparts::Button(this, "OKButton", QStringLiteral("Move All"), QStringLiteral("Move All Vertices"));
  SelButton = formparts::Button(this, "SelButton", QStringLiteral("Move Selected"),
                                QStringLiteral("Move Only Selected Vertices"));
  UndoButton = formparts::Button(this, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo Last Move"));
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));
  // The move buttons stay disabled until a textEdited signal arrives from one of the edits.
  OKButton->setEnabled(false);
  SelButton->setEnabled(false);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(formparts::ButtonGrid(OKButton, SelButton, UndoButton, CancelButton));

  // Typed changes only: the boxes' reset on showing enables nothing.
  formparts::FixSize(this);
  connect(Edit1, &QLineEdit::textEdited, this, &TMoveBox::Edit1Change);
  connect(Edit2, &QLineEdit::textEdited, this, &TMoveBox::Edit2Change);
  connect(Edit3, &QLineEdit::textEdited, this, &TMoveBox::Edit3Change);
  connect(OKButton, &QPushButton::clicked, this, &TMoveBox::OKButtonClick);
  connect(SelButton, &QPushButton::clicked, this, &TMoveBox::SelButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TMoveBox::UndoButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TMoveBox::CancelButtonClick);
}

void TMoveBox::FormShow() {
  for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->setText(QStringLiteral("0.0"));
  // Undo is offered again only while the copy from an earlier move still fits the project.
  UndoButton->setEnabled(undo_.Offered(project()));
}

void TMoveBox::EditChanged() {
  OKButton->setEnabled(true);
  // Move Selected follows the marks at the moment of typing.
  SelButton->setEnabled(AnyVertexMarked(project()));
}

void TMoveBox::Edit1Change() { EditChanged(); }
void TMoveBox::Edit2Change() { EditChanged(); }
void TMoveBox::Edit3Change() { EditChanged(); }

void TMoveBox::Move(Applies applies) {
  Project& p = project();
  const std::array<std::string, 3> texts = {Edit1->text().toStdString(), Edit2->text().toStdString(),
                                            Edit3->text().toStdString()};
  // All three boxes are read before any vertex moves.
  std::array<double, 3> offsets{};
  for (int k = 0; k < 3; ++k) {
    std::string error;
    // The first text that fails to parse shows the parser's error and stops the move, before any
    // undo copy is taken.
    if (!ParseDouble(texts[k], offsets[k], &error)) {
      platform::ShowError(this, QString::fromStdString(error));
      return;
    }
  }
  // The copy is taken before MoveVertices so that it holds the old coordinates. It replaces undo_
  // only after the move is accepted, so a refused move keeps the previous undo.
  TransformUndo before = TakeTransformUndo(p);
  const int moved = MoveVertices(p, offsets, applies);
  // A negative count means the move was refused over the coordinate range; nothing is logged, and
  // the dialog stays open.
  if (moved < 0) {
    platform::ShowError(this, QString::fromLatin1(CoordinateRangeRefusal));
    return;
  }
  undo_ = std::move(before);
  // Sealing ties the copy to the project as it stands after this move.
  undo_.Stamp.Seal(p);
  // Log lines are written only when at least one vertex moved. For example, Move Selected with no
  // marked vertex still stores the undo copy and closes the dialog, but writes no log.
  if (moved > 0)
    for (const std::string& line : MoveLogLines(texts, applies)) AddLog(line);
  UpdateBounds(p);
  app_.RepaintView();
  accept();
}

void TMoveBox::OKButtonClick() { Move(Applies::All); }
void TMoveBox::SelButtonClick() { Move(Applies::Marked); }

void TMoveBox::UndoButtonClick() {
  // The coordinates come back through TTransformBox's shared routine with the selection cleared.
  UndoCoordinates(RestoredSelection::Cleared, UndoButton);
  app_.RepaintView();
}

void TMoveBox::CancelButtonClick() { reject(); }

void TMoveBox::reject() {
  OKButton->setEnabled(false);
  SelButton->setEnabled(false);
  QDialog::reject();
}
