/*
 * Edits the project description in a one-line box of at most MaxDescriptionLength characters.
 * Showing loads the current description and puts focus on Save. Save writes the text back only
 * when the user edited it, then accepts. Cancel rejects and leaves the project unchanged.
 */
#include "descform.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formparts.h"
#include "project.h"

namespace {

// This limit is the edit's maxLength and matches the 200 quoted in its tooltip.
constexpr int MaxDescriptionLength = 200;

}  // namespace

TDescForm::TDescForm(Project& project, QWidget* parent) : QDialog(parent), project_(project) {
  setObjectName(QStringLiteral("DescForm"));
  setWindowTitle(QStringLiteral("Project Description"));
  // Together with SetFixedSize on the layout, the window keeps the size of its contents.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
  DescEdit = new QLineEdit(this);
  DescEdit->setObjectName(QStringLiteral("DescEdit"));
  DescEdit->setMaxLength(MaxDescriptionLength);
  DescEdit->setMinimumWidth(480);
  DescEdit->setToolTip(QStringLiteral(
      "Set A Description For This Project, Which Will Be Shown On Project Load In The Log Window "
      "(max. 200 characters)"));
  CancelButton =
      formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close and Discard Changes"));
  SaveButton = new QPushButton(QStringLiteral("Save && Close"), this);
  SaveButton->setObjectName(QStringLiteral("SaveButton"));
  SaveButton->setToolTip(QStringLiteral("Save And Close This Window"));

  auto* layout = new QVBoxLayout(this);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  layout->addWidget(DescEdit);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(CancelButton);
  buttons->addWidget(SaveButton);
  layout->addLayout(buttons);

  connect(SaveButton, &QPushButton::clicked, this, &TDescForm::SaveButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TDescForm::CancelButtonClick);
}

void TDescForm::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TDescForm::FormShow() {
  DescEdit->setText(QString::fromStdString(project_.ProjectDescription));
  // isModified becomes true only through the user's edits, and SaveButtonClick depends on that
  // flag.
  DescEdit->setModified(false);
  SaveButton->setFocus();
}

void TDescForm::SaveButtonClick() {
  // The edit holds at most 200 characters; a longer description from a
  // project file is kept whole unless it was edited.
  if (DescEdit->isModified()) project_.ProjectDescription = DescEdit->text().toStdString();
  // accept() runs whether or not anything was written, so the caller cannot tell a save from an
  // unchanged description.
  accept();
}

void TDescForm::CancelButtonClick() { reject(); }
