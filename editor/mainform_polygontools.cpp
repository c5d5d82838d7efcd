// The main window's commands that open the polygon copy, polygon move and
// collision-volume dialogs.
#include "collisionform.h"
#include "editorapp.h"
#include "mainform.h"
#include "polycopyform.h"
#include "polymoveform.h"

namespace {

// Shown without blocking the main window; one that is open already comes
// to the front.
void ShowTool(QWidget* dialog) {
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

}  // namespace

void TMainForm::CopyPolyMenuClick() {
  if (project().PolygonCount() == 0) {
    platform::ShowMessage(this, QStringLiteral("Draw Polygons first !"));
    return;
  }
  ShowTool(app_.PolyCopyForm);
}

void TMainForm::MovePolyMenuClick() {
  if (project().PolygonCount() == 0) {
    platform::ShowMessage(this, QStringLiteral("Draw Polygons first !"));
    return;
  }
  ShowTool(app_.PolyMoveForm);
}

void TMainForm::CollMenuClick() { ShowTool(app_.CollisionForm); }
