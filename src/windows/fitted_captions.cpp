#include "windows/fitted_captions.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

constexpr qreal kStepPoints = 0.25;
constexpr qreal kSmallestPart = 0.75;

}  // namespace

bool CaptionFits(const QLabel& label) {
  const QString text = label.text();
  if (text.isEmpty()) return true;
  const QRect room = label.contentsRect();
  if (label.wordWrap()) return label.heightForWidth(label.width()) <= label.height();
  const QFontMetricsF metrics(label.font(), &label);
  return std::ceil(metrics.horizontalAdvance(text)) <= room.width() && std::ceil(metrics.height()) <= room.height();
}

void FitCaptions(QWidget& window) {
  for (QLabel* label : window.findChildren<QLabel*>()) {
    if (!label->isVisibleTo(&window) || CaptionFits(*label)) continue;
    QFont font = label->font();
    const qreal designed = font.pointSizeF();
    if (designed <= 0) continue;  // a size in pixels, set on purpose
    const qreal smallest = designed * kSmallestPart;
    for (qreal size = designed - kStepPoints; size >= smallest && !CaptionFits(*label); size -= kStepPoints) {
      font.setPointSizeF(size);
      label->setFont(font);
    }
  }
}
