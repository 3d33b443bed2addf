// Preloaded into both programs of a start-up figure (LD_PRELOAD): writes
// "painted" to the file descriptor named by PAINT_PROBE_FD once the first
// frame that shows a list box's last line "ok." has gone to the screen, so
// that a start is timed until the whole log can be seen.
#include <dlfcn.h>
#include <unistd.h>

#include <QBackingStore>
#include <QCoreApplication>
#include <QListWidget>
#include <QPaintEvent>
#include <cstdlib>

namespace {

bool okPainted = false;
bool reported = false;

// Sees every paint before it happens: one of a list box's viewport whose
// region holds the laid-out last line "ok.".
class PaintWatch : public QObject {
 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (okPainted || event->type() != QEvent::Paint) return false;
    auto* widget = qobject_cast<QWidget*>(object);
    auto* list = widget ? qobject_cast<QListWidget*>(widget->parentWidget()) : nullptr;
    if (!list || list->viewport() != widget || list->count() == 0) return false;
    QListWidgetItem* last = list->item(list->count() - 1);
    if (last->text() != QLatin1String("ok.")) return false;
    const QRect shown = list->visualItemRect(last);
    okPainted = shown.isValid() && static_cast<QPaintEvent*>(event)->region().intersects(shown);
    return false;
  }
};

void Watch() { QCoreApplication::instance()->installEventFilter(new PaintWatch); }
Q_COREAPP_STARTUP_FUNCTION(Watch)

}  // namespace

// Qt's own, called through the dynamic linker, and then the report.
void QBackingStore::flush(const QRegion& region, QWindow* window, const QPoint& offset) {
  using Flush = void (*)(QBackingStore*, const QRegion&, QWindow*, const QPoint&);
  static const auto real =
      reinterpret_cast<Flush>(dlsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint"));
  real(this, region, window, offset);
  if (!okPainted || reported) return;
  reported = true;
  if (const char* fd = std::getenv("PAINT_PROBE_FD")) {
    ssize_t ignored = write(std::atoi(fd), "painted\n", 8);
    (void)ignored;
  }
}
