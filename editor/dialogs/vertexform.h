// The vertex dialog: the table of every vertex, adding a vertex from three
// typed coordinates, writing typed coordinates into the selected vertices,
// removing them with what hangs on them, and a one-step undo.
#pragma once

#include <QDialog>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "choicelist.h"
#include "prompts.h"
#include "vertices.h"

class EditorApp;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

using CoordinateTexts = std::array<std::string, 3>;

// A coordinate as the boxes show it: fixed notation with 3 decimals.
std::string CoordinateText(float c);

// What the boxes show for the selected rows: one vertex's coordinates, or
// for several the coordinates they all share to 3 decimals, empty where they
// differ. Nothing selected gives three empty texts.
CoordinateTexts SharedCoordinateTexts(const std::vector<VertexData>& vertices, const std::vector<int>& rows);

// Parses all three boxes before anything is changed: an empty box gives no
// value; false, with the message in error, when a text is not a number.
bool ParseCoordinateBoxes(const CoordinateTexts& texts, CoordinateValues& values, std::string& error);

// The boxes after the selected vertices changed elsewhere: a box that still
// shows what the dialog put there takes the vertices' new text, one the
// user has typed into keeps it. `shown` becomes the new texts.
CoordinateTexts FollowedBoxTexts(const CoordinateTexts& boxes, CoordinateTexts& shown, const CoordinateTexts& now);

class TVertexform : public QDialog {
  Q_OBJECT

 public:
  TVertexform(EditorApp& app, QWidget* parent = nullptr);
  ~TVertexform() override;

  static constexpr int FormWidth = 393;
  static constexpr int MinFormHeight = 330;

  // The rows and the count label as the vertices are now, then the lists
  // that joined, for other windows that changed the vertices: the vertices
  // chosen in the list stay selected.
  void RefreshVertexList();
  // The line and polygon dialogs join here: their rows show vertex numbers.
  void JoinListRefresh(std::function<void()> fill);

  // Rebuilds the list when vertices came or went behind the dialog's back,
  // selecting the vertices chosen (renumbered); otherwise redraws its rows.
  // The boxes follow the chosen vertices when another window moved them,
  // and keep what the user typed; the mode stays. Puts "Undo" in step with
  // the snapshot. Runs whenever the event queue has become empty while the
  // dialog is shown.
  void SyncWithModel();

  // The vertices chosen in the list, ascending; always vertices that exist.
  std::vector<int> SelectedRows();
  // When a vertex chosen in the list went since (merged or removed by
  // another command, another project read), says so in a box over `asking`
  // and returns true: the action then changes nothing.
  bool ChoiceGone(QWidget* asking);
  void SelectRow(int row);
  int RowCount() const;
  QString RowText(int row) const;

  // "Create Interpolated Vertex": the midpoint of the two marked vertices.
  void AddMidpointVertex();

  bool ModifyMode = false;
  const VertexSnapshot& ModelUndo() const { return undo_; }

  QLabel* Label5;
  QListView* VertexListBox;
  QLabel* Label4;
  QGroupBox* AddModGroupBox;
  QLineEdit* VertexEdit_X;
  QLineEdit* VertexEdit_Y;
  QLineEdit* VertexEdit_Z;
  QPushButton* AddModVertexButton;
  QPushButton* RemoveVertexButton;
  QPushButton* RemoveAllButton;
  QPushButton* UndoButton;
  QPushButton* CloseVertexButton;

 public slots:
  void CloseVertexButtonClick();
  void AddModVertexButtonClick();
  void VertexListBoxClick();
  void VertexListBoxDblClick();
  void VertexEdit_XExit();
  void VertexEdit_YExit();
  void VertexEdit_ZExit();
  void RemoveVertexButtonClick();
  void RemoveAllButtonClick();
  void UndoButtonClick();
  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildControls();
  // The dialog's own refill: the rows afresh, nothing selected.
  void FillVertexList();
  void ShowCount();
  void FormShow();
  void FormClose();
  void CoordinateBoxExit(QLineEdit* box);
  CoordinateTexts BoxTexts() const;
  void SetBoxTexts(const CoordinateTexts& texts);
  // Boxes showing the selected vertices, as the list click put them.
  void ShowSelectedVertices(const std::vector<int>& rows);
  void FollowSelectedVertices();
  void EmptyBoxes();
  void UpdateAddModButton();
  void UpdateUndoButton();
  void EnterAddMode();
  void AddVertex();
  void ModifyVertices();
  Project& project();

  EditorApp& app_;
  platform::WidgetPrompter prompter_;
  std::unique_ptr<ChoiceList> rows_;
  VertexSnapshot undo_;
  std::vector<std::function<void()>> listRefreshes_;
  bool settingSelection_ = false;
  bool shownOnce_ = false;
  CoordinateTexts shownTexts_;  // what the boxes got from the selected vertices
  uint64_t shownRevision_ = 0;  // the project's revision they were shown at
};
