#include "windows/pictures.h"

#include <QResource>
#include <QtEndian>

void LoadPictures() { Q_INIT_RESOURCE(pictures); }

QImage PictureImage(const char* name) {
  LoadPictures();
  QResource resource(QStringLiteral(":/pictures/%1.rgba").arg(QLatin1String(name)));
  const QByteArray bytes = resource.uncompressedData();
  constexpr char kMark[8] = {'K', 'A', 'V', 'P', 'I', 'C', '1', '\0'};
  constexpr qsizetype kHeader = 16;
  if (bytes.size() < kHeader || !bytes.startsWith(QByteArrayView(kMark, sizeof kMark))) return {};
  const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
  const quint32 width = qFromLittleEndian<quint32>(data + 8), height = qFromLittleEndian<quint32>(data + 12);
  if (width == 0 || height == 0 || width > 4096 || height > 4096 ||
      static_cast<qsizetype>(width) * height * 4 != bytes.size() - kHeader) {
    return {};
  }
  // copy(): the image must own its pixels, the byte array goes at the end here.
  return QImage(data + kHeader, static_cast<int>(width), static_cast<int>(height), static_cast<int>(width) * 4,
                QImage::Format_RGBA8888)
      .copy();
}
