/*
 * A dialog with a title bar but no caption buttons asks for a project name. The name must have one
 * to eight characters and must pass IsSafeFolderName. OK stores the name in the project; every
 * other way out sets ProjectNameCancelled instead.
 */
#include "nameprojectform.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formparts.h"
#include "paths.h"
#include "project.h"
#include "prompts.h"

namespace {

constexpr int MaxProjectNameLength = 8;

}  // namespace

TNameProjectForm::TNameProjectForm(Project& project, QWidget* parent) : QDialog(parent), project_(project) {
  setObjectName(QStringLiteral("NameProjectForm"));
  setWindowTitle(QStringLiteral("Assign Project Name"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName(QStringLiteral("NameEdit"));
  NameEdit->setToolTip(QStringLiteral("Name Of Project (8 Characters max.)"));
  OK = new QPushButton(QStringLiteral("OK"), this);
  OK->setObjectName(QStringLiteral("OK"));
  OK->setToolTip(QStringLiteral("Create Own Folder For The Project (Below Kestrano Main Folder)"));
  OK->setDefault(true);
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NameEdit);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(OK);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);

  connect(OK, &QPushButton::clicked, this, &TNameProjectForm::OKClick);
  connect(CancelButton, &QPushButton::clicked, this, &TNameProjectForm::CancelButtonClick);
}

void TNameProjectForm::OKClick() {
  const QString name = NameEdit->text();
  QString refusal;
  // The length is counted in UTF-16 units: an empty name, or a nine-character one such as
  // "projects1", is refused.
  if (name.isEmpty() || name.size() > MaxProjectNameLength)
    refusal = QStringLiteral("Up to 8 Characters allowed !");
  // The name becomes a folder: it must stay one folder below where it is made.
  else if (!IsSafeFolderName(name.toStdString()))
    refusal = QStringLiteral("This name can not be used as folder name !");
  if (!refusal.isEmpty()) {
    platform::ShowMessage(this, refusal);
    // A refused name is wiped from the box, and the dialog stays open for another try.
    NameEdit->clear();
    return;
  }
  project_.ProjectName = name.toStdString();
  accept();
}

void TNameProjectForm::CancelButtonClick() { reject(); }

void TNameProjectForm::reject() {
  // accept() does not come through here, so only the ways out other than OK set the flag.
  project_.ProjectNameCancelled = true;
  QDialog::reject();
}
