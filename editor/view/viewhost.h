// What the 3D view asks of the windows around it: the main window's camera
// bars and rotate buttons, the settings it obeys, the action log, and the
// completion routines of the dialogs whose vertices it picks. The editor's
// application object answers; the view depends on no form.
#pragma once

#include "host.h"

namespace view {

enum class CameraBar { X, Y, Z, Zoom };

class ViewHost : public LogSink {
 public:
  // Moves a bar; its change handler runs when the position changes.
  virtual void SetBarPosition(CameraBar bar, int position) = 0;
  // Moves a bar by a step within its range, then runs its change handler.
  virtual void StepBar(CameraBar bar, int step) = 0;
  // Whether the rotate button of the X, Y or Z bar is down.
  virtual bool RotateButtonDown(CameraBar axis) = 0;
  // Releases the three rotate buttons and enables their bars.
  virtual void ReleaseRotateButtons() = 0;

  virtual bool ShowVerticesChecked() = 0;  // the main window's "Show Vertices"
  virtual bool PlaySoundOnErrors() = 0;    // the settings dialog's "Play Sound on Errors"
  virtual bool NoTitleBar() = 0;           // "No Title Bar for View Window"

  // The editor's synchronous repaint of the view.
  virtual void RepaintView() = 0;

  // The line dialog's routine for the two picked ends, and its prompt
  // "Create New Line ?" (modal).
  virtual void AppendLine() = 0;
  virtual void ShowLineColorForm() = 0;
  // The polygon dialog's routine for the closed loop of picked vertices, and
  // its prompt "Create New Polygon ?" (modal).
  virtual void FinishPickedPolygon() = 0;
  virtual void ShowPolygonColorForm() = 0;
  // The dialogs' routines once every vertex of a re-pick is picked, and the
  // dialogs shown again afterwards.
  virtual void FinishRepickedLine() = 0;
  virtual void FinishRepickedPolygon() = 0;
  virtual void ShowLineform() = 0;
  virtual void ShowPolygonform() = 0;
  // The rotate dialog's routine once the pivot pick has ended, with the
  // pivot set or abandoned.
  virtual void PivotPicked() = 0;
};

}  // namespace view
