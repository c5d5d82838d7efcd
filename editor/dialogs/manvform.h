// "Manual Vertex selection": vertex numbers typed one at a time, for a new
// polygon, for the corners of a polygon being re-picked, or for the two ends
// of a line being re-picked. Shown modally by the polygon and line dialogs.
#pragma once

#include <QDialog>

#include "prompts.h"

class EditorApp;
class QComboBox;
class QLabel;
class QPushButton;
class RowListModel;
struct Project;

class TManVForm : public QDialog {
  Q_OBJECT

 public:
  TManVForm(EditorApp& app, QWidget* parent = nullptr);

  // Numbers stored so far by a re-pick.
  int ManVPickCount = 0;

  QLabel* Label1;
  QComboBox* VertexComboBox;
  QPushButton* AddButton;
  QPushButton* CloseButton;
  QPushButton* CancelButton;

 public slots:
  void AddButtonClick();
  void CloseButtonClick();
  void CancelButtonClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void EmptyBox();

  EditorApp& app_;
  platform::WidgetPrompter prompter_;
  RowListModel* vertexNumbers_;
};
