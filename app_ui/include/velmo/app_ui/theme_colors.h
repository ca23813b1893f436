/*
 * Holds one AppColors record by value and shows each of its tokens to QML as a read-only QColor
 * property. No colour is cached: every getter converts its packed ARGB field when read, so a new
 * record is seen on the next read. All properties share the single `changed` notifier, so swapping
 * the record makes every binding that reads any token update. Theme owns one instance and
 * publishes it as the CONSTANT property Theme.colors: the object stays the same for the process,
 * and only the record behind it changes.
 */
#pragma once

// The colour tokens as typed QML properties (Theme.colors.surfaceCanvas). The
// property list mirrors color_tokens.h, one property per token in the same order.

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "velmo/app_ui/app_colors.h"

namespace velmo {

// QML_ANONYMOUS lets QML read this object's properties but not name or create the type, so the
// only way to reach it is through Theme.colors. Adding a token needs a field in AppColors, a
// Q_PROPERTY here and a getter below, all with the same name; a property left out of this list
// cannot be read from QML.
class ThemeColors : public QObject {
  Q_OBJECT
  QML_ANONYMOUS
  Q_PROPERTY(QColor surfaceCanvas READ surfaceCanvas NOTIFY changed)
  Q_PROPERTY(QColor surfaceBase READ surfaceBase NOTIFY changed)
  Q_PROPERTY(QColor surfaceRaised READ surfaceRaised NOTIFY changed)
  Q_PROPERTY(QColor surfaceFloating READ surfaceFloating NOTIFY changed)
  Q_PROPERTY(QColor surfaceSunken READ surfaceSunken NOTIFY changed)
  Q_PROPERTY(QColor surfaceHover READ surfaceHover NOTIFY changed)
  Q_PROPERTY(QColor surfaceActive READ surfaceActive NOTIFY changed)
  Q_PROPERTY(QColor surfaceWatermark READ surfaceWatermark NOTIFY changed)
  Q_PROPERTY(QColor surfaceInverse READ surfaceInverse NOTIFY changed)
  Q_PROPERTY(QColor sidebarCanvas READ sidebarCanvas NOTIFY changed)
  Q_PROPERTY(QColor sidebarSunken READ sidebarSunken NOTIFY changed)
  Q_PROPERTY(QColor sidebarHover READ sidebarHover NOTIFY changed)
  Q_PROPERTY(QColor sidebarActive READ sidebarActive NOTIFY changed)
  Q_PROPERTY(QColor textPrimary READ textPrimary NOTIFY changed)
  Q_PROPERTY(QColor textSecondary READ textSecondary NOTIFY changed)
  Q_PROPERTY(QColor textTertiary READ textTertiary NOTIFY changed)
  Q_PROPERTY(QColor textFaint READ textFaint NOTIFY changed)
  Q_PROPERTY(QColor textDisabled READ textDisabled NOTIFY changed)
  Q_PROPERTY(QColor textOnAccent READ textOnAccent NOTIFY changed)
  Q_PROPERTY(QColor textInverse READ textInverse NOTIFY changed)
  Q_PROPERTY(QColor borderSubtle READ borderSubtle NOTIFY changed)
  Q_PROPERTY(QColor borderDefault READ borderDefault NOTIFY changed)
  Q_PROPERTY(QColor borderStrong READ borderStrong NOTIFY changed)
  Q_PROPERTY(QColor borderFocus READ borderFocus NOTIFY changed)
  Q_PROPERTY(QColor borderFaint READ borderFaint NOTIFY changed)
  Q_PROPERTY(QColor accentPrimary READ accentPrimary NOTIFY changed)
  Q_PROPERTY(QColor accentHover READ accentHover NOTIFY changed)
  Q_PROPERTY(QColor accentActive READ accentActive NOTIFY changed)
  Q_PROPERTY(QColor accentSubtle READ accentSubtle NOTIFY changed)
  Q_PROPERTY(QColor inverseFill READ inverseFill NOTIFY changed)
  Q_PROPERTY(QColor inverseFillHover READ inverseFillHover NOTIFY changed)
  Q_PROPERTY(QColor inverseFillActive READ inverseFillActive NOTIFY changed)
  Q_PROPERTY(QColor inverseFillMuted READ inverseFillMuted NOTIFY changed)
  Q_PROPERTY(QColor success READ success NOTIFY changed)
  Q_PROPERTY(QColor successSubtle READ successSubtle NOTIFY changed)
  Q_PROPERTY(QColor warning READ warning NOTIFY changed)
  Q_PROPERTY(QColor warningSubtle READ warningSubtle NOTIFY changed)
  Q_PROPERTY(QColor danger READ danger NOTIFY changed)
  Q_PROPERTY(QColor dangerSubtle READ dangerSubtle NOTIFY changed)
  Q_PROPERTY(QColor info READ info NOTIFY changed)
  Q_PROPERTY(QColor infoSubtle READ infoSubtle NOTIFY changed)
  Q_PROPERTY(QColor toneAmber READ toneAmber NOTIFY changed)
  Q_PROPERTY(QColor toneBlue READ toneBlue NOTIFY changed)
  Q_PROPERTY(QColor toneGreen READ toneGreen NOTIFY changed)
  Q_PROPERTY(QColor tonePurple READ tonePurple NOTIFY changed)
  Q_PROPERTY(QColor toneRed READ toneRed NOTIFY changed)
  Q_PROPERTY(QColor toneIndigo READ toneIndigo NOTIFY changed)
  Q_PROPERTY(QColor toneMoss READ toneMoss NOTIFY changed)
  Q_PROPERTY(QColor menuLightSurface READ menuLightSurface NOTIFY changed)
  Q_PROPERTY(QColor menuLightSunken READ menuLightSunken NOTIFY changed)
  Q_PROPERTY(QColor menuLightBase READ menuLightBase NOTIFY changed)
  Q_PROPERTY(QColor menuLightHover READ menuLightHover NOTIFY changed)
  Q_PROPERTY(QColor menuLightFill READ menuLightFill NOTIFY changed)
  Q_PROPERTY(QColor menuLightActive READ menuLightActive NOTIFY changed)
  Q_PROPERTY(QColor menuLightBorder READ menuLightBorder NOTIFY changed)
  Q_PROPERTY(QColor menuLightTextPrimary READ menuLightTextPrimary NOTIFY changed)
  Q_PROPERTY(QColor menuLightTextSecondary READ menuLightTextSecondary NOTIFY changed)
  Q_PROPERTY(QColor menuLightTextTertiary READ menuLightTextTertiary NOTIFY changed)
  Q_PROPERTY(QColor menuLightTextDisabled READ menuLightTextDisabled NOTIFY changed)
  Q_PROPERTY(QColor menuDarkSurface READ menuDarkSurface NOTIFY changed)
  Q_PROPERTY(QColor menuDarkSunken READ menuDarkSunken NOTIFY changed)
  Q_PROPERTY(QColor menuDarkBase READ menuDarkBase NOTIFY changed)
  Q_PROPERTY(QColor menuDarkHover READ menuDarkHover NOTIFY changed)
  Q_PROPERTY(QColor menuDarkFill READ menuDarkFill NOTIFY changed)
  Q_PROPERTY(QColor menuDarkActive READ menuDarkActive NOTIFY changed)
  Q_PROPERTY(QColor menuDarkBorder READ menuDarkBorder NOTIFY changed)
  Q_PROPERTY(QColor menuDarkTextPrimary READ menuDarkTextPrimary NOTIFY changed)
  Q_PROPERTY(QColor menuDarkTextSecondary READ menuDarkTextSecondary NOTIFY changed)
  Q_PROPERTY(QColor menuDarkTextTertiary READ menuDarkTextTertiary NOTIFY changed)
  Q_PROPERTY(QColor menuDarkTextDisabled READ menuDarkTextDisabled NOTIFY changed)

 public:
  // The parent is optional because Theme holds this object as a plain member rather than as a heap
  // child.
  explicit ThemeColors(QObject* parent = nullptr) : QObject(parent) {}

  // The current record. A transition can lerp from it, and tests can compare it whole instead of
  // token by token.
  const AppColors& record() const { return colors_; }
  // Replaces every token; listeners hear one change.
  void setRecord(const AppColors& colors);

  // QColor::fromRgba reads the alpha from the top byte of the packed value, so 0x80FF0000 gives
  // red at alpha 128 and 0x00FFFFFF gives a fully transparent colour, not white.
  static QColor toColor(Argb argb) { return QColor::fromRgba(argb); }

  // The surface group. Each getter reads one field of the current record, so its value is always
  // the current appearance's, or a mid-transition value while a lerped record is set.
  QColor surfaceCanvas() const { return toColor(colors_.surfaceCanvas); }
  QColor surfaceBase() const { return toColor(colors_.surfaceBase); }
  QColor surfaceRaised() const { return toColor(colors_.surfaceRaised); }
  QColor surfaceFloating() const { return toColor(colors_.surfaceFloating); }
  QColor surfaceSunken() const { return toColor(colors_.surfaceSunken); }
  QColor surfaceHover() const { return toColor(colors_.surfaceHover); }
  QColor surfaceActive() const { return toColor(colors_.surfaceActive); }
  QColor surfaceWatermark() const { return toColor(colors_.surfaceWatermark); }
  QColor surfaceInverse() const { return toColor(colors_.surfaceInverse); }
  // Sidebar tokens are separate fields from the surface ones, so the sidebar can differ from the
  // page in every appearance.
  QColor sidebarCanvas() const { return toColor(colors_.sidebarCanvas); }
  QColor sidebarSunken() const { return toColor(colors_.sidebarSunken); }
  QColor sidebarHover() const { return toColor(colors_.sidebarHover); }
  QColor sidebarActive() const { return toColor(colors_.sidebarActive); }
  // The text group: seven tokens, including textOnAccent for text drawn on accentPrimary fills and
  // textInverse for text on the inverse surfaces.
  QColor textPrimary() const { return toColor(colors_.textPrimary); }
  QColor textSecondary() const { return toColor(colors_.textSecondary); }
  QColor textTertiary() const { return toColor(colors_.textTertiary); }
  QColor textFaint() const { return toColor(colors_.textFaint); }
  QColor textDisabled() const { return toColor(colors_.textDisabled); }
  QColor textOnAccent() const { return toColor(colors_.textOnAccent); }
  QColor textInverse() const { return toColor(colors_.textInverse); }
  // Border tokens. borderFocus is the one focus rings are meant to read.
  QColor borderSubtle() const { return toColor(colors_.borderSubtle); }
  QColor borderDefault() const { return toColor(colors_.borderDefault); }
  QColor borderStrong() const { return toColor(colors_.borderStrong); }
  QColor borderFocus() const { return toColor(colors_.borderFocus); }
  QColor borderFaint() const { return toColor(colors_.borderFaint); }
  // Accent tokens come from the record, which Theme resolves from the appearance's accent, so
  // changing the accent reaches these four without any change here.
  QColor accentPrimary() const { return toColor(colors_.accentPrimary); }
  QColor accentHover() const { return toColor(colors_.accentHover); }
  QColor accentActive() const { return toColor(colors_.accentActive); }
  QColor accentSubtle() const { return toColor(colors_.accentSubtle); }
  // Fills for the inverse surfaces, with the same hover and active steps as the accent group plus
  // a muted one.
  QColor inverseFill() const { return toColor(colors_.inverseFill); }
  QColor inverseFillHover() const { return toColor(colors_.inverseFillHover); }
  QColor inverseFillActive() const { return toColor(colors_.inverseFillActive); }
  QColor inverseFillMuted() const { return toColor(colors_.inverseFillMuted); }
  // Status colours, each paired with a Subtle variant for washes behind status text.
  QColor success() const { return toColor(colors_.success); }
  QColor successSubtle() const { return toColor(colors_.successSubtle); }
  QColor warning() const { return toColor(colors_.warning); }
  QColor warningSubtle() const { return toColor(colors_.warningSubtle); }
  QColor danger() const { return toColor(colors_.danger); }
  QColor dangerSubtle() const { return toColor(colors_.dangerSubtle); }
  QColor info() const { return toColor(colors_.info); }
  QColor infoSubtle() const { return toColor(colors_.infoSubtle); }
  // Named tones as plain fields of the record. Unlike tag tints, which come from the tag palette
  // and are the same in both themes, these can differ by appearance.
  QColor toneAmber() const { return toColor(colors_.toneAmber); }
  QColor toneBlue() const { return toColor(colors_.toneBlue); }
  QColor toneGreen() const { return toColor(colors_.toneGreen); }
  QColor tonePurple() const { return toColor(colors_.tonePurple); }
  QColor toneRed() const { return toColor(colors_.toneRed); }
  QColor toneIndigo() const { return toColor(colors_.toneIndigo); }
  QColor toneMoss() const { return toColor(colors_.toneMoss); }
  // Both menu palettes, light and dark, exist in every record, so a menu can pick either set
  // whatever the window's theme is. Which set a menu reads is decided by the view, not here.
  QColor menuLightSurface() const { return toColor(colors_.menuLightSurface); }
  QColor menuLightSunken() const { return toColor(colors_.menuLightSunken); }
  QColor menuLightBase() const { return toColor(colors_.menuLightBase); }
  QColor menuLightHover() const { return toColor(colors_.menuLightHover); }
  QColor menuLightFill() const { return toColor(colors_.menuLightFill); }
  QColor menuLightActive() const { return toColor(colors_.menuLightActive); }
  QColor menuLightBorder() const { return toColor(colors_.menuLightBorder); }
  QColor menuLightTextPrimary() const { return toColor(colors_.menuLightTextPrimary); }
  QColor menuLightTextSecondary() const { return toColor(colors_.menuLightTextSecondary); }
  QColor menuLightTextTertiary() const { return toColor(colors_.menuLightTextTertiary); }
  QColor menuLightTextDisabled() const { return toColor(colors_.menuLightTextDisabled); }
  // The dark menu set mirrors the light one token for token; keep the two lists in step when one
  // gains a token.
  QColor menuDarkSurface() const { return toColor(colors_.menuDarkSurface); }
  QColor menuDarkSunken() const { return toColor(colors_.menuDarkSunken); }
  QColor menuDarkBase() const { return toColor(colors_.menuDarkBase); }
  QColor menuDarkHover() const { return toColor(colors_.menuDarkHover); }
  QColor menuDarkFill() const { return toColor(colors_.menuDarkFill); }
  QColor menuDarkActive() const { return toColor(colors_.menuDarkActive); }
  QColor menuDarkBorder() const { return toColor(colors_.menuDarkBorder); }
  QColor menuDarkTextPrimary() const { return toColor(colors_.menuDarkTextPrimary); }
  QColor menuDarkTextSecondary() const { return toColor(colors_.menuDarkTextSecondary); }
  QColor menuDarkTextTertiary() const { return toColor(colors_.menuDarkTextTertiary); }
  // The last getter must stay in step with the last Q_PROPERTY above. A property whose READ names
  // no getter fails to compile through moc.
  QColor menuDarkTextDisabled() const { return toColor(colors_.menuDarkTextDisabled); }

 Q_SIGNALS:
  // The one notifier for every property above. Emitting it once re-reads all tokens, which is why
  // a record swap costs one signal rather than one per token.
  void changed();

 private:
  // Starts as the light constant record, so tokens read valid light colours before any record is
  // set instead of zeros.
  AppColors colors_ = AppColors::lightConstant();
};

}  // namespace velmo
