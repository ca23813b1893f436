#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "velmo/app_ui/color_tokens.h"

namespace velmo {

// A colour as 32-bit ARGB, alpha first (0xFFAE5132 is opaque terracotta).
using Argb = std::uint32_t;

// The accent the user picked; its name is its storage key.
enum class AppAccentColor { terracotta, calmBlue, sage, amber, graphite };
// The dark palette the user picked; its name is its storage key.
enum class DarkThemeVariant { neutral, pureBlack };

// The storage key and the display label of each choice.
std::string_view storageKey(AppAccentColor accent);
std::string_view displayLabel(AppAccentColor accent);
std::optional<AppAccentColor> accentFromStorageKey(std::string_view key);
std::string_view storageKey(DarkThemeVariant variant);
std::string_view displayLabel(DarkThemeVariant variant);
std::optional<DarkThemeVariant> darkVariantFromStorageKey(std::string_view key);

// Every colour a screen paints: seventy named tokens (the list and the values
// of the two base palettes are in color_tokens.h). A record is resolved from a
// brightness, an accent and, for dark, a variant; only the three accent tokens
// follow the accent, and the pure black variant replaces thirteen surface,
// sidebar and border tokens.
struct AppColors {
#define VELMO_DECLARE_TOKEN(name, light, dark) Argb name;
  VELMO_APP_COLOR_TOKENS(VELMO_DECLARE_TOKEN)
#undef VELMO_DECLARE_TOKEN

  static constexpr std::size_t tokenCount = 70;

  // The light palette with terracotta, and the neutral dark one with terracotta.
  static const AppColors& lightConstant();
  static const AppColors& darkConstant();

  static AppColors resolveLight(AppAccentColor accent = AppAccentColor::terracotta);
  static AppColors resolveDark(AppAccentColor accent = AppAccentColor::terracotta,
                               DarkThemeVariant variant = DarkThemeVariant::neutral);

  // The record between this one (t = 0) and `other` (t = 1), token by token,
  // each of alpha, red, green and blue interpolated linearly.
  AppColors lerp(const AppColors& other, double t) const;

  // The tokens in their fixed order, and their names in the same order.
  std::array<Argb, tokenCount> tokens() const;
  static const std::array<std::string_view, tokenCount>& tokenNames();

  friend bool operator==(const AppColors&, const AppColors&) = default;
};

// The three accent tones of an accent in one brightness.
struct AccentTones {
  Argb primary;
  Argb hover;
  Argb active;
};
AccentTones accentTones(AppAccentColor accent, bool dark);

}  // namespace velmo
