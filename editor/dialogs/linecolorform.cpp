#include "linecolorform.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>

#include "editorapp.h"
#include "lineform.h"
#include "mainform.h"
#include "objectdialogs.h"

TLineColorForm::TLineColorForm(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("LineColorForm"));
  setWindowTitle(QStringLiteral("Create New Line ?"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  setModal(true);
  auto* row = new QHBoxLayout(this);
  SameButton = MakeDialogButton(this, "SameButton", QStringLiteral("Same Color"),
                                QStringLiteral("Create New Line With The Same Color As The Last"));
  NewButton = MakeDialogButton(this, "NewButton", QStringLiteral("New Color"),
                               QStringLiteral("Create New Line With a New Color"));
  NoButton = MakeDialogButton(this, "NoButton", QStringLiteral("Stop"), QStringLiteral("No More lines Now"));
  for (QPushButton* b : {SameButton, NewButton, NoButton}) row->addWidget(b);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(SameButton, &QPushButton::clicked, this, &TLineColorForm::SameButtonClick);
  connect(NewButton, &QPushButton::clicked, this, &TLineColorForm::NewButtonClick);
  connect(NoButton, &QPushButton::clicked, this, &TLineColorForm::NoButtonClick);
}

void TLineColorForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) SameButton->setFocus();
}

void TLineColorForm::NextLine(bool newColor) {
  Project& p = app_.project;
  LogSink& log = *app_.MainForm;
  p.LinePickMode = -1;
  log.AddLog("Creating a line:");
  if (newColor) {
    log.AddLog("Pick color !");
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

void TLineColorForm::reject() { NoButtonClick(); }
