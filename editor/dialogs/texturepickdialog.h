// What the transparency and background-colour dialogs share: the selected
// texture beside a second picture, a push-on button that starts picking a
// colour from the texture under the pointer, the picked colour's swatch and
// RGB text, and the save and cancel buttons.
#pragma once

#include <QDialog>
#include <QImage>

class EditorApp;
class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QToolButton;
class TImage;
struct Project;

class TTexturePickDialog : public QDialog {
  Q_OBJECT

 public:
  TImage* Image1;  // the texture as read
  QLabel* Label1;
  TImage* Image2;
  QLabel* Label2;
  QToolButton* PickButton;
  QFrame* TransPanel;
  QLabel* RGBLabel;
  QPushButton* OKButton;
  QPushButton* CancelButton;

  bool PickActive = false;

 protected:
  struct Captions {
    const char* name;
    QString title, image2Label, image2Hint, pickButton, pickHint, okButton, okHint;
  };
  TTexturePickDialog(EditorApp& app, const Captions& captions, QWidget* parent);

  // The selected texture's bitmap; null after a message when it cannot be read.
  QImage ReadTexture();
  // Picking on: the button stays down and the pointer is a hand.
  void StartPick();
  // Picking off again.
  void EndPick();
  // While picking, the texture's pixel under the pointer goes into the
  // swatch and the RGB text; false beside a texture smaller than the image.
  bool TrackPointer(int x, int y, QColor& picked);
  void SetPanelColor(const QColor& c);
  // Both pictures let go, the cursor back to normal.
  void ReleasePictures();

  Project& project();
  QGridLayout* Layout() const { return layout_; }

  EditorApp& app_;

 private:
  QGridLayout* layout_;
};
