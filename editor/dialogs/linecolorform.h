// "Create New Line ?": shown by the 3D view after each line it has made; goes
// on picking with the same or a new colour, or stops.
#pragma once

#include "objectdialogs.h"

class TLineColorForm : public TNextObjectPrompt {
  Q_OBJECT

 public:
  TLineColorForm(EditorApp& app, QWidget* parent = nullptr);

 public slots:
  void SameButtonClick() override;
  void NewButtonClick() override;
  void NoButtonClick() override;

 private:
  // Starts the next line: the pick mode, its log lines and, when asked, the colour.
  void NextLine(bool newColor);
};
