/*
 * Tests the colour record: token order and names, the light and dark base palettes, the tokens an
 * accent or the pure-black dark variant replaces, channel-by-channel interpolation, and parsing of
 * stored choices. differingTokens compares two records token by token and returns the indexes that
 * differ, so a test can state exactly which tokens a choice changes.
 */
#include "velmo/app_ui/app_colors.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// Indexes of tokens by group, in the fixed order of the record.
constexpr std::size_t kAccentPrimary = 25;
// Indexes 48 through 58 are the overlay tokens that must match between the light and dark
// constants.
constexpr std::size_t kFirstLightOverlay = 48;
constexpr std::size_t kLastLightOverlay = 58;

std::vector<std::size_t> differingTokens(const AppColors& a, const AppColors& b) {
  std::vector<std::size_t> indexes;
  const auto x = a.tokens();
  const auto y = b.tokens();
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i] != y[i]) indexes.push_back(i);
  }
  return indexes;
}

TEST(AppColors, TheBasePalettesHoldTheirTokensInOrder) {
  EXPECT_EQ(AppColors::tokenNames().front(), "surfaceCanvas");
  EXPECT_EQ(AppColors::tokenNames()[kAccentPrimary], "accentPrimary");
  EXPECT_EQ(AppColors::tokenNames().back(), "menuDarkTextDisabled");
  EXPECT_EQ(AppColors::lightConstant().surfaceCanvas, 0xFFFDFCFBu);
  EXPECT_EQ(AppColors::darkConstant().surfaceCanvas, 0xFF181817u);
  EXPECT_EQ(AppColors::lightConstant().menuDarkSurface, 0xFF141413u);
  EXPECT_EQ(AppColors::darkConstant().menuDarkSurface, 0xFF161615u);
  EXPECT_EQ(AppColors::lightConstant().menuDarkTextTertiary, 0x8CC5C4C0u);
  // Each of these eleven tokens must be identical in both modes, and a failure names the token.
  for (std::size_t i = kFirstLightOverlay; i <= kLastLightOverlay; ++i) {
    EXPECT_EQ(AppColors::lightConstant().tokens()[i], AppColors::darkConstant().tokens()[i])
        << AppColors::tokenNames()[i];
  }
}

TEST(AppColors, AnAccentReplacesOnlyTheThreeAccentTokens) {
  // Indexes 25 to 27 start at accentPrimary. Each accent tried, graphite included, must change
  // exactly those three tokens and no others, in both modes.
  const std::vector<std::size_t> accentTokens{25, 26, 27};
  for (auto accent : {AppAccentColor::calmBlue, AppAccentColor::sage, AppAccentColor::amber, AppAccentColor::graphite}) {
    EXPECT_EQ(differingTokens(AppColors::resolveLight(accent), AppColors::lightConstant()), accentTokens);
    EXPECT_EQ(differingTokens(AppColors::resolveDark(accent), AppColors::darkConstant()), accentTokens);
  }
  const auto graphite = AppColors::resolveLight(AppAccentColor::graphite);
  EXPECT_EQ(graphite.accentPrimary, 0xFF4A4944u);
  EXPECT_EQ(graphite.accentSubtle, 0xFFF6F6F3u);
  EXPECT_EQ(AppColors::resolveDark(AppAccentColor::calmBlue).accentActive, 0xFF387BCCu);
  // With no argument the light resolver yields the base light palette unchanged.
  EXPECT_EQ(AppColors::resolveLight(), AppColors::lightConstant());
}

TEST(AppColors, PureBlackReplacesThirteenSurfaceSidebarAndBorderTokens) {
  const auto black = AppColors::resolveDark(AppAccentColor::terracotta, DarkThemeVariant::pureBlack);
  const auto neutral = AppColors::resolveDark();
  EXPECT_EQ(differingTokens(black, neutral).size(), 13u);
  EXPECT_EQ(black.surfaceCanvas, 0xFF000000u);
  EXPECT_EQ(black.sidebarCanvas, 0xFF000000u);
  EXPECT_EQ(black.surfaceBase, 0xFF0A0A0Au);
  EXPECT_EQ(black.borderDefault, 0xFF2E2E2Eu);
  EXPECT_EQ(black.accentPrimary, 0xFFDE7451u);
  EXPECT_EQ(black.surfaceWatermark, neutral.surfaceWatermark);
  const auto blackSage = AppColors::resolveDark(AppAccentColor::sage, DarkThemeVariant::pureBlack);
  EXPECT_EQ(blackSage.surfaceCanvas, 0xFF000000u);
  EXPECT_EQ(blackSage.accentHover, 0xFF71AB80u);
}

TEST(AppColors, TextOnAccentIsWhiteEverywhere) {
  // Casting 0 through 4 covers five accent values. textOnAccent must stay opaque white for each of
  // them in light mode and in both dark variants.
  for (int a = 0; a < 5; ++a) {
    const auto accent = static_cast<AppAccentColor>(a);
    EXPECT_EQ(AppColors::resolveLight(accent).textOnAccent, 0xFFFFFFFFu);
    for (auto variant : {DarkThemeVariant::neutral, DarkThemeVariant::pureBlack}) {
      EXPECT_EQ(AppColors::resolveDark(accent, variant).textOnAccent, 0xFFFFFFFFu);
    }
  }
}

TEST(AppColors, LerpInterpolatesEveryChannel) {
  const auto& light = AppColors::lightConstant();
  const auto& dark = AppColors::darkConstant();
  EXPECT_EQ(light.lerp(dark, 0), light);
  EXPECT_EQ(light.lerp(dark, 1), dark);
  EXPECT_EQ(light.lerp(light, 0.5), light);
  // 0xFFFDFCFB halfway to 0xFF181817: each of red, green and blue meets in the middle.
  EXPECT_EQ(light.lerp(dark, 0.5).surfaceCanvas, 0xFF8B8A89u);
  // Alpha moves too: from FF to 00, halfway is 80.
  AppColors translucent = light;
  translucent.surfaceCanvas = 0x00FDFCFB;
  // 255 down to 0 gives 127.5, which lands on 0x80 (128), rounding up as red did above.
  EXPECT_EQ(light.lerp(translucent, 0.5).surfaceCanvas, 0x80FDFCFBu);
}

TEST(AppColors, ChoicesRoundTripThroughTheirStorageKeys) {
  EXPECT_EQ(accentFromStorageKey("calmBlue"), AppAccentColor::calmBlue);
  // Storage keys are matched case-sensitively, so a capitalised key parses to nothing.
  EXPECT_EQ(accentFromStorageKey("CalmBlue"), std::nullopt);
  EXPECT_EQ(displayLabel(AppAccentColor::calmBlue), "Calm Blue");
  EXPECT_EQ(darkVariantFromStorageKey("pureBlack"), DarkThemeVariant::pureBlack);
  // A display label need not echo its key: neutral shows as Charcoal.
  EXPECT_EQ(displayLabel(DarkThemeVariant::neutral), "Charcoal");
}

}  // namespace
}  // namespace velmo
