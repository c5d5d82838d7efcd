// The Modify menu's vertex transforms: each dialog is shown only while
// vertices exist.
#include "dialogs/mirrorbox.h"
#include "dialogs/movebox.h"
#include "dialogs/rotatebox.h"
#include "dialogs/scalebox.h"
#include "editorapp.h"
#include "mainform.h"

namespace {

bool VerticesDefined(TMainForm& f) {
  if (f.project().VertexCount() > 0) return true;
  platform::ShowMessage(&f, QStringLiteral("No Vertices defined"));
  return false;
}

}  // namespace

void TMainForm::RotateMenuClick() {
  if (!VerticesDefined(*this)) return;
  TRotateBox* box = app_.RotateBox;
  box->show();
  box->raise();
  box->activateWindow();
}

void TMainForm::MoveMenuClick() {
  if (VerticesDefined(*this)) app_.MoveBox->exec();
}

void TMainForm::MirrorMenuClick() {
  if (VerticesDefined(*this)) app_.MirrorBox->exec();
}

void TMainForm::ScaleMenuClick() {
  if (VerticesDefined(*this)) app_.ScaleBox->exec();
}
