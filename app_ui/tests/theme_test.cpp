/*
 * Checks the typography records, the one-time registration of the bundled fonts with their licence
 * texts, and the Theme singleton's colour tokens under immediate switches and animated
 * transitions. The singleton is shared, so each theme test starts from the default appearance and
 * leaves it there.
 */
#include "velmo/app_ui/theme.h"

#include <QFontDatabase>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "velmo/app_ui/app_fonts.h"

namespace velmo {
namespace {

TEST(AppTypography, StylesCarryTheirMetrics) {
  const auto typography = AppTypography::create();
  // The line-height ratio divides the 32 line height by the 24 size; a caption has no letter
  // spacing at all rather than 0.
  EXPECT_EQ(typography.headingLarge, (TextStyleSpec{kLexendFamily, 24, 500, 32, 0}));
  EXPECT_DOUBLE_EQ(typography.headingLarge.lineHeightRatio(), 32.0 / 24.0);
  EXPECT_EQ(typography.captionText.letterSpacing, std::nullopt);
  EXPECT_EQ(typography.monoText.family, kGeistMonoFamily);
  // styleNames and styles share one order, so index 4 is bodyText in both.
  EXPECT_EQ(AppTypography::styleNames()[4], "bodyText");
  EXPECT_EQ(typography.styles()[4], typography.bodyText);
}

TEST(AppFonts, TheBundledFontsRegisterOnce) {
  // A second registration succeeds too; licences come for Lexend and Geist Mono only, not lucide.
  ASSERT_TRUE(registerAppFonts());
  EXPECT_TRUE(registerAppFonts());
  const QStringList families = registeredAppFontFamilies();
  EXPECT_TRUE(families.contains(QStringLiteral("Lexend"))) << families.join(',').toStdString();
  EXPECT_TRUE(families.contains(QStringLiteral("Geist Mono")));
  EXPECT_TRUE(families.contains(QStringLiteral("lucide")));
  EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Lexend")));

  const auto licences = appFontLicences();
  ASSERT_EQ(licences.size(), 2u);
  EXPECT_EQ(licences[0].fontName, QStringLiteral("Lexend"));
  EXPECT_EQ(licences[1].fontName, QStringLiteral("Geist Mono"));
  EXPECT_GT(licences[0].paragraphs.size(), 3);
  EXPECT_TRUE(licences[1].paragraphs.join(' ').contains(QStringLiteral("SIL Open Font License")));
}

TEST(Theme, SwitchingTheAppearanceRepaintsEveryToken) {
  Theme* theme = Theme::instance();
  theme->setAppearance({});
  QSignalSpy colorsChanged(theme->colors(), &ThemeColors::changed);
  theme->setAppearance({.dark = true, .darkVariant = DarkThemeVariant::pureBlack});
  // One switch emits changed once, and repeating the same appearance emits nothing.
  EXPECT_EQ(colorsChanged.count(), 1);
  EXPECT_EQ(theme->colors()->surfaceCanvas(), QColor(0, 0, 0));
  EXPECT_EQ(theme->colors()->surfaceBase(), QColor::fromRgba(0xFF0A0A0A));
  theme->setAppearance({.dark = true, .darkVariant = DarkThemeVariant::pureBlack});
  EXPECT_EQ(colorsChanged.count(), 1);
  theme->setAppearance({});
  EXPECT_EQ(theme->colors()->surfaceCanvas(), QColor::fromRgba(0xFFFDFCFB));
  EXPECT_EQ(theme->text()->bodyText().font.pixelSize(), 14);
  EXPECT_EQ(theme->text()->labelText().font.weight(), QFont::Medium);
}

TEST(Theme, ATransitionInterpolatesEveryTokenToTheNewAppearance) {
  Theme* theme = Theme::instance();
  theme->setAppearance({});
  const Theme::Appearance dark{.dark = true};
  theme->transitionTo(dark);
  EXPECT_TRUE(theme->dark());
  // transitionTo flips dark() at once while the colours animate, reaching the dark ones at 200; at
  // 100 the symmetric easing gives exactly the 0.5 blend.
  theme->transition().setCurrentTime(100);  // halfway, and the easing is symmetric
  const AppColors halfway = AppColors::lightConstant().lerp(AppColors::darkConstant(), 0.5);
  EXPECT_EQ(theme->colors()->record(), halfway);
  theme->transition().setCurrentTime(200);
  EXPECT_EQ(theme->colors()->record(), AppColors::darkConstant());

  // Switching at once stops a running transition where it is.
  theme->transitionTo({});
  // An immediate switch stops the running transition and lands exactly on the requested colours.
  theme->setAppearance(dark);
  EXPECT_EQ(theme->transition().state(), QAbstractAnimation::Stopped);
  EXPECT_EQ(theme->colors()->record(), AppColors::darkConstant());
  theme->setAppearance({});
}

}  // namespace
}  // namespace velmo
