/*
 * Follows the desktop's reduced-motion preference over D-Bus. On a connected bus it subscribes to
 * the settings portal's SettingChanged signal and starts two asynchronous Read calls: one for the
 * appearance namespace's reduced-motion key and one for the GNOME interface's enable-animations
 * key. Read replies and change signals both pass through apply. apply accepts only those two keys
 * with the expected value type, stores them in settings_ and pushes the combined verdict into the
 * shared rules. Without a bus connection nothing is subscribed or read.
 */
#include "velmo/app_ui/platform_reduced_motion.h"

#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "velmo/app_ui/kit_rules_singleton.h"

namespace velmo {
namespace {

const QString kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kSettingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kAppearance = QStringLiteral("org.freedesktop.appearance");
const QString kReducedMotion = QStringLiteral("reduced-motion");
const QString kGnomeInterface = QStringLiteral("org.gnome.desktop.interface");
const QString kEnableAnimations = QStringLiteral("enable-animations");

// The portal's Read answers a variant inside a variant; take the value out.
QVariant unwrapped(QVariant value) {
  // Removes one wrapper per pass, so a value wrapped twice comes out as the plain UInt or Bool
  // that apply checks for.
  while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>()) {
    value = value.value<QDBusVariant>().variant();
  }
  return value;
}

}  // namespace

PlatformReducedMotion::PlatformReducedMotion(KitRules& rules, QDBusConnection bus, QObject* parent)
    : QObject(parent), rules_(rules), bus_(std::move(bus)) {
  if (!bus_.isConnected()) return;
  bus_.connect(kPortalService, kPortalPath, kSettingsInterface, QStringLiteral("SettingChanged"), this,
               SLOT(onSettingChanged(QDBusMessage)));
  read(kAppearance, kReducedMotion);
  read(kGnomeInterface, kEnableAnimations);
}

void PlatformReducedMotion::read(const QString& nameSpace, const QString& key) {
  QDBusMessage call = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kSettingsInterface,
                                                     QStringLiteral("Read"));
  call << nameSpace << key;
  // The watcher is parented to this object and releases itself with deleteLater once its reply has
  // finished.
  auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher, nameSpace, key] {
    watcher->deleteLater();
    const QDBusPendingReply<QDBusVariant> reply = *watcher;
    // A desktop without the portal or without the key: nothing to follow.
    if (reply.isError()) return;
    apply(nameSpace, key, reply.value().variant());
  });
}

void PlatformReducedMotion::onSettingChanged(const QDBusMessage& message) {
  const QVariantList arguments = message.arguments();
  // SettingChanged carries namespace, key and value; a message of any other shape is ignored.
  if (arguments.size() != 3) return;
  apply(arguments.at(0).toString(), arguments.at(1).toString(), arguments.at(2));
}

void PlatformReducedMotion::apply(const QString& nameSpace, const QString& key, const QVariant& value) {
  const QVariant plain = unwrapped(value);
  // An unrelated setting, or a known key with the wrong type, returns before the rules are
  // touched, so settingsRead fires only after an accepted value.
  if (nameSpace == kAppearance && key == kReducedMotion && plain.typeId() == QMetaType::UInt) {
    settings_.appearanceReducedMotion = plain.toUInt();
  } else if (nameSpace == kGnomeInterface && key == kEnableAnimations && plain.typeId() == QMetaType::Bool) {
    settings_.enableAnimations = plain.toBool();
  } else {
    return;
  }
  // Both stored fields feed a single decision, so each accepted value recomputes the verdict from
  // the whole record, not just from the key that arrived.
  rules_.setReducedMotion(kit::prefersReducedMotion(settings_));
  Q_EMIT settingsRead();
}

}  // namespace velmo
