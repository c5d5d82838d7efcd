// The commands the main window carries out itself: vertex-order operations
// with their visualization lines, the visualization-line items, the
// background-colour preview and help.
#include <QAction>
#include <QDateTime>
#include <QFileInfo>
#include <QLocale>

#include "colortext.h"
#include "dialogs/lineform.h"
#include "dialogs/objectdialogs.h"
#include "displayclass.h"
#include "editorapp.h"
#include "mainform.h"
#include "productinfo.h"
#include "vertices.h"
#include "vislines.h"

// The three calls in this file use two states: (true, false, false) while no visualization chain
// exists, so only Create is offered, and (false, true, true) once one does, so Remove and Convert
// are offered.
void TMainForm::SetVislineItems(bool create, bool remove, bool convert) {
  SetCommandEnabled(CreateVislinesMenu, create);
  SetCommandEnabled(RemVislinesMenu, remove);
  SetCommandEnabled(ConvLineMenu, convert);
}

// Wraps an edit of the vertices so that an existing visualization chain is rebuilt from the edited
// vertices. When no chain exists, the operation runs alone, and the menu and the view are left to
// the caller.
void TMainForm::AroundVisualizationLines(const std::function<void()>& operation) {
  Project& p = project();
  if (p.VisLines.empty()) {
    operation();
    return;
  }
  // The new chain takes the old one's colour.
  p.LineColorR = p.VisLines[0].R;
  // These are read from the first line before RemoveVisualizationLines runs, since the chain is
  // taken down on the next line.
  p.LineColorG = p.VisLines[0].G;
  p.LineColorB = p.VisLines[0].B;
  RemoveVisualizationLines(p, *this);
  SetVislineItems(true, false, false);
  operation();
  CreateVisualizationLines(p, *this);
  // A rebuild can come back empty. For example, the operation may have left too few vertices. The
  // items then return to the no-chain state instead of offering Remove or Convert.
  const bool chain = !p.VisLines.empty();
  SetVislineItems(!chain, chain, chain);
  app_.RepaintView();
}

void TMainForm::CenterMenuClick() {
  Project& p = project();
  if (p.VertexCount() <= 0) {
    platform::ShowMessage(this, QStringLiteral("No Vertices defined"));
    return;
  }
  // The stored centre goes stale after rotations and mirrors, so the
  // vertices' own centre decides.
  const Bounds box = ComputeBounds(p.Vertices);
  // The comparison is exact, so a centre only slightly off the origin still opens the dialog.
  if (box.CenterX == 0 && box.CenterY == 0 && box.CenterZ == 0) {
    platform::ShowMessage(this, QStringLiteral("Already centered !"));
    return;
  }
  // The dialog is a settable callback; when none is set, the command does nothing further.
  if (showCenterDialog) showCenterDialog();
}

void TMainForm::RemDoubleMenuClick() {
  int removed = 0;
  // The count is captured by reference, because the lambda runs inside AroundVisualizationLines.
  AroundVisualizationLines([&] { removed = MergeDuplicateVertices(project()); });
  if (removed == 0)
    AddLog(QStringLiteral("No overlaying/double Vertices in project"));
  else
    AddLog(QStringLiteral("Removed %1 overlaying/double Vertices").arg(removed));
  app_.RepaintView();
}

void TMainForm::InterpolateMenuClick() {
  AroundVisualizationLines([&] { InterpolateVertices(project(), prompter_, *this); });
  app_.RepaintView();
}

void TMainForm::CreateVislinesMenuClick() {
  Project& p = project();
  CreateVisualizationLines(p, *this, [&] { PickObjectColor(this, p.LineColorR, p.LineColorG, p.LineColorB); });
  // The items are switched to the chain-exists state here without checking VisLines, unlike
  // AroundVisualizationLines.
  SetVislineItems(false, true, true);
  app_.RepaintView();
}

void TMainForm::RemVislinesMenuClick() {
  RemoveVisualizationLines(project(), *this);
  SetVislineItems(true, false, false);
  app_.RepaintView();
}

void TMainForm::ConvLineMenuClick() {
  ConvertVisualizationLines(project(), *this);
  SetVislineItems(true, false, false);
  app_.Lineform->show();
  app_.RepaintView();
}

// Previews textured polygons in their texture's background colour with textures switched off. The
// polygons' own colours and the Show Textures tick are restored once the message returns.
void TMainForm::BackColorMenuClick() {
  Project& p = project();
  struct Rgb {
    float r, g, b;
  };
  std::vector<Rgb> saved;
  saved.reserve(p.Polygons.size());
  for (ObjectData& poly : p.Polygons) {
    saved.push_back({poly.R, poly.G, poly.B});
    // Untextured polygons, and polygons whose TextureIdx lies outside 0..TextureCount()-1, keep
    // their own colour. Their saved copy is still taken, so the saved list stays aligned with
    // Polygons by index.
    if (poly.Textured() && poly.TextureIdx >= 0 && poly.TextureIdx < p.TextureCount())
      ColorToComponents(ResolveColor(p.Textures[poly.TextureIdx].BackColor), poly.R, poly.G, poly.B);
  }
  const bool textures = ShowTexturesMenu->isChecked();
  ShowTexturesMenu->setChecked(false);
  app_.RepaintView();
  const QString className = QString::fromStdString(DisplayClassText(p.DisplayClass));
  platform::ShowMessage(
      this, QStringLiteral("This is how the 3DO will look like in GPL when the particular graphic "
                           "option is un-checked.\r\rDisplay Class is currently set to:\r\"") +
                className + QLatin1Char('"'));
  ShowTexturesMenu->setChecked(textures);
  // Both bounds are checked, so a polygon list that changed size while the message was open cannot
  // be indexed past either end.
  for (size_t i = 0; i < saved.size() && i < p.Polygons.size(); ++i) {
    p.Polygons[i].R = saved[i].r;
    p.Polygons[i].G = saved[i].g;
    p.Polygons[i].B = saved[i].b;
  }
  app_.RepaintView();
}

void TMainForm::OnlineHelp1Click() { platform::OpenUrl(this, QString::fromLatin1(ProductWebsite)); }

void TMainForm::LocalMenuClick() {
  const QFileInfo help(app_.ProgramFolder() + QStringLiteral("help/index.htm"));
  if (!help.exists()) {
    platform::ShowMessage(this, QStringLiteral("No local help available, please download current "
                                               "help file from the website !"));
    return;
  }
  // The file date is shown in the system locale's short format before the help opens.
  platform::ShowMessage(
      this, QStringLiteral("Local help file is dated ") +
                QLocale::system().toString(help.lastModified(), QLocale::ShortFormat) +
                QStringLiteral(", please check website for newer version !"));
  platform::OpenUrl(this, help.absoluteFilePath());
}
