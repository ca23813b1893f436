/*
 * Declares the fixed-size table of catalog rows, each pairing an icon key and code point with its
 * search keywords.
 */
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace velmo::icon_catalog_data {

struct EntryData {
  std::string_view key;
  char32_t codePoint;
  std::span<const std::string_view> keywords;
};

inline constexpr std::size_t kEntryCount = 226;
extern const std::array<EntryData, kEntryCount> kEntries;

}  // namespace velmo::icon_catalog_data
