#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "velmo/app_ui/app_colors.h"

// The colours of tag pills and tag colour dots.

namespace velmo::kit {

enum class TagSwatch { red, pink, magenta, purple, violet, sky, teal, mint, lime, brown };

struct TagSwatchInfo {
  TagSwatch swatch;
  std::string_view name;   // the value's name, as stored ("red")
  std::string_view label;  // shown ("Red")
  std::uint32_t tint;      // ARGB, the same in both themes
};

const std::array<TagSwatchInfo, 10>& tagSwatches();
std::optional<TagSwatch> tagSwatchNamed(std::string_view name);
const TagSwatchInfo& tagSwatchInfo(TagSwatch swatch);

enum class TagVariant { neutral, inlineTag, ghost };

// ARGB with the alpha replaced by alpha × 255, rounded.
std::uint32_t withAlpha(std::uint32_t argb, double alpha);

// A tint's wash: alpha 0.24 in the dark theme, 0.16 in the light one.
std::uint32_t tagTintFill(std::uint32_t tint, bool dark);

struct TagPillColors {
  std::uint32_t text;
  std::uint32_t fill;
  std::uint32_t border;
  friend bool operator==(const TagPillColors&, const TagPillColors&) = default;
};

TagPillColors resolveTagPill(bool dark, const AppColors& colors, std::optional<std::uint32_t> tint,
                             TagVariant variant);

}  // namespace velmo::kit
