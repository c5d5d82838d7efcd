#include "texture.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

namespace view {
namespace {

// A fixture whose files live in a fresh temporary directory, so each test starts empty and nothing
// outlives it.
class BitmapLoading : public ::testing::Test {
 protected:
  QString Path(const char* name) const { return dir_.filePath(name); }
  QTemporaryDir dir_;
};

// Only the corner pixels are set; the untouched middle column is never compared.
TEST_F(BitmapLoading, GivesRgbRowsBottomRowFirst) {
  // Three pixels wide: rows of 9 bytes, no padding.
  QImage source(3, 2, QImage::Format_RGB32);
  source.setPixelColor(0, 0, QColor(10, 20, 30));     // top left
  source.setPixelColor(2, 0, QColor(40, 50, 60));     // top right
  source.setPixelColor(0, 1, QColor(70, 80, 90));     // bottom left
  source.setPixelColor(2, 1, QColor(100, 110, 120));  // bottom right
  ASSERT_TRUE(source.save(Path("tex.bmp"), "BMP"));

  const auto image = LoadBitmapImage(Path("tex.bmp").toStdString());
  ASSERT_TRUE(image);
  EXPECT_EQ(image->Width, 3);
  EXPECT_EQ(image->Height, 2);
  // 3 pixels of 3 bytes in each of 2 rows make 18 bytes; the bottom row fills bytes 0 to 8 and the
  // top row 9 to 17, so the top right pixel starts at byte 15.
  ASSERT_EQ(image->Pixels.size(), 18u);
  const std::vector<uint8_t> bottomLeft(image->Pixels.begin(), image->Pixels.begin() + 3);
  const std::vector<uint8_t> bottomRight(image->Pixels.begin() + 6, image->Pixels.begin() + 9);
  const std::vector<uint8_t> topLeft(image->Pixels.begin() + 9, image->Pixels.begin() + 12);
  const std::vector<uint8_t> topRight(image->Pixels.begin() + 15, image->Pixels.end());
  EXPECT_EQ(bottomLeft, (std::vector<uint8_t>{70, 80, 90}));
  EXPECT_EQ(bottomRight, (std::vector<uint8_t>{100, 110, 120}));
  EXPECT_EQ(topLeft, (std::vector<uint8_t>{10, 20, 30}));
  EXPECT_EQ(topRight, (std::vector<uint8_t>{40, 50, 60}));
}

TEST_F(BitmapLoading, RefusesWhatIsNoBitmap) {
  QImage source(4, 4, QImage::Format_RGB32);
  source.fill(Qt::red);
  // The PNG is saved under a .bmp name, so only its content can make the loader refuse it.
  ASSERT_TRUE(source.save(Path("png.bmp"), "PNG"));
  ASSERT_TRUE(source.save(Path("whole.bmp"), "BMP"));
  QFile whole(Path("whole.bmp"));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  QFile cut(Path("cut.bmp"));
  ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
  cut.write(whole.read(30));  // ends inside the header
  cut.close();

  // A file that does not exist, one that is not a BMP and one cut off inside its header must each
  // give an empty result.
  for (const char* name : {"missing.bmp", "png.bmp", "cut.bmp"})
    EXPECT_FALSE(LoadBitmapImage(Path(name).toStdString())) << name;
}

}  // namespace
}  // namespace view
