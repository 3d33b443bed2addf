#include "windows/click_label_accessible.h"

#include "windows/click_label.h"

ClickLabelAccessible::ClickLabelAccessible(QWidget* label) : QAccessibleWidget(label, QAccessible::Button) {}

QString ClickLabelAccessible::text(QAccessible::Text kind) const {
  auto* label = static_cast<ClickLabel*>(widget());
  if (kind == QAccessible::Name && label->accessibleName().isEmpty()) return label->text();
  return QAccessibleWidget::text(kind);
}

QStringList ClickLabelAccessible::actionNames() const { return {pressAction()}; }

void ClickLabelAccessible::doAction(const QString& name) {
  if (name == pressAction()) emit static_cast<ClickLabel*>(widget())->clicked();
}

QAccessibleInterface* ClickLabelAccessible::Create(const QString& className, QObject* object) {
  if (className == QLatin1String("ClickLabel") && object && object->isWidgetType()) {
    return new ClickLabelAccessible(static_cast<QWidget*>(object));
  }
  return nullptr;
}
