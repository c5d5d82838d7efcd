// "Create New Polygon ?": shown by the 3D view after each polygon picked with
// the mouse; goes on with the next polygon (the same, a new or a random
// colour) or stops.
#pragma once

#include <QDialog>

class EditorApp;
class QPushButton;

class TPolygonColorForm : public QDialog {
  Q_OBJECT

 public:
  TPolygonColorForm(EditorApp& app, QWidget* parent = nullptr);

  QPushButton* SameButton;
  QPushButton* NewButton;
  QPushButton* NoButton;

 public slots:
  void SameButtonClick();
  void NewButtonClick();
  void NoButtonClick();
  // Escape stops, so the dialog that hid itself for the pick comes back.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  bool ManualColors() const;
  void NextPolygon(bool pickColor);

  EditorApp& app_;
};
