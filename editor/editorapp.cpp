/*
 * Wires the editor's windows together. EditorApp creates the main window, the options dialog, the
 * 3D view and every other dialog in a fixed order, and deletes them in the reverse order. The view
 * never reaches those windows directly. It asks ViewHostImpl and the ReadSettings and ReadChecks
 * callbacks, which read the main window's camera bars, rotate buttons and menu checks, and the
 * options dialog. The view's pick completions come back through EditorApp to the line and polygon
 * dialogs, and the windows it shows afterwards go through replaceable hooks.
 */
#include "editorapp.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "appicon.h"
#include "dialogs/aboutbox.h"
#include "dialogs/averageform.h"
#include "dialogs/centerbox.h"
#include "dialogs/collisionform.h"
#include "dialogs/contentsform.h"
#include "dialogs/descform.h"
#include "dialogs/displayclassform.h"
#include "dialogs/linecolorform.h"
#include "dialogs/lineform.h"
#include "dialogs/manvform.h"
#include "dialogs/modelsync.h"
#include "dialogs/mirrorbox.h"
#include "dialogs/movebox.h"
#include "dialogs/nameprojectform.h"
#include "dialogs/offsetnewform.h"
#include "dialogs/polycopyform.h"
#include "dialogs/polygoncolorform.h"
#include "dialogs/polygonform.h"
#include "dialogs/polymoveform.h"
#include "dialogs/rotatebox.h"
#include "dialogs/scalebox.h"
#include "dialogs/scanform.h"
#include "dialogs/selecttextureform.h"
#include "dialogs/texmanbox.h"
#include "dialogs/textureform.h"
#include "dialogs/textureviewform.h"
#include "dialogs/transform.h"
#include "mainform.h"
#include "optionsform.h"
#include "picking.h"
#include "vertexform.h"
#include "viewform.h"
#include "viewhost.h"
#include "windowframe.h"
#include "windowties.h"

// The view's questions answered by the main window and the settings dialog.
class EditorApp::ViewHostImpl : public view::ViewHost {
 public:
  // Holds only a reference; EditorApp owns this object through viewHost_, so the application
  // outlives it.
  explicit ViewHostImpl(EditorApp& app) : app_(app) {}

  void AddLog(const std::string& Msg) override { app_.MainForm->AddLog(Msg); }

  // If the position differs from the bar's value, the bar's valueChanged connection runs the main
  // window's change handler for that bar.
  void SetBarPosition(view::CameraBar bar, int position) override { Bar(bar)->setValue(position); }
  // Clamps the step to the bar's range, and the matching change handler runs in every case.
  // Example: the X bar at 359 with step +2 clamps to 360, which is a new value, so setValue fires
  // the handler. At 360 the same step clamps to 360 again and no signal would come.
  void StepBar(view::CameraBar bar, int step) override {
    QScrollBar* b = Bar(bar);
    const int target = std::clamp(b->value() + step, b->minimum(), b->maximum());
    if (target != b->value()) {
      b->setValue(target);  // runs the change handler
      return;
    }
    // The value is unchanged, so valueChanged was not emitted; the handler the signal would have
    // run is called here instead, and the view still redraws.
    TMainForm& m = *app_.MainForm;
    switch (bar) {
      case view::CameraBar::X: m.XScrollBarChange(); break;
      case view::CameraBar::Y: m.YScrollBarChange(); break;
      case view::CameraBar::Z: m.ZScrollBarChange(); break;
      case view::CameraBar::Zoom: m.ZoomScrollBarChange(); break;
    }
  }
  // Zoom has no rotate button, so Button returns null and the answer is false.
  bool RotateButtonDown(view::CameraBar axis) override {
    QToolButton* b = Button(axis);
    return b && b->isChecked();
  }
  // Unchecks only the three axis buttons, since Button(Zoom) is null. setChecked emits no clicked
  // signal, so RotateButtonClicked does not run and the rotation timer is not touched here. Each
  // bar is re-enabled, undoing what a checked button disabled.
  void ReleaseRotateButtons() override {
    for (auto axis : {view::CameraBar::X, view::CameraBar::Y, view::CameraBar::Z}) {
      Button(axis)->setChecked(false);
      Bar(axis)->setEnabled(true);
    }
  }

  bool ShowVerticesChecked() override { return app_.MainForm->ShowVerticesMenu->isChecked(); }
  // False while the options dialog does not exist; NoTitleBar below answers the same way.
  bool PlaySoundOnErrors() override {
    return app_.OptionsForm && app_.OptionsForm->PlaySoundCheckBox->isChecked();
  }
  bool NoTitleBar() override {
    return app_.OptionsForm && app_.OptionsForm->NoCaptionCheckBox->isChecked();
  }
  void RepaintView() override { app_.RepaintView(); }

  // Pick completions go on to EditorApp, which hands them to the line and polygon dialogs or, for
  // the Show calls, to their hooks.
  void AppendLine() override { app_.AppendLine(); }
  void ShowLineColorForm() override { app_.ShowLineColorForm(); }
  void FinishPickedPolygon() override { app_.FinishPickedPolygon(); }
  void ShowPolygonColorForm() override { app_.ShowPolygonColorForm(); }
  void FinishRepickedLine() override { app_.FinishRepickedLine(); }
  void FinishRepickedPolygon() override { app_.FinishRepickedPolygon(); }
  void ShowLineform() override { app_.ShowLineform(); }
  void ShowPolygonform() override { app_.ShowPolygonform(); }
  // RotateBox is created after the view and may still be null; then the pivot pick has no effect.
  void PivotPicked() override {
    if (app_.RotateBox) app_.RotateBox->PivotPicked();
  }

 private:
  // Maps a camera bar to its scroll bar. Zoom, and anything that leaves the switch, falls through
  // to the zoom bar.
  QScrollBar* Bar(view::CameraBar bar) const {
    TMainForm& m = *app_.MainForm;
    switch (bar) {
      case view::CameraBar::X: return m.XScrollBar;
      case view::CameraBar::Y: return m.YScrollBar;
      case view::CameraBar::Z: return m.ZScrollBar;
      case view::CameraBar::Zoom: break;
    }
    return m.ZoomScrollBar;
  }
  // Zoom has no rotate button and yields null; ReleaseRotateButtons passes only X, Y and Z.
  QToolButton* Button(view::CameraBar axis) const {
    TMainForm& m = *app_.MainForm;
    switch (axis) {
      case view::CameraBar::X: return m.XRotateButton;
      case view::CameraBar::Y: return m.YRotateButton;
      case view::CameraBar::Z: return m.ZRotateButton;
      case view::CameraBar::Zoom: break;
    }
    return nullptr;
  }

  EditorApp& app_;
};

// Only stores the configuration; no window exists until CreateForms runs.
EditorApp::EditorApp(Config config) : config_(std::move(config)) {}

EditorApp::~EditorApp() {
  // The view goes with the main window; it asks nothing more of us.
  if (ViewForm) {
    ViewForm->Host = nullptr;
    ViewForm->ReadSettings = nullptr;
    ViewForm->ReadChecks = nullptr;
  }
  // Dialogs first: they may still refer to the main window.
  delete ScanForm;
  delete ContentsForm;
  delete OffsetNewForm;
  delete DescForm;
  delete AverageForm;
  delete DisplayClassForm;
  delete CollisionForm;
  delete ManVForm;
  delete RotateBox;
  delete TransForm;
  delete TexManBox;
  delete CenterBox;
  delete PolyMoveForm;
  delete PolyCopyForm;
  delete PolygonColorForm;
  delete LineColorForm;
  delete NameProjectForm;
  delete SelectTextureForm;
  delete ScaleBox;
  delete MirrorBox;
  delete MoveBox;
  delete TextureViewForm;
  delete AboutBox;
  delete Polygonform;
  delete Lineform;
  delete Vertexform;
  delete Textureform;
  delete OptionsForm;
  // Deleted last, because every dialog is its child. The deletions above run in exactly the
  // reverse order of their creation in CreateForms.
  delete MainForm;
  // The view object was destroyed with the main window's MDI area; clearing the pointer leaves no
  // dangling value while the members are destroyed.
  ViewForm = nullptr;
}

// Example: an empty appPath with the executable in /usr/local/bin gives "/usr/local/bin/". An
// appPath that already ends in '/' is returned unchanged.
QString EditorApp::ProgramFolder() const {
  QString dir = config_.appPath.isEmpty() ? QCoreApplication::applicationDirPath() : config_.appPath;
  if (!dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
  return dir;
}

// Order matters. The main window comes first, since its constructor builds the MDI area that
// CreateViewForm adds the view to. Vertexform comes before ContentsForm, which borrows its font.
// Lineform and Polygonform come before ConnectLineAndPolygonForms, and CenterBox before the hook
// that shows it. Five dialogs get only the project; the rest get the whole application.
void EditorApp::CreateForms() {
  // Every window shows it, the About box too.
  QApplication::setWindowIcon(ApplicationIcon());
  MainForm = new TMainForm(*this);
  OptionsForm = new TOptionsForm(*this, MainForm);
  // Comes right after the options dialog. Its callbacks read other windows only when called, and
  // ReadChecks copes with a RotateBox not yet created.
  CreateViewForm();
  Textureform = new TTextureform(*this, MainForm);
  Vertexform = new TVertexform(*this, MainForm);
  Lineform = new TLineform(*this, MainForm);
  Polygonform = new TPolygonform(*this, MainForm);
  AboutBox = new TAboutBox(*this, MainForm);
  TextureViewForm = new TTextureViewForm(*this, MainForm);
  MoveBox = new TMoveBox(*this, MainForm);
  MirrorBox = new TMirrorBox(*this, MainForm);
  ScaleBox = new TScaleBox(*this, MainForm);
  SelectTextureForm = new TSelectTextureForm(*this, MainForm);
  NameProjectForm = new TNameProjectForm(project, MainForm);
  LineColorForm = new TLineColorForm(*this, MainForm);
  PolygonColorForm = new TPolygonColorForm(*this, MainForm);
  PolyCopyForm = new TPolyCopyForm(*this, MainForm);
  PolyMoveForm = new TPolymoveForm(*this, MainForm);
  CenterBox = new TCenterBox(*this, MainForm);
  // Set only now that CenterBox exists; the main window calls it to run the centre dialog from
  // itself.
  MainForm->showCenterDialog = [this] { platform::ExecFrom(*CenterBox, MainForm); };
  TexManBox = new TTexManBox(*this, MainForm);
  TransForm = new TTransForm(*this, MainForm);
  RotateBox = new TRotateBox(*this, MainForm);
  ManVForm = new TManVForm(*this, MainForm);
  CollisionForm = new TCollisionForm(*this, MainForm);
  DisplayClassForm = new TDisplayClassForm(project, MainForm);
  AverageForm = new TAverageForm(*this, MainForm);
  DescForm = new TDescForm(project, MainForm);
  OffsetNewForm = new TOffsetNewForm(project, MainForm);
  ContentsForm = new TContentsForm(project, MainForm);
  // The report's vertex columns line up in the vertex list's fixed-pitch font.
  ContentsForm->ContentsMemo->setFont(Vertexform->VertexListBox->font());
  ScanForm = new TScanForm(*this, MainForm);
  ConnectLineAndPolygonForms();
  // Registered only after the line and polygon dialogs and their hooks exist, because
  // GiveUpLostPicks may show them.
  AtIdle(MainForm, [this] { GiveUpLostPicks(); });
  // Every dialog's title bar on X11 offers what its flags and size allow.
  for (QDialog* dialog : MainForm->findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
    platform::KeepFrameFunctions(dialog);
    platform::KeepPlace(dialog);
  }
  // The main window keeps its place as well, though it is not a dialog.
  platform::KeepPlace(MainForm);
}

void EditorApp::ConnectLineAndPolygonForms() {
  // Shown by the view's picks, inside the main window.
  lineColorFormHook = [this] { platform::ExecFrom(*LineColorForm, MainForm); };
  polygonColorFormHook = [this] { platform::ExecFrom(*PolygonColorForm, MainForm); };
  // The line and polygon dialogs open with a plain show(), whereas the two colour dialogs go
  // through platform::ExecFrom.
  lineformHook = [this] { Lineform->show(); };
  polygonformHook = [this] { Polygonform->show(); };
  // Their rows show vertex numbers; what they selected stays.
  Vertexform->JoinListRefresh([this] { Lineform->RefreshRows(); });
  Vertexform->JoinListRefresh([this] { Polygonform->RefreshRows(); });
}

// The view is created without a parent and is reparented by addSubWindow below. Host, ReadSettings
// and ReadChecks are all set before showMaximized, so the first paint can already use them.
void EditorApp::CreateViewForm() {
  ViewForm = new TViewForm(project);
  viewHost_ = std::make_unique<ViewHostImpl>(*this);
  ViewForm->Host = viewHost_.get();
  // Takes a fresh snapshot of the options dialog on every call. Nothing is cached, so a change in
  // the dialog shows at the next repaint.
  ViewForm->ReadSettings = [this] {
    const TOptionsForm& f = *OptionsForm;
    view::ViewSettings s;
    s.FaceCheckBox = f.FaceCheckBox->isChecked();
    s.GridCheckBox = f.GridCheckBox->isChecked();
    s.GridScale = f.GridScale;
    s.GridPointSize = f.GridPointSize;
    s.GridColorR = f.GridColorR, s.GridColorG = f.GridColorG, s.GridColorB = f.GridColorB;
    return s;
  };
  // Reads the main window's menus on each call. OriginRadio reads false until RotateBox exists,
  // and PerspectiveMenu comes from the view's own menu through Perspective.
  ViewForm->ReadChecks = [this] {
    const TMainForm& m = *MainForm;
    view::ViewMenuChecks c;
    c.ShowAxisMenu = m.ShowAxisMenu->isChecked();
    c.ShowLinesMenu = m.ShowLinesMenu->isChecked();
    c.ShowPolygonsMenu = m.ShowPolygonsMenu->isChecked();
    c.ShowTexturesMenu = m.ShowTexturesMenu->isChecked();
    c.PerspectiveMenu = Perspective();
    c.OriginRadio = RotateBox && RotateBox->OriginRadio->isChecked();
    c.SpinEdit1 = m.SpinEdit1->value();
    return c;
  };
  // Hands the first paint to the main window's OpenParamProject, which FormCreate prepared by
  // setting OpenParamPending.
  ViewForm->FirstPaint = [this] { MainForm->OpenParamProject(); };
  // viewCaption_ may already hold a caption stored by SetViewCaption before the view existed.
  ViewForm->setWindowTitle(viewCaption_);
  // No title-bar buttons: the view cannot be closed, minimised or restored.
  QMdiSubWindow* frame = MainForm->MdiArea->addSubWindow(
      ViewForm, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  frame->showMaximized();
}

void EditorApp::RepaintView() {
  // repaint() draws at once instead of queueing an update. repaintHook is told afterwards, even
  // when there is no view.
  if (ViewForm) ViewForm->repaint();
  if (repaintHook) repaintHook();
}

void EditorApp::RebuildGLTextures() {
  if (ViewForm)
    ViewForm->RebuildGLTextures();
  else
    project.GLTextureNames.assign(project.Textures.size(), GLTextureData{});
}

// With no view the answer is true, so perspective is the default.
bool EditorApp::Perspective() const { return !ViewForm || ViewForm->PerspectiveMenu->isChecked(); }

void EditorApp::SetPerspective(bool on) {
  // Without a view there is nothing to set, and Perspective keeps answering true.
  if (ViewForm) ViewForm->PerspectiveMenu->setChecked(on);
}

void EditorApp::AppendLine() { Lineform->AppendLine(); }

void EditorApp::FinishPickedPolygon() { Polygonform->FinishPickedPolygon(); }

void EditorApp::FinishRepickedLine() { Lineform->FinishRepick(); }

void EditorApp::FinishRepickedPolygon() { Polygonform->FinishRepick(); }

void EditorApp::ShowLineColorForm() {
  // Each Show function does nothing while its hook is empty. ConnectLineAndPolygonForms fills all
  // four, and tests may replace them.
  if (lineColorFormHook) lineColorFormHook();
}
void EditorApp::ShowPolygonColorForm() {
  if (polygonColorFormHook) polygonColorFormHook();
}
void EditorApp::ShowLineform() {
  if (lineformHook) lineformHook();
}
void EditorApp::ShowPolygonform() {
  if (polygonformHook) polygonformHook();
}

void EditorApp::GiveUpLostPicks() {
  // GiveUpLostPick returns the mode of the pick it gave up, or None when no pick was lost; with
  // None nothing else happens.
  const PickMode mode = GiveUpLostPick(project, *MainForm);
  if (mode == PickMode::None) return;
  RepaintView();  // the view's cursor follows the pick mode
  // The dialog that hid itself for the pick comes back.
  if (mode == PickMode::Line || mode == PickMode::LineRepick)
    ShowLineform();
  else
    ShowPolygonform();
}

void EditorApp::SetViewCaption(const QString& caption) {
  // Stored even without a view, so that CreateViewForm can apply it later.
  viewCaption_ = caption;
  if (ViewForm) ViewForm->setWindowTitle(caption);
}

void EditorApp::SetRotationTimer(bool running) {
  if (ViewForm) ViewForm->SetRotationTimer(running);
  // The hook hears every start and stop, whether or not a view exists.
  if (rotationTimerHook) rotationTimerHook(running);
}
