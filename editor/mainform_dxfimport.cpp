// The main window's "DXF file" import: the open dialog, then the DXF scan
// dialog, which reads the chosen kind of entity.
#include "dialogs/scanform.h"
#include "editorapp.h"
#include "mainform.h"
#include "viewform.h"
#include "windowties.h"

namespace {

constexpr int OpenFilterDXF = 1;

}  // namespace

void TMainForm::ImportDXFClick() {
  Project& p = project();
  if (ChooseImportFile(QStringLiteral("Open AutoCAD R12 DXF File"), OpenFilterDXF, p.DXFImportFileName)) {
    // A refused file leaves the view as it was.
    if (!app_.ScanForm->CountDXFEntities()) return;
    platform::ExecFrom(*app_.ScanForm, this);
    if (!p.DXFImportFileName.empty()) p.GeometryShown = true;
  }
  app_.ViewForm->ZoomAllClick();
  p.ShowVerticesNow = ShowVerticesMenu->isChecked();
  app_.RepaintView();
}
