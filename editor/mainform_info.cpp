// The main window's information commands: the About box, the project's
// description and display class, the contents report and the print-out.
#include <QListView>
#include <QPrinter>

#include "aboutbox.h"
#include "contentsform.h"
#include "descform.h"
#include "displayclassform.h"
#include "editorapp.h"
#include "mainform.h"
#include "printout.h"
#include "projectreport.h"
#include "vertexform.h"
#include "windowties.h"

void TMainForm::About1Click() {
  platform::ExecFrom(*app_.AboutBox, this);
}

void TMainForm::DescriptionMenuClick() {
  platform::ExecFrom(*app_.DescForm, this);
}

void TMainForm::SetVisibilityMenuClick() {
  platform::ExecFrom(*app_.DisplayClassForm, this);
}

void TMainForm::DisplayAllContentsMenuClick() {
  platform::ExecFrom(*app_.ContentsForm, this);
}

void TMainForm::PrintProjectMenuClick() {
  const Project& p = project();
  if (p.VertexCount() == 0) {
    platform::ShowMessage(this, QStringLiteral("No Vertices, No Print !"));
    return;
  }
  const std::vector<std::string> lines = ProjectReportLines(p, ReportKind::Printout);
  QPrinter printer;
  if (!platform::ChoosePrinter(this, printer)) return;
  // The vertex list's fixed-pitch font keeps the vertex columns aligned.
  const QFont font = PrintFont(app_.Vertexform->VertexListBox->font());
  QString error;
  if (!PrintLines(printer, lines, font, &error)) platform::ShowError(this, error);
}
