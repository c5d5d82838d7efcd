// "Set Texture Coordinates": a bitmap stretched over the window, measured as
// 256 x 128 texture pixels. Opened by the assignment dialog, a click stores
// the clicked point as the coordinates of a corner; opened by the library's
// "Preview Texture" it only shows the bitmap.
#pragma once

#include <QDialog>

class EditorApp;
class TImage;

class TTextureViewForm : public QDialog {
  Q_OBJECT

 public:
  TTextureViewForm(EditorApp& app, QWidget* parent = nullptr);

  // Loads the bitmap into the image; false with a message when unreadable.
  bool LoadPicture(const QString& path);
  // Shows the loaded bitmap without picking, not modally.
  bool ShowPreview(const QString& path);
  // Picks for the assignment dialog, modally, with the bitmap loaded before.
  void PickModal(QWidget* opener);
  bool Picking() const { return picking_; }

  TImage* Image1;
  float PickPixelX = 0, PickPixelY = 0;
  int PickCounter = 1;  // the corner "Pick all at once" picks next, from 1

 public slots:
  // Client coordinates, y from the top.
  void Image1MouseMove(int x, int y);
  void Image1MouseDown(Qt::MouseButton button, int x, int y);
  void Image1DblClick() {}

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void FormResize();
  void SetPickPixel(int x, int y);

  EditorApp& app_;
  bool picking_ = false;
};
