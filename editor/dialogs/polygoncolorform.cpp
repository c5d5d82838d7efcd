#include "polygoncolorform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QShowEvent>

#include "editorapp.h"
#include "mainform.h"
#include "objectdialogs.h"
#include "optionsform.h"
#include "polygonform.h"

TPolygonColorForm::TPolygonColorForm(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("PolygonColorForm"));
  setWindowTitle(QStringLiteral("Create New Polygon ?"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                 Qt::WindowTitleHint);
  setModal(true);
  auto* row = new QHBoxLayout(this);
  SameButton = MakeDialogButton(this, "SameButton", QStringLiteral("Same Color"),
                                QStringLiteral("Create A New Polygon With The Same Color As The Last"));
  NewButton = MakeDialogButton(this, "NewButton", QStringLiteral("New Color"),
                               QStringLiteral("Create A New Polygon With A New Color"));
  NoButton = MakeDialogButton(this, "NoButton", QStringLiteral("Stop"), QStringLiteral("No More Polygons Now"));
  for (QPushButton* b : {SameButton, NewButton, NoButton}) row->addWidget(b);
  layout()->setSizeConstraint(QLayout::SetFixedSize);
  connect(SameButton, &QPushButton::clicked, this, &TPolygonColorForm::SameButtonClick);
  connect(NewButton, &QPushButton::clicked, this, &TPolygonColorForm::NewButtonClick);
  connect(NoButton, &QPushButton::clicked, this, &TPolygonColorForm::NoButtonClick);
}

bool TPolygonColorForm::ManualColors() const {
  return app_.OptionsForm && app_.OptionsForm->RandomCheckBox->isChecked();
}

void TPolygonColorForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  const bool manual = ManualColors();
  NewButton->setVisible(manual);
  SameButton->setText(manual ? QStringLiteral("Same Color") : QStringLiteral("Yes"));
  SameButton->setFocus();
}

void TPolygonColorForm::NextPolygon(bool pickColor) {
  Project& p = app_.project;
  LogSink& log = *app_.MainForm;
  p.PolygonPickMode = -1;
  log.AddLog("Creating a Flat Shading Polygon:");
  if (pickColor) {
    log.AddLog("Pick color for Polygon!");
    app_.Polygonform->PickPolygonColor();
  }
  log.AddLog("Pick first vertex !");
  // In random mode every polygon gets its own colour.
  if (!pickColor && !ManualColors()) app_.Polygonform->ChooseNewPolygonColor();
  p.PickList.clear();
  accept();
  app_.RepaintView();
}

void TPolygonColorForm::SameButtonClick() { NextPolygon(false); }
void TPolygonColorForm::NewButtonClick() { NextPolygon(true); }

void TPolygonColorForm::NoButtonClick() {
  app_.Polygonform->show();
  QDialog::reject();
}

void TPolygonColorForm::reject() { NoButtonClick(); }
