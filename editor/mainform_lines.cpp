// The main window's commands that open the line and polygon dialogs.
#include "dialogs/lineform.h"
#include "dialogs/polygonform.h"
#include "editorapp.h"
#include "mainform.h"

void TMainForm::LineMenuClick() {
  if (project().VertexCount() > 1)
    app_.Lineform->show();
  else
    platform::ShowMessage(this, QStringLiteral("Not enough Vertices defined"));
}

void TMainForm::PolyMenuClick() {
  if (project().VertexCount() >= 3)
    app_.Polygonform->show();
  else
    platform::ShowMessage(this, QStringLiteral("Not enough Vertices defined"));
}
