/*
 * A non-modal, always-on-top window that stretches a texture bitmap over its client area and turns
 * clicks on it into texture coordinates for the polygon of the texture selection dialog.
 * LoadPicture fills the image. ShowPreview then shows it as a plain preview, while PickModal runs
 * it through ExecFrom with picking_ set, so that only then do mouse-downs store anything. Mouse
 * moves convert the pointer to PickPixelX/PickPixelY and write them into the title. PickCounter
 * numbers the corner that "pick all at once" stores next; it goes back to 1 on every
 * non-spontaneous show, on close and when a pick finishes.
 */
#include "textureviewform.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include "editorapp.h"
#include "imagebox.h"
#include "selecttextureform.h"
#include "texmapping.h"
#include "windowties.h"

namespace {

// The smallest client area: the smallest window, 263 x 173, without its frame.
constexpr int MinClientWidth = 255;
constexpr int MinClientHeight = 146;

}  // namespace

TTextureViewForm::TTextureViewForm(EditorApp& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName(QStringLiteral("TextureViewForm"));
  setWindowTitle(QStringLiteral("Set Texture Coordinates"));
  // On top, with a close button and minimise/maximise buttons; it is non-modal here, and PickModal
  // alone runs it modally.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinMaxButtonsHint);
  setModal(false);
  setMinimumSize(MinClientWidth, MinClientHeight);
  Image1 = new TImage(this);
  Image1->setObjectName(QStringLiteral("Image1"));
  Image1->SetStretch(true);
  Image1->setCursor(Qt::PointingHandCursor);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Image1);
  // Starts at twice as wide as high; FormResize may still change the width when the resize event
  // arrives.
  resize(2 * 256, 256);
  connect(Image1, &TImage::MouseMove, this, &TTextureViewForm::Image1MouseMove);
  connect(Image1, &TImage::MouseDown, this, &TTextureViewForm::Image1MouseDown);
  connect(Image1, &TImage::DblClick, this, &TTextureViewForm::Image1DblClick);
}

bool TTextureViewForm::LoadPicture(const QString& path) {
  // On a null picture the image keeps whatever bitmap it held before.
  const QImage picture = ReadBitmapOrSay(this, path);
  if (picture.isNull()) return false;
  Image1->SetPicture(picture);
  return true;
}

bool TTextureViewForm::ShowPreview(const QString& path) {
  if (!LoadPicture(path)) return false;
  // raise() also brings an already visible preview to the front when another texture is previewed.
  show();
  raise();
  return true;
}

void TTextureViewForm::PickModal(QWidget* opener) {
  // Shown afresh, so the pick starts at the first corner.
  if (isVisible()) hide();
  // picking_ is true only around ExecFrom, so mouse-downs and the title's progress count act only
  // inside this call.
  picking_ = true;
  platform::ExecFrom(*this, opener);
  picking_ = false;
}

void TTextureViewForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A spontaneous show, such as a restore after minimising, keeps PickCounter, so a pick in
  // progress goes on where it was.
  if (!event->spontaneous()) FormShow();
}

void TTextureViewForm::FormShow() {
  // This placeholder title lasts until the first mouse move writes the pick caption.
  setWindowTitle(QStringLiteral("Pick "));
  PickCounter = 1;
}

void TTextureViewForm::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  FormResize();
}

void TTextureViewForm::FormResize() {
  // The width is snapped to fit the height and never drops below the minimum; resize only when it
  // differs, since resize() leads back here through resizeEvent.
  const int w = std::max(SnappedClientWidth(width(), height()), MinClientWidth);
  if (w != width()) resize(w, height());
}

void TTextureViewForm::closeEvent(QCloseEvent* event) {
  // Closing abandons a pick in progress, so the next one starts at the first corner.
  PickCounter = 1;
  QDialog::closeEvent(event);
}

void TTextureViewForm::SetPickPixel(int x, int y) {
  // Measured against Image1's current size, as the bitmap is stretched over it.
  const PickPixel pixel = PickPixelAt(x, y, Image1->width(), Image1->height());
  PickPixelX = pixel.X;
  PickPixelY = pixel.Y;
}

void TTextureViewForm::Image1MouseMove(int x, int y) {
  SetPickPixel(x, y);
  const TSelectTextureForm& s = *app_.SelectTextureForm;
  const ObjectData* polygon = s.DialogPolygon();
  // Only a pick for an existing polygon has a progress to show.
  const bool progress = picking_ && polygon && s.PickMode() == TSelectTextureForm::PickAllAtOnce;
  // The counter is passed as 0 outside an all-at-once pick and the corner count as 0 without a
  // polygon; for example, picking the second corner of a 4-corner polygon passes 2 and 4.
  setWindowTitle(QString::fromStdString(PickCaption({PickPixelX, PickPixelY}, progress ? PickCounter : 0,
                                                    polygon ? polygon->CornerCount() : 0)));
}

void TTextureViewForm::Image1MouseDown(Qt::MouseButton, int x, int y) {
  if (!picking_) return;  // a preview stores nothing
  TSelectTextureForm& s = *app_.SelectTextureForm;
  const ObjectData* polygon = s.DialogPolygon();
  // Without a polygon in the assignment dialog the click changes nothing.
  if (!polygon) return;
  SetPickPixel(x, y);
  // Both modes store this same coordinate.
  const TexCoordData uv = PickedTexCoord({PickPixelX, PickPixelY});
  if (s.PickMode() == TSelectTextureForm::PickAllAtOnce) {
    // PickCounter counts from 1, so the slot is one lower. With NumVerts() of 4, clicks store
    // slots 0, 1 and 2, and the third click raises the counter to 4 and accepts.
    s.StorePickedCorner(PickCounter - 1, uv);
    ++PickCounter;
    if (PickCounter >= polygon->NumVerts()) {
      PickCounter = 1;
      // done() ends the modal run started by PickModal.
      done(QDialog::Accepted);
    }
    return;
  }
  // In the other mode the one coordinate goes into every selected row; with no row selected the
  // click is ignored and the window stays open.
  const std::vector<int> rows = s.SelectedCoordinateRows();
  if (rows.empty()) return;
  for (int k : rows) s.StorePickedCorner(k, uv);
  PickCounter = 1;
  done(QDialog::Accepted);
}
