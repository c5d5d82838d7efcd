/*
 * Colour helpers turn float components into bytes for QColor, and back again through the colour
 * dialog. TObjectListForm is the base of the line and polygon dialogs. Its ObjectListKind of
 * member and function pointers chooses which project array is listed and how it is snapshotted,
 * restored, deleted and re-picked, a ChoiceList supplies the rows, and an idle callback keeps the
 * rows and Undo in step with the project. Each change the form makes runs through ChangeWithUndo,
 * which keeps a snapshot only when something changed. BuildEditPanel must run before UseControls,
 * which calls SetEditPanel; undoButton_ stays null until UseControls. TNextObjectPrompt lays out
 * the same/new/stop question and leaves the button actions to subclasses.
 */
#include "objectdialogs.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "colortext.h"
#include "editorapp.h"
#include "fixedlist.h"
#include "formparts.h"
#include "mainform.h"
#include "manvform.h"
#include "modelsync.h"
#include "objectcolor.h"
#include "rowlistmodel.h"
#include "windowframe.h"
#include "windowties.h"

namespace {

int ComponentByte(float c) {
  // Components come from files too: out-of-range values must not spill into
  // the neighbouring byte. Halves go to even, as the colour panel always did.
  const double scaled = std::nearbyint(static_cast<double>(c) * 255.0);
  // The negated test sends NaN to 0 as well. For example, -0.1 gives -26 and then 0; 1.2 gives 306
  // and then 255; 0.5 gives 127.5 and then 128.
  if (!(scaled > 0)) return 0;
  return static_cast<int>(std::min(scaled, 255.0));
}

}  // namespace

void PickObjectColor(QWidget* parent, float& r, float& g, float& b) {
  const QColor initial(ComponentByte(r), ComponentByte(g), ComponentByte(b));
  const QColor chosen = platform::ChooseColor(parent, initial);
  // An invalid colour leaves r, g and b untouched.
  if (!chosen.isValid()) return;
  // Red goes in the low byte, then green, then blue; for example, (255, 128, 0) packs to 0x0080FF.
  ColorToComponents(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16), r, g, b);
}

QColor ObjectPanelColor(const ObjectData& o) {
  return QColor(ComponentByte(o.R), ComponentByte(o.G), ComponentByte(o.B));
}

void ShowPanelColor(QLabel* panel, const ObjectData* one) {
  QPalette pal = panel->palette();
  if (one) {
    panel->setText(QString());
    pal.setColor(QPalette::Window, ObjectPanelColor(*one));
  } else {
    panel->setText(QStringLiteral("Multiple"));
    // "Multiple" takes the parent's button colour, or the default palette's button colour when
    // there is no parent.
    pal.setColor(QPalette::Window, panel->parentWidget() ? panel->parentWidget()->palette().color(QPalette::Button)
                                                         : QPalette().color(QPalette::Button));
  }
  // A QLabel paints its Window colour only with auto-fill switched on.
  panel->setAutoFillBackground(true);
  panel->setPalette(pal);
}

// ---- The form behind the line and polygon dialogs ----

TObjectListForm::TObjectListForm(EditorApp& app, const ObjectListKind& kind, int formWidth,
                                 int editFormWidth, QWidget* parent)
    : QDialog(parent), app_(app), prompter_(this), kind_(kind), formWidth_(formWidth),
      editFormWidth_(editFormWidth) {
  // Only the title hint is kept, so the dialog gets no close button of its own.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);
  const Project& p = app_.project;
  const ObjectListKind k = kind_;
  // The row lambda holds the project by reference and the kind by value, and reads the array
  // through the member pointer on every call, so each row shows the current object.
  rows_ = std::make_unique<ChoiceList>(
      app_.project, k.Kind, [&p, k](int row) { return k.RowText(row, (p.*k.Objects)[row]); }, this);
  // The sync runs only while the form is visible.
  SyncWhenIdle(this, [this] { SyncWithModel(); });
}

TObjectListForm::~TObjectListForm() { DisconnectChildren(this); }

Project& TObjectListForm::project() { return app_.project; }

std::vector<ObjectData>& TObjectListForm::objects() { return app_.project.*kind_.Objects; }

QListView* TObjectListForm::MakeListBox(const char* name, const QString& hint) {
  QListView* list = MakeRowList(this, name, rows_->Model(), QAbstractItemView::ExtendedSelection);
  rows_->Attach(list);
  list->setToolTip(hint);
  return list;
}

QVBoxLayout* TObjectListForm::BuildEditPanel(const QString& vertHint, const QString& colorHint,
                                             const QString& colorButtonHint) {
  EditPanel = new QWidget(this);
  EditPanel->setObjectName(QStringLiteral("EditPanel"));
  // The panel is exactly the difference in width. For example, widths of 300 and 450 give a
  // 150-wide panel that the form grows by.
  EditPanel->setFixedWidth(editFormWidth_ - formWidth_);
  auto* panel = new QVBoxLayout(EditPanel);
  panel->setContentsMargins(0, 0, 0, 0);
  BackButton = formparts::Button(EditPanel, "BackButton", QStringLiteral("<<"), QStringLiteral("Back"));
  VertButton = formparts::Button(EditPanel, "VertButton", QStringLiteral("Re-Pick Vertices"), vertHint);
  ColorPanel = new QLabel(QStringLiteral("Multiple"), EditPanel);
  ColorPanel->setObjectName(QStringLiteral("ColorPanel"));
  ColorPanel->setToolTip(colorHint);
  ColorPanel->setAlignment(Qt::AlignCenter);
  ColorPanel->setFrameShape(QFrame::Panel);
  ColorPanel->setFrameShadow(QFrame::Sunken);
  ColorPanel->setMinimumHeight(40);
  ColorButton = formparts::Button(EditPanel, "ColorButton", QStringLiteral("Re-define Color"), colorButtonHint);
  for (QWidget* w : std::initializer_list<QWidget*>{BackButton, VertButton, ColorPanel, ColorButton})
    panel->addWidget(w);
  return panel;
}

void TObjectListForm::UseControls(QListView* list, QPushButton* undo, std::vector<QWidget*> locked) {
  list_ = list;
  undoButton_ = undo;
  locked_ = std::move(locked);
  // The list is always locked as well, so the selection cannot change while an object is being
  // edited.
  locked_.push_back(list);
  // The form starts with the edit panel closed and at its narrow width.
  SetEditPanel(false);
}

void TObjectListForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TObjectListForm::closeEvent(QCloseEvent* event) {
  // Every object's mark is cleared, not just the marks of the listed selection.
  for (ObjectData& o : objects()) o.Selected = 0;
  // A pick left running would turn later clicks in the view into objects.
  if (EndPickModesOf(project(), {kind_.NewObjectPick, kind_.RepickPick})) app_.RepaintView();
  event->accept();
}

void TObjectListForm::FillRows() { rows_->Fill(); }

void TObjectListForm::RefreshRows() { rows_->Follow(); }

void TObjectListForm::SyncWithModel() {
  rows_->Follow();
  UpdateUndoButton();
}

std::vector<int> TObjectListForm::SelectedRows() {
  // The sync runs first so that the chosen rows refer to objects that exist now.
  SyncWithModel();
  return rows_->Chosen();
}

bool TObjectListForm::ChoiceGone() {
  SyncWithModel();
  return rows_->SaidGone(prompter_);
}

int TObjectListForm::RowCount() const { return rows_->Model()->rowCount({}); }

QString TObjectListForm::RowText(int row) const { return rows_->Model()->index(row).data().toString(); }

std::vector<int> TObjectListForm::MarkSelectedRows() {
  const std::vector<int> rows = SelectedRows();
  std::vector<ObjectData>& all = objects();
  for (ObjectData& o : all) o.Selected = 0;
  // The rows index the array directly; SelectedRows has just brought them in step with it.
  for (int r : rows) all[r].Selected = 1;
  return rows;
}

void TObjectListForm::SetEditPanel(bool open) {
  EditPanel->setVisible(open);
  const int width = open ? editFormWidth_ : formWidth_;
  platform::MakeRoomToGrow(this, QSize(width, height()));
  setFixedWidth(width);
  // The locked controls are disabled while the panel is open and enabled again when it closes.
  for (QWidget* w : locked_) w->setEnabled(!open);
}

void TObjectListForm::KeepSnapshot(ObjectSnapshot before) {
  undo_ = std::move(before);
  undo_.Stamp.Seal(project());  // the copy undoes the change just made
  undoButton_->setEnabled(true);
}

void TObjectListForm::UpdateUndoButton() {
  // Whatever changed the project since, here or elsewhere, makes the copy unfit.
  undoButton_->setEnabled(undo_.Fits(project()));
}

void TObjectListForm::UndoLastChange() {
  kind_.Restore(project(), undo_);
  // Clearing the copy after restoring it means each change can be undone only once.
  undo_.Clear();
  undoButton_->setEnabled(false);
  FillRows();
  app_.RepaintView();
}

void TObjectListForm::RemoveSelectedRows() {
  Project& p = project();
  // When a chosen object has gone, the user is told and nothing is removed.
  if (ChoiceGone()) return;
  const std::vector<int> rows = SelectedRows();
  // A second click with nothing left to remove keeps the undo of the first.
  ChangeWithUndo([&] { return kind_.Delete(p, rows) > 0; });
  FillRows();
  app_.RepaintView();
}

void TObjectListForm::RemoveAllObjects(const char* caption, const char* logLine) {
  // Any answer other than Yes leaves every object in place.
  if (prompter_.YesNo(caption, "Are you sure ?") != Answer::Yes) return;
  Project& p = project();
  ChangeWithUndo([&] {
    // The change counts only when there was something to remove, so clearing an already empty list
    // keeps the previous undo.
    const bool any = !objects().empty();
    kind_.DeleteAll(p);
    return any;
  });
  p.*kind_.SelectedObject = NoSelection;
  app_.MainForm->AddLog(QString::fromLatin1(logLine));
  app_.RepaintView();
  FillRows();
}

bool TObjectListForm::ColorSelectedRows(float r, float g, float b) {
  // SelectedRows syncs again here, so the colour reaches only objects that still exist; the view
  // is repainted even when nothing changed.
  const bool changed = ColorObjects(project(), objects(), SelectedRows(), r, g, b);
  app_.RepaintView();
  return changed;
}

void TObjectListForm::RepickSelected() {
  Project& p = project();
  // The edit panel closes first, even when the re-pick stops early below.
  SetEditPanel(false);
  if (ChoiceGone()) return;
  // The button is enabled for one row only, but the list may have changed.
  const std::vector<int> rows = SelectedRows();
  if (rows.size() != 1) return;
  // Yes means picking with the mouse, No means typing the numbers, and Cancel does nothing.
  const Answer a = prompter_.YesNoCancel("Vertex selection method", "Re-Pick vertices with the mouse?");
  if (a == Answer::Cancel) return;
  const int target = rows[0];
  // Typed numbers go to this object alone, not to a re-pick left waiting.
  if (a == Answer::No) EndPickModesOf(p, {PickMode::PolygonRepick, PickMode::LineRepick});
  // RepickMode stays at -1 while the re-pick runs; the typed path sets it back to 0 once the entry
  // returns.
  p.*kind_.RepickMode = -1;
  // The re-pick writes into this object, whatever other windows select meanwhile.
  (p.*kind_.RepickTarget).SetOne(target);
  p.*kind_.SelectedObject = target;
  // The dialog hides in both cases. On the mouse path it stays hidden when this method returns.
  hide();
  if (a == Answer::Yes) {
    // The copy is taken when the picked vertices are written (FinishRepick).
    p.PickList.clear();
    app_.RepaintView();  // the view's cursor follows the pick mode
    return;
  }
  ChangeWithUndo([&] {
    // The vertex list is compared before and after the modal manual entry. The change counts only
    // when the target still exists and its VertexIdx differs, so an entry that changes nothing
    // keeps the previous undo.
    const std::vector<int32_t> before = objects()[target].VertexIdx;
    platform::ExecFrom(*app_.ManVForm, this);
    return target < static_cast<int>(objects().size()) && objects()[target].VertexIdx != before;
  });
  // After the typed entry the dialog comes back, and the re-pick flags and the target are reset.
  show();
  p.*kind_.RepickMode = 0;
  (p.*kind_.RepickTarget).Clear();
  app_.RepaintView();
}

void TObjectListForm::FinishRepick() {
  Project& p = project();
  // The kind's routine reports whether the object changed, and it logs through the main form.
  ChangeWithUndo([&] { return kind_.FinishRepick(p, *app_.MainForm); });
}

// ---- The prompt after each picked object ----

TNextObjectPrompt::TNextObjectPrompt(EditorApp& app, const Texts& texts, QWidget* parent)
    : QDialog(parent), app_(app) {
  setObjectName(QString::fromLatin1(texts.objectName));
  setWindowTitle(texts.caption);
  // A single border without caption buttons.
  setWindowFlags(formparts::NoButtonsDialogFlags);
  // Modal, so the view waits for an answer before it picks the next object.
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  QuestionLabel = new QLabel(texts.caption, this);
  QuestionLabel->setObjectName(QStringLiteral("QuestionLabel"));
  QuestionLabel->setAlignment(Qt::AlignCenter);
  layout->addWidget(QuestionLabel);
  auto* row = new QHBoxLayout();
  layout->addLayout(row);
  SameButton = formparts::Button(this, "SameButton", QStringLiteral("Same Color"), texts.sameHint);
  NewButton = formparts::Button(this, "NewButton", QStringLiteral("New Color"), texts.newHint);
  NoButton = formparts::Button(this, "NoButton", QStringLiteral("Stop"), texts.noHint);
  for (QPushButton* b : {SameButton, NewButton, NoButton}) row->addWidget(b);
  formparts::FixSize(this);
  connect(SameButton, &QPushButton::clicked, this, &TNextObjectPrompt::SameButtonClick);
  connect(NewButton, &QPushButton::clicked, this, &TNextObjectPrompt::NewButtonClick);
  connect(NoButton, &QPushButton::clicked, this, &TNextObjectPrompt::NoButtonClick);
}

void TNextObjectPrompt::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only shows that the program caused move the focus, as in the other forms.
  if (!event->spontaneous()) FormShow();
}

void TNextObjectPrompt::FormShow() { SameButton->setFocus(); }

void TNextObjectPrompt::reject() { NoButtonClick(); }
