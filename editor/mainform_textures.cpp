// The texture commands of the main window: the texture library and the
// assignment of textures to polygons.
#include "dialogs/selecttextureform.h"
#include "dialogs/textureform.h"
#include "editorapp.h"
#include "mainform.h"

void TMainForm::LoadRemTexfileMenuClick() {
  if (project().VertexCount() == 0) {
    platform::ShowMessage(this, QStringLiteral("No Vertices, No Textures !"));
    return;
  }
  app_.Textureform->show();
  app_.Textureform->raise();
}

void TMainForm::AssignTexMenuClick() {
  if (project().PolygonCount() == 0) {
    platform::ShowMessage(this, QStringLiteral("No Polygons defined !"));
    return;
  }
  project().SelectedPolygon = 0;
  app_.SelectTextureForm->show();
  app_.SelectTextureForm->raise();
}
