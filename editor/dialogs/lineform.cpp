/*
 * Provides the line dialog, built on TObjectListForm. LineList hands the generic form the
 * line-specific row text, undo snapshots, deletion, repick members and pick modes. Adding a line
 * hides the dialog, picks a colour and starts vertex picking. The 3D view calls AppendLine once
 * both ends are picked, and then TLineColorForm asks about the next line. The edit panel recolours
 * the selected lines or re-picks one line's two ends, and each change records the undo state.
 */
#include "lineform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

#include "editorapp.h"
#include "fixedlist.h"
#include "formparts.h"
#include "lines.h"
#include "mainform.h"
#include "picking.h"
#include "vertices.h"

namespace {

// The line-specific pieces the generic list form calls, given in the order of ObjectListKind's
// fields.
const ObjectListKind LineList = {ObjectKind::Line,
                                 &Project::Lines,          LineRowText,
                                 SnapshotLines,            RestoreLines,
                                 DeleteLines,              DeleteAllLines,
                                 &Project::LineRepickMode, &Project::LineRepickTarget,
                                 &Project::SelectedLine,   FinishRepickedLine,
                                 PickMode::Line,           PickMode::LineRepick};

}  // namespace

TLineform::TLineform(EditorApp& app, QWidget* parent)
    : TObjectListForm(app, LineList, FormWidth, EditFormWidth, parent) {
  setObjectName(QStringLiteral("Lineform"));
  setWindowTitle(QStringLiteral("Create Lines"));
  Project& p = app_.project;
  // Building the dialog empties the project's lines and visible lines.
  p.Lines.clear();
  p.VisLines.clear();
  BuildControls();
  resize(FormWidth, 360);
}

void TLineform::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  auto* main = new QVBoxLayout();
  outer->addLayout(main, 1);

  // The label uses the list font so its column heads line up with the rows below.
  PolyListBoxLabel = new QLabel(QStringLiteral("Index    Vertices        "), this);
  PolyListBoxLabel->setObjectName(QStringLiteral("PolyListBoxLabel"));
  PolyListBoxLabel->setFont(ListFont());
  main->addWidget(PolyListBoxLabel);
  LineListBox = MakeListBox("LineListBox", QStringLiteral("List Of Defined Lines"));
  main->addWidget(LineListBox, 1);

  auto* buttons = new QGridLayout();
  AddLineButton =
      formparts::Button(this, "AddLineButton", QStringLiteral("Add Line ($815)"), QStringLiteral("Add A Line Object"));
  RemoveLineButton = formparts::Button(this, "RemoveLineButton", QStringLiteral("Remove Line(s)"),
                                       QStringLiteral("Remove Selected Line(s)"));
  RemoveAllButton = formparts::Button(this, "RemoveAllButton", QStringLiteral("Remove All Lines"),
                                      QStringLiteral("Remove All Lines"));
  EditButton =
      formparts::Button(this, "EditButton", QStringLiteral("Edit Selected"), QStringLiteral("Edit Selected Line"));
  UndoButton = formparts::Button(this, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo Last Change"));
  CloseLineButton =
      formparts::Button(this, "CloseLineButton", QStringLiteral("Close"), QStringLiteral("Close This Window"));
  buttons->addWidget(AddLineButton, 0, 0);
  buttons->addWidget(EditButton, 0, 1);
  buttons->addWidget(RemoveLineButton, 1, 0);
  buttons->addWidget(RemoveAllButton, 1, 1);
  buttons->addWidget(UndoButton, 2, 0);
  buttons->addWidget(CloseLineButton, 2, 1);
  main->addLayout(buttons);

  BuildEditPanel(QStringLiteral("Pick The Two Vertices Again"), QStringLiteral("Color Of The Line"),
                 QStringLiteral("Redefine The Color Of The Line"))
      ->addStretch(1);
  outer->addWidget(EditPanel);
  UseControls(LineListBox, UndoButton, {EditButton, AddLineButton, RemoveAllButton, RemoveLineButton});

  connect(CloseLineButton, &QPushButton::clicked, this, &TLineform::CloseLineButtonClick);
  connect(AddLineButton, &QPushButton::clicked, this, &TLineform::AddLineButtonClick);
  connect(RemoveLineButton, &QPushButton::clicked, this, &TLineform::RemoveLineButtonClick);
  connect(RemoveAllButton, &QPushButton::clicked, this, &TLineform::RemoveAllButtonClick);
  connect(EditButton, &QPushButton::clicked, this, &TLineform::EditButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TLineform::UndoButtonClick);
  connect(BackButton, &QPushButton::clicked, this, &TLineform::BackButtonClick);
  connect(ColorButton, &QPushButton::clicked, this, &TLineform::ColorButtonClick);
  connect(VertButton, &QPushButton::clicked, this, &TLineform::VertButtonClick);
  // The handler runs on a click and on every selection change, including keyboard ones.
  OnListClick(LineListBox, this, [this] { LineListBoxClick(); });
}

void TLineform::FormShow() {
  // Each show starts with the edit panel closed, and edit and remove stay off until a row is
  // selected.
  SetEditPanel(false);
  EditButton->setEnabled(false);
  RemoveLineButton->setEnabled(false);
  RemoveAllButton->setEnabled(project().LineCount() > 0);
  FillLineList();
  UpdateUndoButton();
}

void TLineform::LineListBoxClick() {
  const bool any = !MarkSelectedRows().empty();
  EditButton->setEnabled(any);
  RemoveLineButton->setEnabled(any);
  // The view is repainted so it shows the lines now selected.
  app_.RepaintView();
}

// Escape and the title bar's close go the same way as the Close button, so pick state is reset
// either way.
void TLineform::reject() { CloseLineButtonClick(); }

void TLineform::CloseLineButtonClick() {
  Project& p = project();
  // A half-picked line is dropped when the dialog closes.
  p.LinePickCount = p.LineFirstVertex = p.LineSecondVertex = 0;
  app_.RepaintView();
  close();
}

void TLineform::UndoButtonClick() { UndoLastChange(); }

// ---- Making lines ----

void TLineform::PickLineColor() {
  Project& p = project();
  PickObjectColor(this, p.LineColorR, p.LineColorG, p.LineColorB);
}

void TLineform::AddLineButtonClick() {
  Project& p = project();
  BeginSeries();  // one undo for every line picked until "Stop"
  p.LinePickMode = -1;
  // The dialog is hidden so the 3D view is free for picking.
  hide();
  LogSink& log = *app_.MainForm;
  log.AddLog("Creating a line:");
  log.AddLog("Pick color !");
  // The new line takes LineColorR, LineColorG and LineColorB as they stand after the colour
  // dialog.
  PickLineColor();
  log.AddLog("Pick first vertex !");
  p.LinePickCount = 0;
  app_.RepaintView();  // the view's cursor follows the pick mode
}

void TLineform::AppendLine() {
  Project& p = project();
  // The append joins the series begun in AddLineButtonClick, so one Undo removes every line added
  // since.
  ChangeInSeries([&] { return ::AppendLine(p); });
  // The picked vertices are cleared so the next line starts from none.
  ClearVertexSelection(p);
  FillLineList();
  app_.RepaintView();
}

// ---- Removing and editing ----

void TLineform::RemoveLineButtonClick() { RemoveSelectedRows(); }

void TLineform::RemoveAllButtonClick() { RemoveAllObjects("Remove all Lines", "All Lines Cleared !"); }

void TLineform::EditButtonClick() {
  if (ChoiceGone()) return;
  const std::vector<int> rows = SelectedRows();
  SetEditPanel(true);
  // A re-pick needs the one line it rewrites.
  VertButton->setEnabled(rows.size() == 1);
  // With one row the panel shows that line's colour; with several it shows none.
  ShowPanelColor(ColorPanel, rows.size() == 1 ? &project().Lines[rows[0]] : nullptr);
}

void TLineform::BackButtonClick() { SetEditPanel(false); }

void TLineform::ColorButtonClick() {
  Project& p = project();
  if (ChoiceGone()) {
    SetEditPanel(false);
    return;
  }
  // The colour dialog and the recolouring run inside ChangeWithUndo, so Undo brings back the
  // colours from before.
  ChangeWithUndo([&] {
    PickLineColor();
    SetEditPanel(false);
    // A cancelled dialog applies the current colour all the same.
    return ColorSelectedRows(p.LineColorR, p.LineColorG, p.LineColorB);
  });
}

// Only reachable with one row selected, since VertButton is enabled only then.
void TLineform::VertButtonClick() { RepickSelected(); }
