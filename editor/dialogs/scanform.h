// "Scan DXF": counts the POINT, VERTEX, LINE and 3DFACE entities of the file
// chosen for import, lets the user pick one kind, reads it and then has the
// main window merge duplicate vertices.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "dxfimport.h"

class EditorApp;
class QGroupBox;
class QPushButton;
class QRadioButton;

class TScanForm : public QDialog {
  Q_OBJECT

 public:
  explicit TScanForm(EditorApp& app, QWidget* parent = nullptr);

  QGroupBox* VerticesGroupBox;
  QRadioButton* PRadioButton;
  QRadioButton* VRadioButton;
  QGroupBox* LinesGroupBox;
  QRadioButton* LRadioButton;
  QGroupBox* PolygonsGroupBox;
  QRadioButton* FRadioButton;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  // The entities of the last scan.
  int32_t DxfPointCount = 0;
  int32_t DxfVertexCount = 0;
  int32_t DxfLineCount = 0;
  int32_t Dxf3DFaceCount = 0;

  // Scans DXFImportFileName and sets the buttons from the counts; true when
  // the dialog is ready to be shown, false after showing the refusal.
  bool CountDXFEntities();

 public slots:
  void OKButtonClick();
  void CancelButtonClick();
  void PRadioButtonClick();
  void VRadioButtonClick();
  void LRadioButtonClick();
  void FRadioButtonClick();

 private:
  struct KindButton {
    QRadioButton* button;
    DxfEntityKind kind;
  };
  // The four buttons sit in three groups, so they untick each other here.
  void Tick(QRadioButton* ticked);
  std::array<KindButton, 4> Buttons() const;

  EditorApp& app_;
};
