/*
 * Provides one process-wide theme that turns an appearance choice into a resolved colour record
 * kept in ThemeColors. setAppearance replaces the colours at once. transitionTo snapshots the
 * colours on screen and runs an eased 0-to-1 animation that writes interpolated steps into that
 * same record. ThemeColors signals only when the record actually changes.
 */
#include "velmo/app_ui/theme.h"

#include <QJSEngine>
#include <QQmlEngine>

namespace velmo {

void ThemeColors::setRecord(const AppColors& colors) {
  if (colors == colors_) return;
  colors_ = colors;
  Q_EMIT changed();
}

AppTextStyle AppTextStyle::from(const TextStyleSpec& spec) {
  AppTextStyle style;
  style.font.setFamily(QString::fromUtf8(spec.family.data(), static_cast<qsizetype>(spec.family.size())));
  style.font.setPixelSize(static_cast<int>(spec.size));
  style.font.setWeight(static_cast<QFont::Weight>(spec.weight));
  if (spec.letterSpacing) style.font.setLetterSpacing(QFont::AbsoluteSpacing, *spec.letterSpacing);
  style.lineHeight = spec.lineHeight;
  return style;
}

Theme* Theme::instance() {
  // Never deleted: QML engines and C++ share it for the life of the process.
  static Theme* theme = new Theme();
  return theme;
}

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
  Theme* theme = instance();
  // C++ ownership keeps a QML engine from deleting the shared instance.
  QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
  return theme;
}

AppColors Theme::resolve(const Appearance& appearance) {
  return appearance.dark ? AppColors::resolveDark(appearance.accent, appearance.darkVariant)
                         : AppColors::resolveLight(appearance.accent);
}

Theme::Theme() {
  transition_.setStartValue(0.0);
  transition_.setEndValue(1.0);
  transition_.setEasingCurve(QEasingCurve::InOutQuad);
  connect(&transition_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    colors_.setRecord(transitionFrom_.lerp(transitionTo_, value.toDouble()));
  });
}

void Theme::setAppearance(const Appearance& appearance) {
  // Stopping first keeps a running transition from overwriting the colours set below.
  transition_.stop();
  const bool changed = appearance != appearance_;
  appearance_ = appearance;
  // Colours are reset even when the appearance is unchanged, which snaps a half-finished
  // transition to its target.
  colors_.setRecord(resolve(appearance));
  if (changed) Q_EMIT appearanceChanged();
}

void Theme::transitionTo(const Appearance& appearance, std::chrono::milliseconds duration) {
  if (appearance == appearance_) return;
  transition_.stop();
  appearance_ = appearance;
  // Starting from the displayed colours rather than from the old appearance lets an interrupted
  // transition carry on from wherever it stopped.
  transitionFrom_ = colors_.record();
  transitionTo_ = resolve(appearance);
  Q_EMIT appearanceChanged();
  transition_.setDuration(static_cast<int>(duration.count()));
  transition_.start();
}

}  // namespace velmo
