/*
 * The prompt shown between lines. Same and New both go through NextLine, which resets the
 * project's line picking (pick mode -1, pick count 0) and logs the steps; New first opens the line
 * dialog's colour picker. No sets pick mode 0 and shows the line dialog again.
 */
#include "linecolorform.h"

#include "editorapp.h"
#include "lineform.h"
#include "mainform.h"

TLineColorForm::TLineColorForm(EditorApp& app, QWidget* parent)
    : TNextObjectPrompt(app,
                        {"LineColorForm", QStringLiteral("Create New Line ?"),
                         QStringLiteral("Create New Line With The Same Color As The Last"),
                         QStringLiteral("Create New Line With a New Color"), QStringLiteral("No More lines Now")},
                        parent) {}

void TLineColorForm::NextLine(bool newColor) {
  Project& p = app_.project;
  LogSink& log = *app_.MainForm;
  p.LinePickMode = -1;
  log.AddLog("Creating a line:");
  if (newColor) {
    log.AddLog("Pick color !");
    // The colour is chosen before the first vertex, so the new line takes it.
    app_.Lineform->PickLineColor();
  }
  log.AddLog("Pick first vertex !");
  p.LinePickCount = 0;
  accept();
  app_.RepaintView();
}

void TLineColorForm::SameButtonClick() { NextLine(false); }
void TLineColorForm::NewButtonClick() { NextLine(true); }

void TLineColorForm::NoButtonClick() {
  app_.project.LinePickMode = 0;
  app_.Lineform->show();
  QDialog::reject();
}
