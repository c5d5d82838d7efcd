// The Modify menu's vertex transforms: each dialog is shown only while
// vertices exist.
#include "dialogs/mirrorbox.h"
#include "dialogs/movebox.h"
#include "dialogs/rotatebox.h"
#include "dialogs/scalebox.h"
#include "editorapp.h"
#include "mainform.h"
#include "windowties.h"

namespace {

// Shows the shared refusal and returns false when the project has no vertices.
bool VerticesDefined(TMainForm& f) {
  if (f.project().VertexCount() > 0) return true;
  platform::ShowMessage(&f, QStringLiteral("No Vertices defined"));
  return false;
}

}  // namespace

// Rotate opens without blocking and is brought forward if already open. Move, Mirror and Scale run
// through ExecFrom instead.
void TMainForm::RotateMenuClick() {
  if (!VerticesDefined(*this)) return;
  TRotateBox* box = app_.RotateBox;
  box->show();
  box->raise();
  box->activateWindow();
}

void TMainForm::MoveMenuClick() {
  if (VerticesDefined(*this)) platform::ExecFrom(*app_.MoveBox, this);
}

void TMainForm::MirrorMenuClick() {
  if (VerticesDefined(*this)) platform::ExecFrom(*app_.MirrorBox, this);
}

void TMainForm::ScaleMenuClick() {
  if (VerticesDefined(*this)) platform::ExecFrom(*app_.ScaleBox, this);
}
