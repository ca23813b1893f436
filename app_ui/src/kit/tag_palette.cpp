/*
 * Holds the fixed ten-entry table of tag swatches, each with an enum value, name, label and ARGB
 * tint, and derives pill text, fill and border colors from a tint and a variant. Lookups go by
 * name through a linear search or by enum through direct indexing. Colors are 32-bit ARGB with
 * alpha in the top byte.
 */
#include "velmo/app_ui/kit/tag_palette.h"

#include <algorithm>
#include <cmath>

namespace velmo::kit {

const std::array<TagSwatchInfo, 10>& tagSwatches() {
  // This function-local static is built once on first use, and every caller gets a reference to
  // the same array.
  static const std::array<TagSwatchInfo, 10> swatches{{
      {TagSwatch::red, "red", "Red", 0xFFDA5B76},
      {TagSwatch::pink, "pink", "Pink", 0xFFD975AB},
      {TagSwatch::magenta, "magenta", "Magenta", 0xFFBD6BC0},
      {TagSwatch::purple, "purple", "Purple", 0xFFA06ED0},
      {TagSwatch::violet, "violet", "Violet", 0xFF8376D5},
      {TagSwatch::sky, "sky", "Sky", 0xFF429CD9},
      {TagSwatch::teal, "teal", "Teal", 0xFF229C9D},
      {TagSwatch::mint, "mint", "Mint", 0xFF4FBF96},
      {TagSwatch::lime, "lime", "Lime", 0xFFA3BB4B},
      {TagSwatch::brown, "brown", "Brown", 0xFF9B785B},
  }};
  return swatches;
}

std::optional<TagSwatch> tagSwatchNamed(std::string_view name) {
  for (const auto& info : tagSwatches()) {
    if (info.name == name) return info.swatch;
  }
  return std::nullopt;
}

// This indexes by enum value, so the enum order must match the table order.
const TagSwatchInfo& tagSwatchInfo(TagSwatch swatch) { return tagSwatches()[static_cast<std::size_t>(swatch)]; }

std::uint32_t withAlpha(std::uint32_t argb, double alpha) {
  // Alpha is clamped to 0..1, scaled and rounded, and it replaces any existing alpha. For example,
  // 0.16 × 255 = 40.8 rounds to 41.
  const auto a = static_cast<std::uint32_t>(std::lround(std::clamp(alpha, 0.0, 1.0) * 255.0));
  return (a << 24) | (argb & 0x00FFFFFFu);
}

std::uint32_t tagTintFill(std::uint32_t tint, bool dark) { return withAlpha(tint, dark ? 0.24 : 0.16); }

TagPillColors resolveTagPill(bool dark, const AppColors& colors, std::optional<std::uint32_t> tint,
                             TagVariant variant) {
  constexpr std::uint32_t transparent = 0x00000000;
  // With a tint, ghost pills get only a semi-transparent tinted outline, and every other variant
  // gets a tinted fill and no border.
  if (tint && variant == TagVariant::ghost) return {colors.textSecondary, transparent, withAlpha(*tint, 0.55)};
  if (tint) return {colors.textPrimary, tagTintFill(*tint, dark), transparent};
  // Untinted, neutral pills get a sunken fill, inline tags stay transparent with a subtle border,
  // and ghost pills fall through to the default border.
  switch (variant) {
    case TagVariant::neutral: return {colors.textSecondary, colors.surfaceSunken, colors.borderSubtle};
    case TagVariant::inlineTag: return {colors.textSecondary, transparent, colors.borderSubtle};
    case TagVariant::ghost: break;
  }
  return {colors.textSecondary, transparent, colors.borderDefault};
}

}  // namespace velmo::kit
