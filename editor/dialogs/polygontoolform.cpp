/*
 * Builds the body shared by the polygon tool dialogs: a multi-select list of polygons driven by a
 * ChoiceList, three offset boxes, and a row holding Undo and Close. Subclasses add their own
 * button and supply ListClick, FormShow and UndoFits. Selection changes reach ListClick only while
 * FillList is not refilling, so a rebuild never counts as the user's choice. While the dialog is
 * shown, SyncWithModel keeps the rows and the Undo button in step with the project. Every close
 * path (Close, Escape or the window's close request) clears all polygon marks, drops
 * SelectedPolygon and repaints the view.
 */
#include "polygontoolform.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "editorapp.h"
#include "fixedlist.h"
#include "formparts.h"
#include "modelsync.h"
#include "polygons.h"
#include "rowlistmodel.h"

namespace {

// Text each offset box starts with, and the text ResetOffsetBoxes puts back after an action.
const QString ZeroOffset = QStringLiteral("0.0");

}  // namespace

TPolygonToolForm::TPolygonToolForm(EditorApp& app, const Captions& captions, int indexWidth, QWidget* parent)
    : QDialog(parent), app_(app), prompter_(this) {
  setObjectName(QString::fromLatin1(captions.formName));
  setWindowTitle(captions.title);
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
  setModal(false);
  const Project& p = app_.project;
  // The row-text lambda captures the project by reference and indexes Polygons by row, so the list
  // must only be filled while every row number is a valid polygon index.
  rows_ = std::make_unique<ChoiceList>(
      app_.project, ObjectKind::Polygon,
      [&p, indexWidth](int i) { return PolygonRowText(i, p.Polygons[i], indexWidth); }, this);

  auto* outer = new QVBoxLayout(this);
  ListLabel = new QLabel(QStringLiteral("Index      Texture  Vertices        "), this);
  ListLabel->setObjectName(QStringLiteral("ListLabel"));
  ListLabel->setFont(ListFont());
  outer->addWidget(ListLabel);
  // ExtendedSelection lets Shift and Ctrl pick several polygons, which MarkSelectedRows and the
  // subclass's action then treat as one group.
  ListBox = MakeRowList(this, captions.listName, rows_->Model(), QAbstractItemView::ExtendedSelection);
  rows_->Attach(ListBox);
  ListBox->setToolTip(QStringLiteral("List Of All Polygons"));
  // Stretch factor 1 gives the list all the spare height when the dialog is resized.
  outer->addWidget(ListBox, 1);

  // Left empty here; it sits between the list and the offset row, so a subclass's controls appear
  // in that place.
  controls_ = new QVBoxLayout();
  outer->addLayout(controls_);

  auto* offsets = new QHBoxLayout();
  OffsetLabel = new QLabel(QStringLiteral("Offset:"), this);
  OffsetLabel->setObjectName(QStringLiteral("OffsetLabel"));
  offsets->addWidget(OffsetLabel);
  auto box = [&](const char* name, const QString& label, const char* color, const QString& hint) {
    auto* l = new QLabel(label, this);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(color)));
    auto* e = new QLineEdit(ZeroOffset, this);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
    l->setBuddy(e);
    offsets->addWidget(l);
    offsets->addWidget(e, 1);
    return e;
  };
  XEdit = box("XEdit", QStringLiteral("X:"), "red", captions.xHint);
  YEdit = box("YEdit", QStringLiteral("Y:"), "green", captions.yHint);
  ZEdit = box("ZEdit", QStringLiteral("Z:"), "blue", captions.zHint);
  outer->addLayout(offsets);

  UndoButton = formparts::Button(this, "UndoButton", QStringLiteral("Undo"), captions.undoHint);
  // Nothing can be taken back yet; the subclass enables Undo after its own action succeeds.
  UndoButton->setEnabled(false);
  CloseButton = formparts::Button(this, "CloseButton", QStringLiteral("Close"), QStringLiteral("Close This Window"));
  buttonRow_ = new QHBoxLayout();
  buttonRow_->addWidget(UndoButton);
  buttonRow_->addWidget(CloseButton);
  outer->addLayout(buttonRow_);

  connect(CloseButton, &QPushButton::clicked, this, &TPolygonToolForm::CloseButtonClick);
  // The filling_ guard keeps selection changes caused by FillList's rebuild from running the
  // subclass's handler.
  OnListClick(ListBox, this, [this] {
    if (!filling_) ListClick();
  });
  SyncWhenIdle(this, [this] { SyncWithModel(); });
}

// Runs before QDialog's destructor deletes the child widgets.
TPolygonToolForm::~TPolygonToolForm() { DisconnectChildren(this); }

Project& TPolygonToolForm::project() { return app_.project; }

void TPolygonToolForm::FillList() {
  // Set around Fill so the guarded list handler ignores the selection changes that a rebuild
  // causes.
  filling_ = true;
  rows_->Fill();
  filling_ = false;
}

std::vector<int> TPolygonToolForm::SelectedRows() const { return rows_->Chosen(); }

// Syncs first, so a polygon removed behind the dialog's back is seen before SaidGone checks the
// choice and tells the user through prompter_.
bool TPolygonToolForm::ChoiceGone() {
  SyncWithModel();
  return rows_->SaidGone(prompter_);
}

// Every mark is cleared first, so polygons deselected in the list lose theirs. Row numbers index
// Polygons directly, which holds because SelectedRows returns only polygons that exist.
void TPolygonToolForm::MarkSelectedRows() {
  Project& p = project();
  ClearPolygonSelection(p);
  for (const int r : SelectedRows()) p.Polygons[r].Selected = 1;
}

OffsetTexts TPolygonToolForm::BoxTexts() const {
  return {XEdit->text().toStdString(), YEdit->text().toStdString(), ZEdit->text().toStdString()};
}

void TPolygonToolForm::ResetOffsetBoxes() {
  for (QLineEdit* e : {XEdit, YEdit, ZEdit}) e->setText(ZeroOffset);
}

bool TPolygonToolForm::ReadOffset(PolygonOffset& offset) {
  const OffsetTexts texts = BoxTexts();
  // Two refusals: boxes left untouched get a prompt, and text that fails to parse shows
  // ParseOffsetTexts' error. Either one returns false with nothing applied.
  if (OffsetTextsUntouched(texts)) {
    prompter_.Message("Check Offset values !");
    return false;
  }
  std::string error;
  if (!ParseOffsetTexts(texts, offset, error)) {
    platform::ShowError(this, QString::fromStdString(error));
    return false;
  }
  return true;
}

void TPolygonToolForm::SyncWithModel() {
  rows_->Follow();
  // This only ever disables Undo; only the subclass's own action enables it again.
  if (!UndoFits()) UndoButton->setEnabled(false);
}

void TPolygonToolForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, such as restoring a minimized window.
  // Only a show made by the program runs FormShow, so those events do not reset the subclass's
  // state.
  if (!event->spontaneous()) FormShow();
}

void TPolygonToolForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

void TPolygonToolForm::FormClose() {
  Project& p = project();
  ClearPolygonSelection(p);
  p.SelectedPolygon = NoSelection;
  app_.RepaintView();
}

// Escape goes through close(), so closeEvent and FormClose run just as for the Close button,
// instead of QDialog only hiding the window.
void TPolygonToolForm::reject() { close(); }

void TPolygonToolForm::CloseButtonClick() {
  // FormClose, reached through close(), clears the marks again and also drops SelectedPolygon.
  ClearPolygonSelection(project());
  close();
}
