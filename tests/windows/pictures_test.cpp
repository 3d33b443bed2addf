#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include "windows/pictures.h"

namespace {

struct PictureCase {
  const char* name;
  int width;
  int height;
};

TEST(Pictures, AreReadWithTheirSizes) {
  const PictureCase cases[] = {{"main", 109, 151}, {"icon", 32, 32}, {"logo", 100, 79}, {"close", 32, 32}};
  for (const PictureCase& c : cases) {
    QImage image = PictureImage(c.name);
    ASSERT_FALSE(image.isNull()) << c.name;
    EXPECT_EQ(image.size(), QSize(c.width, c.height)) << c.name;
  }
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
