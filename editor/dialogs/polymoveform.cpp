/*
 * Runs the Move Polygon dialog on top of the shared polygon tool form. It adds a Move button ahead
 * of Undo and Close and marks the polygons selected in the list so the view highlights them. It
 * keeps one PolyMoveUndo, for the last move only.
 */
#include "polymoveform.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "editorapp.h"
#include "formparts.h"

TPolymoveForm::TPolymoveForm(EditorApp& app, QWidget* parent)
    : TPolygonToolForm(app,
                       {"PolyMoveForm", QStringLiteral("Move Polygon"), "PolyMoveListBox",
                        QStringLiteral("X Value To Move"), QStringLiteral("Y  Value To Move"),
                        QStringLiteral("Z  Value To Move"), QStringLiteral("Undo Last Move")},
                       PolyMoveIndexWidth, parent) {
  PolyMoveListBox = ListBox;
  MoveButton =
      formparts::Button(this, "MoveButton", QStringLiteral("Move"), QStringLiteral("Move Selected Polygon(s)"));
  buttonRow_->insertWidget(0, MoveButton);
  connect(MoveButton, &QPushButton::clicked, this, &TPolymoveForm::MoveButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TPolymoveForm::UndoButtonClick);
  resize(420, 330);
}

bool TPolymoveForm::UndoFits() const { return undo_.Fits(app_.project); }

void TPolymoveForm::FormShow() {
  // On each showing the project's SelectedPolygon is set to 0, and the list is rebuilt with no row
  // selected.
  project().SelectedPolygon = 0;
  FillPolyMoveList();
}

void TPolymoveForm::PolyMoveListBoxClick() {
  MarkSelectedRows();
  app_.RepaintView();
}

void TPolymoveForm::MoveButtonClick() {
  if (ChoiceGone()) return;
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) {
    prompter_.Message("Select one or more Polygons from the list !");
    return;
  }
  PolygonOffset offset;
  if (!ReadOffset(offset)) return;
  // undo_ is replaced by this move's copy, so only the latest move can be taken back.
  undo_ = MovePolygons(project(), rows, offset);
  ResetOffsetBoxes();
  // The rebuild drops the list selection, so the next move needs a fresh choice.
  FillPolyMoveList();
  UndoButton->setEnabled(true);
  app_.RepaintView();
}

void TPolymoveForm::UndoButtonClick() {
  // Undo is clickable only while enabled, and SyncWithModel disables it once undo_ no longer fits
  // the model.
  UndoPolygonMove(project(), undo_);
  UndoButton->setEnabled(false);
  app_.RepaintView();
}
