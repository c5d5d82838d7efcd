// The 3D view: the editor's drawing window, a maximised child of the main
// window's MDI area, with the one OpenGL context of the run. It draws the
// whole project on every paint from the arrays; what it reads of the other
// windows (settings, menu checks) comes through the functions below, so it
// depends on no form.
#pragma once

#include <functional>

#include "glviewwidget.h"
#include "scene.h"

struct Project;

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

  int ViewType = view::ViewCustom;

  // The scene as the next paint draws it; it refers to the arguments.
  view::SceneInput CurrentScene(const view::ViewSettings& settings,
                                const view::ViewMenuChecks& checks) const;
  view::SceneInput CurrentScene(view::ViewSettings&&, view::ViewMenuChecks&&) const = delete;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // A close request leaves the view open, and its context with it.
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void FormPaint();

  Project& project_;
  bool painted_ = false;
};
