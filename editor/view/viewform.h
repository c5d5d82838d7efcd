// The 3D view: the editor's drawing window, a maximised child of the main
// window's MDI area, with the one OpenGL context of the run. It draws the
// whole project on every paint from the arrays, moves the camera by its
// popup menu, mouse, wheel, keys and rotation timer, shows what is under the
// mouse as a hint, and picks vertices for the dialogs. What it reads of the
// other windows (settings, menu checks, camera bars) comes through the
// functions below and its host, so it depends on no form.
#pragma once

#include <QElapsedTimer>
#include <functional>
#include <string>
#include <vector>

#include "cameracontrol.h"
#include "glviewwidget.h"
#include "scene.h"
#include "scenepick.h"
#include "viewhost.h"

struct Project;
class QAction;
class QMenu;
class QTimer;

class TViewForm : public GlViewWidget {
  Q_OBJECT

 public:
  explicit TViewForm(Project& project, QWidget* parent = nullptr);

  // Read on every paint; unset, the defaults of the structs.
  std::function<view::ViewSettings()> ReadSettings;
  std::function<view::ViewMenuChecks()> ReadChecks;
  // Posted once after the first paint, outside it: the command-line project
  // is opened there.
  std::function<void()> FirstPaint;
  // The camera bars, settings, log and dialogs; without one the view moves
  // its camera and draws, but picks nothing.
  view::ViewHost* Host = nullptr;

  int ViewType = view::ViewCustom;

  // A mouse button is held down in the view; the pan follows the mouse from
  // the press (one world unit per device pixel).
  bool Dragging = false;
  int DragOriginX = 0, DragOriginY = 0;

  // The scene as the next paint draws it; it refers to the arguments.
  view::SceneInput CurrentScene(const view::ViewSettings& settings,
                                const view::ViewMenuChecks& checks) const;
  view::SceneInput CurrentScene(view::ViewSettings&&, view::ViewMenuChecks&&) const = delete;

  // Picks at a client pixel (device pixels, y from the top) with the scene
  // as it is drawn now; nothing without a context.
  view::PickResult PickAt(int x, int y);

  // The texture library's OpenGL textures, loaded afresh.
  void RebuildGLTextures();

  // The auto-rotation, run while a rotate button of the main window is down.
  void SetRotationTimer(bool running);
  bool RotationTimerRunning() const;

  // The hover hint: whether it is switched on, its text, and how many picks
  // it has made (one per pause of the mouse at most).
  bool HintOn() const { return hint_.On; }
  const std::string& HintText() const { return hint_.Text; }
  int HoverPicks() const { return hoverPicks_; }
  // How long the mouse must rest before the hint picks.
  static constexpr int HoverPauseMs = 150;

  QMenu* PopupMenu1;
  QAction* ResetViewMenu;
  QAction* ZoomAllMenu;
  QAction* PerspectiveMenu;
  QAction* LeftViewMenu;
  QAction* RightViewMenu;
  QAction* FrontViewMenu;
  QAction* BackViewMenu;
  QAction* TopViewMenu;
  QAction* BottomViewMenu;
  QAction* CustomViewMenu;
  QTimer* Timer1;

 public slots:
  void ResetViewClick();
  void ZoomAllClick();
  void PerspectiveMenuClick();
  void LeftViewMenuClick();
  void RightViewMenuClick();
  void FrontViewMenuClick();
  void BackViewMenuClick();
  void TopViewMenuClick();
  void BottomViewMenuClick();
  void CustomViewMenuClick();
  void Timer1Timer();

 public:
  // The input handlers, with positions in device pixels.
  void FormShow();
  void FormMouseDown(Qt::MouseButton button, int x, int y);
  void FormMouseMove(int x, int y);
  void FormMouseUp(Qt::MouseButton button, int x, int y);
  void FormMouseWheelDown();
  void FormMouseWheelUp();
  void FormKeyDown(int key);
  // Takes the title bar off the view's MDI frame.
  void HideViewCaption();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  // A close request leaves the view open, and its context with it.
  void closeEvent(QCloseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void FormCreate();
  void FormPaint();
  void BuildPopupMenu();
  void Repaint();
  void SetViewType(int viewType);
  void Refuse(const std::string& message);
  void PickVertexAt(int x, int y);
  void HoverPick();
  void EndDrag();
  void SyncPickCursor();
  QPoint DevicePoint(const QPointF& logical) const;

  Project& project_;
  bool painted_ = false;
  QTimer* hoverTimer_;
  QPoint hoverPoint_;
  int hoverPicks_ = 0;
  view::HoverHint hint_;
  int wheelDelta_ = 0;
  QElapsedTimer rotationElapsed_;
  view::RotationClock rotationClock_;
  std::vector<uint32_t> textureNames_;
  bool texturesPending_ = false;  // built without a context: names still to make
  bool pickCursor_ = false;
};
