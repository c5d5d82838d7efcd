// "Create New Line ?": shown by the 3D view after each line it has made; goes
// on picking with the same or a new colour, or stops.
#pragma once

#include <QDialog>

class EditorApp;
class QPushButton;

class TLineColorForm : public QDialog {
  Q_OBJECT

 public:
  TLineColorForm(EditorApp& app, QWidget* parent = nullptr);

  QPushButton* SameButton;
  QPushButton* NewButton;
  QPushButton* NoButton;

 public slots:
  void SameButtonClick();
  void NewButtonClick();
  void NoButtonClick();
  // Escape stops, so the pick never waits on with its dialog hidden.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Starts the next line: the pick mode, its log lines and, when asked, the colour.
  void NextLine(bool newColor);

  EditorApp& app_;
};
