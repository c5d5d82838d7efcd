/*
 * Prompt shown after each polygon picked in the 3D view, built on TNextObjectPrompt with its title
 * and button texts. "Same" and "New" both go through NextPolygon, which starts picking the next
 * polygon: it logs, clears PickList, may open the colour dialog and, in random mode, draws a fresh
 * colour. "No" shows the polygon window again and closes the prompt. Whether colours are manual is
 * decided each time the prompt is shown, so a change in the options window applies to the next
 * showing.
 */
#include "polygoncolorform.h"

#include <QCheckBox>
#include <QPushButton>

#include "editorapp.h"
#include "mainform.h"
#include "optionsform.h"
#include "polygonform.h"

TPolygonColorForm::TPolygonColorForm(EditorApp& app, QWidget* parent)
    : TNextObjectPrompt(app,
                        {"PolygonColorForm", QStringLiteral("Create New Polygon ?"),
                         QStringLiteral("Create A New Polygon With The Same Color As The Last"),
                         QStringLiteral("Create A New Polygon With A New Color"),
                         QStringLiteral("No More Polygons Now")},
                        parent) {}

bool TPolygonColorForm::ManualColors() const {
  // Manual colours require the options window to exist and its RandomCheckBox to be checked.
  // Without an options window, colours are treated as random.
  return app_.OptionsForm && app_.OptionsForm->RandomCheckBox->isChecked();
}

void TPolygonColorForm::FormShow() {
  const bool manual = ManualColors();
  NewButton->setVisible(manual);
  // In random mode the New button is hidden and the remaining button reads "Yes".
  SameButton->setText(manual ? QStringLiteral("Same Color") : QStringLiteral("Yes"));
  TNextObjectPrompt::FormShow();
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
  // The new polygon starts with no picked vertices.
  p.PickList.clear();
  accept();
  app_.RepaintView();
}

void TPolygonColorForm::SameButtonClick() { NextPolygon(false); }
void TPolygonColorForm::NewButtonClick() { NextPolygon(true); }

void TPolygonColorForm::NoButtonClick() {
  app_.Polygonform->show();
  // The polygon window is shown before the prompt closes.
  QDialog::reject();
}
