#pragma once

#include <QBuffer>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QResource>
#include <QtGlobal>

// The pictures live in a static library; their resources are registered
// only when someone asks. Safe to call more than once.
inline void LoadPictures() { Q_INIT_RESOURCE(pictures); }

// One of the program's pictures (":/pictures/NAME.png"). Read as PNG without
// letting Qt guess the format: guessing loads every image-format plugin.
inline QPixmap Picture(const char* name) {
  LoadPictures();
  QResource resource(QStringLiteral(":/pictures/%1.png").arg(QLatin1String(name)));
  QByteArray bytes = resource.uncompressedData();
  QBuffer buffer(&bytes);
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

// The program's icon, made from its picture: an icon loaded from a file name
// has Qt guess the format.
inline QIcon ProgramIcon() { return QIcon(Picture("icon")); }
