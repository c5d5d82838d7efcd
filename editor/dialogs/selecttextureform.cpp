/*
 * Runs the non-modal Assign Texture window, which writes textures and texture coordinates into the
 * project's polygons. The window keeps its own polygon choice, polygon_, separate from the main
 * window's SelectedPolygon. The project's WorkTexture and TexCoordWork hold what the next
 * ApplyTexture writes into the polygons selected in the list. The mapping-changing handlers first
 * call ChoiceGone, which syncs with the model, and SyncWithModel also runs when idle to refit the
 * rows and the texture box. The fillingList_ and repeatGuard_ flags mute handlers while code fills
 * controls.
 */
#include "selecttextureform.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>

#include "editorapp.h"
#include "fixedlist.h"
#include "formparts.h"
#include "imagebox.h"
#include "mainform.h"
#include "modelsync.h"
#include "numtext.h"
#include "paths.h"
#include "polygonform.h"
#include "polygons.h"
#include "prompts.h"
#include "rowlistmodel.h"
#include "texmanbox.h"
#include "texmapping.h"
#include "texture.h"
#include "textureform.h"
#include "textures.h"
#include "textureviewform.h"
#include "vertices.h"
#include "windowties.h"

namespace {

// Converts with QString::fromStdString, which reads the bytes as UTF-8.
QString Q(const std::string& s) { return QString::fromStdString(s); }

constexpr int PanelSide = 130;
constexpr int NaturalPictureLimit = 128;  // larger pictures are shown at half size
// The fixed client size that BuildControls locks the dialog to.
constexpr int ClientWidth = 627, ClientHeight = 214;
constexpr int PolygonListWidth = 100;  // "Polygon No. 999" and the scroll bar
constexpr int CoordinateRowsShown = 4;  // a quad's corners; more scroll

// Small margins and gaps, so every control fits the client area.
void Compact(QLayout* layout, int margin = 4, int gap = 3) {
  layout->setContentsMargins(margin, margin, margin, margin);
  layout->setSpacing(gap);
}

const QString NoTextureCaption = QStringLiteral("No Texture Selected");
const QString RefusalNotRectangular = QStringLiteral("Only possible for rectangular Polygons !");

}  // namespace

TSelectTextureForm::TSelectTextureForm(EditorApp& app, QWidget* parent)
    : QDialog(parent), app_(app), prompter_(this), polygon_(AddChoice(app.project, ObjectKind::Polygon)) {
  setObjectName(QStringLiteral("SelectTextureForm"));
  setWindowTitle(QStringLiteral("Assign Texture"));
  // Stays on top and closes through "Close" only.
  setWindowFlags(formparts::NoButtonsOnTopFlags);
  setModal(false);
  // Each polygon row is captioned "Polygon No. " followed by its index as FormatInt writes it.
  polygonRows_ = std::make_unique<ChoiceList>(
      app_.project, ObjectKind::Polygon, [](int i) { return "Polygon No. " + FormatInt(i); }, this);
  BuildControls();
  // Registered only after BuildControls, because SyncWithModel reads the controls it creates.
  SyncWhenIdle(this, [this] { SyncWithModel(); });
}

TSelectTextureForm::~TSelectTextureForm() { DisconnectChildren(this); }

void TSelectTextureForm::SyncWithModel() {
  Project& p = project();
  // fillingList_ mutes the selection handler while Follow refits the rows, so a refit is not taken
  // for a user click.
  fillingList_ = true;
  polygonRows_->Follow();
  fillingList_ = false;
  Choice& own = p.Chosen(polygon_);
  if (own.Lost) {
    // Its polygon went: nothing it shows of it may be written into another.
    own.Lost = false;
    SetCoordinateRows({});
    MirrorHButton->setEnabled(false);
    MirrorVButton->setEnabled(false);
  }
  // cornerVertices_ holds the vertex revision the corner rows were written at; a newer revision
  // means vertex numbers may have moved, so the rows are renumbered.
  if (cornerVertices_ != p.KindRevision(ObjectKind::Vertex)) RenumberCornerRows();
  // When the box already matches the library and the current texture, nothing is rebuilt and the
  // picture is left as it is.
  if (TextureBoxFits()) return;
  FillTextureBox();
  // The picture follows the box, unless it stands for several polygons.
  if (TexturePanel->text() == QStringLiteral("Multiple")) return;
  if (IsTexture(project(), project().WorkTexture))
    ShowTexture(project().WorkTexture);
  else
    ShowNoTexture(NoTextureCaption);
}

bool TSelectTextureForm::TextureBoxFits() const {
  const Project& p = project();
  // The box holds one row per texture plus "Untextured" and "-> Load New Texture", so 3 textures
  // give 5 rows.
  if (TextureComboBox->count() != p.TextureCount() + 2) return false;
  for (int t = 0; t < p.TextureCount(); ++t)
    if (TextureComboBox->itemText(t) != Q(FileNameOf(p.Textures[t].Filename))) return false;
  // The current row must be WorkTexture when that names a library texture, and otherwise the
  // "Untextured" row at index TextureCount.
  return TextureComboBox->currentIndex() == (IsTexture(p, p.WorkTexture) ? p.WorkTexture : p.TextureCount());
}

Project& TSelectTextureForm::project() { return app_.project; }
const Project& TSelectTextureForm::project() const { return app_.project; }

void TSelectTextureForm::BuildControls() {
  auto label = [this](QLabel*& l, const char* name, const QString& caption) {
    l = new QLabel(caption, this);
    l->setObjectName(QString::fromLatin1(name));
  };
  auto button = [this](QPushButton*& b, const char* name, const QString& caption, const QString& hint) {
    b = formparts::Button(this, name, caption, hint);
  };
  auto group = [this](QGroupBox*& g, const char* name, const QString& caption) {
    g = new QGroupBox(caption, this);
    g->setObjectName(QString::fromLatin1(name));
  };

  group(TextureGroupBox, "TextureGroupBox", QStringLiteral("Texture:"));
  TextureComboBox = new QComboBox(this);
  TextureComboBox->setObjectName(QStringLiteral("TextureComboBox"));
  TextureComboBox->setToolTip(QStringLiteral("Texture To Use"));
  TexturePanel = new QLabel(NoTextureCaption, this);
  TexturePanel->setObjectName(QStringLiteral("TexturePanel"));
  TexturePanel->setToolTip(QStringLiteral("Image Of Chosen Texture"));
  TexturePanel->setFixedSize(PanelSide, PanelSide);
  TexturePanel->setAlignment(Qt::AlignCenter);
  TexturePanel->setFrameShape(QFrame::Panel);
  TexturePanel->setFrameShadow(QFrame::Sunken);
  // Image1 is a child of the panel, so ShowTexture places it in panel coordinates; it stays hidden
  // until a picture is shown.
  Image1 = new QLabel(TexturePanel);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->setScaledContents(true);
  Image1->hide();
  label(TexFormatLabel, "TexFormatLabel", QString());
  // The texture's file names may be long; the box keeps the panel's width.
  TextureComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  TextureComboBox->setMinimumContentsLength(8);
  auto* texture = new QVBoxLayout(TextureGroupBox);
  Compact(texture, 2);
  texture->addWidget(TextureComboBox);
  texture->addWidget(TexturePanel, 0, Qt::AlignHCenter);
  texture->addWidget(TexFormatLabel);

  group(PolygonGroupBox, "PolygonGroupBox", QStringLiteral("Available Polygons:"));
  // ExtendedSelection lets several polygons be selected; SelPolyListBoxClick treats that case as
  // "Multiple".
  SelPolyListBox = MakeRowList(this, "SelPolyListBox", polygonRows_->Model(), QAbstractItemView::ExtendedSelection);
  polygonRows_->Attach(SelPolyListBox);
  SelPolyListBox->setFont(QFont());  // the dialog's own font: its rows are no columns
  SelPolyListBox->setMinimumWidth(PolygonListWidth);
  SelPolyListBox->setMaximumWidth(PolygonListWidth);
  auto* polygons = new QVBoxLayout(PolygonGroupBox);
  Compact(polygons);
  polygons->addWidget(SelPolyListBox);

  group(StyleGroupBox, "StyleGroupBox", QStringLiteral("Style of Texture:"));
  label(StyleLabel, "StyleLabel", QStringLiteral("Mapping:"));
  StyleComboBox = new QComboBox(this);
  StyleComboBox->setObjectName(QStringLiteral("StyleComboBox"));
  StyleComboBox->setToolTip(QStringLiteral(
      "Set Wether The Texture Should Be Applied Completey, Only A Portion Of It Or If It Should Be Repeated "
      "Horizontally Or Vertically (By Using 'Repeat Texture' Below)"));
  // Row indices are compared with StyleEntire, StyleArea and StyleRepeat and set from MappingStyle
  // values, so these rows must keep MappingStyleNames' order.
  for (const std::string& s : MappingStyleNames()) StyleComboBox->addItem(Q(s));
  label(CoordLabel, "CoordLabel", QStringLiteral("Coordinates:"));
  CoordLabel->setEnabled(false);
  CoordinateListBox = new QListWidget(this);
  CoordinateListBox->setObjectName(QStringLiteral("CoordinateListBox"));
  CoordinateListBox->setToolTip(QStringLiteral("Texture Coordinates Of The Selected Polygon's Vertices"));
  CoordinateListBox->setSelectionMode(QAbstractItemView::SingleSelection);
  label(CoordPickLabel, "CoordPickLabel", QStringLiteral("Pick Mode:"));
  CoordComboBox = new QComboBox(this);
  CoordComboBox->setObjectName(QStringLiteral("CoordComboBox"));
  CoordComboBox->setToolTip(QStringLiteral(
      "Set Wether To Pick All Coordinates In One Go, Pick Only Single Coordinate, Type Values Manually Or "
      "Load Definition From A File"));
  // The row order must match PickAllAtOnce, PickSingle and PickManually as tested in
  // CoordinateListBoxDblClick; any other row counts as loading from file.
  CoordComboBox->addItems({QStringLiteral("Pick all at once"), QStringLiteral("Pick Single"),
                           QStringLiteral("Manually"), QStringLiteral("Load from File")});
  // The coordinate controls start disabled; the texture-area style is what enables them.
  CoordComboBox->setEnabled(false);
  auto spin = [this](QSpinBox*& s, const char* name, const QString& hint) {
    s = new QSpinBox(this);
    s->setObjectName(QString::fromLatin1(name));
    s->setToolTip(hint);
    // A count of 1 means no repetition; LoadDialogPolygon and ResetRepeatCounts also fall back to
    // 1.
    s->setRange(MinRepeat, MaxRepeat);
    s->setValue(1);
    // Arrows only: the count is not typed.
    if (auto* edit = s->findChild<QLineEdit*>()) edit->setReadOnly(true);
  };
  label(RepeatXLabel, "RepeatXLabel", QStringLiteral("Repeat Texture Left/Right:"));
  spin(SpinEditX, "SpinEditX", QStringLiteral("Set How Many Times The Texture Should Be Repeated Horizontally"));
  label(RepeatYLabel, "RepeatYLabel", QStringLiteral("Repeat Texture Up/Down:"));
  spin(SpinEditY, "SpinEditY", QStringLiteral("Set How Many Times The Texture Should Be Repeated Vertically"));
  // A sample row is added only to measure its height and is then cleared; the list is made four
  // rows tall plus its frame on both sides.
  CoordinateListBox->addItem(QStringLiteral("Vertex"));
  CoordinateListBox->setMinimumHeight(CoordinateRowsShown * CoordinateListBox->sizeHintForRow(0) +
                                      2 * CoordinateListBox->frameWidth());
  CoordinateListBox->clear();
  auto* style = new QVBoxLayout(StyleGroupBox);
  Compact(style);
  auto* mapping = new QGridLayout();
  mapping->setSpacing(style->spacing());
  mapping->addWidget(StyleLabel, 0, 0);
  mapping->addWidget(StyleComboBox, 0, 1);
  mapping->addWidget(CoordLabel, 1, 0, 1, 2);
  mapping->addWidget(CoordinateListBox, 2, 0, 1, 2);
  mapping->addWidget(CoordPickLabel, 3, 0);
  mapping->addWidget(CoordComboBox, 3, 1);
  mapping->setRowStretch(2, 1);
  auto* repeat = new QGridLayout();
  repeat->setSpacing(style->spacing());
  repeat->addWidget(RepeatXLabel, 0, 0);
  repeat->addWidget(SpinEditX, 0, 1);
  repeat->addWidget(RepeatYLabel, 1, 0);
  repeat->addWidget(SpinEditY, 1, 1);
  repeat->setColumnStretch(0, 1);
  style->addLayout(mapping, 1);
  style->addLayout(repeat);

  group(ModifyGroupBox, "ModifyGroupBox", QStringLiteral("Modify Mapping:"));
  button(RotateButton, "RotateButton", QStringLiteral("Rotate"), QStringLiteral("Rotate Texture Corner By Corner"));
  button(FaceButton, "FaceButton", QStringLiteral("Face Opposite"),
         QStringLiteral("Make The Texture Show On The Opposite Side"));
  button(MirrorHButton, "MirrorHButton", QStringLiteral("Mirror Horizontal"),
         QStringLiteral("Mirror Texture Horizontally - Quadrangular Polygons only"));
  button(MirrorVButton, "MirrorVButton", QStringLiteral("Mirror Vertical"),
         QStringLiteral("Mirror Texture Vertically - Quadrangular Polygons only"));
  auto* modify = new QVBoxLayout(ModifyGroupBox);
  Compact(modify, 2);
  for (QPushButton* b : {RotateButton, FaceButton, MirrorHButton, MirrorVButton}) modify->addWidget(b);
  button(OKButton, "OKButton", QStringLiteral("Close"), QStringLiteral("Close This Window"));

  auto* outer = new QHBoxLayout(this);
  Compact(outer, 2, 2);
  outer->addWidget(TextureGroupBox);
  outer->addWidget(PolygonGroupBox);
  outer->addWidget(StyleGroupBox, 1);
  auto* right = new QVBoxLayout();
  right->addWidget(ModifyGroupBox);
  right->addStretch(1);
  right->addWidget(OKButton);
  outer->addLayout(right);
  // The style group takes the room the others leave: the client area is only
  // 627 pixels wide for the repeat captions on one line each.
  for (QGroupBox* g : {TextureGroupBox, PolygonGroupBox, StyleGroupBox, ModifyGroupBox}) formparts::FitGroupBox(g);
  // The repeat counts start disabled; only the repeat style enables them.
  SetRepeatControls(false);
  // A single-line border: the client area keeps its size.
  setFixedSize(ClientWidth, ClientHeight);

  connect(OKButton, &QPushButton::clicked, this, &TSelectTextureForm::OKButtonClick);
  // Selection changes made by code while fillingList_ is set are ignored.
  connect(SelPolyListBox->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    if (!fillingList_) SelPolyListBoxClick();
  });
  // Rows chosen from code run no handler; only the user's choice does.
  connect(TextureComboBox, &QComboBox::activated, this, &TSelectTextureForm::TextureComboBoxChange);
  connect(StyleComboBox, &QComboBox::activated, this, &TSelectTextureForm::StyleComboBoxChange);
  // A count set from code runs its handler; the guard decides.
  connect(SpinEditX, &QSpinBox::valueChanged, this, &TSelectTextureForm::SpinEditXChange);
  connect(SpinEditY, &QSpinBox::valueChanged, this, &TSelectTextureForm::SpinEditYChange);
  connect(CoordinateListBox, &QListWidget::itemSelectionChanged, this, [this] {
    if (!fillingList_) CoordinateListBoxClick();
  });
  connect(CoordinateListBox, &QListWidget::itemDoubleClicked, this, &TSelectTextureForm::CoordinateListBoxDblClick);
  connect(RotateButton, &QPushButton::clicked, this, &TSelectTextureForm::RotateButtonClick);
  connect(FaceButton, &QPushButton::clicked, this, &TSelectTextureForm::FaceButtonClick);
  connect(MirrorHButton, &QPushButton::clicked, this, &TSelectTextureForm::MirrorHButtonClick);
  connect(MirrorVButton, &QPushButton::clicked, this, &TSelectTextureForm::MirrorVButtonClick);
}

// ---- State the texture window and the manual entry share ----

const ObjectData* TSelectTextureForm::DialogPolygon() const {
  const Project& p = project();
  // Any index outside the polygon list gives null, since the choice can outlast its polygon.
  const int i = p.Chosen(polygon_).One();
  if (i < 0 || i >= p.PolygonCount()) return nullptr;
  return &p.Polygons[i];
}

bool TSelectTextureForm::ChoiceGone(bool own) {
  // Syncs first, so the checks below see the current model.
  SyncWithModel();
  // The list's own check decides first; a true result stops the caller.
  if (polygonRows_->SaidGone(prompter_)) return true;
  // With own false only the list's check counts; with own true the window's own polygon must also
  // still exist, or the gone message is shown.
  if (!own || DialogPolygon()) return false;
  prompter_.Message(ChoiceGoneMessage(ObjectKind::Polygon));
  return true;
}

void TSelectTextureForm::RenumberCornerRows() {
  const Project& p = project();
  cornerVertices_ = p.KindRevision(ObjectKind::Vertex);
  const ObjectData* polygon = DialogPolygon();
  // Rows are only renumbered when there is one per corner, so the single "Multiple" row stays as
  // it is; the revision is recorded either way.
  if (!polygon || CoordinateListBox->count() != polygon->CornerCount()) return;
  for (int k = 0; k < polygon->CornerCount(); ++k) {
    QListWidgetItem* item = CoordinateListBox->item(k);
    // Row k belongs to corner k, so it takes that corner's vertex index.
    item->setText(Q(RowOfVertex(item->text().toStdString(), polygon->VertexIdx[k])));
  }
}

int TSelectTextureForm::PickMode() const { return CoordComboBox->currentIndex(); }

std::vector<int> TSelectTextureForm::SelectedPolygonRows() const { return polygonRows_->Chosen(); }

std::vector<int> TSelectTextureForm::SelectedCoordinateRows() const {
  std::vector<int> rows;
  for (int k = 0; k < CoordinateListBox->count(); ++k)
    if (CoordinateListBox->item(k)->isSelected()) rows.push_back(k);
  return rows;
}

// A picked corner goes into the work mapping only; the ApplyTexture after picking writes it into
// the selected polygons.
void TSelectTextureForm::StorePickedCorner(int k, const TexCoordData& uv) {
  const ObjectData* polygon = DialogPolygon();
  if (!polygon || k < 0 || k >= polygon->CornerCount()) return;
  std::vector<TexCoordData>& work = project().TexCoordWork;
  // The work mapping is grown to at least k+1 entries before corner k is written, so k=3 needs
  // four.
  EnsureWorkMapping(work, k + 1);
  work[k] = uv;
  SetCoordinateRow(k, CoordinateRowText(polygon->VertexIdx[k], uv));
}

void TSelectTextureForm::StoreTypedCorner(int k, const TexCoordData& uv) {
  const ObjectData* polygon = DialogPolygon();
  if (!polygon || k < 0 || k >= polygon->CornerCount()) return;
  // Unlike a picked corner, a typed one goes straight into the window's polygon through
  // SetTexCoord.
  SetTexCoord(project(), project().Chosen(polygon_).One(), k, uv);
  SetCoordinateRow(k, CoordinateRowText(polygon->VertexIdx[k], uv));
}

// Prefers the polygon's stored coordinate, then the work mapping, then DefaultCorner(k) for a
// corner that neither covers.
TexCoordData TSelectTextureForm::CornerCoordinates(int k) const {
  const ObjectData* polygon = DialogPolygon();
  if (polygon && k >= 0 && k < polygon->CornerCount() && k < static_cast<int>(polygon->TexCoords.size()))
    return polygon->TexCoords[k];
  const std::vector<TexCoordData>& work = project().TexCoordWork;
  return k >= 0 && k < static_cast<int>(work.size()) ? work[k] : DefaultCorner(k);
}

// ---- Controls ----

void TSelectTextureForm::FillTextureBox() {
  const Project& p = project();
  TextureComboBox->clear();
  // Texture rows follow library order, so a row index equals a texture index.
  for (const TextureData& t : p.Textures) TextureComboBox->addItem(Q(FileNameOf(t.Filename)));
  TextureComboBox->addItem(QStringLiteral("Untextured"));
  TextureComboBox->addItem(QStringLiteral("-> Load New Texture"));
  TextureComboBox->setCurrentIndex(IsTexture(p, p.WorkTexture) ? p.WorkTexture : p.TextureCount());
}

void TSelectTextureForm::FillPolygonRows() {
  fillingList_ = true;
  polygonRows_->Fill();
  fillingList_ = false;
}

void TSelectTextureForm::SetCoordinateRows(const std::vector<std::string>& rows) {
  fillingList_ = true;
  CoordinateListBox->clear();
  for (const std::string& r : rows) CoordinateListBox->addItem(Q(r));
  fillingList_ = false;
  // Refilled rows carry the current vertex numbers, so the revision is recorded to avoid a
  // needless renumbering.
  cornerVertices_ = project().KindRevision(ObjectKind::Vertex);
}

void TSelectTextureForm::SetCoordinateRow(int k, const std::string& text) {
  if (QListWidgetItem* item = CoordinateListBox->item(k)) item->setText(Q(text));
}

void TSelectTextureForm::ShowNoTexture(const QString& caption) {
  Image1->clear();
  Image1->hide();
  TexturePanel->setText(caption);
}

void TSelectTextureForm::ShowTexture(int t) {
  const Project& p = project();
  TexFormatLabel->clear();
  if (t < 0 || t >= p.TextureCount()) {
    ShowNoTexture(NoTextureCaption);
    return;
  }
  // A file that cannot be read leaves the panel blank instead of showing the no-texture caption.
  const QImage picture = view::ReadBitmapPicture(Q(p.Textures[t].Filename));
  if (picture.isNull()) {
    ShowNoTexture(QString());
    return;
  }
  QSize size = picture.size();
  // Pictures wider or taller than 128 are shown at half size, rounded, so 256x200 becomes 128x100,
  // while 128x64 stays as it is. That size is then centred in the 130-pixel panel; 128x100 sits at
  // offset (1,15).
  if (size.width() > NaturalPictureLimit || size.height() > NaturalPictureLimit)
    size = QSize(static_cast<int>(std::nearbyint(size.width() / 2.0)),
                 static_cast<int>(std::nearbyint(size.height() / 2.0)));
  Image1->setPixmap(QPixmap::fromImage(picture));
  Image1->setGeometry((PanelSide - size.width()) / 2, (PanelSide - size.height()) / 2, size.width(),
                      size.height());
  Image1->show();
  TexturePanel->setText(QString());
  // The format shows the picture's full size, not the size shown.
  TexFormatLabel->setText(QStringLiteral("Format: %1x%2").arg(picture.width()).arg(picture.height()));
}

void TSelectTextureForm::ChooseTextureOf(const ObjectData& polygon) {
  Project& p = project();
  // An untextured polygon clears WorkTexture and selects the "Untextured" row.
  if (!polygon.Textured()) {
    p.WorkTexture = NoSelection;
    TextureComboBox->setCurrentIndex(p.TextureCount());
    ShowNoTexture(NoTextureCaption);
    TexFormatLabel->clear();
    return;
  }
  p.WorkTexture = polygon.TextureIdx;
  // A texture index outside the library leaves the box row unchanged, and ShowTexture then shows
  // the no-texture caption.
  if (IsTexture(p, p.WorkTexture)) TextureComboBox->setCurrentIndex(p.WorkTexture);
  ShowTexture(p.WorkTexture);
}

void TSelectTextureForm::SetStyleRow(int row) { StyleComboBox->setCurrentIndex(row); }

void TSelectTextureForm::SetCoordinateControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{CoordinateListBox, CoordLabel, CoordComboBox, CoordPickLabel})
    w->setEnabled(enabled);
}

void TSelectTextureForm::SetRepeatControls(bool enabled) {
  for (QWidget* w : std::initializer_list<QWidget*>{SpinEditX, RepeatXLabel, SpinEditY, RepeatYLabel})
    w->setEnabled(enabled);
}

void TSelectTextureForm::ResetRepeatCounts() {
  SpinEditX->setValue(1);
  SpinEditY->setValue(1);
  SetRepeatControls(false);
}

void TSelectTextureForm::EnableModifyButtons(bool Enable) {
  FaceButton->setEnabled(Enable);
  RotateButton->setEnabled(Enable);
}

// ---- Opening, applying, closing ----

void TSelectTextureForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only shows caused by the program reset the window; a spontaneous one from the window system
  // keeps its state.
  if (!event->spontaneous()) FormShow();
}

void TSelectTextureForm::FormShow() {
  Project& p = project();
  // Opened, it takes the polygon the main window chose; shown again after a
  // texture load, it keeps its own.
  Choice& own = p.Chosen(polygon_);
  // showing_ is Opened except during the show that follows a texture load in
  // TextureComboBoxChange.
  if (showing_ == Showing::Opened) own.SetOne(p.SelectedPolygon);
  // A choice that no longer names a polygon is cleared.
  if (!DialogPolygon()) own.Clear();
  SetStyleRow(StyleEntire);
  CoordComboBox->setCurrentIndex(PickAllAtOnce);
  // Cleared in case it was left set; LoadDialogPolygon sets it around its own count changes.
  repeatGuard_ = false;
  FillTextureBox();
  // Always one row per polygon, none selected, whatever other windows marked.
  FillPolygonRows();
  FillCoordinateList();
  // This runs after FillCoordinateList, whose ApplyTexture may have enabled Face and Rotate, so
  // all four buttons start disabled.
  for (QPushButton* b : {FaceButton, RotateButton, MirrorHButton, MirrorVButton}) b->setEnabled(false);
}

void TSelectTextureForm::FillCoordinateList() {
  // Loading comes first because it sets WorkTexture from the polygon, and ApplyTexture writes that
  // texture.
  LoadDialogPolygon();
  ApplyTexture();
}

void TSelectTextureForm::LoadDialogPolygon() {
  Project& p = project();
  const ObjectData* polygon = DialogPolygon();
  if (!polygon) {
    SetCoordinateRows({});
    return;
  }
  // The work mapping starts from the polygon's own, so picks and styles edit a copy until applied.
  p.TexCoordWork = WorkMappingOf(*polygon);
  SetCoordinateRows(PolygonCoordinateRows(*polygon));
  const MappingFound found = ClassifyMapping(*polygon);
  // repeatGuard_ keeps the spin boxes' valueChanged from applying counts while they are loaded
  // from the polygon.
  repeatGuard_ = true;
  const bool area = found.Style == MappingStyle::TextureArea;
  SetStyleRow(static_cast<int>(found.Style));
  CoordinateListBox->setEnabled(area);
  CoordLabel->setEnabled(area);
  const bool repeat = found.Style == MappingStyle::RepeatTexture;
  // Any style other than repeat shows 1 in both boxes.
  SpinEditX->setValue(repeat ? found.RepeatX : 1);
  SpinEditY->setValue(repeat ? found.RepeatY : 1);
  SetRepeatControls(repeat);
  repeatGuard_ = false;

  ChooseTextureOf(*polygon);
}

void TSelectTextureForm::ApplyTexture() {
  Project& p = project();
  // Textures are switched on in the main view, so the result can be seen.
  app_.MainForm->ShowTexturesMenu->setChecked(true);
  // Face and Rotate follow the result of the project-level ApplyTexture for the selected rows and
  // WorkTexture.
  EnableModifyButtons(::ApplyTexture(p, SelectedPolygonRows(), p.WorkTexture));
  // The polygon dialog's rows show the new textures; what it selected stays.
  app_.Polygonform->RefreshRows();
  app_.RepaintView();
}

void TSelectTextureForm::OKButtonClick() {
  Project& p = project();
  // Closing drops the main window's polygon, this window's own choice and every vertex and polygon
  // selection.
  p.SelectedPolygon = NoSelection;
  p.Chosen(polygon_).Clear();
  ClearVertexSelection(p);
  ClearPolygonSelection(p);
  app_.MainForm->ShowTexturesMenu->setChecked(true);
  // The lists are emptied under fillingList_, so clearing them runs no click handler.
  fillingList_ = true;
  CoordinateListBox->clear();
  TextureComboBox->clear();
  polygonRows_->Clear();
  fillingList_ = false;
  done(QDialog::Accepted);
  app_.RepaintView();
}

// Escape and closing the window reach QDialog::reject, so they go through the same cleanup as
// Close.
void TSelectTextureForm::reject() { OKButtonClick(); }

// ---- The polygon list and the texture box ----

void TSelectTextureForm::SelPolyListBoxClick() {
  Project& p = project();
  const std::vector<int> rows = SelectedPolygonRows();
  // The model's polygon marks are replaced by the list: every polygon is unmarked, then each
  // selected row is marked.
  for (ObjectData& poly : p.Polygons) poly.Selected = 0;
  for (int i : rows) p.Polygons[i].Selected = 1;
  if (rows.size() == 1) {
    const int i = rows.front();
    const ObjectData& poly = p.Polygons[i];
    p.SelectedPolygon = i;
    p.Chosen(polygon_).SetOne(i);
    MirrorHButton->setEnabled(IsFourCornered(poly));
    MirrorVButton->setEnabled(IsFourCornered(poly));
    ChooseTextureOf(poly);
    SetCoordinateRows(PolygonCoordinateRows(poly));
    EnableModifyButtons(poly.Textured());
  } else {
    // With several rows, the last one becomes both the main window's and this window's polygon;
    // with none, both keep their earlier value.
    if (!rows.empty()) {
      p.SelectedPolygon = rows.back();
      p.Chosen(polygon_).SetOne(rows.back());
    }
    MirrorHButton->setEnabled(false);
    MirrorVButton->setEnabled(false);
    // The panel caption "Multiple" is what SyncWithModel checks to leave the picture alone.
    SetCoordinateRows({MultipleRowText});
    ShowNoTexture(QStringLiteral("Multiple"));
    bool anyTextured = false;
    for (int i : rows) anyTextured = anyTextured || p.Polygons[i].Textured();
    EnableModifyButtons(anyTextured);
  }
  app_.RepaintView();
}

void TSelectTextureForm::TextureComboBoxChange(int row) {
  Project& p = project();
  // ChoiceGone(false) only checks the list's choice, so a texture can be applied even when the
  // window has no polygon of its own.
  if (ChoiceGone(false)) {
    // The box shows the texture the next apply gives, as before.
    FillTextureBox();
    return;
  }
  // With 3 textures, row 3 is "Untextured" and row 4 is "-> Load New Texture".
  const int untextured = p.TextureCount(), loadNew = p.TextureCount() + 1;
  if (row == untextured) {
    p.WorkTexture = NoSelection;
    ApplyTexture();
    ShowNoTexture(NoTextureCaption);
    TexFormatLabel->clear();
    app_.RepaintView();
  } else if (row == loadNew) {
    // This window is hidden while the texture form runs modally from it.
    hide();
    // Open from the main window already, it would not become modal.
    if (app_.Textureform->isVisible()) app_.Textureform->hide();
    platform::ExecFrom(*app_.Textureform, this);
    // The library's last texture, loaded just now or not; none when it is empty.
    p.WorkTexture = p.TextureCount() > 0 ? p.TextureCount() - 1 : NoSelection;
    if (p.WorkTexture != NoSelection) {
      FillTextureBox();
      ShowTexture(p.WorkTexture);
    }
    ApplyTexture();
    // Showing Again makes FormShow keep this window's own polygon during this show; Opened is
    // restored right after.
    showing_ = Showing::Again;
    show();
    showing_ = Showing::Opened;
  } else if (row >= 0 && row < p.TextureCount()) {
    p.WorkTexture = row;
    ShowTexture(row);
    ApplyTexture();
  }
}

// ---- Style and repeat counts ----

void TSelectTextureForm::StyleComboBoxChange() {
  Project& p = project();
  // ChoiceGone(true) also requires the window's own polygon, so polygon below is not null.
  if (ChoiceGone(true)) return;
  const ObjectData* polygon = DialogPolygon();
  const int style = StyleComboBox->currentIndex();
  // The entire and repeat styles need four corners; for any other polygon the box is set back to
  // the area style.
  if ((style == StyleEntire || style == StyleRepeat) && !IsFourCornered(*polygon)) {
    platform::ShowMessage(this, RefusalNotRectangular);
    SetStyleRow(StyleArea);
    return;
  }
  if (style == StyleEntire) {
    // The work mapping is grown to four entries and its first four are overwritten with the
    // entire-texture corners.
    EnsureWorkMapping(p.TexCoordWork, 4);
    const std::vector<TexCoordData> entire = EntireTextureMapping();
    std::copy(entire.begin(), entire.end(), p.TexCoordWork.begin());
    SetCoordinateRows(WorkCoordinateRows(*polygon, p.TexCoordWork));
    SetCoordinateControls(false);
    ResetRepeatCounts();
  } else if (style == StyleArea) {
    SetCoordinateControls(true);
    ResetRepeatCounts();
  } else {
    SetCoordinateControls(false);
    SetRepeatControls(true);
  }
  ApplyTexture();
  app_.RepaintView();
}

void TSelectTextureForm::SpinEditXChange() { RepeatCountChanged(); }
void TSelectTextureForm::SpinEditYChange() { RepeatCountChanged(); }

void TSelectTextureForm::RepeatCountChanged() {
  // repeatGuard_ skips counts set by LoadDialogPolygon; a gone choice stops the apply.
  if (repeatGuard_ || ChoiceGone(false)) return;
  Project& p = project();
  ApplyRepeatMapping(p, SelectedPolygonRows(), SpinEditX->value(), SpinEditY->value());
  // The rows are reprinted from the work mapping the repeat apply left.
  if (const ObjectData* polygon = DialogPolygon()) SetCoordinateRows(WorkCoordinateRows(*polygon, p.TexCoordWork));
  app_.RepaintView();
}

// ---- The coordinate list ----

void TSelectTextureForm::CoordinateListBoxClick() {
  Project& p = project();
  const ObjectData* polygon = DialogPolygon();
  if (!polygon) return;
  // n stays within both the rows and the corners, so a list with fewer rows than corners touches
  // only the first corners.
  const int n = std::min(CoordinateListBox->count(), polygon->CornerCount());
  for (int k = 0; k < n; ++k) {
    const int v = polygon->VertexIdx[k];
    // Vertex indices outside the vertex list are skipped.
    if (v >= 0 && v < p.VertexCount()) p.Vertices[v].Selected = CoordinateListBox->item(k)->isSelected() ? 1 : 0;
  }
  app_.RepaintView();
}

void TSelectTextureForm::CoordinateListBoxDblClick() {
  Project& p = project();
  // A repeat count above 1 blocks every pick mode, typing included.
  if (SpinEditX->value() > 1 || SpinEditY->value() > 1) {
    platform::ShowMessage(this, QStringLiteral("Repeating Texture, no Coordinates possible !"));
    return;
  }
  if (!IsTexture(p, p.WorkTexture)) {
    platform::ShowMessage(this, QStringLiteral("Choose a Texture !"));
    return;
  }
  // Checked after the messages above; a true result also means polygon below is not null.
  if (ChoiceGone(true)) return;
  const ObjectData* polygon = DialogPolygon();
  // A picture that fails to load ends the double-click without applying.
  if (!app_.TextureViewForm->LoadPicture(Q(p.Textures[p.WorkTexture].Filename))) return;
  // Every corner the window or the box may store into has a work entry.
  EnsureWorkMapping(p.TexCoordWork, polygon->CornerCount());
  const int mode = PickMode();
  // With pick-all and anything but one selected polygon, the rows become placeholders, one per
  // corner of the window's polygon.
  if (mode == PickAllAtOnce && SelectedPolygonRows().size() != 1)
    SetCoordinateRows(std::vector<std::string>(polygon->CornerCount(), PlaceholderRowText));
  if (mode == PickAllAtOnce || mode == PickSingle) {
    app_.TextureViewForm->PickModal(this);
  } else if (mode == PickManually) {
    platform::ExecFrom(*app_.TexManBox, this);
  } else {
    platform::ShowMessage(this, QStringLiteral("Load from file not available yet !"));
    CoordComboBox->setCurrentIndex(PickAllAtOnce);
  }
  // Whatever the mode did, the work texture and mapping are then applied to the selected polygons.
  ApplyTexture();
  app_.RepaintView();
}

// ---- The modify buttons ----

void TSelectTextureForm::ModifySelected(void (*change)(ObjectData&)) {
  Project& p = project();
  if (ChoiceGone(false)) return;
  int last = -1;
  ChangeMappings(p, SelectedPolygonRows(), change, last);
  if (last >= 0) SetCoordinateRows(PolygonCoordinateRows(p.Polygons[last]));
  app_.RepaintView();
}

void TSelectTextureForm::RotateButtonClick() { ModifySelected(RotateTexCoords); }

void TSelectTextureForm::FaceButtonClick() {
  ModifySelected(FaceOpposite);
  // The polygon dialog's rows show the corners in their new order.
  app_.Polygonform->RefreshRows();
}

void TSelectTextureForm::MirrorHButtonClick() { ModifySelected(MirrorTexCoordsHorizontal); }
void TSelectTextureForm::MirrorVButtonClick() { ModifySelected(MirrorTexCoordsVertical); }
