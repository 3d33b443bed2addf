#include "windows/pictures.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cmath>
#include <map>

namespace {

struct PictureCase {
  const char* name;
  int width;
  int height;
};

const PictureCase kPictures[] = {{"main", 109, 151},    {"icon", 32, 32},      {"logo", 100, 79},
                                 {"close", 32, 32},     {"main@2x", 218, 302}, {"icon@2x", 64, 64},
                                 {"logo@2x", 200, 158}, {"close@2x", 64, 64}};
const char* const kNames[] = {"main", "icon", "logo", "close"};

// How far two pictures of one size are apart: the mean difference of their
// premultiplied channels, 0 to 255.
double MeanDifference(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  double total = 0;
  for (int row = 0; row < x.height(); ++row) {
    for (int column = 0; column < x.width(); ++column) {
      const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
      total += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) +
               std::abs(qAlpha(p) - qAlpha(q));
    }
  }
  return total / (4.0 * x.width() * x.height());
}

// Each 2 x 2 block as one pixel, its premultiplied channels averaged.
QImage Halved(const QImage& image) {
  const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QImage half(source.width() / 2, source.height() / 2, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < half.height(); ++y) {
    for (int x = 0; x < half.width(); ++x) {
      int sum[4] = {};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          const QRgb p = source.pixel(2 * x + dx, 2 * y + dy);
          sum[0] += qRed(p), sum[1] += qGreen(p), sum[2] += qBlue(p), sum[3] += qAlpha(p);
        }
      }
      half.setPixel(x, y, qRgba((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4, (sum[3] + 2) / 4));
    }
  }
  return half;
}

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
    // Compared as painted: half-transparent edges lose nothing there.
    EXPECT_EQ(PictureImage(c.name).convertToFormat(QImage::Format_ARGB32_Premultiplied),
              png.convertToFormat(QImage::Format_ARGB32_Premultiplied))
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

// The 2x pixels are the same picture drawn finer, not another one, nor one
// moved: seen at 1x they are the 1x picture, but for the edges of
// curves, which the 1x picture draws without shades.
TEST(Pictures, TwiceAsLargeIsTheSamePictureDrawnFiner) {
  for (const char* name : kNames) {
    const QImage single = PictureImage(name);
    const QImage twice = PictureImage((std::string(name) + "@2x").c_str());
    ASSERT_EQ(twice.size(), single.size() * 2) << name;
    EXPECT_LT(MeanDifference(Halved(twice), single), 2.5) << name;
  }
}

struct RatioCase {
  qreal ratio;
  const char* source;  // the pixels shown as they are, or nullptr when scaled
};

// Each screen gets the picture in its own pixels: no scaling at 100 % and
// 200 %, and smooth scaling from the finer pixels where a screen needs it.
TEST(Pictures, EachScaleGetsThePictureInItsOwnPixels) {
  const RatioCase cases[] = {{0.75, "main"},  {1, "main"},    {1.25, nullptr}, {1.5, nullptr},
                             {1.75, nullptr}, {2, "main@2x"}, {3, nullptr}};
  for (const RatioCase& c : cases) {
    const QPixmap shown = PictureFor("main", c.ratio);
    const qreal ratio = std::max<qreal>(1, c.ratio);
    EXPECT_EQ(shown.devicePixelRatio(), ratio) << c.ratio;
    EXPECT_EQ(shown.size(), QSize(qRound(109 * ratio), qRound(151 * ratio))) << c.ratio;
    if (c.source) {
      EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32),
                PictureImage(c.source).convertToFormat(QImage::Format_RGB32))
          << c.ratio;
    } else {
      // Drawn from the finer pixels: closer to them than to the coarse ones.
      const QImage fine = PictureImage("main@2x").scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      const QImage coarse = PictureImage("main").scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      EXPECT_LT(MeanDifference(shown.toImage(), fine), MeanDifference(shown.toImage(), coarse)) << c.ratio;
    }
  }
}

// The program's icon on Windows: every size Windows asks for (title bar,
// taskbar, Explorer at each scale, the installed-programs list), each the
// window icon's picture.
TEST(Pictures, TheIconFileHoldsEverySizeOfTheSamePicture) {
  QFile file(QStringLiteral(KAVELIN_PICTURES_DIR "/kavelin.ico"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  ASSERT_GE(bytes.size(), 6);
  ASSERT_EQ(qFromLittleEndian<quint16>(data + 2), 1);  // an icon, not a cursor
  const int count = qFromLittleEndian<quint16>(data + 4);
  std::map<int, QImage> images;
  for (int i = 0; i < count; ++i) {
    const uchar* entry = data + 6 + 16 * i;
    const int size = entry[0] ? entry[0] : 256;
    const quint32 length = qFromLittleEndian<quint32>(entry + 8), offset = qFromLittleEndian<quint32>(entry + 12);
    ASSERT_LE(qsizetype(offset + length), bytes.size()) << size;
    const QByteArray image = bytes.mid(offset, length);
    if (image.startsWith("\x89PNG")) {
      images[size] = QImage::fromData(image, "PNG");
      continue;
    }
    // A bitmap: its header, then rows of 32-bit BGRA pixels, the bottom row first.
    const auto* header = reinterpret_cast<const uchar*>(image.constData());
    ASSERT_EQ(qFromLittleEndian<qint32>(header + 4), size);
    ASSERT_EQ(qFromLittleEndian<qint32>(header + 8), 2 * size);  // with its mask
    ASSERT_EQ(qFromLittleEndian<quint16>(header + 14), 32);
    ASSERT_GE(image.size(), 40 + size * size * 4);
    QImage pixels(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const uchar* p = header + 40 + ((size - 1 - y) * size + x) * 4;
        pixels.setPixel(x, y, qRgba(p[2], p[1], p[0], p[3]));
      }
    }
    images[size] = pixels;
  }
  for (int size : {16, 24, 32, 48, 256}) {
    ASSERT_TRUE(images.count(size)) << size;
    const QImage& image = images[size];
    ASSERT_EQ(image.size(), QSize(size, size)) << size;
    // Every size is the window icon: the large ones seen at its 32 px, the
    // small ones beside its 2x pixels made as small.
    const double apart = size >= 32
                             ? MeanDifference(image.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::SmoothTransformation),
                                              PictureImage("icon"))
                             : MeanDifference(image, PictureImage("icon@2x").scaled(size, size, Qt::IgnoreAspectRatio,
                                                                                    Qt::SmoothTransformation));
    EXPECT_LT(apart, size == 32 ? 1.0 : 6.0) << size;
  }
}

TEST(Pictures, AMissingPictureIsNull) { EXPECT_TRUE(PictureImage("fehlt").isNull()); }

}  // namespace
