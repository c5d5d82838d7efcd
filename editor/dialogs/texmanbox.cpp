/*
 * A small fixed-size dialog for typing the U and V of the one corner selected in the assignment
 * dialog's coordinate list. When the program shows it, FormShow fills both boxes from that corner
 * with three decimals. Typing into either box enables "Ok". "Ok" parses both boxes, stores the
 * pair through StoreTypedCorner, repaints the view and accepts. With no corner row selected,
 * showing leaves the boxes as they were and "Ok" does nothing.
 */
#include "texmanbox.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

#include "editorapp.h"
#include "formparts.h"
#include "numtext.h"
#include "prompts.h"
#include "selecttextureform.h"

namespace {

// Used by setFixedSize below, so the dialog can never be resized.
constexpr int ClientWidth = 165, ClientHeight = 67;

}  // namespace

TTexManBox::TTexManBox(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("TexManBox"));
  setWindowTitle(QStringLiteral("Texture Coordinates"));
  setWindowFlags(formparts::FixedDialogFlags);
  // Each box starts out as "0" until FormShow writes a corner's values.
  auto edit = [this](QLineEdit*& e, const char* name, const QString& hint) {
    e = new QLineEdit(QStringLiteral("0"), this);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
  };
  Label1 = new QLabel(QStringLiteral("X:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  edit(Edit1, "Edit1", QStringLiteral("Texture Coordinate's X-Value Of The Selected Vertex"));
  Label2 = new QLabel(QStringLiteral("Y:"), this);
  Label2->setObjectName(QStringLiteral("Label2"));
  edit(Edit2, "Edit2", QStringLiteral("Texture Coordinate's Y-Value Of The Selected Vertex"));
  OKButton = new QPushButton(QStringLiteral("Ok"), this);
  OKButton->setObjectName(QStringLiteral("OKButton"));
  OKButton->setToolTip(QStringLiteral("Save && Close This Window"));
  // Stays off until the user types, so "Ok" without an edit cannot store values the user never
  // touched.
  OKButton->setEnabled(false);
  // Enter pressed in either box triggers "Ok".
  OKButton->setDefault(true);
  CancelButton = formparts::Button(this, "CancelButton", QStringLiteral("Cancel"), QStringLiteral("Close This Window"));

  auto* grid = new QGridLayout(this);
  // Small margins: a dialog border around a client area of 165 x 67.
  constexpr int Margin = 4;
  grid->setContentsMargins(Margin, Margin, Margin, Margin);
  grid->setSpacing(Margin);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Edit1, 0, 1);
  grid->addWidget(OKButton, 0, 2);
  grid->addWidget(Label2, 1, 0);
  grid->addWidget(Edit2, 1, 1);
  grid->addWidget(CancelButton, 1, 2);
  setFixedSize(ClientWidth, ClientHeight);

  // Typing enables "Ok"; texts the program sets do not.
  connect(Edit1, &QLineEdit::textEdited, this, &TTexManBox::Edit1Change);
  connect(Edit2, &QLineEdit::textEdited, this, &TTexManBox::Edit2Change);
  connect(OKButton, &QPushButton::clicked, this, &TTexManBox::OKButtonClick);
  connect(CancelButton, &QPushButton::clicked, this, &TTexManBox::CancelButtonClick);
}

void TTexManBox::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Shows from the window system, such as a restore from minimized, skip the refill so typed text
  // survives.
  if (!event->spontaneous()) FormShow();
}

void TTexManBox::FormShow() {
  const TSelectTextureForm& s = *app_.SelectTextureForm;
  const std::vector<int> rows = s.SelectedCoordinateRows();
  // With no corner selected, the boxes keep their last text.
  if (rows.empty()) return;
  // Uses the polygon's own coordinates of that corner when it has them, and otherwise the work
  // mapping's.
  const TexCoordData uv = s.CornerCoordinates(rows.front());
  Edit1->setText(QString::fromStdString(FormatFixed(uv.U, 3)));
  Edit2->setText(QString::fromStdString(FormatFixed(uv.V, 3)));
}

void TTexManBox::Edit1Change() { OKButton->setEnabled(true); }
void TTexManBox::Edit2Change() { OKButton->setEnabled(true); }

void TTexManBox::OKButtonClick() {
  TSelectTextureForm& s = *app_.SelectTextureForm;
  const std::vector<int> rows = s.SelectedCoordinateRows();
  // The dialog stays open when the corner selection went while it was shown.
  if (rows.empty()) return;
  // Both boxes are read before anything is stored, so a faulty V leaves U as it was.
  TexCoordData uv;
  std::string error;
  if (!ParseFloat(Edit1->text().toStdString(), uv.U, &error) ||
      !ParseFloat(Edit2->text().toStdString(), uv.V, &error)) {
    platform::ShowError(this, QString::fromStdString(error));
    return;
  }
  s.StoreTypedCorner(rows.front(), uv);
  // Repaints before closing so the view shows the typed corner at once.
  app_.RepaintView();
  accept();
}

void TTexManBox::CancelButtonClick() { reject(); }
