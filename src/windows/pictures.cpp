#include "windows/pictures.h"

#include <QResource>
#include <QSysInfo>
#include <QtEndian>

void LoadPictures() { Q_INIT_RESOURCE(pictures); }

QImage PictureImage(const char* name) {
  LoadPictures();
  QResource resource(QStringLiteral(":/pictures/%1.rgba").arg(QLatin1String(name)));
  const QByteArray bytes = resource.uncompressedData();
  constexpr char kMark[8] = {'K', 'A', 'V', 'P', 'I', 'C', '2', '\0'};
  constexpr qsizetype kHeader = 20;
  constexpr quint32 kOpaque = 1;
  if (bytes.size() < kHeader || !bytes.startsWith(QByteArrayView(kMark, sizeof kMark))) return {};
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  const quint32 width = qFromLittleEndian<quint32>(data + 8), height = qFromLittleEndian<quint32>(data + 12);
  const quint32 flags = qFromLittleEndian<quint32>(data + 16);
  if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
      static_cast<qsizetype>(width) * height * 4 != bytes.size() - kHeader) {
    return {};
  }
  // The pixels are stored as Qt paints them, so the pixmap takes them as they
  // are. An uncompressed resource lies in the program itself for as long as it
  // runs, and the image reads it there; any other bytes are copied, as the
  // byte array goes at the end here.
  QImage image(data + kHeader, static_cast<int>(width), static_cast<int>(height), static_cast<int>(width) * 4,
               (flags & kOpaque) ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
  if (bytes.constData() != reinterpret_cast<const char*>(resource.data())) image = image.copy();
  if constexpr (QSysInfo::ByteOrder == QSysInfo::BigEndian) {
    for (int y = 0; y < image.height(); ++y) {
      auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
      for (int x = 0; x < image.width(); ++x) row[x] = qFromLittleEndian(row[x]);
    }
  }
  return image;
}
