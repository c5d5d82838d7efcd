#include "editorapp.h"

#include <QCoreApplication>

#include "dialogs/nameprojectform.h"
#include "dialogs/offsetnewform.h"
#include "mainform.h"
#include "optionsform.h"
#include "vertexform.h"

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
  Vertexform = new TVertexform(*this, MainForm);
  NameProjectForm = new TNameProjectForm(project, MainForm);
  OffsetNewForm = new TOffsetNewForm(project, MainForm);
}

void EditorApp::RepaintView() {
  if (repaintHook) repaintHook();
}

void EditorApp::RebuildGLTextures() {
  if (rebuildGLTexturesHook) rebuildGLTexturesHook();
}

void EditorApp::SetViewCaption(const QString& caption) { viewCaption_ = caption; }

void EditorApp::SetRotationTimer(bool running) {
  if (rotationTimerHook) rotationTimerHook(running);
}
