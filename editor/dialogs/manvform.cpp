/*
 * A modal, always-on-top dialog takes vertex numbers typed one at a time into an editable box that
 * lists every vertex number. Each click of Add passes the text, the manual-entry mode and
 * ManVPickCount to AddTypedVertex, and the step's outcome picks the reaction: a message, an error,
 * the next prompt, closing the polygon or accepting. Showing the form resets the count, clears the
 * project's PickList and empties the box. Closing repeats the first pick in PickList and hands the
 * polygon to the polygon form. Cancel and every other reject clear PickList.
 */
#include "manvform.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "editorapp.h"
#include "formparts.h"
#include "manualentry.h"
#include "numtext.h"
#include "objectdialogs.h"
#include "polygonform.h"
#include "rowlistmodel.h"

TManVForm::TManVForm(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app), prompter_(this) {
  setObjectName(QStringLiteral("ManVForm"));
  setWindowTitle(QStringLiteral("Manual Vertex selection"));
  // The dialog that opens it steps aside first, so nothing it could be tied
  // to stays in front: it keeps itself above the windows that stay on top.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  auto* grid = new QGridLayout(this);
  Label1 = new QLabel(QString::fromStdString(ManualEntryPrompt(1)), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  VertexComboBox = new QComboBox(this);
  VertexComboBox->setObjectName(QStringLiteral("VertexComboBox"));
  VertexComboBox->setToolTip(QStringLiteral("List Of All Vertices"));
  VertexComboBox->setEditable(true);
  // Typed text is only read through currentText; NoInsert keeps it out of the number list.
  VertexComboBox->setInsertPolicy(QComboBox::NoInsert);
  const Project& p = app_.project;
  // The lambdas hold the project by reference, so the model reads the live vertex count and the
  // vertex revision; row i shows FormatInt(i).
  vertexNumbers_ = new RowListModel([&p] { return p.VertexCount(); }, [](int i) { return FormatInt(i); },
                                    [&p] { return p.KindRevision(ObjectKind::Vertex); }, this);
  VertexComboBox->setModel(vertexNumbers_);
  // Measuring every number for the box's width would take as long as
  // listing them; a number of 7 digits fits.
  constexpr int NumberColumns = 7;
  VertexComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  VertexComboBox->setMinimumContentsLength(NumberColumns);
  Label1->setBuddy(VertexComboBox);
  AddButton =
      formparts::Button(this, "AddButton", QStringLiteral("Add Vertex"), QStringLiteral("Add Vertex From The List"));
  AddButton->setDefault(true);  // Enter adds
  CloseButton =
      formparts::Button(this, "CloseButton", QStringLiteral("Close Polygon"), QStringLiteral("Close The Polygon"));
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(VertexComboBox, 0, 1);
  grid->addWidget(AddButton, 1, 0);
  grid->addWidget(CloseButton, 1, 1);
  grid->addWidget(CancelButton, 2, 1);
  connect(AddButton, &QPushButton::clicked, this, &TManVForm::AddButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &TManVForm::CloseButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TManVForm::CancelButtonClick);
}

void TManVForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows that come from the window system, such as restoring a minimised window, skip FormShow,
  // so a half-typed entry is not reset.
  if (!event->spontaneous()) FormShow();
}

void TManVForm::FormShow() {
  Project& p = app_.project;
  // A line re-pick has no polygon to close, so Close Polygon is disabled for it.
  CloseButton->setEnabled(ManualEntryModeOf(p) != ManualEntryMode::LineRepick);
  ManVPickCount = 0;
  vertexNumbers_->Rebuild();
  // The prompt is numbered from the project's pick count, which is read before PickList is cleared
  // on the next line.
  Label1->setText(QString::fromStdString(ManualEntryPrompt(p.PickCount() + 1)));
  p.PickList.clear();
  EmptyBox();
}

void TManVForm::EmptyBox() {
  // Index -1 selects no item, and the edit text is blanked separately; the focus returns to the
  // box for the next number.
  VertexComboBox->setCurrentIndex(-1);
  VertexComboBox->setEditText(QString());
  VertexComboBox->setFocus();
}

void TManVForm::AddButtonClick() {
  using Outcome = ManualEntryStep::Outcome;
  Project& p = app_.project;
  const ManualEntryStep step = AddTypedVertex(p, ManualEntryModeOf(p), ManVPickCount,
                                              VertexComboBox->currentText().toStdString());
  switch (step.outcome) {
    case Outcome::ClosePolygon:
      // The message is shown first; the same path as the Close button then runs, and that path can
      // still refuse.
      prompter_.Message(step.Message);
      CloseButtonClick();
      return;
    case Outcome::NotANumber:
      // The typed text stays in the box so it can be corrected, unlike the NotAVertex case below.
      platform::ShowError(this, QString::fromStdString(step.Message));
      return;
    case Outcome::NotAVertex:
      prompter_.Message(step.Message);
      EmptyBox();
      return;
    case Outcome::Next:
      Label1->setText(QString::fromStdString(step.Prompt));
      EmptyBox();
      return;
    case Outcome::Done:
      accept();
      return;
  }
}

void TManVForm::CloseButtonClick() {
  Project& p = app_.project;
  // With nothing fit to close, the polygon is left as it is, and the user sees a message and an
  // empty box.
  if (!CanCloseTypedPolygon(p)) {
    prompter_.Message(AddVerticesFirstMessage);
    EmptyBox();
    return;
  }
  // Appending the first pick again closes the ring; front() is only reached after
  // CanCloseTypedPolygon passed.
  p.PickList.push_back(p.PickList.front());
  // The entry stays in sight while the colour is chosen.
  app_.Polygonform->ChooseNewPolygonColor();
  // The dialog hides only after the colour is chosen and before the polygon form builds the
  // polygon.
  hide();
  app_.Polygonform->FinishPickedPolygon();
  // PickList is emptied only after FinishPickedPolygon has used it.
  p.PickList.clear();
  accept();
}

void TManVForm::CancelButtonClick() {
  // Every way out except a finished entry drops the picks gathered so far.
  app_.project.PickList.clear();
  QDialog::reject();
}

// Escape and the window's close button take the same path as Cancel, so they clear PickList too.
void TManVForm::reject() { CancelButtonClick(); }
