/*
 * TViewForm turns Qt events into changes of the camera fields in the shared Project, then
 * repaints. The repaint goes through the host when there is one, otherwise through the widget
 * itself. Each paint reads the settings and menu checks afresh and draws a SceneInput built from
 * them. Picking redraws that same scene inside the context through PickAt. A press starts a pan. A
 * move either pans or arms the hover timer. A release ends the pan, picks a vertex when a dialog's
 * pick mode is active, and opens the popup menu on the right button. Textures that were built
 * without a context are built again on the first paint.
 */
#include "viewform.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <cmath>
#include <optional>
#include <utility>

#include "glbinding.h"
#include "hints.h"
#include "picking.h"
#include "project.h"
#include "prompts.h"
#include "texture.h"

namespace {

// The timer looks this often whether a rotation step is due; the steps
// themselves follow the clock.
constexpr int RotationTickMs = 5;
constexpr int WheelNotch = 120;  // one step of a wheel, in eighths of a degree

}  // namespace

// The view keeps a reference to the project and never owns it, so the project must outlive the
// view.
TViewForm::TViewForm(Project& project, QWidget* parent) : GlViewWidget(parent), project_(project) {
  setObjectName(QStringLiteral("ViewForm"));
  setWindowTitle(QStringLiteral("New Project"));
  DrawFrame = [this] { FormPaint(); };
  setMouseTracking(true);  // the hover hint
  setFocusPolicy(Qt::StrongFocus);
  // The popup opens on release, after the drag the press started has ended.
  setContextMenuPolicy(Qt::PreventContextMenu);
  BuildPopupMenu();

  Timer1 = new QTimer(this);
  Timer1->setObjectName(QStringLiteral("Timer1"));
  // A 5 ms interval needs the precise timer type; a coarse timer could stretch it.
  Timer1->setTimerType(Qt::PreciseTimer);
  Timer1->setInterval(RotationTickMs);
  connect(Timer1, &QTimer::timeout, this, &TViewForm::Timer1Timer);

  hoverTimer_ = new QTimer(this);
  // Each mouse move restarts this single-shot timer, so HoverPick fires only after the mouse has
  // rested for HoverPauseMs (150 ms).
  hoverTimer_->setSingleShot(true);
  hoverTimer_->setInterval(HoverPauseMs);
  connect(hoverTimer_, &QTimer::timeout, this, &TViewForm::HoverPick);
  FormCreate();
}

void TViewForm::FormCreate() {
  // The colour names take effect only when a project is opened.
  ResetDisplaySettings(project_);
}

void TViewForm::BuildPopupMenu() {
  PopupMenu1 = new QMenu(this);
  PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
  // Creates a named action whose trigger calls the given member handler.
  auto item = [this](const char* name, const QString& text, void (TViewForm::*handler)()) {
    QAction* a = PopupMenu1->addAction(text);
    a->setObjectName(QString::fromLatin1(name));
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  ResetViewMenu = item("ResetViewMenu", QStringLiteral("Reset View"), &TViewForm::ResetViewClick);
  ZoomAllMenu = item("ZoomAllMenu", QStringLiteral("Zoom All"), &TViewForm::ZoomAllClick);
  PopupMenu1->addSeparator();
  PerspectiveMenu = PopupMenu1->addAction(QStringLiteral("Perspective View"));
  PerspectiveMenu->setObjectName(QStringLiteral("PerspectiveMenu"));
  PerspectiveMenu->setCheckable(true);
  PerspectiveMenu->setChecked(true);
  // Qt flips the check before it reports the click.
  connect(PerspectiveMenu, &QAction::triggered, this, &TViewForm::Repaint);
  PopupMenu1->addSeparator();
  LeftViewMenu = item("LeftViewMenu", QStringLiteral("Left"), &TViewForm::LeftViewMenuClick);
  RightViewMenu = item("RightViewMenu", QStringLiteral("Right"), &TViewForm::RightViewMenuClick);
  FrontViewMenu = item("FrontViewMenu", QStringLiteral("Front"), &TViewForm::FrontViewMenuClick);
  BackViewMenu = item("BackViewMenu", QStringLiteral("Back"), &TViewForm::BackViewMenuClick);
  TopViewMenu = item("TopViewMenu", QStringLiteral("Top"), &TViewForm::TopViewMenuClick);
  BottomViewMenu = item("BottomViewMenu", QStringLiteral("Bottom"), &TViewForm::BottomViewMenuClick);
  CustomViewMenu = item("CustomViewMenu", QStringLiteral("Custom"), &TViewForm::CustomViewMenuClick);
}

view::SceneInput TViewForm::CurrentScene(const view::ViewSettings& settings,
                                         const view::ViewMenuChecks& checks) const {
  // The result refers to settings and checks, so the caller keeps both alive while it uses the
  // result. The deleted overload in the header refuses temporaries.
  return {project_, settings, checks, ViewType, ClientWidth(), ClientHeight()};
}

void TViewForm::Repaint() {
  // The host's repaint comes first so the editor's own repaint path is used. Without a host,
  // QWidget::repaint paints at once.
  if (Host)
    Host->RepaintView();
  else
    repaint();
}

// ---- Painting and textures ----

void TViewForm::FormPaint() {
  // The flag is cleared before the build, so a paint rebuilds at most once per pending request.
  if (texturesPending_) {
    texturesPending_ = false;
    view::RebuildGLTextures(project_, textureNames_);
  }
  // These are read on every paint, so a changed setting shows on the next frame without any
  // notification.
  const view::ViewSettings settings = ReadSettings ? ReadSettings() : view::ViewSettings{};
  const view::ViewMenuChecks checks = ReadChecks ? ReadChecks() : view::ViewMenuChecks{};
  view::PaintFrame(CurrentScene(settings, checks));
}

void TViewForm::paintEvent(QPaintEvent* event) {
  // Syncing the cursor on each paint keeps the hand cursor in step when a dialog enters or leaves
  // pick mode.
  SyncPickCursor();
  GlViewWidget::paintEvent(event);
  // Also without a context, so that the editor works without a display.
  if (painted_) return;
  painted_ = true;
  // A zero-delay single-shot runs FirstPaint after this paint has returned, and painted_ makes
  // that happen once for the widget's life.
  QTimer::singleShot(0, this, [this] {
    if (FirstPaint) FirstPaint();
  });
}

void TViewForm::RebuildGLTextures() {
  if (HasContext()) {
    // With a context, the names are made and uploaded at once.
    RunWithContext([this] { view::RebuildGLTextures(project_, textureNames_); });
    return;
  }
  // No names without a context; the first frame that has one loads them.
  view::RebuildGLTextures(project_, textureNames_);
  texturesPending_ = true;
}

void TViewForm::SyncPickCursor() {
  // The hand while a dialog's pick mode waits for clicks.
  const Qt::CursorShape want =
      project_.AnyPickModeActive() ? Qt::PointingHandCursor : Qt::ArrowCursor;
  // The cursor is set only when the shape differs, since this runs on every paint.
  if (cursor().shape() != want) setCursor(want);
}

// ---- Showing and closing ----

void TViewForm::showEvent(QShowEvent* event) {
  GlViewWidget::showEvent(event);
  // Not when the window system shows it again after a minimise.
  if (!event->spontaneous()) FormShow();
}

// Every non-spontaneous show resets zoom, rotations and pan, and it returns to the custom view
// type. The camera bars are not moved here.
void TViewForm::FormShow() {
  Project& p = project_;
  p.Zoom = view::ResetZoom;
  p.RotX = p.RotY = p.RotZ = 0;
  p.PanX = p.PanY = 0;
  ViewType = view::ViewCustom;
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (frame && !frame->isMaximized()) frame->showMaximized();
  // The depth test keeps fragments whose depth is less than what is already stored, against a
  // buffer cleared to the far value 1.
  RunWithContext([] {
    gl::glClearDepth(1);
    gl::glDepthFunc(gl::GL_LESS);
  });
  if (Host && Host->NoTitleBar()) HideViewCaption();
}

void TViewForm::HideViewCaption() {
  auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (!frame) return;
  // Changing the window flags hides the frame in Qt, so it is shown maximised again.
  frame->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
  frame->showMaximized();
}

// Ignoring the close keeps the widget, and the only OpenGL context, alive.
void TViewForm::closeEvent(QCloseEvent* event) { event->ignore(); }

// ---- Popup menu ----

void TViewForm::ResetViewClick() {
  Project& p = project_;
  // The auto-rotation stops and the rotate buttons come up, so no tick can turn the camera back
  // away from the reset.
  SetRotationTimer(false);
  if (Host) Host->ReleaseRotateButtons();
  // The pan is left as it was; only zoom and rotation return to their start values.
  p.Zoom = view::ResetZoom;
  p.RotX = p.RotY = p.RotZ = 0;
  if (Host) {
    // Each bar's change handler runs if its position actually changes.
    Host->SetBarPosition(view::CameraBar::Zoom, view::ResetZoom);
    Host->SetBarPosition(view::CameraBar::X, 0);
    Host->SetBarPosition(view::CameraBar::Y, 0);
    Host->SetBarPosition(view::CameraBar::Z, 0);
  }
  Repaint();
}

void TViewForm::ZoomAllClick() {
  Project& p = project_;
  // The fit is taken from the X extent alone, and the pan returns to the centre.
  const view::ZoomAllValues v = view::ZoomAllFor(p.MinX, p.MaxX);
  p.Zoom = v.Zoom;
  if (Host) Host->SetBarPosition(view::CameraBar::Zoom, v.Zoom);
  p.VertexDisplaySize = v.VertexDisplaySize;
  p.PanX = p.PanY = 0;
  Repaint();
}

// trigger() flips the check and emits triggered, which reaches Repaint just as a click from the
// menu would.
void TViewForm::PerspectiveMenuClick() { PerspectiveMenu->trigger(); }

void TViewForm::SetViewType(int viewType) {
  ViewType = viewType;
  // Every named view therefore starts from zero rotation, ResetZoom and released rotate buttons.
  ResetViewClick();
}

void TViewForm::LeftViewMenuClick() { SetViewType(view::ViewLeft); }
void TViewForm::RightViewMenuClick() { SetViewType(view::ViewRight); }
void TViewForm::FrontViewMenuClick() { SetViewType(view::ViewFront); }
void TViewForm::BackViewMenuClick() { SetViewType(view::ViewBack); }
void TViewForm::TopViewMenuClick() { SetViewType(view::ViewTop); }
void TViewForm::BottomViewMenuClick() { SetViewType(view::ViewBottom); }

void TViewForm::CustomViewMenuClick() {
  constexpr int CustomRotZ = 45;
  SetViewType(view::ViewCustom);
  // This runs after ResetViewClick has zeroed RotZ and moved the Z bar to 0, so the custom view
  // ends at 45 degrees about Z.
  project_.RotZ = CustomRotZ;
  if (Host) Host->SetBarPosition(view::CameraBar::Z, CustomRotZ);
  Repaint();
}

// ---- Auto-rotation ----

void TViewForm::SetRotationTimer(bool running) {
  if (!running) {
    Timer1->stop();
    return;
  }
  // A second start request leaves the running clock alone instead of restarting its count.
  if (Timer1->isActive()) return;
  rotationElapsed_.start();
  rotationClock_.Start(0);
  Timer1->start();
}

bool TViewForm::RotationTimerRunning() const { return Timer1->isActive(); }

void TViewForm::Timer1Timer() {
  // A late tick can bring several steps due at once. Each axis whose button is down then advances
  // that many times before a single repaint.
  const int steps = rotationClock_.StepsDue(rotationElapsed_.elapsed());
  // The host is needed to know which rotate buttons are down.
  if (steps == 0 || !Host) return;
  Project& p = project_;
  const std::pair<view::CameraBar, int*> axes[] = {
      {view::CameraBar::X, &p.RotX}, {view::CameraBar::Y, &p.RotY}, {view::CameraBar::Z, &p.RotZ}};
  for (const auto& [bar, rotation] : axes) {
    if (!Host->RotateButtonDown(bar)) continue;
    for (int i = 0; i < steps; ++i) *rotation = view::NextRotation(*rotation);
  }
  Repaint();
}

// ---- Mouse ----

QPoint TViewForm::DevicePoint(const QPointF& logical) const {
  // The logical position is scaled and floored. For example, at a ratio of 1.5, the logical point
  // (10.4, 3) becomes device pixel (15, 4).
  const qreal ratio = devicePixelRatioF();
  return {static_cast<int>(std::floor(logical.x() * ratio)),
          static_cast<int>(std::floor(logical.y() * ratio))};
}

void TViewForm::mousePressEvent(QMouseEvent* event) {
  const QPoint at = DevicePoint(event->position());
  FormMouseDown(event->button(), at.x(), at.y());
}

void TViewForm::mouseMoveEvent(QMouseEvent* event) {
  // A release that went elsewhere (a window that took the mouse) still ends
  // the drag.
  if (Dragging && event->buttons() == Qt::NoButton) EndDrag();
  const QPoint at = DevicePoint(event->position());
  FormMouseMove(at.x(), at.y());
}

void TViewForm::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint at = DevicePoint(event->position());
  FormMouseUp(event->button(), at.x(), at.y());
  // The popup opens after FormMouseUp, so the drag has already ended and the vertices are shown
  // again.
  if (event->button() == Qt::RightButton) PopupMenu1->popup(event->globalPosition().toPoint());
}

void TViewForm::FormMouseDown(Qt::MouseButton, int x, int y) {
  Project& p = project_;
  // No hover pick may fire during a drag.
  hoverTimer_->stop();
  Dragging = true;
  // Hiding the markers is only done when there are lines or polygons, since a model with vertices
  // alone would otherwise show nothing while it moves.
  if (p.LineCount() > 0 || p.PolygonCount() > 0) p.ShowVerticesNow = false;
  // The origin holds press minus pan, so a later move sets pan to its start value plus the
  // distance moved. For example, with pan 20 and a press at x 100, the origin is 80, and a move to
  // 130 gives a pan of 50.
  DragOriginX = x - p.PanX;
  DragOriginY = y - p.PanY;
}

void TViewForm::FormMouseMove(int x, int y) {
  Project& p = project_;
  if (Dragging) {
    p.PanX = x - DragOriginX;
    p.PanY = y - DragOriginY;
    Repaint();
    return;
  }
  // The hint goes while the mouse moves and picks once it rests.
  if (hint_.On) QToolTip::hideText();
  hint_.On = false;
  hoverPoint_ = {x, y};
  hoverTimer_->start();
}

void TViewForm::EndDrag() {
  Dragging = false;
  // Without a host, the markers stay as the press left them.
  if (Host) project_.ShowVerticesNow = Host->ShowVerticesChecked();
  Repaint();
}

void TViewForm::FormMouseUp(Qt::MouseButton button, int x, int y) {
  EndDrag();
  // Only a left release in an active pick mode picks, and it needs the host for the dialogs'
  // routines.
  if (ActivePickMode(project_) == PickMode::None || button != Qt::LeftButton || !Host) return;
  PickVertexAt(x, y);
}

void TViewForm::HoverPick() {
  // The hint is shown only while hints are; without them the pick is saved.
  if (!platform::HintsShown() || Dragging) return;
  ++hoverPicks_;
  const view::PickResult pick = PickAt(hoverPoint_.x(), hoverPoint_.y());
  // When no record names an object, the previous text is kept. The hint may still come on as long
  // as there is any record.
  hint_ = view::HoverHintFor(project_, pick.Records, hint_.Text);
  if (!hint_.On) return;
  const qreal ratio = devicePixelRatioF();
  // The stored point is in device pixels and the tooltip wants logical ones. For example, 30 at a
  // ratio of 2 becomes 15.
  const QPoint logical(qRound(hoverPoint_.x() / ratio), qRound(hoverPoint_.y() / ratio));
  QString text = QString::fromStdString(hint_.Text);
  // Windows line ends are turned into single newlines for the tooltip.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QToolTip::showText(mapToGlobal(logical), text, this);
}

view::PickResult TViewForm::PickAt(int x, int y) {
  view::PickResult result;
  const view::ViewSettings settings = ReadSettings ? ReadSettings() : view::ViewSettings{};
  const view::ViewMenuChecks checks = ReadChecks ? ReadChecks() : view::ViewMenuChecks{};
  // When the lambda does not run, the result stays an empty PickResult with no records and no
  // overflow.
  RunWithContext([&] { result = view::PickScene(CurrentScene(settings, checks), x, y); });
  return result;
}

// ---- Picking for the dialogs ----

void TViewForm::Refuse(const std::string& message) {
  // A refusal either beeps or goes to the log, never both. The host is dereferenced without a
  // check, since the only path here comes through FormMouseUp's host test.
  if (Host->PlaySoundOnErrors())
    platform::Beep();
  else
    Host->AddLog(message);
  Repaint();
}

void TViewForm::PickVertexAt(int x, int y) {
  Project& p = project_;
  const PickMode mode = ActivePickMode(p);
  // A pick that overflowed reaches ChooseVertex as records with no vertex.
  const VertexChoice choice = ChooseVertex(p, mode, view::VertexHits(p, PickAt(x, y)));
  // The choice's log lines are written before any refusal, so they appear even when the pick is
  // refused.
  for (const std::string& line : choice.Log) Host->AddLog(line);
  if (!choice.Refusal.empty()) {
    Refuse(choice.Refusal);
    return;
  }
  // The host is passed so the pick step can update the dialogs' state.
  const PickStep step = ApplyPickedVertex(p, mode, choice.Vertex, *Host);
  switch (step) {
    case PickStep::Continue:
    case PickStep::Ignored:
      break;
    case PickStep::PivotPicked:
      Host->PivotPicked();
      break;
    case PickStep::LineComplete:
      Host->AppendLine();
      Host->ShowLineColorForm();
      break;
    case PickStep::PolygonComplete:
      Host->FinishPickedPolygon();
      Host->ShowPolygonColorForm();
      break;
    case PickStep::PolygonRepicked:
      Host->FinishRepickedPolygon();
      SyncPickCursor();
      Repaint();
      Host->ShowPolygonform();
      break;
    case PickStep::LineRepicked:
      Host->FinishRepickedLine();
      SyncPickCursor();
      Repaint();
      Host->ShowLineform();
      break;
    case PickStep::Abandoned:
      // The dialog that hid itself for the pick comes back.
      SyncPickCursor();
      Repaint();
      if (mode == PickMode::Line || mode == PickMode::LineRepick)
        Host->ShowLineform();
      else if (mode == PickMode::Polygon || mode == PickMode::PolygonRepick)
        Host->ShowPolygonform();
      else if (mode == PickMode::Pivot)
        Host->PivotPicked();
      break;
  }
  // These run after every step, including the cases above that already synced and repainted,
  // because those dialogs may have changed the pick mode.
  SyncPickCursor();
  Repaint();
}

// ---- Wheel and keys ----

void TViewForm::wheelEvent(QWheelEvent* event) {
  // Deltas are summed so a fine-grained wheel steps only per full notch. For example, three events
  // of 40 make one step up with nothing left over, and the remainder carries to later events.
  wheelDelta_ += event->angleDelta().y();
  for (; wheelDelta_ >= WheelNotch; wheelDelta_ -= WheelNotch) FormMouseWheelUp();
  for (; wheelDelta_ <= -WheelNotch; wheelDelta_ += WheelNotch) FormMouseWheelDown();
  event->accept();
}

void TViewForm::FormMouseWheelDown() {
  const int zoom = view::WheelZoom(project_.Zoom, true);
  // There is no repaint when WheelZoom leaves the zoom as it was.
  if (zoom == project_.Zoom) return;
  project_.Zoom = zoom;
  Repaint();
}

void TViewForm::FormMouseWheelUp() {
  const int zoom = view::WheelZoom(project_.Zoom, false);
  if (zoom == project_.Zoom) return;
  project_.Zoom = zoom;
  Repaint();
}

namespace {

// The bar and step of a function key, or no bar.
std::optional<std::pair<view::CameraBar, int>> keyBarStep(int key) {
  switch (key) {
    case Qt::Key_F1: return {{view::CameraBar::X, 1}};
    case Qt::Key_F2: return {{view::CameraBar::X, -1}};
    case Qt::Key_F3: return {{view::CameraBar::Y, 1}};
    case Qt::Key_F4: return {{view::CameraBar::Y, -1}};
    case Qt::Key_F5: return {{view::CameraBar::Z, 1}};
    case Qt::Key_F6: return {{view::CameraBar::Z, -1}};
    case Qt::Key_F7: return {{view::CameraBar::Zoom, 1}};
    case Qt::Key_F8: return {{view::CameraBar::Zoom, -1}};
    default: return std::nullopt;
  }
}

// F1 to F8 and the four arrow keys are the view's keys.
bool isViewKey(int key) {
  return keyBarStep(key) || key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up ||
         key == Qt::Key_Down;
}

}  // namespace

void TViewForm::FormKeyDown(int key) {
  Project& p = project_;
  if (const auto barStep = keyBarStep(key)) {
    // Bars move through the host so their range and change handlers apply. Without a host, an F
    // key only repaints.
    if (Host) Host->StepBar(barStep->first, barStep->second);
  } else if (key == Qt::Key_Left) {
    p.PanX -= view::PanKeyStep;
  } else if (key == Qt::Key_Right) {
    p.PanX += view::PanKeyStep;
  } else if (key == Qt::Key_Up) {
    // The y axis counts down from the top, so Up lowers PanY.
    p.PanY -= view::PanKeyStep;
  } else if (key == Qt::Key_Down) {
    p.PanY += view::PanKeyStep;
  } else {
    return;
  }
  Repaint();
}

void TViewForm::keyPressEvent(QKeyEvent* event) {
  // Other keys go on to the base widget.
  if (!isViewKey(event->key())) {
    GlViewWidget::keyPressEvent(event);
    return;
  }
  FormKeyDown(event->key());
  event->accept();
}

bool TViewForm::event(QEvent* event) {
  // The camera keys belong to the view even where a menu item has one.
  if (event->type() == QEvent::ShortcutOverride &&
      isViewKey(static_cast<QKeyEvent*>(event)->key()) &&
      static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
    // Accepting the override delivers these keys to keyPressEvent instead of a menu shortcut. Keys
    // held with a modifier still reach their shortcuts.
    event->accept();
    return true;
  }
  // A pending hover pick is dropped once the mouse leaves the view.
  if (event->type() == QEvent::Leave) hoverTimer_->stop();
  return GlViewWidget::event(event);
}
