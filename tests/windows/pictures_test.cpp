#include "windows/pictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

namespace {

struct PictureCase {
  const char* name;
  int width;
  int height;
};

const PictureCase kPictures[] = {{"main", 109, 151}, {"icon", 32, 32}, {"logo", 100, 79}, {"close", 32, 32}};

TEST(Pictures, AreReadWithTheirSizes) {
  for (const PictureCase& c : kPictures) {
    QImage image = PictureImage(c.name);
    ASSERT_FALSE(image.isNull()) << c.name;
    EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
  }
}

// The raw pixels the program reads show what the PNG beside them shows:
// colours, transparency and byte order all survive the ready-to-paint form.
TEST(Pictures, ShowWhatTheirPngsShow) {
  for (const PictureCase& c : kPictures) {
    QImage png(QStringLiteral(KAVELIN_PICTURES_DIR "/%1.png").arg(QLatin1String(c.name)));
    ASSERT_FALSE(png.isNull()) << c.name;
    EXPECT_EQ(PictureImage(c.name).convertToFormat(QImage::Format_ARGB32), png.convertToFormat(QImage::Format_ARGB32))
        << c.name;
  }
}

// Opaque pictures need no blending where they are drawn.
TEST(Pictures, OpaqueOnesCarryNoAlpha) {
  EXPECT_FALSE(PictureImage("main").hasAlphaChannel());
  EXPECT_TRUE(PictureImage("icon").hasAlphaChannel());
}

TEST(Pictures, TheMainPictureIsOpaqueGrey) {
  QImage image = PictureImage("main");
  for (int y = 0; y < image.height(); y += 10) {
    for (int x = 0; x < image.width(); x += 10) {
      QColor c = image.pixelColor(x, y);
      ASSERT_EQ(c.alpha(), 255) << x << "," << y;
      ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
    }
  }
}

TEST(Pictures, AMissingPictureIsNull) { EXPECT_TRUE(PictureImage("fehlt").isNull()); }

}  // namespace
