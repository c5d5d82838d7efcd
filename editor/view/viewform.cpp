#include "viewform.h"

#include <QCloseEvent>
#include <QTimer>

#include "project.h"

TViewForm::TViewForm(Project& project, QWidget* parent) : GlViewWidget(parent), project_(project) {
  setObjectName(QStringLiteral("ViewForm"));
  setWindowTitle(QStringLiteral("New Project"));
  DrawFrame = [this] { FormPaint(); };
  FormCreate();
}

void TViewForm::FormCreate() {
  // The colour names take effect only when a project is opened.
  ResetDisplaySettings(project_);
}

view::SceneInput TViewForm::CurrentScene(const view::ViewSettings& settings,
                                         const view::ViewMenuChecks& checks) const {
  return {project_, settings, checks, ViewType, ClientWidth(), ClientHeight()};
}

void TViewForm::FormPaint() {
  const view::ViewSettings settings = ReadSettings ? ReadSettings() : view::ViewSettings{};
  const view::ViewMenuChecks checks = ReadChecks ? ReadChecks() : view::ViewMenuChecks{};
  view::PaintFrame(CurrentScene(settings, checks));
}

void TViewForm::paintEvent(QPaintEvent* event) {
  GlViewWidget::paintEvent(event);
  // Also without a context, so that the editor works without a display.
  if (painted_) return;
  painted_ = true;
  QTimer::singleShot(0, this, [this] {
    if (FirstPaint) FirstPaint();
  });
}

void TViewForm::closeEvent(QCloseEvent* event) { event->ignore(); }
