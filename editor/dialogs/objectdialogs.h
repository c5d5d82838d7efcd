// Pieces shared by the line and polygon dialogs: their buttons, the colour
// dialog for new objects, and the panel that shows an object's colour.
#pragma once

#include <QColor>
#include <QString>

#include "project.h"

class QLabel;
class QPushButton;
class QWidget;

QPushButton* MakeDialogButton(QWidget* parent, const char* name, const QString& caption,
                              const QString& hint);

// The colour dialog, starting on the given components; on OK they become the
// chosen colour's bytes / 255. A cancelled dialog changes nothing.
void PickObjectColor(QWidget* parent, float& r, float& g, float& b);

// An object's colour as the panel shows it: each component times 255, taken
// to the nearest integer and kept within a byte.
QColor ObjectPanelColor(const ObjectData& o);

// The colour panel: one object's colour without a caption, or (for none or
// several) "Multiple" on the button face.
void ShowPanelColor(QLabel* panel, const ObjectData* one);
