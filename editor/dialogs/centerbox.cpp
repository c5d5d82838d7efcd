/*
 * Builds the "Center All Vertices" dialog on TTransformBox. Showing saves the "Show Axis" tick and
 * forces it on, and closing restores it, so each showing pairs a FormShow with a reject. OK takes
 * an undo snapshot, centres the vertices and seals the snapshot's stamp on the result. Undo hands
 * the stored coordinates back through UndoCoordinates. Undo starts disabled and is enabled by a
 * centring or by a still-offered undo.
 */
#include "centerbox.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPushButton>

#include "editorapp.h"
#include "formparts.h"
#include "mainform.h"

TCenterBox::TCenterBox(EditorApp& app, QWidget* parent) : TTransformBox(app, parent) {
  setObjectName(QStringLiteral("CenterBox"));
  setWindowTitle(QStringLiteral("Center All Vertices"));
  setWindowFlags(formparts::FixedDialogFlags);
  OKButton = formparts::Button(this, "OKButton", QStringLiteral("Ok"), QStringLiteral("Center All Vertices around 0,0,0"));
  OKButton->setDefault(true);
  UndoButton = formparts::Button(this, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo Last Center"));
  UndoButton->setEnabled(false);
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Close"), QStringLiteral("Close This Window"));
  auto* layout = new QHBoxLayout(this);
  for (QPushButton* b : {OKButton, UndoButton, CancelButton}) layout->addWidget(b);

  formparts::FixSize(this);
  connect(OKButton, &QPushButton::clicked, this, &TCenterBox::OKButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TCenterBox::UndoButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TCenterBox::CancelButtonClick);
}

// The previous tick is saved before it is forced on, so reject can put it back. Undo is enabled
// only when undo_.Offered accepts the current project.
void TCenterBox::FormShow() {
  QAction* axis = app_.MainForm->ShowAxisMenu;
  SavedShowAxis = axis->isChecked();
  axis->setChecked(true);
  if (undo_.Offered(project())) UndoButton->setEnabled(true);
  app_.RepaintView();
}

void TCenterBox::OKButtonClick() {
  Project& p = project();
  // The snapshot is taken before CenterVertices moves anything, and its stamp is sealed on the
  // centred project; that order is what the later undo relies on.
  undo_ = TakeTransformUndo(p, false);
  CenterVertices(p);
  undo_.Stamp.Seal(p);
  UndoButton->setEnabled(true);
  app_.RepaintView();
}

void TCenterBox::UndoButtonClick() {
  UndoCoordinates(RestoredSelection::Cleared, UndoButton);
  app_.RepaintView();
}

void TCenterBox::CancelButtonClick() { reject(); }

// Every way out (Close, Escape, the window's close button) restores the saved tick and disables
// Undo before QDialog closes the window.
void TCenterBox::reject() {
  app_.MainForm->ShowAxisMenu->setChecked(SavedShowAxis);
  UndoButton->setEnabled(false);
  app_.RepaintView();
  QDialog::reject();
}
