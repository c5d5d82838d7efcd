/*
 * Polygon copy tool built on TPolygonToolForm. The base is given the form's names and labels and
 * supplies the list, the offset boxes, the controls_ layout, the button row and the Undo button.
 * This class adds two combo boxes, for the side the copies are visible from and for their texture
 * orientation, plus a Copy button. Copy reads the offset, passes the selected rows and both combo
 * choices to CopyPolygons, and keeps the returned record in undo_. Undo hands that same record to
 * UndoPolygonCopy. Both combos are cast from currentIndex straight to their enums, so the item
 * order has to follow the enum values.
 */
#include "polycopyform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "editorapp.h"
#include "formparts.h"
#include "vertexform.h"

TPolyCopyForm::TPolyCopyForm(EditorApp& app, QWidget* parent)
    : TPolygonToolForm(app,
                       {"PolyCopyForm", QStringLiteral("Copy Polygon"), "PolyCopyListBox",
                        QStringLiteral("Distance In X"), QStringLiteral("Distance In Y"),
                        QStringLiteral("Distance In Z"), QStringLiteral("Undo Last Copy")},
                       PolyCopyIndexWidth, parent) {
  // Another name for the base's list widget, not a second list.
  PolyCopyListBox = ListBox;
  auto* options = new QGridLayout();
  VisLabel = new QLabel(QStringLiteral("Visible from:"), this);
  VisLabel->setObjectName(QStringLiteral("VisLabel"));
  VisComboBox = new QComboBox(this);
  VisComboBox->setObjectName(QStringLiteral("VisComboBox"));
  // The item order must match VisibleSide's values, because currentIndex is cast to VisibleSide
  // both in FormShow and in CopyButtonClick.
  VisComboBox->addItems({QStringLiteral("Opposite Side"), QStringLiteral("Same Side")});
  VisComboBox->setToolTip(
      QStringLiteral("Choose If The Destionation Polygon(s) Are Visible From The Same Or Opposite Side "
                     "Than The Source Polygon(s)"));
  TexLabel = new QLabel(QStringLiteral("Texture Orientation:"), this);
  TexLabel->setObjectName(QStringLiteral("TexLabel"));
  TexComboBox = new QComboBox(this);
  TexComboBox->setObjectName(QStringLiteral("TexComboBox"));
  // Each item's index must equal the TextureOrientation value it stands for. Untextured selects
  // the last item, "No texture".
  TexComboBox->addItems({QStringLiteral("Same Orientation"), QStringLiteral("Mirrored"), QStringLiteral("No texture")});
  TexComboBox->setToolTip(
      QStringLiteral("Set If Texture(s) Of Destination Polygon(s) Have The Same Orientation, Are Mirrored "
                     "Around The X Axis Or Have No Texture  "));
  options->addWidget(VisLabel, 0, 0);
  options->addWidget(VisComboBox, 0, 1);
  options->addWidget(TexLabel, 1, 0);
  options->addWidget(TexComboBox, 1, 1);
  options->setColumnStretch(1, 1);
  controls_->addLayout(options);

  CopyButton =
      formparts::Button(this, "CopyButton", QStringLiteral("Copy"), QStringLiteral("Copy Selected Polygon(s)"));
  // Inserting at position 0 puts Copy ahead of the buttons the base already placed in the row.
  buttonRow_->insertWidget(0, CopyButton);
  connect(CopyButton, &QPushButton::clicked, this, &TPolyCopyForm::CopyButtonClick);
  // UndoButton belongs to the base; only its click handling is wired here.
  connect(UndoButton, &QPushButton::clicked, this, &TPolyCopyForm::UndoButtonClick);

  setMinimumSize(MinFormWidth, MinFormHeight);
  // The form opens at 360 pixels high, taller than its 225-pixel minimum.
  resize(MinFormWidth, 360);
}

// The stored copy record is judged against the current project by PolyCopyUndo::Fits.
bool TPolyCopyForm::UndoFits() const { return undo_.Fits(app_.project); }

void TPolyCopyForm::FormShow() {
  // Every showing resets the project's selected polygon to 0 and refills the list.
  project().SelectedPolygon = 0;
  FillPolyCopyList();
  VisComboBox->setCurrentIndex(static_cast<int>(VisibleSide::Opposite));
  // Its enabled state stays as the last list click left it.
  TexComboBox->setCurrentIndex(static_cast<int>(TextureOrientation::Same));
}

void TPolyCopyForm::PolyCopyListBoxClick() {
  MarkSelectedRows();
  const bool untextured = AnyUntexturedPolygon(project(), SelectedRows());
  // With any untextured polygon selected, "No texture" is forced and locked. Otherwise the choice
  // goes back to "Same Orientation", so any click on the list also drops an earlier "Mirrored".
  TexComboBox->setCurrentIndex(
      static_cast<int>(untextured ? TextureOrientation::Untextured : TextureOrientation::Same));
  TexComboBox->setEnabled(!untextured);
  TexLabel->setEnabled(!untextured);
  app_.RepaintView();
}

void TPolyCopyForm::CopyButtonClick() {
  if (ChoiceGone()) return;
  PolygonOffset offset;
  // If the offset cannot be read, nothing is copied and the previous undo record stays.
  if (!ReadOffset(offset)) return;
  // This replaces undo_, so only the most recent copy can be undone.
  undo_ = CopyPolygons(project(), SelectedRows(), offset, static_cast<VisibleSide>(VisComboBox->currentIndex()),
                       static_cast<TextureOrientation>(TexComboBox->currentIndex()));
  // The offset boxes go back to their start values, and the list is refilled so the appended
  // polygons appear.
  ResetOffsetBoxes();
  FillPolyCopyList();
  // The vertex window is refreshed only if it exists, since each copy brings new vertices of its
  // own.
  if (app_.Vertexform) app_.Vertexform->RefreshVertexList();
  UndoButton->setEnabled(true);
  app_.RepaintView();
}

void TPolyCopyForm::UndoButtonClick() {
  UndoPolygonCopy(project(), undo_);
  FillPolyCopyList();
  // Undo is one step: it is disabled until the next copy stores a new record.
  UndoButton->setEnabled(false);
  app_.RepaintView();
}
