// The geometry import and export commands of the main window: vertex text
// and 3DO text files in and out, DXF R12 drawings out.
#include "dxfexport.h"
#include "editorapp.h"
#include "importhost.h"
#include "mainform.h"
#include "textformats.h"

namespace {

// These are 1-based positions in the open dialog's filter list. Each dialog is set back to index 1
// after use.
constexpr int OpenFilterVertexText = 2;
constexpr int OpenFilter3DOText = 5;
// The save dialog has its own filter list, so its indices differ from the open dialog's for the
// same kind of file.
constexpr int SaveFilter3DOText = 2;
constexpr int SaveFilterDXF = 6;
constexpr int SaveFilterVertexText = 7;

// The spaces pad the message box, and each \r starts a new line.
const char* const NothingToSave = "      No Vertices defined      \r\r      Nothing to save !";

// A project read with no vertices has HasGeometry set, yet a file without
// vertices is one neither reader takes back.
bool HasVerticesToSave(const Project& p) { return p.VertexCount() > 0; }

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// Title and filter are set only for this run, then cleared back to the defaults so the next caller
// starts plain. The path is written only when a file is chosen, so a cancel keeps the name stored
// before.
bool TMainForm::ChooseImportFile(const QString& title, int filterIndex, std::string& path) {
  OpenDialog1.Title = title;
  OpenDialog1.FilterIndex = filterIndex;
  const bool chosen = OpenDialog1.Execute(this);
  OpenDialog1.Title.clear();
  OpenDialog1.FilterIndex = 1;
  if (chosen) path = OpenDialog1.FileName.toStdString();
  return chosen;
}

// Shared by the vertex-text and 3DO-text imports. The reader's outcome is not checked here, so it
// is left to the reader to report problems through the host.
void TMainForm::ImportGeometryText(const QString& title, int filterIndex,
                                   ImportOutcome (*reader)(Project&, const std::string&, ImportHost&)) {
  Project& p = project();
  if (ChooseImportFile(title, filterIndex, p.TextFileName)) {
    EditorImportHost host(*this);
    reader(p, p.TextFileName, host);
  }
  // This runs even when the dialog was cancelled.
  p.GeometryShown = true;
  app_.RepaintView();
}

void TMainForm::ImportTxtClick() {
  ImportGeometryText(QStringLiteral("Open File with Vertex Definition"), OpenFilterVertexText, ReadVertexTextFile);
}

void TMainForm::Import3DOTextClick() {
  ImportGeometryText(QStringLiteral("Open 3DOText File with Vertex Definition"), OpenFilter3DOText,
                     Read3DOTextFile);
}

// A refused export shows its reason and returns false before any dialog opens. The default
// extension and filter apply to this run only.
bool TMainForm::ChooseExportFile(bool allowed, const char* refusal, const QString& defaultExt,
                                 int filterIndex, std::string& path) {
  if (!allowed) {
    platform::ShowMessage(this, QString::fromLatin1(refusal));
    return false;
  }
  SaveDialog1.DefaultExt = defaultExt;
  SaveDialog1.FilterIndex = filterIndex;
  const bool chosen = SaveDialog1.Execute(this);
  SaveDialog1.DefaultExt.clear();
  SaveDialog1.FilterIndex = 1;
  if (chosen) path = SaveDialog1.FileName.toStdString();
  return chosen;
}

void TMainForm::ExportTxtClick() {
  Project& p = project();
  if (!ChooseExportFile(HasVerticesToSave(p), NothingToSave, QStringLiteral("vtx"), SaveFilterVertexText,
                        p.TextFileName))
    return;
  std::string error;
  if (!WriteVertexTextFile(p, p.TextFileName, *this, error)) platform::ShowError(this, Q(error));
}

void TMainForm::Export3DOTextClick() {
  Project& p = project();
  if (!ChooseExportFile(HasVerticesToSave(p), NothingToSave, QStringLiteral("txt"), SaveFilter3DOText,
                        p.TextFileName))
    return;
  std::string error;
  if (!Write3DOTextFile(p, p.TextFileName, *this, error)) platform::ShowError(this, Q(error));
}

// Each mode sets its own condition. Vertices needs HasGeometry; VerticesLines needs LineCount() >
// 0; VerticesLinesPolygons needs PolygonCount() > 0. For example, a project with vertices and
// lines but no polygons can be exported in the first two modes, but the third shows "No Polygons
// defined !".
void TMainForm::ExportDXF(DxfExportMode mode) {
  Project& p = project();
  bool allowed = p.HasGeometry;
  const char* refusal = "No Vertices defined !";
  if (mode == DxfExportMode::VerticesLines) {
    allowed = p.LineCount() > 0;
    refusal = "No Lines defined !";
  } else if (mode == DxfExportMode::VerticesLinesPolygons) {
    allowed = p.PolygonCount() > 0;
    refusal = "No Polygons defined !";
  }
  if (!ChooseExportFile(allowed, refusal, QStringLiteral("dxf"), SaveFilterDXF, p.DXFExportFileName)) return;
  std::string error;
  if (!WriteDXFFile(p, mode, p.DXFExportFileName, *this, error)) platform::ShowError(this, Q(error));
}

void TMainForm::ExportDXF_VClick() { ExportDXF(DxfExportMode::Vertices); }

void TMainForm::ExportDXF_VLClick() { ExportDXF(DxfExportMode::VerticesLines); }

void TMainForm::ExportDXF_VLPClick() { ExportDXF(DxfExportMode::VerticesLinesPolygons); }
