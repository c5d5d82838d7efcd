/*
 * Base of the transform dialogs: it reaches the project, the main window's log and the vertex
 * dialog's list through the EditorApp, calls FormShow on each non-spontaneous show, and holds the
 * one-step undo copy that UndoCoordinates restores.
 */
#include "transformbox.h"

#include <QPushButton>
#include <QShowEvent>

#include "editorapp.h"
#include "mainform.h"
#include "vertexform.h"

TTransformBox::TTransformBox(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {}

void TTransformBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Not when the window system shows it again after a minimise.
  if (!event->spontaneous()) FormShow();
}

Project& TTransformBox::project() { return app_.project; }

void TTransformBox::AddLog(const std::string& line) { app_.MainForm->AddLog(line); }

void TTransformBox::RefreshVertexList() {
  // Does nothing while the vertex dialog has not been created.
  if (app_.Vertexform) app_.Vertexform->RefreshVertexList();
}

void TTransformBox::UndoCoordinates(RestoredSelection selection, QPushButton* undoButton) {
  Project& p = project();
  if (RestoreCoordinates(p, undo_, selection)) UpdateBounds(p);
  undo_.Clear();
  undoButton->setEnabled(false);
}
