#pragma once

#include <QAccessibleWidget>

// How a ClickLabel presents itself to assistive technology: as the button it
// is, named by its caption, pressed by the "Press" action.
class ClickLabelAccessible : public QAccessibleWidget {
 public:
  explicit ClickLabelAccessible(QWidget* label);

  QString text(QAccessible::Text kind) const override;
  QStringList actionNames() const override;
  void doAction(const QString& name) override;

  // The factory Qt asks for every object; answers for ClickLabels only.
  static QAccessibleInterface* Create(const QString& className, QObject* object);
};
