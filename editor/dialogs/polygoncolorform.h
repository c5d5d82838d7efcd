// "Create New Polygon ?": shown by the 3D view after each polygon picked with
// the mouse; goes on with the next polygon (the same, a new or a random
// colour) or stops.
#pragma once

#include "objectdialogs.h"

class TPolygonColorForm : public TNextObjectPrompt {
  Q_OBJECT

 public:
  TPolygonColorForm(EditorApp& app, QWidget* parent = nullptr);

 public slots:
  void SameButtonClick() override;
  void NewButtonClick() override;
  void NoButtonClick() override;

 protected:
  // With random colours there is no choice of colour: "Yes" alone.
  void FormShow() override;

 private:
  bool ManualColors() const;
  void NextPolygon(bool pickColor);
};
