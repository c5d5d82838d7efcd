/*
 * Edits the project's display class through a fixed list of choices. The combo box is filled once
 * from DisplayClassEntries. Each time the dialog is shown, FormShow turns the project's class into
 * a list index with DisplayClassEntry. OK turns the chosen index back into a class with
 * DisplayClassOfEntry and stores it; Cancel closes without touching the project. Building the
 * dialog writes 3 into the project's class.
 */
#include "displayclassform.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "displayclass.h"
#include "formparts.h"
#include "project.h"

TDisplayClassForm::TDisplayClassForm(Project& project, QWidget* parent)
    : QDialog(parent), project_(project) {
  setObjectName(QStringLiteral("DisplayClassForm"));
  setWindowTitle(QStringLiteral("Set Visibility within GPL"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowStaysOnTopHint);
  auto* label = new QLabel(QStringLiteral("Object Type (as set in GPL Graphic Options):"), this);
  DCComboBox = new QComboBox(this);
  DCComboBox->setObjectName(QStringLiteral("DCComboBox"));
  DCComboBox->setEditable(false);
  DCComboBox->setToolTip(QStringLiteral("Set A Display Class Value"));
  for (const std::string& entry : DisplayClassEntries())
    DCComboBox->addItem(QString::fromStdString(entry));
  OKButton = new QPushButton(QStringLiteral("OK"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setToolTip(QStringLiteral("Save & Close This Window"));
  CancelButton =
      formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close And Discard Changes"));

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(label);
  layout->addWidget(DCComboBox);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(OKButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  connect(OKButton, &QPushButton::clicked, this, &TDisplayClassForm::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TDisplayClassForm::CancelButtonClick);

  // Every construction replaces the class the project holds, so a class set before this dialog is
  // built does not survive it.
  project_.DisplayClass = 3;
}

// FormShow runs before the base show, so the combo already shows the project's current class when
// the window appears, and again on every later show.
void TDisplayClassForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TDisplayClassForm::FormShow() {
  // A class the game does not have (from a project file) selects nothing.
  DCComboBox->setCurrentIndex(DisplayClassEntry(project_.DisplayClass));
}

void TDisplayClassForm::OKButtonClick() {
  // With nothing selected the class stays as it was.
  const int entry = DCComboBox->currentIndex();
  if (entry >= 0) project_.DisplayClass = DisplayClassOfEntry(entry);
  accept();
}

void TDisplayClassForm::CancelButtonClick() { reject(); }
