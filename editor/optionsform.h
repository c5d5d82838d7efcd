// The settings dialog: the machine-wide "General Options", kept in the
// settings file and written the moment a control changes, and the "Project
// Options", which the project file saves and restores.
#pragma once

#include <QDialog>
#include <memory>

#include "inifile.h"
#include "prompts.h"

class EditorApp;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSpinBox;
struct Project;

// The folder picker of the track-folder option.
class TBrowseForFolder {
 public:
  explicit TBrowseForFolder(QWidget* owner) : owner_(owner) {}
  // True when a folder was chosen; FolderName then holds its path.
  bool Execute();
  QString Title = QStringLiteral("Select");
  QString FolderName;
  QString DisplayName;

 private:
  QWidget* owner_;
};

class TOptionsForm : public QDialog {
  Q_OBJECT

 public:
  explicit TOptionsForm(EditorApp& app, QWidget* parent = nullptr);
  ~TOptionsForm() override;

  static constexpr const char* Section = "General Options";

  // The program paths as they are in the settings file now.
  QString ReadIniGPLPath() const;
  QString ReadIniViewerPath() const;
  QString ReadIniUserPath() const;

  IniFile& SettingsIni() { return *settingsIni_; }

  // Brings the Project Options controls up to date from the project.
  void FormShow();

  // Read by the 3D view.
  int GridScale = 1;
  int GridPointSize = 1;
  float GridColorR = 0, GridColorG = 0, GridColorB = 0;

  // General Options.
  QLineEdit* GPLPathEditBox;
  QPushButton* BrowseGPLButton;
  QLineEdit* ViewerPathEditBox;
  QPushButton* BrowseViewerButton;
  QLineEdit* UserPathEditBox;
  QPushButton* BrowseUserButton;
  QLineEdit* BMPPathEditBox;
  QPushButton* BrowseBMPButton;
  QCheckBox* MakeSubDirCheckBox;
  QCheckBox* CopyBmpCheckBox;
  QCheckBox* MipInfoCheckBox;
  QCheckBox* MaxCheckBox;
  QCheckBox* PlaySoundCheckBox;
  QCheckBox* HintCheckBox;
  QCheckBox* FaceCheckBox;
  QCheckBox* NoCaptionCheckBox;
  QCheckBox* RandomCheckBox;
  QCheckBox* GridCheckBox;
  QLabel* GridColorLabel;
  QFrame* GridPanel;
  QPushButton* GridColorButton;
  QLabel* GridScaleLabel;
  QSpinBox* GridScaleSpinEdit;
  QLabel* GridSizeLabel;
  QSpinBox* GridSizeSpinEdit;

  // Project Options.
  QLabel* VertexDisplaySizeLabel;
  QScrollBar* ScrollBar1;
  QFrame* Panel1;
  QPushButton* ChangeBackColorButton;
  QFrame* Panel2;
  QPushButton* ChangeVertexColorButton;
  QFrame* Panel3;
  QPushButton* ChangeSelVertexColorButton;
  QLabel* AxisLabel;
  QScrollBar* AxisScrollBar;
  QCheckBox* OverwriteCheckBox;
  QCheckBox* TrackfolderCheckBox;
  QLineEdit* TrackFolderEditBox;
  QPushButton* BrowseTrackButton;
  QCheckBox* AutoGPLCheckBox;
  QRadioButton* EditorMinimizeRadioButton;
  QRadioButton* EditorCloseRadioButton;
  QCheckBox* GPLParamCheckBox;
  QLineEdit* AdditionalGPLParamsEditBox;

  QPushButton* ApplyButton;
  QPlainTextEdit* DXFMemo;
  platform::FileDialog OpenDialog1;

  TBrowseForFolder BrowseForFolder1;

 public slots:
  void BrowseGPLButtonClick();
  void BrowseViewerButtonClick();
  void BrowseUserButtonClick();
  void BrowseBMPButtonClick();
  void MakeSubDirCheckBoxClick();
  void CopyBmpCheckBoxClick();
  void MipInfoCheckBoxClick();
  void MaxCheckBoxClick();
  void PlaySoundCheckBoxClick();
  void FaceCheckBoxClick();
  void RandomCheckBoxClick();
  void HintCheckBoxClick();
  void NoCaptionCheckBoxClick();
  void GridCheckBoxClick();
  void GridScaleSpinEditChange();
  void GridSizeSpinEditChange();
  void GridColorButtonClick();
  void ChangeBackColorButtonClick();
  void ChangeVertexColorButtonClick();
  void ChangeSelVertexColorButtonClick();
  void ScrollBar1Change();
  void AxisScrollBarChange();
  void TrackfolderCheckBoxClick();
  void BrowseTrackButtonClick();
  void AutoGPLCheckBoxClick();
  void GPLParamCheckBoxClick();
  void ApplyButtonClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void BuildControls();
  void WriteKey(const char* key, const std::string& value);
  void WriteBoolKey(const char* key, bool value);
  void EnableGridControls(bool enabled);
  void RepaintIfShown();
  void CaptionStartMenus();
  // Runs the open dialog with one of its filter entries; empty when cancelled.
  QString BrowseFile(const QString& title, int filterIndex);
  // A picked colour into the three components and the name; false when cancelled.
  bool PickColor(QFrame* swatch, std::string& name, float& r, float& g, float& b);
  Project& project();

  EditorApp& app_;
  std::unique_ptr<IniFile> settingsIni_;
  // The settings file could not be read at start, which the user was told:
  // the writes it then refuses are not reported one by one.
  bool settingsRefused_ = false;
};

// "Start " + the file name of the path, less a ".exe" ending.
QString StartMenuCaption(const QString& programPath);
