// "Load / Remove Texture Files": the project's texture library as a grid,
// with loading, replacing, previewing and removing bitmaps, and the
// transparency and background-colour dialogs of the selected texture.
#pragma once

#include <QDialog>
#include <cstdint>

#include "prompts.h"

class EditorApp;
class QPushButton;
class QTableWidget;
struct Project;

class TTextureform : public QDialog {
  Q_OBJECT

 public:
  TTextureform(EditorApp& app, QWidget* parent = nullptr);
  ~TTextureform() override;

  static constexpr int FormWidth = 629;
  static constexpr int MinFormHeight = 244;
  static constexpr int MaxFormHeight = 550;
  // Rows the grid has below the textures, for clicking past the last one.
  static constexpr int SpareGridRows = 9;

  // The bitmap dialog, also used by the project readers to re-select a
  // missing bitmap.
  platform::FileDialog OpenTextureDialog{platform::FileDialog::Mode::Open,
                                         QStringLiteral("Bitmaps (*.bmp)|*.bmp")};

  void FillTextureGrid();
  // "Rebuilding Texture Library.....", the OpenGL textures loaded afresh, "Done !".
  void RebuildStep();
  // Refills the grid when the project changed behind the window (a project
  // read or reset, bitmaps a save copied), so every row shows its texture as
  // it is. Runs whenever the event queue has become empty while the window
  // is shown.
  void SyncWithModel();

  QTableWidget* StringGrid1;
  QPushButton* LoadTexButton;
  QPushButton* ReplaceButton;
  QPushButton* TransButton;
  QPushButton* AverageButton;
  QPushButton* RemoveTexButton;
  QPushButton* ViewTexButton;
  QPushButton* CancelTexButton;

 public slots:
  void LoadTexButtonClick();
  void ReplaceButtonClick();
  void RemoveTexButtonClick();
  void ViewTexButtonClick();
  void TransButtonClick();
  void AverageButtonClick();
  void CancelTexButtonClick();
  // Row 0 is the header row; row r > 0 shows texture r - 1.
  void StringGrid1SelectCell(int col, int row);
  // Escape closes the window as "Close" does.
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormShow();
  void FormResize();
  // Every header readable and all six columns in view at the window's width.
  void FitColumns();
  // Asks for a bitmap and checks it; false after a refusal or on Cancel.
  bool ChooseBitmap(bool refuseDuplicates, std::string& path);
  void SetRowButtons(bool enabled);
  // No row highlighted and the row buttons off, as when the window was made.
  void EndRowSelection();
  Project& project();

  EditorApp& app_;
  uint64_t filledRevision_ = 0;
  bool columnsFitted_ = false;
};
