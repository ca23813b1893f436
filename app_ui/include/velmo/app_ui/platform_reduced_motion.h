#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>

#include "velmo/app_ui/kit/reduced_motion.h"

namespace velmo {

class KitRules;

// Keeps the kit's reduced-motion flag (KitRules.reducedMotion) in step with
// the desktop: reads the motion settings from the desktop portal on the
// given bus (org.freedesktop.portal.Settings) without blocking, and follows
// their changes. Without a portal the flag stays as it is.
class PlatformReducedMotion : public QObject {
  Q_OBJECT

 public:
  PlatformReducedMotion(KitRules& rules, QDBusConnection bus, QObject* parent = nullptr);

  const kit::DesktopMotionSettings& settings() const { return settings_; }

 Q_SIGNALS:
  // After every read or change of a setting, once the flag is set.
  void settingsRead();

 public Q_SLOTS:
  // SettingChanged(namespace, key, value); D-Bus delivers signals only to
  // public slots.
  void onSettingChanged(const QDBusMessage& message);

 private:
  void read(const QString& nameSpace, const QString& key);
  void apply(const QString& nameSpace, const QString& key, const QVariant& value);

  KitRules& rules_;
  QDBusConnection bus_;
  kit::DesktopMotionSettings settings_;
};

}  // namespace velmo
