#include "windows/pictures.h"

#include <QEvent>
#include <QResource>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>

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

QPixmap PictureFor(const char* name, qreal devicePixelRatio) {
  const QImage single = PictureImage(name);
  if (devicePixelRatio <= 1 || single.isNull()) return QPixmap::fromImage(single);
  QImage twice = PictureImage((QByteArray(name) + "@2x").constData());
  if (twice.isNull()) twice = single;
  const QSize wanted(qRound(single.width() * devicePixelRatio), qRound(single.height() * devicePixelRatio));
  QPixmap pixmap = QPixmap::fromImage(
      twice.size() == wanted ? twice : twice.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  pixmap.setDevicePixelRatio(devicePixelRatio);
  return pixmap;
}

namespace {

// Gives its label the picture for the scale of the screen the label is on.
class SharpPicture : public QObject {
 public:
  SharpPicture(QLabel& label, const char* name) : QObject(&label), label_(label), name_(name) {
    label.installEventFilter(this);
    Show();
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &label_ && (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Show) &&
        label_.pixmap().devicePixelRatio() != PictureRatio()) {
      Show();
    }
    return false;
  }

 private:
  // The 1x pixels serve every screen up to 100 %.
  qreal PictureRatio() const { return std::max<qreal>(1, label_.devicePixelRatioF()); }
  void Show() { label_.setPixmap(PictureFor(name_.constData(), label_.devicePixelRatioF())); }

  QLabel& label_;
  const QByteArray name_;
};

}  // namespace

void ShowPicture(QLabel& label, const char* name) { new SharpPicture(label, name); }

QIcon ProgramIcon() {
  QIcon icon(Picture("icon"));
  QPixmap twice = Picture("icon@2x");
  twice.setDevicePixelRatio(2);
  icon.addPixmap(twice);
  return icon;
}
