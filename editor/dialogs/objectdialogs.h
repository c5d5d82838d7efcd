// What the line and polygon dialogs share: their buttons, the colour dialog
// for new objects, the panel that shows an object's colour, the form behind
// both (a list of rows over one object array with its selection marks, the
// edit panel, removal, re-picking and the one-step undo) and the prompt the
// 3D view shows after each object it made.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "choicelist.h"
#include "objectsnapshot.h"
#include "picking.h"
#include "project.h"
#include "prompts.h"

class EditorApp;
class QLabel;
class QListView;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The colour dialog, starting on the given components; on OK they become the
// chosen colour's bytes / 255. A cancelled dialog changes nothing.
void PickObjectColor(QWidget* parent, float& r, float& g, float& b);

// An object's colour as the panel shows it: each component times 255, taken
// to the nearest integer and kept within a byte.
QColor ObjectPanelColor(const ObjectData& o);

// The colour panel: one object's colour without a caption, or (for none or
// several) "Multiple" on the button face.
void ShowPanelColor(QLabel* panel, const ObjectData* one);

// One kind of object list: the array, its rows, its undo copy, its removal,
// the flags of its re-pick and how a re-pick with the mouse ends, and the
// view's pick modes the dialog starts.
struct ObjectListKind {
  ObjectKind Kind;
  std::vector<ObjectData> Project::*Objects;
  std::string (*RowText)(int Index, const ObjectData& o);
  ObjectSnapshot (*Snapshot)(const Project& p);
  bool (*Restore)(Project& p, ObjectSnapshot& s);
  int (*Delete)(Project& p, const std::vector<int>& indices);
  void (*DeleteAll)(Project& p);
  int Project::*RepickMode;      // LineRepickMode, PolygonRepickMode
  Choice Project::*RepickTarget;  // LineRepickTarget, PolygonRepickTarget
  int Project::*SelectedObject;  // SelectedLine, SelectedPolygon
  bool (*FinishRepick)(Project& p, LogSink& log);
  PickMode NewObjectPick, RepickPick;
};

class TObjectListForm : public QDialog {
  Q_OBJECT

 public:
  ~TObjectListForm() override;

  // Puts "Undo" in step with the snapshot, rebuilds the list when objects
  // came or went behind the dialog's back (selecting the objects chosen,
  // renumbered) and redraws its rows when they changed. Runs whenever the
  // event queue has become empty while the dialog is shown.
  virtual void SyncWithModel();
  // The rows as the objects are now, for other windows that changed them:
  // the chosen objects stay selected.
  void RefreshRows();
  // The view's routine once every vertex of a re-pick with the mouse is
  // picked: the object takes them, with this dialog's undo.
  void FinishRepick();
  // The objects chosen in the list, ascending; always objects that exist.
  std::vector<int> SelectedRows();
  int RowCount() const;
  QString RowText(int row) const;

  QWidget* EditPanel = nullptr;
  QPushButton* BackButton = nullptr;
  QPushButton* VertButton = nullptr;
  QLabel* ColorPanel = nullptr;
  QPushButton* ColorButton = nullptr;

 protected:
  // Non-modal, on top, closed through its own button only; the list is empty
  // until the first fill.
  TObjectListForm(EditorApp& app, const ObjectListKind& kind, int formWidth, int editFormWidth,
                  QWidget* parent);

  // The list, in the fixed-pitch font, several rows selectable.
  QListView* MakeListBox(const char* name, const QString& hint);
  // The edit panel, as wide as the form grows when it opens, with "<<",
  // "Re-Pick Vertices", the colour panel and "Re-define Color"; the caller
  // adds the rest and places the panel.
  QVBoxLayout* BuildEditPanel(const QString& vertHint, const QString& colorHint,
                              const QString& colorButtonHint);
  // The controls the shared parts work on; locked are disabled while the
  // edit panel is open.
  void UseControls(QListView* list, QPushButton* undo, std::vector<QWidget*> locked);

  virtual void FormShow() = 0;
  void showEvent(QShowEvent* event) override;
  // Closing clears the objects' selection marks and ends the view's picks
  // the dialog started.
  void closeEvent(QCloseEvent* event) override;

  // The list afresh, nothing selected.
  void FillRows();
  // Each object's mark := whether its row is selected; returns the rows.
  std::vector<int> MarkSelectedRows();
  // When an object chosen in the list went since (removed in another
  // window, another project read), says so and returns true: the action
  // then changes nothing.
  bool ChoiceGone();
  virtual void SetEditPanel(bool open);

  // Runs a change of the dialog's own; its undo copy replaces the last one
  // only when change() says it changed something. Returns that.
  template <typename Change>
  bool ChangeWithUndo(Change change) {
    seriesCopy_ = false;
    ObjectSnapshot before = kind_.Snapshot(project());
    if (!change()) return false;
    KeepSnapshot(std::move(before));
    return true;
  }
  // Starts a series of changes that one undo covers: the objects the view
  // makes from "Add Line ($815)" or "Flat Shading" until "Stop". Starting
  // changes nothing, so the copy is taken at the series' first change.
  void BeginSeries() { seriesCopy_ = false; }
  // A change of the series: later ones join the copy of the first while
  // nothing else changed the project in between; else they start a new one.
  template <typename Change>
  void ChangeInSeries(Change change) {
    Project& p = project();
    if (seriesCopy_ && undo_.Fits(p)) {
      const uint64_t before = p.Revision;
      if (change()) undo_.Stamp.Follow(before, p);
      return;
    }
    seriesCopy_ = ChangeWithUndo(change);
  }
  void UpdateUndoButton();
  void UndoLastChange();
  const ObjectSnapshot& Snapshot() const { return undo_; }

  void RemoveSelectedRows();
  // "Are you sure ?" under caption; on Yes every object goes and logLine is logged.
  void RemoveAllObjects(const char* caption, const char* logLine);
  // The objects of the selected rows get the colour, whatever other windows
  // marked meanwhile; true when one looked different.
  bool ColorSelectedRows(float r, float g, float b);
  // Picks the vertices of the one selected object again, after "Re-Pick
  // vertices with the mouse?": with the mouse the view collects them and shows
  // the dialog again; typed, the manual entry does it at once.
  void RepickSelected();

  Project& project();
  std::vector<ObjectData>& objects();

  EditorApp& app_;
  platform::WidgetPrompter prompter_;

 private:
  void KeepSnapshot(ObjectSnapshot before);

  ObjectListKind kind_;
  int formWidth_, editFormWidth_;
  std::unique_ptr<ChoiceList> rows_;
  ObjectSnapshot undo_;
  bool seriesCopy_ = false;  // undo_ was taken by the series running
  QListView* list_ = nullptr;
  QPushButton* undoButton_ = nullptr;
  std::vector<QWidget*> locked_;
};

// "Create New Line ?" and "Create New Polygon ?": modal, shown by the 3D view
// after each object it made; goes on with the same or a new colour, or stops.
class TNextObjectPrompt : public QDialog {
  Q_OBJECT

 public:
  // The question once more: window managers may cut a short window's caption.
  QLabel* QuestionLabel;
  QPushButton* SameButton;
  QPushButton* NewButton;
  QPushButton* NoButton;

 public slots:
  virtual void SameButtonClick() = 0;
  virtual void NewButtonClick() = 0;
  virtual void NoButtonClick() = 0;
  // Escape stops, so the pick never waits on with its dialog hidden.
  void reject() override;

 protected:
  struct Texts {
    const char* objectName;
    QString caption, sameHint, newHint, noHint;
  };
  TNextObjectPrompt(EditorApp& app, const Texts& texts, QWidget* parent);

  // "Same Color" takes the focus.
  virtual void FormShow();
  void showEvent(QShowEvent* event) override;

  EditorApp& app_;
};
