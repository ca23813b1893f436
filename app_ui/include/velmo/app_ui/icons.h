#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/app_ui/app_colors.h"

namespace velmo {

// The families of the icon font: the default cut, used by every catalog icon,
// and the stroke-weight cuts used by interface glyphs (200 for nearly all).
inline constexpr std::string_view kLucideFamily = "Lucide";
inline constexpr std::string_view kLucide200Family = "Lucide200";
inline constexpr std::string_view kLucide300Family = "Lucide300";
inline constexpr std::string_view kLucide400Family = "Lucide400";
inline constexpr std::string_view kLucide600Family = "Lucide600";

// One glyph of the icon font: a code point in one family.
struct IconGlyph {
  char32_t codePoint = 0;
  std::string_view family = kLucideFamily;
  friend bool operator==(const IconGlyph&, const IconGlyph&) = default;
};

// One pickable icon: a unique hyphenated key (a Lucide icon name), its glyph in
// the default cut and its search words.
struct IconCatalogEntry {
  std::string_view key;
  IconGlyph icon;
  std::span<const std::string_view> keywords;

  // The key with hyphens as spaces and its first letter upper-cased ("Layout grid").
  std::string label() const;
};

// The key of the icon shown for a missing or unknown stored key.
inline constexpr std::string_view kDefaultIconKey = "list";

// The 226 entries in catalog order.
std::span<const IconCatalogEntry> iconCatalog();

// The entry with this key; nothing for no key or an unknown one.
const IconCatalogEntry* iconCatalogEntryFor(std::optional<std::string_view> key);

// The entries matching the query, best first. The query is lower-cased and
// split at runs of white space and hyphens; every piece must start a part of the
// key (2 points) or a word of a keyword (1 point); ties keep catalog order. An
// empty query returns the whole catalog.
std::vector<const IconCatalogEntry*> searchIconCatalog(std::string_view query);

// The eleven icon tints; a smart list stores the value's name.
enum class IconSwatch { gray, brown, orange, yellow, olive, green, teal, blue, purple, pink, red };

struct IconSwatchInfo {
  IconSwatch swatch;
  std::string_view name;
  std::string_view label;
  Argb light;
  Argb dark;
};

std::span<const IconSwatchInfo> iconSwatches();
const IconSwatchInfo& iconSwatchInfo(IconSwatch swatch);
// The swatch named exactly so (lower case); nothing otherwise.
std::optional<IconSwatch> iconSwatchFromName(std::optional<std::string_view> name);
// The swatch's colour in a light or a dark theme.
Argb iconSwatchColor(IconSwatch swatch, bool dark);

}  // namespace velmo
