/*
 * Shows the project's contents report read-only in a non-wrapping text box, filled anew on every
 * show. Copy puts the whole text on the clipboard and accepts. Cancel just rejects. Both buttons
 * empty the box on their way out.
 */
#include "contentsform.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "formparts.h"
#include "projectreport.h"

TContentsForm::TContentsForm(const Project& project, QWidget* parent)
    : QDialog(parent), project_(project) {
  setObjectName(QStringLiteral("ContentsForm"));
  setWindowTitle(QStringLiteral("Project Contents"));
  ContentsMemo = new QPlainTextEdit(this);
  ContentsMemo->setObjectName(QStringLiteral("ContentsMemo"));
  ContentsMemo->setReadOnly(true);
  ContentsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  ContentsMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  ContentsMemo->setToolTip(QStringLiteral("Shows All Currently Defined Vertices, Lines, Polygons etc."));
  CopyButton = new QPushButton(QStringLiteral("Copy To Clipboard"), this);
  CopyButton->setObjectName(QStringLiteral("CopyButton"));
  CopyButton->setToolTip(QStringLiteral("Copy All To Clipboard and Close Window"));
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ContentsMemo, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addWidget(CopyButton);
  buttons->addWidget(CancelButton);
  layout->addLayout(buttons);
  resize(560, 600);

  connect(CopyButton, &QPushButton::clicked, this, &TContentsForm::CopyButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TContentsForm::CancelButtonClick);
}

void TContentsForm::showEvent(QShowEvent* event) {
  // FormShow runs before QDialog::showEvent, so the text is in place when the window appears.
  FormShow();
  QDialog::showEvent(event);
}

void TContentsForm::FormShow() {
  QStringList lines;
  for (const std::string& line : ProjectReportLines(project_, ReportKind::Contents))
    lines << QString::fromStdString(line);
  // Report lines are joined with newlines, with none after the last line.
  ContentsMemo->setPlainText(lines.join(QLatin1Char('\n')));
}

void TContentsForm::CopyButtonClick() {
  ContentsMemo->selectAll();
  // The clipboard gets toPlainText, the whole text; selectAll only highlights it in the box.
  QApplication::clipboard()->setText(ContentsMemo->toPlainText());
  // The box is emptied before closing. FormShow writes a fresh report on the next show, so no text
  // carries over.
  ContentsMemo->clear();
  accept();
}

void TContentsForm::CancelButtonClick() {
  ContentsMemo->clear();
  reject();
}
