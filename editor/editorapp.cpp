#include "editorapp.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>

#include "dialogs/nameprojectform.h"
#include "dialogs/offsetnewform.h"
#include "mainform.h"
#include "optionsform.h"
#include "vertexform.h"
#include "viewform.h"

EditorApp::EditorApp(Config config) : config_(std::move(config)) {}

EditorApp::~EditorApp() {
  // Dialogs first: they may still refer to the main window.
  delete OffsetNewForm;
  delete NameProjectForm;
  delete Vertexform;
  delete OptionsForm;
  delete MainForm;
}

QString EditorApp::ProgramFolder() const {
  QString dir = config_.appPath.isEmpty() ? QCoreApplication::applicationDirPath() : config_.appPath;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

void EditorApp::CreateForms() {
  MainForm = new TMainForm(*this);
  OptionsForm = new TOptionsForm(*this, MainForm);
  CreateViewForm();
  Vertexform = new TVertexform(*this, MainForm);
  NameProjectForm = new TNameProjectForm(project, MainForm);
  OffsetNewForm = new TOffsetNewForm(project, MainForm);
}

void EditorApp::CreateViewForm() {
  ViewForm = new TViewForm(project);
  ViewForm->ReadSettings = [this] {
    const TOptionsForm& f = *OptionsForm;
    view::ViewSettings s;
    s.FaceCheckBox = f.FaceCheckBox->isChecked();
    s.GridCheckBox = f.GridCheckBox->isChecked();
    s.GridScale = f.GridScale;
    s.GridPointSize = f.GridPointSize;
    s.GridColorR = f.GridColorR, s.GridColorG = f.GridColorG, s.GridColorB = f.GridColorB;
    return s;
  };
  ViewForm->ReadChecks = [this] {
    const TMainForm& m = *MainForm;
    view::ViewMenuChecks c;
    c.ShowAxisMenu = m.ShowAxisMenu->isChecked();
    c.ShowLinesMenu = m.ShowLinesMenu->isChecked();
    c.ShowPolygonsMenu = m.ShowPolygonsMenu->isChecked();
    c.ShowTexturesMenu = m.ShowTexturesMenu->isChecked();
    c.PerspectiveMenu = Perspective;
    c.SpinEdit1 = m.SpinEdit1->value();
    return c;
  };
  ViewForm->FirstPaint = [this] { MainForm->OpenParamProject(); };
  ViewForm->setWindowTitle(viewCaption_);
  // No title-bar buttons: the view cannot be closed, minimised or restored.
  QMdiSubWindow* frame = MainForm->MdiArea->addSubWindow(
      ViewForm, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  frame->showMaximized();
}

void EditorApp::RepaintView() {
  if (ViewForm) ViewForm->repaint();
  if (repaintHook) repaintHook();
}

void EditorApp::RebuildGLTextures() {
  if (rebuildGLTexturesHook) rebuildGLTexturesHook();
}

void EditorApp::SetViewCaption(const QString& caption) {
  viewCaption_ = caption;
  if (ViewForm) ViewForm->setWindowTitle(caption);
}

void EditorApp::SetRotationTimer(bool running) {
  if (rotationTimerHook) rotationTimerHook(running);
}
