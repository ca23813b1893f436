#pragma once

#include <QObject>
#include <QVariantAnimation>
#include <chrono>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/app_colors.h"
#include "velmo/app_ui/theme_colors.h"
#include "velmo/app_ui/theme_typography.h"

class QJSEngine;
class QQmlEngine;

namespace velmo {

// The one theme of the process, as the QML singleton `Theme`: the colour tokens
// (Theme.colors.<token>) and the text styles (Theme.text.<style>). Views read
// every colour and text size from here. The appearance (light or dark, accent,
// dark variant) is switched in one place, setAppearance, and every binding
// follows.
class Theme : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(velmo::ThemeColors* colors READ colors CONSTANT)
  Q_PROPERTY(velmo::ThemeTypography* text READ text CONSTANT)
  Q_PROPERTY(bool dark READ dark NOTIFY appearanceChanged)

 public:
  struct Appearance {
    bool dark = false;
    AppAccentColor accent = AppAccentColor::terracotta;
    DarkThemeVariant darkVariant = DarkThemeVariant::neutral;
    friend bool operator==(const Appearance&, const Appearance&) = default;
  };

  // The process-wide instance (QML gets this same object).
  static Theme* instance();
  static Theme* create(QQmlEngine*, QJSEngine*);

  ThemeColors* colors() { return &colors_; }
  ThemeTypography* text() { return &text_; }
  bool dark() const { return appearance_.dark; }
  const Appearance& appearance() const { return appearance_; }

  // Switches at once (start-up).
  void setAppearance(const Appearance& appearance);
  // Moves every colour token from its current value to the new appearance's
  // over the duration (AppColors::lerp), as a change made in the settings does.
  void transitionTo(const Appearance& appearance,
                    std::chrono::milliseconds duration = std::chrono::milliseconds(200));
  // The running transition, for tests that step it.
  QVariantAnimation& transition() { return transition_; }

  // The token record of an appearance.
  static AppColors resolve(const Appearance& appearance);

 Q_SIGNALS:
  void appearanceChanged();

 private:
  Theme();

  Appearance appearance_;
  ThemeColors colors_;
  ThemeTypography text_;
  QVariantAnimation transition_;
  AppColors transitionFrom_ = AppColors::lightConstant();
  AppColors transitionTo_ = AppColors::lightConstant();
};

}  // namespace velmo
