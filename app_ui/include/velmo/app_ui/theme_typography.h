/*
 * Exposes the app's text styles to QML as constant values. ThemeTypography holds one
 * AppTypography, built by AppTypography::create() when the object is constructed. On every
 * property read it passes the matching TextStyleSpec through AppTextStyle::from, which yields a
 * plain value holding a QFont and a line height. No property has a change signal, so a theme that
 * needs other styles has to provide another ThemeTypography object.
 */
#pragma once

// The thirteen text styles as typed QML values (Theme.text.bodyText.font,
// Theme.text.bodyText.lineHeight). AppText.qml applies one in a single line.

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/app_typography.h"

namespace velmo {

// One text style for QML: the font (family, pixel size, weight, letter
// spacing) and the line height in logical pixels.
class AppTextStyle {
  // A Q_GADGET rather than a QObject, so it travels by value with no identity or signals. Both
  // properties read the public fields directly through MEMBER.
  Q_GADGET
  QML_VALUE_TYPE(appTextStyle)
  Q_PROPERTY(QFont font MEMBER font CONSTANT)
  Q_PROPERTY(qreal lineHeight MEMBER lineHeight CONSTANT)

 public:
  QFont font;
  // Stays 0 in a default-constructed style. Only the values built by from() carry a real line
  // height.
  qreal lineHeight = 0;

  // Used by every ThemeTypography getter. It is the only place where a spec becomes a QML value.
  static AppTextStyle from(const TextStyleSpec& spec);
};

// QML_ANONYMOUS lets QML use an instance it receives through a property, but QML cannot create one
// by type name.
class ThemeTypography : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(velmo::AppTextStyle headingLarge READ headingLarge CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle headingMedium READ headingMedium CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle leadText READ leadText CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle leadTextStrong READ leadTextStrong CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle bodyText READ bodyText CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle bodyTextStrong READ bodyTextStrong CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle smallText READ smallText CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle smallTextStrong READ smallTextStrong CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle captionText READ captionText CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle eyebrowText READ eyebrowText CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle microText READ microText CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle labelText READ labelText CONSTANT)
  Q_PROPERTY(velmo::AppTextStyle monoText READ monoText CONSTANT)

 public:
  explicit ThemeTypography(QObject* parent = nullptr) : QObject(parent) {}

  // Each getter builds a new AppTextStyle from spec_ on every call; no result is cached between
  // reads.
  AppTextStyle headingLarge() const { return AppTextStyle::from(spec_.headingLarge); }
  AppTextStyle headingMedium() const { return AppTextStyle::from(spec_.headingMedium); }
  AppTextStyle leadText() const { return AppTextStyle::from(spec_.leadText); }
  AppTextStyle leadTextStrong() const { return AppTextStyle::from(spec_.leadTextStrong); }
  AppTextStyle bodyText() const { return AppTextStyle::from(spec_.bodyText); }
  AppTextStyle bodyTextStrong() const { return AppTextStyle::from(spec_.bodyTextStrong); }
  AppTextStyle smallText() const { return AppTextStyle::from(spec_.smallText); }
  AppTextStyle smallTextStrong() const { return AppTextStyle::from(spec_.smallTextStrong); }
  AppTextStyle captionText() const { return AppTextStyle::from(spec_.captionText); }
  AppTextStyle eyebrowText() const { return AppTextStyle::from(spec_.eyebrowText); }
  AppTextStyle microText() const { return AppTextStyle::from(spec_.microText); }
  AppTextStyle labelText() const { return AppTextStyle::from(spec_.labelText); }
  AppTextStyle monoText() const { return AppTextStyle::from(spec_.monoText); }

 private:
  // Built once per object, before the constructor body runs. The getters only read it, which
  // matches the CONSTANT properties.
  AppTypography spec_ = AppTypography::create();
};

}  // namespace velmo
