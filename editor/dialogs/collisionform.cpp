/*
 * Shows the "Set Collision Volumes" dialog with two ChoiceList lists: volumes on the left, and
 * polygons plus a surface-type box in a right part seen only when the dialog is widened. Add
 * Volume and Edit Rebound widen the dialog and lock the left-hand controls. The Add button's
 * caption marks add or edit mode; the button applies the command and FinishWideMode narrows again,
 * as the back button also does. SyncWithModel runs when the event queue empties and keeps both
 * lists in step with the project. filling_ stops refills from counting as clicks. Showing resets
 * to narrow; closing calls DropEmptyLastVolume and clears the polygon marks.
 */
#include "collisionform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "collision.h"
#include "editorapp.h"
#include "fixedlist.h"
#include "formparts.h"
#include "modelsync.h"
#include "polygons.h"
#include "rowlistmodel.h"
#include "windowframe.h"

namespace {

// The Add button's caption is its mode.
const QString AddCaption = QStringLiteral("Add");
// AddButtonClick compares the caption with EditCaption to pick its mode, so every setText on that
// button must use one of these two strings.
const QString EditCaption = QStringLiteral("Edit");

}  // namespace

// The row-text lambdas capture the project by reference and index CollisionVolumes or Polygons by
// row number at draw time.
TCollisionForm::TCollisionForm(EditorApp& app, QWidget* parent)
    : QDialog(parent), app_(app), prompter_(this) {
  setObjectName(QStringLiteral("CollisionForm"));
  setWindowTitle(QStringLiteral("Set Collision Volumes"));
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint);
  setModal(false);
  const Project& p = app_.project;
  volumeRows_ = std::make_unique<ChoiceList>(
      app_.project, ObjectKind::CollisionVolume, [&p](int i) { return VolumeRowText(i, p.CollisionVolumes[i]); },
      this);
  polygonRows_ = std::make_unique<ChoiceList>(
      app_.project, ObjectKind::Polygon, [&p](int i) { return CollisionPolygonRowText(i, p.Polygons[i]); }, this);
  BuildControls();
  // One height for both widths: the taller part decides it.
  for (bool wide : {false, true}) {
    RightPart->setVisible(wide);
    // formHeight_ starts at 0, so after both passes it holds the largest of FormHeight (162) and
    // the two minimum height hints.
    formHeight_ = std::max({formHeight_, FormHeight, minimumSizeHint().height()});
  }
  // The dialog starts narrow. From then on SyncWithModel runs whenever the event queue has
  // emptied.
  SetWide(false);
  SyncWhenIdle(this, [this] { SyncWithModel(); });
}

TCollisionForm::~TCollisionForm() { DisconnectChildren(this); }

Project& TCollisionForm::project() { return app_.project; }

void TCollisionForm::BuildControls() {
  auto label = [](QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
  };
  auto list = [](QWidget* parent, const char* name, ChoiceList& rows, QAbstractItemView::SelectionMode mode) {
    QListView* l = MakeRowList(parent, name, rows.Model(), mode);
    // Attach runs here, before the click handlers are connected at the end of BuildControls, as
    // ChoiceList requires.
    rows.Attach(l);
    l->setToolTip(QStringLiteral("List Of Collision Volumes"));
    return l;
  };

  auto* outer = new QHBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  auto* leftPart = new QWidget(this);
  leftPart->setFixedWidth(NarrowWidth);
  auto* left = new QHBoxLayout(leftPart);
  auto* volumes = new QVBoxLayout();
  Label1 = label(leftPart, "Label1", QStringLiteral("Index       Rebound             Polygons"));
  Label1->setFont(ListFont());
  VolumesListBox = list(leftPart, "VolumesListBox", *volumeRows_, QAbstractItemView::SingleSelection);
  // Mouse tracking sends moves with no button held. The viewport's event filter routes them to
  // VolumesListBoxMouseMove for the per-row tooltip.
  VolumesListBox->setMouseTracking(true);
  VolumesListBox->viewport()->installEventFilter(this);
  volumes->addWidget(Label1);
  volumes->addWidget(VolumesListBox, 1);
  left->addLayout(volumes, 1);

  auto* column = new QVBoxLayout();
  AddVolumeButton = formparts::Button(leftPart, "AddVolumeButton", QStringLiteral("Add Volume"),
                                      QStringLiteral("Add  a New Collision Volume"));
  EditReboundButton = formparts::Button(leftPart, "EditReboundButton", QStringLiteral("Edit Rebound"),
                                        QStringLiteral("Change the Rebound Value of the selected Volume"));
  RemoveButton = formparts::Button(leftPart, "RemoveButton", QStringLiteral("Remove"),
                                   QStringLiteral("Remove Selected Collision Volume"));
  RemoveButton->setEnabled(false);
  RemoveAllButton = formparts::Button(leftPart, "RemoveAllButton", QStringLiteral("Remove All"),
                                      QStringLiteral("Remove All Collision Volumes"));
  CloseButton =
      formparts::Button(leftPart, "CloseButton", QStringLiteral("Close"), QStringLiteral("Close This Window"));
  for (QPushButton* b : {AddVolumeButton, EditReboundButton, RemoveButton, RemoveAllButton, CloseButton})
    column->addWidget(b);
  column->addStretch(1);
  left->addLayout(column);
  outer->addWidget(leftPart);

  RightPart = new QWidget(this);
  RightPart->setObjectName(QStringLiteral("RightPart"));
  // 650 − 465 = 185, so the narrow left part plus this part make exactly the wide width.
  RightPart->setFixedWidth(WideWidth - NarrowWidth);
  auto* right = new QVBoxLayout(RightPart);
  auto* top = new QHBoxLayout();
  BackButton =
      formparts::Button(RightPart, "BackButton", QStringLiteral("<<"), QStringLiteral("Finalize The Collision Volume"));
  BackButton->setMaximumWidth(32);
  PolyAddLabel = label(RightPart, "PolyAddLabel", QStringLiteral("Polygons:"));
  AddButton = formparts::Button(RightPart, "AddButton", AddCaption,
                                QStringLiteral("Add The Selected Polygon(s) With The Above Collision Chrateritics as a "
                                               "Collision Volume"));
  top->addWidget(BackButton);
  top->addWidget(PolyAddLabel, 1);
  top->addWidget(AddButton);
  right->addLayout(top);
  PolyListBox = list(RightPart, "PolyListBox", *polygonRows_, QAbstractItemView::ExtendedSelection);
  right->addWidget(PolyListBox, 1);
  VisLabel = label(RightPart, "VisLabel", QStringLiteral("Rebound characteritics:"));
  right->addWidget(VisLabel);
  ReboundComboBox = new QComboBox(RightPart);
  ReboundComboBox->setObjectName(QStringLiteral("ReboundComboBox"));
  ReboundComboBox->setToolTip(QStringLiteral("List Of All Collision Charateristics For The Above Polygon (Plane)"));
  for (const std::string& name : SurfaceTypeNames()) ReboundComboBox->addItem(QString::fromStdString(name));
  ReboundComboBox->setMaxVisibleItems(15);
  right->addWidget(ReboundComboBox);
  outer->addWidget(RightPart);

  connect(AddVolumeButton, &QPushButton::clicked, this, &TCollisionForm::AddVolumeButtonClick);
  connect(EditReboundButton, &QPushButton::clicked, this, &TCollisionForm::EditReboundButtonClick);
  connect(RemoveButton, &QPushButton::clicked, this, &TCollisionForm::RemoveButtonClick);
  connect(RemoveAllButton, &QPushButton::clicked, this, &TCollisionForm::RemoveAllButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &TCollisionForm::CloseButtonClick);
  connect(BackButton, &QPushButton::clicked, this, &TCollisionForm::BackButtonClick);
  connect(AddButton, &QPushButton::clicked, this, &TCollisionForm::AddButtonClick);
  // Refilling selects nothing, and the selection's change is no click.
  auto onList = [this](QListView* l, void (TCollisionForm::*handler)()) {
    OnListClick(l, this, [this, handler] {
      if (!filling_) (this->*handler)();
    });
  };
  onList(VolumesListBox, &TCollisionForm::VolumesListBoxClick);
  onList(PolyListBox, &TCollisionForm::PolyListBoxClick);
}

// ---- Lists ----

void TCollisionForm::FillVolumeList() {
  // filling_ brackets Fill, so the click handlers skip the selection change the refill causes.
  filling_ = true;
  volumeRows_->Fill();
  filling_ = false;
}

void TCollisionForm::FillPolyList() {
  filling_ = true;
  polygonRows_->Fill();
  filling_ = false;
}

void TCollisionForm::SyncWithModel() {
  volumeRows_->Follow();
  // The polygon list is followed only while wide, since it is filled only on entering wide mode.
  if (Wide()) polygonRows_->Follow();
  // With no volume chosen any more there is nothing for them to act on; in
  // a rebound edit they stay off anyway.
  if (volumeRows_->Chosen().empty()) {
    EditReboundButton->setEnabled(false);
    RemoveButton->setEnabled(false);
  }
}

std::vector<int> TCollisionForm::SelectedPolygonRows() const { return polygonRows_->Chosen(); }

// Only the first chosen volume counts; the list allows a single selection.
int TCollisionForm::SelectedVolume() const {
  const std::vector<int> rows = volumeRows_->Chosen();
  return rows.empty() ? -1 : rows.front();
}

// SetWide fixes the size to exactly WideWidth or NarrowWidth, so equality with WideWidth tells the
// mode.
bool TCollisionForm::Wide() const { return width() == WideWidth; }

void TCollisionForm::SetWide(bool wide) {
  RightPart->setVisible(wide);
  const QSize size(wide ? WideWidth : NarrowWidth, formHeight_);
  platform::MakeRoomToGrow(this, size);
  // A dialog border: the window is not resized by the user.
  setFixedSize(size);
}

// ---- Showing and closing ----

void TCollisionForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Spontaneous shows come from the window system (for example a restore). Only shows the program
  // asks for reset the dialog.
  if (event->spontaneous()) return;
  if (!shownOnce_) {
    shownOnce_ = true;
    // The dialog is placed at FormLeft/FormTop on its first showing only, so a position the user
    // moved it to is kept.
    move(FormLeft, FormTop);
  }
  FormShow();
}

void TCollisionForm::FormShow() {
  SetWide(false);
  // A dialog closed in the middle of a rebound edit comes back narrow with
  // its volume list usable and "Add" meaning add.
  VolumesListBox->setEnabled(true);
  AddButton->setText(AddCaption);
  FillVolumeList();
  EditReboundButton->setEnabled(false);
  RemoveButton->setEnabled(false);
  ReboundComboBox->setCurrentIndex(0);
}

void TCollisionForm::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();
}

// Escape goes through close(), so closeEvent and FormClose run on every way out.
void TCollisionForm::reject() { close(); }

// Add Volume is re-enabled in case the dialog closed while wide. Remove All is enabled only if
// volumes remain after DropEmptyLastVolume.
void TCollisionForm::FormClose() {
  Project& p = project();
  AddVolumeButton->setEnabled(true);
  DropEmptyLastVolume(p);
  RemoveAllButton->setEnabled(p.CollisionVolumeCount() > 0);
  ClearPolygonSelection(p);
  p.SelectedPolygon = NoSelection;
  app_.RepaintView();
}

void TCollisionForm::CloseButtonClick() {
  ClearPolygonSelection(project());
  close();
}

// ---- Commands ----

void TCollisionForm::VolumesListBoxClick() {
  Project& p = project();
  // Old marks are cleared before MarkVolumePolygons, so only the chosen volume's polygons are
  // marked. With -1 the buttons keep their state.
  ClearPolygonSelection(p);
  const int volume = SelectedVolume();
  if (volume >= 0) {
    RemoveButton->setEnabled(true);
    EditReboundButton->setEnabled(true);
    MarkVolumePolygons(p, volume);
  }
  app_.RepaintView();
}

bool TCollisionForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == VolumesListBox->viewport() && event->type() == QEvent::MouseMove)
    VolumesListBoxMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint());
  // The base class's answer is returned, so the move event still reaches the list.
  return QDialog::eventFilter(watched, event);
}

void TCollisionForm::VolumesListBoxMouseMove(const QPoint& pos) {
  VolumesListBox->setToolTip(RowHintAt(VolumesListBox, pos));
}

void TCollisionForm::AddVolumeButtonClick() {
  // The dialog widens with a fresh polygon list, nothing chosen and the first surface type. The
  // left-hand controls stay off until Add or the back button.
  SetWide(true);
  FillPolyList();
  PolyListBox->setEnabled(true);
  ReboundComboBox->setCurrentIndex(0);
  for (QWidget* w : std::initializer_list<QWidget*>{VolumesListBox, AddVolumeButton, RemoveButton, RemoveAllButton})
    w->setEnabled(false);
  ClearPolygonSelection(project());
  app_.RepaintView();
}

void TCollisionForm::PolyListBoxClick() {
  Project& p = project();
  ClearPolygonSelection(p);
  // The rows come from Chosen, so every index is within Polygons.
  for (const int r : SelectedPolygonRows()) p.Polygons[r].Selected = 1;
  app_.RepaintView();
}

// The polygon list is shown but disabled: an edit changes only the selected volume's surface type,
// applied by AddButtonClick under EditCaption.
void TCollisionForm::EditReboundButtonClick() {
  SetWide(true);
  FillPolyList();
  for (QWidget* w : std::initializer_list<QWidget*>{VolumesListBox, PolyListBox, AddVolumeButton,
                                                    EditReboundButton, RemoveButton, RemoveAllButton})
    w->setEnabled(false);
  AddButton->setText(EditCaption);
}

void TCollisionForm::AddButtonClick() {
  Project& p = project();
  // The mode is read from the caption before anything else changes.
  const bool edit = AddButton->text() == EditCaption;
  // The lists are brought up to date first, so SaidGone sees a current Lost flag: the volume's in
  // edit mode, the polygons' in add mode. If something went, the dialog stays wide.
  SyncWithModel();
  if ((edit ? volumeRows_ : polygonRows_)->SaidGone(prompter_)) return;
  if (edit) {
    SetVolumeSurfaceType(p, SelectedVolume(), ReboundComboBox->currentIndex());
    AddButton->setText(AddCaption);
  } else {
    // When AddCollisionVolume returns false, the dialog stays wide with the polygon choice intact.
    if (!AddCollisionVolume(p, SelectedPolygonRows(), ReboundComboBox->currentIndex(), prompter_)) return;
    RemoveButton->setEnabled(true);
  }
  FinishWideMode();
}

void TCollisionForm::FinishWideMode() {
  // Refilling chooses no volume, so Edit Rebound and Remove are turned off by the next
  // SyncWithModel.
  FillVolumeList();
  SetWide(false);
  for (QWidget* w : std::initializer_list<QWidget*>{VolumesListBox, AddVolumeButton, RemoveAllButton})
    w->setEnabled(true);
  ClearPolygonSelection(project());
  app_.RepaintView();
}

void TCollisionForm::BackButtonClick() {
  // Nothing is applied; the caption is reset so a later Add is not read as an edit.
  AddButton->setText(AddCaption);
  FinishWideMode();
}

void TCollisionForm::RemoveButtonClick() {
  SyncWithModel();
  if (volumeRows_->SaidGone(prompter_)) return;
  RemoveCollisionVolume(project(), SelectedVolume());
  // After the refill nothing is chosen, so Remove is disabled until another volume is clicked.
  FillVolumeList();
  RemoveButton->setEnabled(false);
}

void TCollisionForm::RemoveAllButtonClick() {
  RemoveAllCollisionVolumes(project());
  FillVolumeList();
  app_.RepaintView();
}
