/*
 * The vertex dialog: a ChoiceList-backed list of every vertex, three coordinate boxes and one
 * Add/Modify button whose meaning is ModifyMode. Clicking rows switches to Modify, marks those
 * vertices selected in the project and fills the boxes with the texts they share. Modify parses
 * the boxes and writes into the chosen rows behind a snapshot for one-step undo, while Add needs
 * all three boxes. SyncWithModel runs when idle and follows changes made elsewhere through the
 * project's Revision: it renumbers rows, drops back to Add when every chosen vertex went, and
 * updates only the boxes the user has not typed into. The free functions above the class hold the
 * box text rules.
 */
#include "vertexform.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "editorapp.h"
#include "fixedlist.h"
#include "formparts.h"
#include "mainform.h"
#include "modelsync.h"
#include "numtext.h"
#include "rowlistmodel.h"
#include "windowframe.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

const QString AddCaption = QStringLiteral("Add Vertex");
const QString ModifyCaption = QStringLiteral("Modify");

}  // namespace

std::string CoordinateText(float c) { return FormatFixed(c, 3); }

CoordinateTexts SharedCoordinateTexts(const std::vector<VertexData>& vertices, const std::vector<int>& rows) {
  // A coordinate's text is its value rounded, and rounding keeps the order
  // of values: the vertices share a text exactly when their lowest and
  // highest values do. Two texts per coordinate, however many rows.
  struct Range {
    float low = 0, high = 0;
    bool any = false, nan = false;
  };
  // For each axis, any marks a number seen and nan marks a NaN seen.
  std::array<Range, 3> ranges;
  for (int r : rows) {
    // Rows outside the vertices are skipped; with no usable rows every range stays empty and all
    // three texts are empty.
    if (r < 0 || r >= static_cast<int>(vertices.size())) continue;
    const VertexData& v = vertices[r];
    const float c[3] = {v.X, v.Y, v.Z};
    for (int k = 0; k < 3; ++k) {
      Range& range = ranges[k];
      if (std::isnan(c[k])) {
        range.nan = true;
      } else if (!range.any) {
        range.low = range.high = c[k];
        range.any = true;
      } else {
        range.low = std::min(range.low, c[k]);
        range.high = std::max(range.high, c[k]);
      }
    }
  }
  CoordinateTexts texts;
  for (int k = 0; k < 3; ++k) {
    const Range& range = ranges[k];
    // A mix of NaN and numbers leaves that box empty.
    if (range.any && range.nan) continue;  // "NAN" is no number's text
    if (range.nan) {
      texts[k] = CoordinateText(std::numeric_limits<float>::quiet_NaN());
    } else if (range.any) {
      const std::string low = CoordinateText(range.low);
      // For example, 1.0004 and 1.0002 both give "1.000", which is shown, while 1.0004 and 1.0006
      // give "1.000" and "1.001", so the box stays empty.
      if (low == CoordinateText(range.high)) texts[k] = low;
    }
  }
  return texts;
}

bool ParseCoordinateBoxes(const CoordinateTexts& texts, CoordinateValues& values, std::string& error) {
  // Parsed into a local copy, so values is untouched when any text fails.
  CoordinateValues parsed;
  for (int k = 0; k < 3; ++k) {
    if (texts[k].empty()) continue;
    float f = 0;
    // Stops at the first text that is not a number.
    if (!ParseFloat(texts[k], f, &error)) return false;
    parsed[k] = f;
  }
  values = parsed;
  return true;
}

CoordinateTexts FollowedBoxTexts(const CoordinateTexts& boxes, CoordinateTexts& shown, const CoordinateTexts& now) {
  // For example, boxes {"1.000","5","2.000"}, shown {"1.000","3.000","2.000"} and now
  // {"4.000","3.000","2.500"} give {"4.000","5","2.500"}: the typed "5" stays.
  CoordinateTexts followed = boxes;
  for (int k = 0; k < 3; ++k)
    if (boxes[k] == shown[k]) followed[k] = now[k];
  shown = now;
  return followed;
}

TVertexform::TVertexform(EditorApp& app, QWidget* parent)
    : QDialog(parent), app_(app), prompter_(this) {
  setObjectName(QStringLiteral("Vertexform"));
  setWindowTitle(QStringLiteral("Create/Add vertices manually"));
  // Stays on top and closes through "Close" only.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);
  const Project& p = app_.project;
  rows_ = std::make_unique<ChoiceList>(
      app_.project, ObjectKind::Vertex, [&p](int row) { return VertexRowText(row, p.Vertices[row]); }, this);
  BuildControls();
  setFixedWidth(FormWidth);
  setMinimumHeight(MinFormHeight);
  resize(FormWidth, 420);
  SyncWhenIdle(this, [this] { SyncWithModel(); });
}

TVertexform::~TVertexform() { DisconnectChildren(this); }

Project& TVertexform::project() { return app_.project; }

void TVertexform::BuildControls() {
  auto* outer = new QVBoxLayout(this);
  Label5 = new QLabel(QStringLiteral("Index           X-Value        Y-Value         Z-Value"), this);
  Label5->setObjectName(QStringLiteral("Label5"));
  outer->addWidget(Label5);

  // Extended selection lets Modify and Remove act on several rows at once.
  VertexListBox = MakeRowList(this, "VertexListBox", rows_->Model(), QAbstractItemView::ExtendedSelection);
  rows_->Attach(VertexListBox);
  VertexListBox->setToolTip(QStringLiteral("List Of All Vertices"));
  outer->addWidget(VertexListBox, 1);

  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  outer->addWidget(Label4);

  AddModGroupBox = new QGroupBox(QStringLiteral("Add/Modify"), this);
  AddModGroupBox->setObjectName(QStringLiteral("AddModGroupBox"));
  auto* boxes = new QHBoxLayout(AddModGroupBox);
  auto coordinate = [&](const char* name, const QString& label, const char* color, const QString& hint) {
    auto* l = new QLabel(label, AddModGroupBox);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(color)));
    auto* e = new QLineEdit(AddModGroupBox);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
    l->setBuddy(e);
    boxes->addWidget(l);
    boxes->addWidget(e, 1);
    return e;
  };
  VertexEdit_X = coordinate("VertexEdit_X", QStringLiteral("X"), "red", QStringLiteral("X Value Of Selected"));
  VertexEdit_Y = coordinate("VertexEdit_Y", QStringLiteral("Y"), "green", QStringLiteral("Y Value Of Selected"));
  VertexEdit_Z = coordinate("VertexEdit_Z", QStringLiteral("Z"), "blue", QStringLiteral("Z Value Of Selected"));
  AddModVertexButton = formparts::Button(this, "AddModVertexButton", AddCaption,
                                         QStringLiteral("Add Or Modify Selected. When 'Modify', double-click in "
                                                        "table to get 'Add Vertex' back"));
  boxes->addWidget(AddModVertexButton);
  outer->addWidget(AddModGroupBox);

  auto* buttons = new QGridLayout();
  RemoveVertexButton = formparts::Button(this, "RemoveVertexButton", QStringLiteral("Remove Selected"),
                                         QStringLiteral("Remove Only Selected"));
  RemoveAllButton = formparts::Button(this, "RemoveAllButton", QStringLiteral("Remove All Vertices"),
                                      QStringLiteral("Remove All Vertices"));
  UndoButton = formparts::Button(this, "UndoButton", QStringLiteral("Undo"), QStringLiteral("Undo Last Action"));
  CloseVertexButton =
      formparts::Button(this, "CloseVertexButton", QStringLiteral("Close"), QStringLiteral("Close This Window"));
  buttons->addWidget(RemoveVertexButton, 0, 0);
  buttons->addWidget(RemoveAllButton, 0, 1);
  buttons->addWidget(UndoButton, 1, 0);
  buttons->addWidget(CloseVertexButton, 1, 1);
  outer->addLayout(buttons);

  connect(CloseVertexButton, &QPushButton::clicked, this, &TVertexform::CloseVertexButtonClick);
  connect(AddModVertexButton, &QPushButton::clicked, this, &TVertexform::AddModVertexButtonClick);
  connect(RemoveVertexButton, &QPushButton::clicked, this, &TVertexform::RemoveVertexButtonClick);
  connect(RemoveAllButton, &QPushButton::clicked, this, &TVertexform::RemoveAllButtonClick);
  connect(UndoButton, &QPushButton::clicked, this, &TVertexform::UndoButtonClick);
  OnListClick(VertexListBox, this, [this] { VertexListBoxClick(); });
  connect(VertexListBox, &QListView::doubleClicked, this, &TVertexform::VertexListBoxDblClick);
  connect(VertexEdit_X, &QLineEdit::editingFinished, this, &TVertexform::VertexEdit_XExit);
  connect(VertexEdit_Y, &QLineEdit::editingFinished, this, &TVertexform::VertexEdit_YExit);
  connect(VertexEdit_Z, &QLineEdit::editingFinished, this, &TVertexform::VertexEdit_ZExit);
  for (QLineEdit* e : {VertexEdit_X, VertexEdit_Y, VertexEdit_Z})
    connect(e, &QLineEdit::textChanged, this, &TVertexform::UpdateAddModButton);
  UpdateAddModButton();
}

// ---- List ----

void TVertexform::ShowCount() {
  Label4->setText(QStringLiteral("No. of Vertices: ") + QString::number(project().VertexCount()));
}

void TVertexform::FillVertexList() {
  // The flag makes VertexListBoxClick ignore the selection changes the refill itself causes.
  settingSelection_ = true;
  rows_->Fill();
  settingSelection_ = false;
  ShowCount();
  // The joined lists are refilled after this dialog's own rows, since their rows show vertex
  // numbers.
  for (const auto& fill : listRefreshes_) fill();
}

void TVertexform::RefreshVertexList() {
  // Unlike FillVertexList, this keeps the chosen rows, renumbered by Follow.
  SyncWithModel();
  for (const auto& fill : listRefreshes_) fill();
}

void TVertexform::JoinListRefresh(std::function<void()> fill) { listRefreshes_.push_back(std::move(fill)); }

void TVertexform::SyncWithModel() {
  if (rows_->Follow() == ChoiceList::Caught::Rebuilt) {
    // The count label changes only when the rows were rebuilt.
    ShowCount();
    // Every vertex Modify was to write into went (another project read, the
    // vertices removed or merged): the dialog is for adding again, as when
    // it opens. While some are left, Modify says what went.
    if (ModifyMode && rows_->Lost() && rows_->Chosen().empty()) {
      rows_->Heard();
      EnterAddMode();
    }
  }
  // Another window moved them: Modify must not write the old values back.
  if (shownRevision_ != project().Revision && ModifyMode) FollowSelectedVertices();
  // Stored in Add mode too, so a later Modify follows only changes made after this point.
  shownRevision_ = project().Revision;
  // This can only turn Undo off once the project has moved past the snapshot.
  UpdateUndoButton();
}

void TVertexform::ShowSelectedVertices(const std::vector<int>& rows) {
  // Kept so FollowedBoxTexts can tell the dialog's own texts from typed ones.
  shownTexts_ = SharedCoordinateTexts(project().Vertices, rows);
  shownRevision_ = project().Revision;
  SetBoxTexts(shownTexts_);
}

void TVertexform::FollowSelectedVertices() {
  // Only rows below the vertex count are taken.
  const std::vector<int> rows = SelectedListRows(VertexListBox, project().VertexCount());
  SetBoxTexts(FollowedBoxTexts(BoxTexts(), shownTexts_, SharedCoordinateTexts(project().Vertices, rows)));
}

std::vector<int> TVertexform::SelectedRows() {
  // Syncs first, so the rows returned refer to the vertices as they are now.
  SyncWithModel();
  return rows_->Chosen();
}

bool TVertexform::ChoiceGone(QWidget* asking) {
  SyncWithModel();
  platform::WidgetPrompter ask(asking);
  return rows_->SaidGone(ask);
}

void TVertexform::SelectRow(int row) {
  // An out-of-range row is ignored.
  if (row < 0 || row >= rows_->Model()->rowCount({})) return;
  // Set so that this selection is not taken as a user click.
  settingSelection_ = true;
  const QModelIndex index = rows_->Model()->index(row);
  VertexListBox->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
  VertexListBox->scrollTo(index);
  settingSelection_ = false;
}

int TVertexform::RowCount() const { return rows_->Model()->rowCount({}); }

QString TVertexform::RowText(int row) const { return rows_->Model()->index(row).data().toString(); }

// ---- Showing and closing ----

void TVertexform::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (event->spontaneous()) return;
  if (!shownOnce_) {
    shownOnce_ = true;
    // Centred on the first showing only; later showings keep the position the user gave it.
    platform::CentreOnScreen(this);
  }
  FormShow();
}

void TVertexform::FormShow() {
  Project& p = project();
  // Remove stays off until a row is clicked.
  RemoveVertexButton->setEnabled(false);
  RemoveAllButton->setEnabled(p.VertexCount() >= 1);
  // An undo copy of nothing (left by "Remove All Vertices") has nothing to offer.
  UndoButton->setEnabled(undo_.Fits(p) && !undo_.Vertices.empty());
  // However it was closed, it opens for adding: the list comes back without
  // a selection for Modify to write into, and the boxes' values may be stale.
  EnterAddMode();
  FillVertexList();
  // The project's selection flags are cleared after the list is refilled, so nothing is marked in
  // the view.
  ClearVertexSelection(p);
  UpdateAddModButton();
}

void TVertexform::closeEvent(QCloseEvent* event) {
  FormClose();
  // Always accepted: closing cannot be refused.
  event->accept();
}

// Escape goes through close(), so FormClose runs for it as well.
void TVertexform::reject() { close(); }

void TVertexform::FormClose() {
  Project& p = project();
  ClearVertexSelection(p);
  // The bounds and the save menus are touched only while vertices remain.
  if (p.VertexCount() > 0) {
    UpdateBounds(p);
    TMainForm* main = app_.MainForm;
    for (QAction* a : {main->SaveProjectMenu, main->SaveProjectAsMenu}) a->setEnabled(true);
  }
  app_.RepaintView();
}

void TVertexform::CloseVertexButtonClick() { close(); }

// ---- Boxes ----

CoordinateTexts TVertexform::BoxTexts() const {
  // Trimmed, so a box holding only spaces counts as empty.
  return {VertexEdit_X->text().trimmed().toStdString(), VertexEdit_Y->text().trimmed().toStdString(),
          VertexEdit_Z->text().trimmed().toStdString()};
}

void TVertexform::SetBoxTexts(const CoordinateTexts& texts) {
  VertexEdit_X->setText(Q(texts[0]));
  VertexEdit_Y->setText(Q(texts[1]));
  VertexEdit_Z->setText(Q(texts[2]));
}

void TVertexform::EmptyBoxes() { SetBoxTexts({}); }

void TVertexform::UpdateAddModButton() {
  const CoordinateTexts texts = BoxTexts();
  // On when any box has text; Add still demands all three, while Modify accepts a partial set.
  AddModVertexButton->setEnabled(
      std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return !t.empty(); }));
}

void TVertexform::UpdateUndoButton() {
  // Enabled by a snapshot only; disabled once the model has moved on from it.
  if (!undo_.Fits(project())) UndoButton->setEnabled(false);
}

void TVertexform::CoordinateBoxExit(QLineEdit* box) {
  const std::string text = box->text().trimmed().toStdString();
  float value = 0;
  // A text that is no number stays for the user to mend; Add and Modify say why.
  if (!text.empty() && ParseFloat(text, value)) box->setText(Q(CoordinateText(value)));
}

void TVertexform::VertexEdit_XExit() { CoordinateBoxExit(VertexEdit_X); }
void TVertexform::VertexEdit_YExit() { CoordinateBoxExit(VertexEdit_Y); }
void TVertexform::VertexEdit_ZExit() { CoordinateBoxExit(VertexEdit_Z); }

// ---- Adding and modifying ----

void TVertexform::AddModVertexButtonClick() {
  // With the project emptied while in Modify mode, the click adds instead.
  if (ModifyMode && project().VertexCount() > 0)
    ModifyVertices();
  else
    AddVertex();
}

void TVertexform::AddVertex() {
  Project& p = project();
  const CoordinateTexts texts = BoxTexts();
  if (std::any_of(texts.begin(), texts.end(), [](const std::string& t) { return t.empty(); })) {
    prompter_.Message("Every coordinate needs to be assigned !");
    return;
  }
  CoordinateValues values;
  std::string error;
  // Every text is non-empty here, so on success all three values are set for the call below.
  if (!ParseCoordinateBoxes(texts, values, error)) {
    platform::ShowError(this, Q(error));
    return;
  }
  ::AddVertex(p, *values[0], *values[1], *values[2]);
  FillVertexList();
  ClearVertexSelection(p);
  // The mode follows the button's caption, so the next click adds too.
  EnterAddMode();
  // Adding takes no snapshot; this only turns Undo off when the old snapshot no longer fits.
  UpdateUndoButton();
  app_.RepaintView();
}

void TVertexform::ModifyVertices() {
  Project& p = project();
  // Every vertex to write into went just now: the dialog is for adding again.
  if (ChoiceGone(this) || !ModifyMode) return;
  CoordinateValues values;
  std::string error;
  if (!ParseCoordinateBoxes(BoxTexts(), values, error)) {
    platform::ShowError(this, Q(error));
    return;
  }
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) {
    prompter_.Message("No vertices selected !");
    return;
  }
  // The snapshot is taken before the write and kept only when WriteCoordinates reports a change;
  // Seal then stamps it with the project as it stands after the write.
  VertexSnapshot before = TakeVertexSnapshot(p);
  if (WriteCoordinates(p, rows, values)) {
    undo_ = std::move(before);
    undo_.Stamp.Seal(p);
    UndoButton->setEnabled(true);
  }
  // Back to Add mode with a fresh list, then the last written row is selected without counting as
  // a click.
  EnterAddMode();
  FillVertexList();
  SelectRow(rows.empty() ? 0 : rows.back());
  app_.RepaintView();
  VertexEdit_X->setFocus();
}

// ---- Selecting ----

void TVertexform::VertexListBoxClick() {
  // Programmatic selection changes do not switch modes.
  if (settingSelection_) return;
  Project& p = project();
  RemoveVertexButton->setEnabled(true);
  AddModVertexButton->setText(ModifyCaption);
  ModifyMode = true;
  const std::vector<int> rows = SelectedRows();
  ClearVertexSelection(p);
  // The rows come from SelectedRows, which returns only existing vertices.
  for (int r : rows) p.Vertices[r].Selected = 1;
  ShowSelectedVertices(rows);
  UpdateAddModButton();
  app_.RepaintView();
}

void TVertexform::VertexListBoxDblClick() {
  const Project& p = project();
  EnterAddMode();
  FillVertexList();
  // On a double-click, single vertices can be removed only while no lines or polygons exist.
  RemoveVertexButton->setEnabled(p.VertexCount() >= 1 && p.LineCount() == 0 && p.PolygonCount() == 0);
  RemoveAllButton->setEnabled(p.VertexCount() >= 1);
}

void TVertexform::EnterAddMode() {
  EmptyBoxes();
  ModifyMode = false;
  AddModVertexButton->setText(AddCaption);
}

// ---- Removing and undo ----

void TVertexform::RemoveVertexButtonClick() {
  Project& p = project();
  if (ChoiceGone(this)) return;
  const std::vector<int> rows = SelectedRows();
  if (!rows.empty()) {
    VertexSnapshot before;
    int removed = 0;
    // RemoveSelectedVertices fills before with the state to undo to.
    app_.MainForm->AroundVisualizationLines([&] { removed = RemoveSelectedVertices(p, rows, &before); });
    if (removed > 0) {
      // The visualization lines made again belong to the removal.
      undo_ = std::move(before);
      undo_.Stamp.Seal(p);
      UndoButton->setEnabled(true);
    }
  }
  // The selection is cleared whether or not anything was removed.
  ClearVertexSelection(p);
  FillVertexList();
  UpdateUndoButton();
  app_.RepaintView();
}

void TVertexform::RemoveAllButtonClick() {
  Project& p = project();
  // When RemoveAllVertices returns false, nothing here changes.
  if (!RemoveAllVertices(p, prompter_, *app_.MainForm)) return;
  ClearVertexSelection(p);
  // Taken after the emptying: this command cannot be undone, and "Undo"
  // then brings nothing back.
  undo_ = TakeVertexSnapshot(p);
  UndoButton->setEnabled(true);
  app_.RepaintView();
  FillVertexList();
  ClearVertexSelection(p);
  TMainForm* main = app_.MainForm;
  // With no vertices left, closing, saving and ASE export are switched off.
  main->CloseProjectMenu->setEnabled(false);
  main->SaveProjectMenu->setEnabled(false);
  main->WriteASEMenu->menuAction()->setEnabled(false);
}

void TVertexform::UndoButtonClick() {
  Project& p = project();
  // An unfitting snapshot restores nothing; the button then just goes off.
  if (undo_.Fits(p)) {
    // Taken before the wrapped calls, so Follow can account for the project changes they make.
    const uint64_t before = p.Revision;
    app_.MainForm->AroundVisualizationLines([&] {
      undo_.Stamp.Follow(before, p);  // the visualization lines went for the undo itself
      RestoreVertexSnapshot(p, undo_);
    });
  }
  // Off either way: undo goes back one step only.
  UndoButton->setEnabled(false);
  ClearVertexSelection(p);
  FillVertexList();
  app_.RepaintView();
}

void TVertexform::AddMidpointVertex() {
  // When the midpoint cannot be made, the list is left as it was.
  if (!::AddMidpointVertex(project(), prompter_, *app_.MainForm)) return;
  // The marks moved to the new vertex: the rows that chose its ends are
  // no choice any more.
  FillVertexList();
  app_.RepaintView();
}
