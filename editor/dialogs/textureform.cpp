#include "textureform.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>
#include <vector>

#include "averageform.h"
#include "editorapp.h"
#include "formparts.h"
#include "imagebox.h"
#include "mainform.h"
#include "modelsync.h"
#include "polygons.h"
#include "texture.h"
#include "textures.h"
#include "textureviewform.h"
#include "transform.h"
#include "windowties.h"

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int ColumnWidths[] = {34, 155, 79, 140, 102, 140};
constexpr int TransparencyColumn = 2;
constexpr int MaskColumn = 5;

// Each column as wide as given, at least as wide as its header's text, and
// all of them within `room`: what they need beyond their headers is shared
// out in proportion to what each asks beyond its own.
std::vector<int> FitColumnWidths(const std::vector<int>& given, const std::vector<int>& least, int room) {
  std::vector<int> widths(given.size());
  int total = 0, slack = 0;
  for (size_t c = 0; c < given.size(); ++c) {
    widths[c] = std::max(given[c], least[c]);
    total += widths[c];
    slack += widths[c] - least[c];
  }
  const int excess = std::min(total - room, slack);
  if (excess <= 0) return widths;
  int taken = 0, slackSoFar = 0;
  for (size_t c = 0; c < widths.size(); ++c) {
    slackSoFar += widths[c] - least[c];
    // Rounded on the running sums, so the shares add up to the excess.
    const int upTo = static_cast<int>((static_cast<long long>(excess) * slackSoFar + slack / 2) / slack);
    const int share = upTo - taken;
    taken = upTo;
    widths[c] -= share;
  }
  return widths;
}

// Writes into the cell's item rather than replacing the grid's contents, so
// the highlighted row and the current cell stay where they are.
void SetCell(QTableWidget* grid, int row, int col, const QString& text) {
  if (QTableWidgetItem* item = grid->item(row, col))
    item->setText(text);
  else if (!text.isEmpty())
    grid->setItem(row, col, new QTableWidgetItem(text));
}

}  // namespace

TTextureform::TTextureform(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("Textureform"));
  setWindowTitle(QStringLiteral("Load / Remove Texture Files"));
  // Stays on top and closes through "Close" only.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);
  OpenTextureDialog.PicturePreview = true;

  StringGrid1 = new QTableWidget(this);
  StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
  StringGrid1->setToolTip(QStringLiteral("List Of The Loaded Textures"));
  StringGrid1->setColumnCount(6);
  for (int c = 0; c < 6; ++c) StringGrid1->setColumnWidth(c, ColumnWidths[c]);
  StringGrid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  StringGrid1->horizontalHeader()->setSectionsClickable(false);
  StringGrid1->horizontalHeader()->setHighlightSections(false);
  StringGrid1->verticalHeader()->setVisible(false);
  StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  StringGrid1->verticalHeader()->setDefaultSectionSize(24);
  StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);

  auto button = [this](QPushButton*& b, const char* name, const QString& caption, const QString& hint) {
    b = formparts::Button(this, name, caption, hint);
  };
  button(LoadTexButton, "LoadTexButton", QStringLiteral("Load Texture"), QStringLiteral("Load  A New Bitmap File"));
  button(ReplaceButton, "ReplaceButton", QStringLiteral("Replace Texture"),
         QStringLiteral("Replace Selected Texture With A New One"));
  button(TransButton, "TransButton", QStringLiteral("Transparency"),
         QStringLiteral("Set Selected Texture To Use Transparency"));
  button(AverageButton, "AverageButton", QStringLiteral("Background Color"),
         QStringLiteral("Set Background Color Of The Selected Texture (By Default All Polygons Appear Grey "
                        "In GPL When Texture Is Turned Off In Graphics Option)"));
  button(RemoveTexButton, "RemoveTexButton", QStringLiteral("Remove Selected"),
         QStringLiteral("Remove Selected Texture From The List"));
  button(ViewTexButton, "ViewTexButton", QStringLiteral("Preview Texture"), QStringLiteral("Preview A Texture"));
  button(CancelTexButton, "CancelTexButton", QStringLiteral("Close"), QStringLiteral("Close This Window"));
  SetRowButtons(false);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(StringGrid1, 1);
  auto* buttons = new QGridLayout();
  buttons->addWidget(LoadTexButton, 0, 0);
  buttons->addWidget(ReplaceButton, 0, 1);
  buttons->addWidget(TransButton, 0, 2);
  buttons->addWidget(AverageButton, 0, 3);
  buttons->addWidget(RemoveTexButton, 1, 0);
  buttons->addWidget(ViewTexButton, 1, 1);
  buttons->addWidget(CancelTexButton, 1, 3);
  layout->addLayout(buttons);

  setFixedWidth(FormWidth);
  setMinimumHeight(MinFormHeight);
  setMaximumHeight(MaxFormHeight);
  resize(FormWidth, 330);

  connect(LoadTexButton, &QPushButton::clicked, this, &TTextureform::LoadTexButtonClick);
  connect(ReplaceButton, &QPushButton::clicked, this, &TTextureform::ReplaceButtonClick);
  connect(RemoveTexButton, &QPushButton::clicked, this, &TTextureform::RemoveTexButtonClick);
  connect(ViewTexButton, &QPushButton::clicked, this, &TTextureform::ViewTexButtonClick);
  connect(TransButton, &QPushButton::clicked, this, &TTextureform::TransButtonClick);
  connect(AverageButton, &QPushButton::clicked, this, &TTextureform::AverageButtonClick);
  connect(CancelTexButton, &QPushButton::clicked, this, &TTextureform::CancelTexButtonClick);
  // A row the user highlights (a click, a drag, the keyboard) chooses its
  // texture, and a press chooses the highlighted row again. The grid moving
  // its current cell by itself (to the first row when it gets the focus)
  // chooses nothing.
  connect(StringGrid1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this](const QItemSelection& selected) {
            const QModelIndexList cells = selected.indexes();
            if (!cells.isEmpty()) StringGrid1SelectCell(cells.front().column(), cells.front().row() + 1);
          });
  connect(StringGrid1, &QTableWidget::cellPressed, this,
          [this](int row, int col) { StringGrid1SelectCell(col, row + 1); });
  SyncWhenIdle(this, [this] { SyncWithModel(); });
}

TTextureform::~TTextureform() { DisconnectChildren(this); }

Project& TTextureform::project() { return app_.project; }

void TTextureform::SetRowButtons(bool enabled) {
  for (QPushButton* b : {ReplaceButton, TransButton, AverageButton, RemoveTexButton}) b->setEnabled(enabled);
}

// ---- Showing, sizing, the grid ----

void TTextureform::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TTextureform::FormShow() {
  QStringList header;
  for (const std::string& h : TextureGridHeader()) header << Q(h);
  StringGrid1->setHorizontalHeaderLabels(header);
  FillTextureGrid();
  if (!columnsFitted_) {
    columnsFitted_ = true;
    FitColumns();
  }
}

void TTextureform::FitColumns() {
  // The grid has more rows than it shows at its first height, so room is
  // left for the vertical scroll bar.
  const int room = StringGrid1->maximumViewportSize().width() - StringGrid1->verticalScrollBar()->sizeHint().width();
  const std::vector<int> given(std::begin(ColumnWidths), std::end(ColumnWidths));
  std::vector<int> least;
  for (int c = 0; c < StringGrid1->columnCount(); ++c)
    least.push_back(StringGrid1->horizontalHeader()->sectionSizeHint(c));
  const std::vector<int> widths = FitColumnWidths(given, least, room);
  for (int c = 0; c < StringGrid1->columnCount(); ++c) StringGrid1->setColumnWidth(c, widths[c]);
}

void TTextureform::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TTextureform::FormResize() {
  if (width() != FormWidth || height() < MinFormHeight || height() > MaxFormHeight)
    resize(FormWidth, std::clamp(height(), MinFormHeight, MaxFormHeight));
}

void TTextureform::FillTextureGrid() {
  const Project& p = project();
  const int rows = p.TextureCount() + SpareGridRows;
  StringGrid1->setRowCount(rows);
  for (int r = 0; r < rows; ++r) {
    const std::vector<std::string> cells =
        r < p.TextureCount() ? TextureGridRow(p.Textures, r) : std::vector<std::string>{};
    for (int c = 0; c < StringGrid1->columnCount(); ++c)
      SetCell(StringGrid1, r, c, c < static_cast<int>(cells.size()) ? Q(cells[c]) : QString());
  }
  filledRevision_ = p.Revision;
}

void TTextureform::SyncWithModel() {
  if (filledRevision_ == project().Revision) return;
  FillTextureGrid();
  // A project read or reset ended the choice; no row stays highlighted for it.
  if (project().SelectedTexture == NoSelection) EndRowSelection();
}

void TTextureform::EndRowSelection() {
  StringGrid1->selectionModel()->clear();
  SetRowButtons(false);
}

void TTextureform::StringGrid1SelectCell(int, int row) {
  if (row <= 0) return;
  Project& p = project();
  p.SelectedTexture = row - 1;
  MarkPolygonsOfTexture(p, p.SelectedTexture);
  SetRowButtons(TextureSelected(p));
  app_.RepaintView();
}

void TTextureform::RebuildStep() {
  app_.MainForm->AddLog(QStringLiteral("Rebuilding Texture Library....."));
  setEnabled(false);
  app_.RebuildGLTextures();
  app_.MainForm->AddLog(QStringLiteral("Done !"));
  setEnabled(true);
}

// ---- Buttons ----

bool TTextureform::ChooseBitmap(bool refuseDuplicates, std::string& path) {
  if (!OpenTextureDialog.Execute(this)) return false;
  path = OpenTextureDialog.FileName.toStdString();
  std::string refusal = BitmapNameRefusal(path);
  if (refusal.empty() && refuseDuplicates) refusal = DuplicateBitmapRefusal(project().Textures, path);
  if (!refusal.empty()) {
    platform::ShowMessage(this, Q(refusal));
    return false;
  }
  // The sides come from the header, so a huge picture is refused before it is read.
  int width = 0, height = 0;
  if (!ReadBitmapSides(path, width, height, refusal)) {
    platform::ShowError(this, Q(refusal));
    return false;
  }
  refusal = BitmapSizeRefusal(width, height);
  if (!refusal.empty()) {
    platform::ShowMessage(this, Q(refusal));
    return false;
  }
  return !ReadBitmapOrSay(this, Q(path)).isNull();
}

void TTextureform::LoadTexButtonClick() {
  std::string path;
  if (!ChooseBitmap(true, path)) return;
  Project& p = project();
  AddTexture(p, path);
  FillTextureGrid();
  p.SelectedTexture = p.TextureCount() - 1;
  RebuildStep();
  // The new texture is the chosen one: its row is highlighted, as a click
  // there would, so the highlight always shows what the buttons act on.
  StringGrid1->selectRow(p.SelectedTexture);
  StringGrid1SelectCell(0, p.SelectedTexture + 1);
}

void TTextureform::ReplaceButtonClick() {
  if (!TextureSelected(project())) return;
  std::string path;
  if (!ChooseBitmap(false, path)) return;
  Project& p = project();
  // The polygons keep their index and coordinates and show the new bitmap.
  ReplaceTexture(p, p.SelectedTexture, path);
  RebuildStep();
  FillTextureGrid();
  app_.RepaintView();
}

void TTextureform::RemoveTexButtonClick() {
  Project& p = project();
  if (!TextureSelected(p)) return;
  RemoveTexture(p, p.SelectedTexture);
  RebuildStep();
  FillTextureGrid();
  // The row stays highlighted, and the view marks its texture's polygons,
  // as a click on it would; past the last texture now, it offers nothing.
  MarkPolygonsOfTexture(p, p.SelectedTexture);
  SetRowButtons(TextureSelected(p));
  app_.RepaintView();
}

void TTextureform::ViewTexButtonClick() {
  if (!OpenTextureDialog.Execute(this)) return;
  const QString path = OpenTextureDialog.FileName;
  OpenTextureDialog.FileName.clear();
  app_.TextureViewForm->ShowPreview(path);
}

void TTextureform::TransButtonClick() {
  Project& p = project();
  if (!TextureSelected(p)) return;
  const int t = p.SelectedTexture;
  if (!app_.TransForm->Open()) return;
  platform::ExecFrom(*app_.TransForm, this);
  // The dialog may have saved a mask; the rest of the row is as it was.
  SetCell(StringGrid1, t, TransparencyColumn, QString::number(p.Textures[t].Transparent));
  SetCell(StringGrid1, t, MaskColumn, Q(p.Textures[t].MaskFilename));
  RebuildStep();
}

void TTextureform::AverageButtonClick() {
  if (!TextureSelected(project())) return;
  if (app_.AverageForm->Open()) platform::ExecFrom(*app_.AverageForm, this);
}

void TTextureform::CancelTexButtonClick() {
  Project& p = project();
  p.SelectedTexture = NoSelection;
  ClearPolygonSelection(p);
  EndRowSelection();
  done(QDialog::Rejected);
  app_.RepaintView();
}

void TTextureform::reject() { CancelTexButtonClick(); }
