// The main window: menus, tool bar, camera panel, action log, the frame of
// the 3D view, and the project commands of the File menu.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <functional>

#include "host.h"
#include "projectfile.h"
#include "programstart.h"
#include "prompts.h"

class EditorApp;
enum class DxfExportMode;
struct Project;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QPlainTextEdit;
class QScrollBar;
class QSpinBox;
class QToolBar;
class QToolButton;
namespace platform {
class MRUFileList;
}

class TMainForm : public QMainWindow, public LogSink {
  Q_OBJECT

 public:
  explicit TMainForm(EditorApp& app, QWidget* parent = nullptr);
  ~TMainForm() override;

  void AddLog(const std::string& Msg) override;
  void AddLog(const QString& Msg);

  // Enables tool buttons and menu items from the model; runs whenever the
  // event queue has become empty.
  void AppIdle();

  // The project reset with its log line ("Project Closed !" or "All Data Cleared !").
  void ResetProjectAndWindow(const QString& logLine);
  // "&Close Project"; true when the project is closed afterwards (no vertices).
  bool CloseProject();
  // Opens a project file after the old one was closed; false when it failed.
  bool OpenProjectFile(const QString& path, bool addToRecent);
  // Opens the project named on the command line, once.
  void OpenParamProject();

  // "S&ave Project" and "&Save project as..."; false when nothing was saved
  // (cancelled, refused or failed), which keeps a closing project open.
  bool SaveProject();
  bool SaveProjectAs();
  // Writes the project to ProjectFileName with the settings dialog's folder
  // options; false with a message when it was not saved.
  bool WriteProjectFile();
  // The project options the file carries, from the controls and back; setting
  // the settings dialog's boxes runs their handlers.
  ProjectOptions CurrentProjectOptions() const;
  void ApplyProjectOptions(const ProjectOptions& options);

  // The offset dialog before an import adds vertices; false when cancelled.
  bool AskImportOffset(float& x, float& y, float& z);

  // Runs a vertex operation that changes the vertex order with the
  // visualization lines taken away before and made again after it.
  void AroundVisualizationLines(const std::function<void()>& operation);

  Project& project();
  EditorApp& app() { return app_; }
  platform::WidgetPrompter& prompter() { return prompter_; }

  // Menus.
  QMenu* FileMenu;
  QAction* OpenProjectMenu;
  QAction* SaveProjectMenu;
  QAction* CloseProjectMenu;
  QAction* ClearAllMenu;
  QAction* SaveProjectAsMenu;
  QMenu* WriteASEMenu;
  QAction* WriteASEOnlyMenu;
  QAction* WriteASEandStartMenu;
  QAction* WriteASEConvertGPLMenu;
  QAction* WriteASEViewerMenu;
  QAction* Write3DOMenu;
  QAction* DisplayAllContentsMenu;
  QAction* PrintProjectMenu;
  QAction* OptionsMenu;
  QAction* MRUSeparator;  // recent projects are inserted before it
  QAction* Exit1;

  QMenu* BasicMenu;
  QAction* CreatManVertMenu;
  QAction* InterpolVMenu;
  QMenu* ImportMenu;
  QAction* ImportTxtMenu;
  QAction* ImportDXFMenu;
  QAction* Import3DOTextMenu;
  QMenu* ExportMenu;
  QAction* ExportTxtMenu;
  QMenu* ExportDXFMenu;
  QAction* ExportDXF_VMenu;
  QAction* ExportDXF_VLMenu;
  QAction* ExportDXF_VLPMenu;
  QAction* Export3DOTextMenu;
  QAction* AddFromProjectMenu;
  QAction* RemDoubleMenu;

  QMenu* VisualElementsMenu;
  QAction* LineMenu;
  QAction* PolyMenu;
  QAction* AssignTexMenu;
  QAction* LoadRemTexfileMenu;
  QAction* BackColorMenu;

  QMenu* ModifyMenu;
  QAction* RotateMenu;
  QAction* MoveMenu;
  QAction* MirrorMenu;
  QAction* ScaleMenu;
  QAction* CenterMenu;
  QAction* CopyPolyMenu;
  QAction* MovePolyMenu;

  QMenu* ViewOptionsMenu;
  QAction* ShowAxisMenu;
  QAction* ShowVerticesMenu;
  QAction* ShowLinesMenu;
  QAction* ShowPolygonsMenu;
  QAction* ShowTexturesMenu;
  QAction* ShowPlanesMenu;
  QAction* ShowNormalsMenu;

  QMenu* MiscMainMenu;
  QAction* DescriptionMenu;
  QAction* SetVisibilityMenu;
  QAction* CollMenu;
  QAction* CreateVislinesMenu;
  QAction* RemVislinesMenu;
  QAction* ConvLineMenu;
  QAction* InterpolateMenu;
  QAction* OstrelMenu;
  QAction* ViewerStartMenu;
  QAction* UserStartMenu;

  QMenu* HelpMenu;
  QAction* OnlineHelp1;
  QAction* LocalMenu;
  QAction* About1;

  // Tool bar.
  QToolBar* ToolBar1;
  QToolButton* OpenToolButton;
  QToolButton* SaveToolButton;
  QToolButton* CloseToolButton;
  QToolButton* SaveAsToolButton;
  QToolButton* ASEToolButton;
  QToolButton* _3DOToolButton;
  QToolButton* VertexToolButton;
  QToolButton* LineToolButton;
  QToolButton* PolyToolButton;
  QToolButton* LoadTexToolButton;
  QToolButton* AssignTexToolButton;
  QToolButton* MoveToolButton;
  QToolButton* MirrorToolButton;
  QToolButton* ScaleToolButton;
  QToolButton* CenterToolButton;
  QToolButton* CopyPolyToolButton;
  QToolButton* MovePolyToolButton;
  QToolButton* OstrelToolButton;
  QToolButton* ViewerStartToolButton;
  QToolButton* UserStartToolButton;

  // Camera panel and log.
  QWidget* Panel1;
  QScrollBar* XScrollBar;
  QScrollBar* YScrollBar;
  QScrollBar* ZScrollBar;
  QScrollBar* ZoomScrollBar;
  QToolButton* XRotateButton;
  QToolButton* YRotateButton;
  QToolButton* ZRotateButton;
  QSpinBox* SpinEdit1;
  QPlainTextEdit* LogMemo;
  QMenu* LogPopupMenu;
  QAction* CopyLogClipboardMenu;
  QAction* SaveLogMenu;
  QAction* ClearAllLogMenu;

  QMdiArea* MdiArea;
  // Shows the centre dialog modally; tests put their own in.
  std::function<void()> showCenterDialog;
  platform::MRUFileList* MRUFileList;

  platform::FileDialog OpenDialog1;
  platform::FileDialog SaveDialog1;

 public slots:
  void OpenProjectMenuClick();
  void CloseProjectMenuClick();
  void ClearAllMenuClick();
  void MRUFileListMRUItemClick(const QString& path);
  void AddFromProjectMenuClick();
  void Exit1Click();
  void SaveProjectMenuClick();
  void SaveProjectAsMenuClick();
  void OptionsMenuClick();
  void CreatManVertMenuClick();
  void InterpolVMenuClick();

  void XScrollBarChange();
  void YScrollBarChange();
  void ZScrollBarChange();
  void ZoomScrollBarChange();
  void XScrollBarScroll();
  void YScrollBarScroll();
  void ZScrollBarScroll();
  void ZoomScrollBarScroll();
  void XRotateButtonClick();
  void YRotateButtonClick();
  void ZRotateButtonClick();

  void ShowAxisMenuClick();
  void ShowVerticesMenuClick();
  void ShowLinesMenuClick();
  void ShowPolygonsMenuClick();
  void ShowTexturesMenuClick();

  void BasicmenuClick();
  void VisualElementsClick();
  void ModifyClick();
  void MiscMainMenuClick();

  void WriteASEOnlyClick();
  void WriteASEandStartClick();
  void WriteASEConvertGPLClick();
  void OstrelMenuClick();
  void ViewerStartMenuClick();
  void UserStartMenuClick();
  void RotateMenuClick();
  void MoveMenuClick();
  void MirrorMenuClick();
  void ScaleMenuClick();
  void CenterMenuClick();
  void CopyPolyMenuClick();
  void MovePolyMenuClick();
  void CollMenuClick();
  void RemDoubleMenuClick();
  void InterpolateMenuClick();
  void CreateVislinesMenuClick();
  void RemVislinesMenuClick();
  void ConvLineMenuClick();
  void BackColorMenuClick();
  void LineMenuClick();
  void PolyMenuClick();
  void LoadRemTexfileMenuClick();
  void AssignTexMenuClick();
  void OnlineHelp1Click();
  void LocalMenuClick();
  void About1Click();
  void DescriptionMenuClick();
  void SetVisibilityMenuClick();
  void DisplayAllContentsMenuClick();
  void PrintProjectMenuClick();

  void ImportTxtClick();
  void Import3DOTextClick();
  void ExportTxtClick();
  void Export3DOTextClick();
  void ExportDXF_VClick();
  void ExportDXF_VLClick();
  void ExportDXF_VLPClick();
  void ImportDXFClick();

  void CopyLogClipboardClick();
  void SaveLogClick();
  void ClearAllLogClick();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void FormCreate();
  void FormShow();
  void BuildMenus();
  void BuildToolBar();
  void BuildPanel();
  QToolButton* AddToolButton(const char* name, const QString& hint, QAction* calls);
  void SetCommandEnabled(QObject* command, bool enabled);
  void RotationBarChanged(QScrollBar* bar, int& rotation, const QString& hintPrefix);
  void RotateButtonClicked(QToolButton* button, QScrollBar* bar, int rotation);
  void AfterCameraRepaint();
  // Reads a project into the closed model; ProjectFileName becomes the path
  // only when it was read. Cancelling a bitmap's re-selection clears all.
  ProjectFileOutcome ReadProjectFile(const QString& path);
  bool WriteProjectFileTo(const std::string& path);
  // Writes the ASE file and runs the converter on it; true only when the
  // converter ended normally with 0 and wrote the 3DO file in this run.
  bool ConvertToThreeDO(const QString& asePath, const QString& threeDOPath);
  // A refusal for the two converting commands, or empty.
  QString ConversionRefusal(bool forGame);
  bool ConversionRunning() const { return converterWait_.Waiting(); }
  // While the converter reads the ASE file no second conversion starts and
  // nothing changes or closes the project but Exit, which asks first.
  void LockForConversion(bool locked);
  // Starts a program that is not waited for; a failed start is reported.
  bool StartProgram(const QString& path, const QStringList& arguments, const QString& failure);

  // The open dialog with this title and filter, put back afterwards; true
  // with the path when a file was chosen.
  bool ChooseImportFile(const QString& title, int filterIndex, std::string& path);
  // The open dialog with this title and filter, then the reader on the file
  // chosen; the view shows the geometry afterwards, also on Cancel.
  void ImportGeometryText(const QString& title, int filterIndex,
                          ImportOutcome (*reader)(Project&, const std::string&, ImportHost&));
  // The export's refusal when not allowed, else the save dialog; true with
  // the path when a file was chosen.
  bool ChooseExportFile(bool allowed, const char* refusal, const QString& defaultExt, int filterIndex,
                        std::string& path);
  void ExportDXF(DxfExportMode mode);

  // The three visualization-line items of the Misc. menu, kept in step.
  void SetVislineItems(bool create, bool remove, bool convert);
  void AddRecentProject(const QString& path);

  EditorApp& app_;
  platform::WidgetPrompter prompter_;
  platform::ProgramWait converterWait_;
  QList<QPointer<QAction>> lockedCommands_;
  bool terminating_ = false;
  bool shownOnce_ = false;
};
