#include "lineform.h"

#include <QAbstractEventDispatcher>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "editorapp.h"
#include "lines.h"
#include "fixedlist.h"
#include "mainform.h"
#include "manvform.h"
#include "objectdialogs.h"
#include "picking.h"
#include "rowlistmodel.h"
#include "vertices.h"

TLineform::TLineform(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app), prompter_(this) {
  setObjectName(QStringLiteral("Lineform"));
  setWindowTitle(QStringLiteral("Create Lines"));
  // Stays on top and closes through "Close" only.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);
  Project& p = app_.project;
  p.Lines.clear();
  p.VisLines.clear();
  listModel_ = new RowListModel([&p] { return p.LineCount(); },
                                [&p](int row) { return LineRowText(row, p.Lines[row]); },
                                [&p] { return p.StructureRevision; }, this);
  BuildControls();
  SetEditPanel(false);
  resize(FormWidth, 360);
  if (auto* dispatcher = QAbstractEventDispatcher::instance())
    connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
      if (isVisible()) SyncWithModel();
    });
}

TLineform::~TLineform() {
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

Project& TLineform::project() { return app_.project; }

void TLineform::BuildControls() {
  auto* outer = new QHBoxLayout(this);
  auto* main = new QVBoxLayout();
  outer->addLayout(main, 1);

  PolyListBoxLabel = new QLabel(QStringLiteral("Index    Vertices        "), this);
  PolyListBoxLabel->setObjectName(QStringLiteral("PolyListBoxLabel"));
  PolyListBoxLabel->setFont(ListFont());
  main->addWidget(PolyListBoxLabel);

  LineListBox = new QListView(this);
  LineListBox->setObjectName(QStringLiteral("LineListBox"));
  LineListBox->setToolTip(QStringLiteral("List Of Defined Lines"));
  LineListBox->setFont(ListFont());
  LineListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  LineListBox->setEditTriggers(QAbstractItemView::NoEditTriggers);
  LineListBox->setUniformItemSizes(true);
  LineListBox->setModel(listModel_);
  main->addWidget(LineListBox, 1);

  auto* buttons = new QGridLayout();
  AddLineButton = MakeDialogButton(this, "AddLineButton", QStringLiteral("Add Line ($815)"),
                                   QStringLiteral("Add A Line Object"));
  RemoveLineButton = MakeDialogButton(this, "RemoveLineButton", QStringLiteral("Remove Line(s)"),
                                      QStringLiteral("Remove Selected Line(s)"));
  RemoveAllButton = MakeDialogButton(this, "RemoveAllButton", QStringLiteral("Remove All Lines"),
                                     QStringLiteral("Remove All Lines"));
  EditButton = MakeDialogButton(this, "EditButton", QStringLiteral("Edit Selected"),
                                QStringLiteral("Edit Selected Line"));
  UndoButton = MakeDialogButton(this, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo Last Change"));
  CloseLineButton = MakeDialogButton(this, "CloseLineButton", QStringLiteral("Close"),
                                     QStringLiteral("Close This Window"));
  buttons->addWidget(AddLineButton, 0, 0);
  buttons->addWidget(EditButton, 0, 1);
  buttons->addWidget(RemoveLineButton, 1, 0);
  buttons->addWidget(RemoveAllButton, 1, 1);
  buttons->addWidget(UndoButton, 2, 0);
  buttons->addWidget(CloseLineButton, 2, 1);
  main->addLayout(buttons);

  EditPanel = new QWidget(this);
  EditPanel->setObjectName(QStringLiteral("EditPanel"));
  EditPanel->setFixedWidth(EditFormWidth - FormWidth);
  auto* panel = new QVBoxLayout(EditPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  BackButton = MakeDialogButton(EditPanel, "BackButton", QStringLiteral("<<"), QStringLiteral("Back"));
  VertButton = MakeDialogButton(EditPanel, "VertButton", QStringLiteral("Re-Pick Vertices"),
                                QStringLiteral("Pick The Two Vertices Again"));
  ColorPanel = new QLabel(QStringLiteral("Multiple"), EditPanel);
  ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
  ColorPanel->setToolTip(QStringLiteral("Color Of The Line"));
  ColorPanel->setAlignment(Qt::AlignCenter);
  ColorPanel->setFrameShape(QFrame::Panel);
  ColorPanel->setFrameShadow(QFrame::Sunken);
  ColorPanel->setMinimumHeight(40);
  ColorButton = MakeDialogButton(EditPanel, "ColorButton", QStringLiteral("Re-define Color"),
                                 QStringLiteral("Redefine The Color Of The Line"));
  panel->addWidget(BackButton);
  panel->addWidget(VertButton);
  panel->addWidget(ColorPanel);
  panel->addWidget(ColorButton);
  panel->addStretch(1);
  outer->addWidget(EditPanel);

  connect(CloseLineButton, &QPushButton::clicked, this, &TLineform::CloseLineButtonClick);
  connect(AddLineButton, &QPushButton::clicked, this, &TLineform::AddLineButtonClick);
  connect(RemoveLineButton, &QPushButton::clicked, this, &TLineform::RemoveLineButtonClick);
  connect(RemoveAllButton, &QPushButton::clicked, this, &TLineform::RemoveAllButtonClick);
  connect(EditButton, &QPushButton::clicked, this, &TLineform::EditButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TLineform::UndoButtonClick);
  connect(BackButton, &QPushButton::clicked, this, &TLineform::BackButtonClick);
  connect(ColorButton, &QPushButton::clicked, this, &TLineform::ColorButtonClick);
  connect(VertButton, &QPushButton::clicked, this, &TLineform::VertButtonClick);
  // The keyboard changes the selection without a click: both run the handler.
  connect(LineListBox, &QListView::clicked, this, &TLineform::LineListBoxClick);
  connect(LineListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TLineform::LineListBoxClick);
}

// ---- List ----

void TLineform::FillLineList() { listModel_->Rebuild(); }

void TLineform::SyncWithModel() {
  if (listModel_->Stale()) FillLineList();
  UpdateUndoButton();
}

std::vector<int> TLineform::SelectedRows() {
  SyncWithModel();
  return SelectedListRows(LineListBox, project().LineCount());
}

int TLineform::RowCount() const { return listModel_->rowCount({}); }

QString TLineform::RowText(int row) const { return listModel_->index(row).data().toString(); }

void TLineform::LineListBoxClick() {
  Project& p = project();
  const std::vector<int> rows = SelectedRows();
  ClearLineSelection(p);
  for (int r : rows) p.Lines[r].Selected = 1;
  EditButton->setEnabled(!rows.empty());
  RemoveLineButton->setEnabled(!rows.empty());
  app_.RepaintView();
}

// ---- Showing and closing ----

void TLineform::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TLineform::FormShow() {
  SetEditPanel(false);
  AddLineButton->setEnabled(true);
  EditButton->setEnabled(false);
  RemoveLineButton->setEnabled(false);
  LineListBox->setEnabled(true);
  RemoveAllButton->setEnabled(project().LineCount() > 0);
  FillLineList();
  UpdateUndoButton();
}

void TLineform::closeEvent(QCloseEvent* event) {
  ClearLineSelection(project());
  event->accept();
}

void TLineform::reject() { CloseLineButtonClick(); }

void TLineform::CloseLineButtonClick() {
  Project& p = project();
  p.LinePickCount = p.LineFirstVertex = p.LineSecondVertex = 0;
  app_.RepaintView();
  close();
}

void TLineform::SetEditPanel(bool open) {
  EditPanel->setVisible(open);
  setFixedWidth(open ? EditFormWidth : FormWidth);
  for (QWidget* w : std::initializer_list<QWidget*>{EditButton, AddLineButton, RemoveAllButton,
                                                    RemoveLineButton, LineListBox})
    w->setEnabled(!open);
}

// ---- Undo ----

void TLineform::TakeSnapshot() {
  undo_ = SnapshotLines(project());
  UndoButton->setEnabled(true);
}

void TLineform::UpdateUndoButton() {
  // Lines, vertices or polygons that came or went elsewhere make the copy unfit.
  UndoButton->setEnabled(undo_.Fits(project()));
}

void TLineform::UndoButtonClick() {
  RestoreLines(project(), undo_);
  undo_.Clear();
  UndoButton->setEnabled(false);
  FillLineList();
  app_.RepaintView();
}

// ---- Making lines ----

void TLineform::PickLineColor() {
  Project& p = project();
  PickObjectColor(this, p.LineColorR, p.LineColorG, p.LineColorB);
}

void TLineform::AddLineButtonClick() {
  Project& p = project();
  TakeSnapshot();
  p.LinePickMode = -1;
  hide();
  LogSink& log = *app_.MainForm;
  log.AddLog("Creating a line:");
  log.AddLog("Pick color !");
  PickLineColor();
  log.AddLog("Pick first vertex !");
  p.LinePickCount = 0;
  app_.RepaintView();  // the view's cursor follows the pick mode
}

void TLineform::AppendLine() {
  Project& p = project();
  const uint64_t before = p.StructureRevision;
  if (::AppendLine(p)) undo_.FollowOwnChange(before, p);
  ClearVertexSelection(p);
  FillLineList();
  app_.RepaintView();
}

// ---- Removing ----

void TLineform::RemoveLineButtonClick() {
  Project& p = project();
  const std::vector<int> rows = SelectedRows();
  TakeSnapshot();
  const uint64_t before = p.StructureRevision;
  DeleteLines(p, rows);
  undo_.FollowOwnChange(before, p);
  FillLineList();
  app_.RepaintView();
}

void TLineform::RemoveAllButtonClick() {
  if (prompter_.YesNo("Remove all Lines", "Are you sure ?") != Answer::Yes) return;
  Project& p = project();
  TakeSnapshot();
  const uint64_t before = p.StructureRevision;
  DeleteAllLines(p);
  undo_.FollowOwnChange(before, p);
  p.SelectedLine = NoSelection;
  app_.MainForm->AddLog(QStringLiteral("All Lines Cleared !"));
  app_.RepaintView();
  FillLineList();
}

// ---- Editing ----

void TLineform::EditButtonClick() {
  const std::vector<int> rows = SelectedRows();
  SetEditPanel(true);
  // A re-pick needs the one line it rewrites.
  VertButton->setEnabled(rows.size() == 1);
  ShowPanelColor(ColorPanel, rows.size() == 1 ? &project().Lines[rows[0]] : nullptr);
}

void TLineform::BackButtonClick() { SetEditPanel(false); }

void TLineform::ColorButtonClick() {
  Project& p = project();
  TakeSnapshot();
  PickLineColor();
  SetEditPanel(false);
  // A cancelled dialog applies the current colour all the same.
  for (ObjectData& line : p.Lines) {
    if (!line.Selected) continue;
    line.R = p.LineColorR, line.G = p.LineColorG, line.B = p.LineColorB;
  }
  app_.RepaintView();
}

void TLineform::VertButtonClick() {
  Project& p = project();
  SetEditPanel(false);
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  const Answer a = prompter_.YesNoCancel("Vertex selection method", "Re-Pick vertices with the mouse?");
  if (a == Answer::Cancel) return;
  TakeSnapshot();
  p.LineRepickMode = -1;
  p.SelectedLine = rows[0];
  hide();
  if (a == Answer::Yes) {
    // The view collects the two ends and shows the dialog again.
    p.PickList.clear();
    app_.RepaintView();
    return;
  }
  app_.ManVForm->exec();
  show();
  p.LineRepickMode = 0;
  app_.RepaintView();
}
