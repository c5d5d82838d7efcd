/*
 * Dialog that collects an X, Y and Z offset for new vertices into the Project and records whether
 * the user accepted it. Every showing zeroes the project's three offsets and resets the three
 * edits to "0". "Add with Offset" parses the edits in order straight into OffsetX, OffsetY and
 * OffsetZ, then sets OffsetAccepted and accepts. Cancel, Escape and the close button all end in
 * reject(), which clears OffsetAccepted, so the caller reads both the flag and the offsets from
 * the project once the dialog has closed.
 */
#include "offsetnewform.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formparts.h"
#include "numtext.h"
#include "project.h"
#include "prompts.h"

TOffsetNewForm::TOffsetNewForm(Project& project, QWidget* parent) : QDialog(parent), project_(project) {
  setObjectName(QStringLiteral("OffsetNewForm"));
  setWindowTitle(QStringLiteral("Offset New Vertices ?"));
  setWindowFlags(formparts::FixedDialogFlags);
  auto* grid = new QGridLayout();
  // Builds one grid row: a bold axis label in the given colour in column 0, and an edit starting
  // at "0" in column 1. The edit pointer is taken by reference so that the member it names is set
  // here.
  auto row = [&](int r, const QString& axis, const char* color, QLineEdit*& edit, const char* name,
                 const QString& hint) {
    auto* label = new QLabel(axis, this);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(color)));
    edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setToolTip(hint);
    grid->addWidget(label, r, 0);
    grid->addWidget(edit, r, 1);
  };
  row(0, QStringLiteral("X"), "red", Edit1, "Edit1", QStringLiteral("X Value to Offset"));
  row(1, QStringLiteral("Y"), "green", Edit2, "Edit2", QStringLiteral("Y Value to Offset"));
  row(2, QStringLiteral("Z"), "blue", Edit3, "Edit3", QStringLiteral("Z Value to Offset"));
  OffsetButton = new QPushButton(QStringLiteral("Add with Offset"), this);
  OffsetButton->setObjectName(QStringLiteral("OffsetButton"));
  OffsetButton->setToolTip(QStringLiteral("Offset New Vertices"));
  // As the default button it fires on Enter in any of the edits.
  OffsetButton->setDefault(true);
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(OffsetButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  formparts::FixSize(this);
  connect(OffsetButton, &QPushButton::clicked, this, &TOffsetNewForm::OffsetButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TOffsetNewForm::CancelButtonClick);
}

void TOffsetNewForm::showEvent(QShowEvent* event) {
  // FormShow runs after the base show handling on every showing, so each run of the dialog starts
  // from zero offsets.
  QDialog::showEvent(event);
  FormShow();
}

void TOffsetNewForm::FormShow() {
  project_.OffsetX = project_.OffsetY = project_.OffsetZ = 0;
  for (QLineEdit* e : {Edit1, Edit2, Edit3}) e->setText(QStringLiteral("0"));
}

void TOffsetNewForm::OffsetButtonClick() {
  // In order; an offset converted before a faulty edit keeps its new value.
  const struct {
    QLineEdit* edit;
    float& offset;
  } fields[] = {{Edit1, project_.OffsetX}, {Edit2, project_.OffsetY}, {Edit3, project_.OffsetZ}};
  for (const auto& f : fields) {
    std::string error;
    // On the first value that fails to parse, the error is shown and the dialog stays open with
    // OffsetAccepted untouched.
    if (!ParseFloat(f.edit->text().toStdString(), f.offset, &error)) {
      platform::ShowError(this, QString::fromStdString(error));
      return;
    }
  }
  // The flag is set before accept() so it already holds when the caller's wait for the dialog
  // returns.
  project_.OffsetAccepted = true;
  accept();
}

void TOffsetNewForm::CancelButtonClick() { reject(); }

// CancelButtonClick also lands here, so every way of closing without "Add with Offset" leaves
// OffsetAccepted false.
void TOffsetNewForm::reject() {
  project_.OffsetAccepted = false;
  QDialog::reject();
}
