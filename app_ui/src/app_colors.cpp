/*
 * Builds the app's colour palettes and the themed variants derived from them. One X-macro,
 * VELMO_APP_COLOR_TOKENS, lists each token with a light and a dark value; it fills the two
 * compile-time base palettes and also drives lerp, tokens() and tokenNames(), so all three follow
 * one token order. resolveLight and resolveDark copy a base palette. They then overwrite the three
 * accent tokens from the kAccents table and, for the pure-black variant, thirteen surface, sidebar
 * and border tokens. The storage-key helpers convert accents and dark variants to strings and
 * back.
 */
#include "velmo/app_ui/app_colors.h"

#include <algorithm>
#include <cmath>

namespace velmo {
namespace {

// Expands the token list once and picks each token's light or dark value. A field the macro does
// not name stays zero from the value-initialised struct.
constexpr AppColors makePalette(bool dark) {
  AppColors colors{};
#define VELMO_SET_TOKEN(name, light, darkValue) colors.name = dark ? darkValue : light;
  VELMO_APP_COLOR_TOKENS(VELMO_SET_TOKEN)
#undef VELMO_SET_TOKEN
  return colors;
}

// Both evaluate at compile time, so the base palettes need no runtime initialisation and are ready
// before any static constructor runs.
constexpr AppColors kLight = makePalette(false);
constexpr AppColors kDark = makePalette(true);

// key is the string that storageKey returns and that accentFromStorageKey matches; label is the
// text that displayLabel returns.
struct AccentRow {
  AppAccentColor accent;
  std::string_view key;
  std::string_view label;
  AccentTones light;
  AccentTones dark;
};

// rowOf indexes this table by the enum's integer value, so each row must sit at the index equal to
// its own accent value.
constexpr std::array<AccentRow, 5> kAccents{{
    {AppAccentColor::terracotta, "terracotta", "Terracotta", {0xFFAE5132, 0xFF8D462E, 0xFF793B26},
     {0xFFDE7451, 0xFFE88767, 0xFFD06846}},
    {AppAccentColor::calmBlue, "calmBlue", "Calm Blue", {0xFF2E6FB4, 0xFF265D97, 0xFF1F4C7B},
     {0xFF4C8DDE, 0xFF649EE3, 0xFF387BCC}},
    {AppAccentColor::sage, "sage", "Sage", {0xFF4C775B, 0xFF3F634B, 0xFF32503C}, {0xFF5E9C6E, 0xFF71AB80, 0xFF4F875D}},
    {AppAccentColor::amber, "amber", "Amber", {0xFFC58E00, 0xFFA77800, 0xFF8A6300},
     {0xFFDCA52C, 0xFFE5B54A, 0xFFC49122}},
    {AppAccentColor::graphite, "graphite", "Graphite", {0xFF4A4944, 0xFF383733, 0xFF262522},
     {0xFF94938C, 0xFFA6A59E, 0xFF82817B}},
}};

// Precondition: the accent's integer value must be 0 to 4. operator[] on std::array does no bounds
// check.
const AccentRow& rowOf(AppAccentColor accent) { return kAccents[static_cast<std::size_t>(accent)]; }

void applyAccent(AppColors& colors, const AccentTones& tones) {
  colors.accentPrimary = tones.primary;
  colors.accentHover = tones.hover;
  colors.accentActive = tones.active;
}

// Overwrites exactly these thirteen tokens. Every other token keeps its kDark value, accents
// included.
void applyPureBlack(AppColors& colors) {
  colors.surfaceCanvas = 0xFF000000;
  colors.surfaceBase = 0xFF0A0A0A;
  colors.surfaceRaised = 0xFF161616;
  colors.surfaceFloating = 0xFF202020;
  colors.surfaceSunken = 0xFF050505;
  colors.surfaceHover = 0xFF141414;
  colors.surfaceActive = 0xFF1A1A1A;
  colors.sidebarCanvas = 0xFF000000;
  colors.sidebarSunken = 0xFF080808;
  colors.sidebarHover = 0xFF101010;
  colors.sidebarActive = 0xFF181818;
  colors.borderSubtle = 0xFF202020;
  colors.borderDefault = 0xFF2E2E2E;
}

// Interpolates each of the four 8-bit channels, alpha included, on its own and rounds the result.
// Example: a channel going from 0x00 to 0xFF at t=0.5 gives round(127.5)=128, which is 0x80. The
// clamp keeps a t outside 0..1 inside the channel: from 0x80 to 0xFF at t=2 gives 128+254=382,
// which is clamped to 255.
Argb lerpArgb(Argb from, Argb to, double t) {
  Argb result = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const double a = static_cast<double>((from >> shift) & 0xFFu);
    const double b = static_cast<double>((to >> shift) & 0xFFu);
    const double channel = std::clamp(std::round(a + (b - a) * t), 0.0, 255.0);
    result |= static_cast<Argb>(channel) << shift;
  }
  return result;
}

}  // namespace

std::string_view storageKey(AppAccentColor accent) { return rowOf(accent).key; }
std::string_view displayLabel(AppAccentColor accent) { return rowOf(accent).label; }

// Linear scan over the five rows with an exact, case-sensitive match. A display label such as
// "Terracotta" does not match the key "terracotta" and yields nullopt.
std::optional<AppAccentColor> accentFromStorageKey(std::string_view key) {
  for (const auto& row : kAccents) {
    if (row.key == key) return row.accent;
  }
  return std::nullopt;
}

// Any value other than neutral maps to the pure-black key.
std::string_view storageKey(DarkThemeVariant variant) {
  return variant == DarkThemeVariant::neutral ? "neutral" : "pureBlack";
}
std::string_view displayLabel(DarkThemeVariant variant) {
  return variant == DarkThemeVariant::neutral ? "Charcoal" : "Pure Black";
}
// Inverse of storageKey. Any other string, labels such as "Charcoal" included, gives nullopt.
std::optional<DarkThemeVariant> darkVariantFromStorageKey(std::string_view key) {
  if (key == "neutral") return DarkThemeVariant::neutral;
  if (key == "pureBlack") return DarkThemeVariant::pureBlack;
  return std::nullopt;
}

AccentTones accentTones(AppAccentColor accent, bool dark) { return dark ? rowOf(accent).dark : rowOf(accent).light; }

const AppColors& AppColors::lightConstant() { return kLight; }
const AppColors& AppColors::darkConstant() { return kDark; }

// Terracotta skips applyAccent, so it keeps the accent tones of the base palette rather than those
// of its kAccents row.
AppColors AppColors::resolveLight(AppAccentColor accent) {
  AppColors colors = kLight;
  if (accent != AppAccentColor::terracotta) applyAccent(colors, accentTones(accent, false));
  return colors;
}

// The pure-black step touches no accent token, so swapping the order of the two steps would give
// the same palette.
AppColors AppColors::resolveDark(AppAccentColor accent, DarkThemeVariant variant) {
  AppColors colors = kDark;
  if (variant == DarkThemeVariant::pureBlack) applyPureBlack(colors);
  if (accent != AppAccentColor::terracotta) applyAccent(colors, accentTones(accent, true));
  return colors;
}

// A self-lerp returns a copy without the per-channel work. Otherwise t=0 reproduces this palette
// exactly, because a+(b-a)*0 is a.
AppColors AppColors::lerp(const AppColors& other, double t) const {
  if (&other == this) return *this;
  AppColors result{};
#define VELMO_LERP_TOKEN(name, light, dark) result.name = lerpArgb(name, other.name, t);
  VELMO_APP_COLOR_TOKENS(VELMO_LERP_TOKEN)
#undef VELMO_LERP_TOKEN
  return result;
}

// Values come in macro order, so index i here matches tokenNames()[i].
std::array<Argb, AppColors::tokenCount> AppColors::tokens() const {
  return {
#define VELMO_TOKEN_VALUE(name, light, dark) name,
      VELMO_APP_COLOR_TOKENS(VELMO_TOKEN_VALUE)
#undef VELMO_TOKEN_VALUE
  };
}

// The token identifiers as strings, built at compile time in the same order as tokens().
const std::array<std::string_view, AppColors::tokenCount>& AppColors::tokenNames() {
  static constexpr std::array<std::string_view, tokenCount> names{
#define VELMO_TOKEN_NAME(name, light, dark) #name,
      VELMO_APP_COLOR_TOKENS(VELMO_TOKEN_NAME)
#undef VELMO_TOKEN_NAME
  };
  return names;
}

}  // namespace velmo
