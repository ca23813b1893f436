/*
 * Serves the static icon catalog, turning the raw rows once into catalog entries and adding a key
 * lookup map and a ranked keyword search. It also holds a fixed table of colour swatches with
 * light and dark values. Search lowercases the query as ASCII, splits it into tokens and scores
 * each entry, then sorts by score while keeping catalog order among ties. Entries live in a
 * function-local static array, so the pointers returned by lookup and search stay valid for the
 * life of the program.
 */
#include "velmo/app_ui/icons.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "icon_catalog_entries.h"

namespace velmo {
namespace {

std::array<IconCatalogEntry, icon_catalog_data::kEntryCount> buildCatalog() {
  std::array<IconCatalogEntry, icon_catalog_data::kEntryCount> catalog{};
  for (std::size_t i = 0; i < catalog.size(); ++i) {
    const auto& data = icon_catalog_data::kEntries[i];
    // Every entry gets the default font family; weight cuts are chosen later, when a glyph is
    // built.
    catalog[i] = IconCatalogEntry{data.key, IconGlyph{data.codePoint, kLucideFamily}, data.keywords};
  }
  return catalog;
}

const std::array<IconCatalogEntry, icon_catalog_data::kEntryCount>& catalogArray() {
  static const auto catalog = buildCatalog();
  return catalog;
}

// Only ASCII letters change; every other byte, including UTF-8 sequences, passes through as is.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The range from '\t' to '\r' covers tab, newline, vertical tab, form feed and carriage return.
bool isSeparator(char c) { return c == '-' || c == ' ' || (c >= '\t' && c <= '\r'); }

// Splits at runs of the given separators, dropping empty pieces.
template <class IsSeparator>
std::vector<std::string_view> split(std::string_view text, IsSeparator separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  // i runs up to size inclusive so the last piece is flushed; for example "a--b" yields "a" and
  // "b", with no empty piece.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || separator(text[i])) {
      if (i > start) pieces.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return pieces;
}

// Each token must prefix a hyphen-separated part of the key (2 points) or a space-separated word
// of some keyword (1 point); a single unmatched token scores the entry 0. For example, the tokens
// "arr" and "u" against the key "arrow-up" give 4. The comparison is case-sensitive, and only the
// query is lowercased.
int scoreOf(const IconCatalogEntry& entry, const std::vector<std::string_view>& tokens) {
  const auto keyParts = split(entry.key, [](char c) { return c == '-'; });
  int score = 0;
  for (const auto token : tokens) {
    const auto startsWithToken = [token](std::string_view word) { return word.starts_with(token); };
    if (std::ranges::any_of(keyParts, startsWithToken)) {
      score += 2;
    } else if (std::ranges::any_of(entry.keywords, [&](std::string_view keyword) {
                 return std::ranges::any_of(split(keyword, [](char c) { return c == ' '; }), startsWithToken);
               })) {
      score += 1;
    } else {
      return 0;
    }
  }
  return score;
}

constexpr std::array<IconSwatchInfo, 11> kSwatches{{
    {IconSwatch::gray, "gray", "Gray", 0xFF8A8782, 0xFFA19E99},
    {IconSwatch::brown, "brown", "Brown", 0xFF9C6F55, 0xFFB8907A},
    {IconSwatch::orange, "orange", "Orange", 0xFFC2733A, 0xFFD08D5C},
    {IconSwatch::yellow, "yellow", "Yellow", 0xFFB8912E, 0xFFCFAA55},
    {IconSwatch::olive, "olive", "Olive", 0xFF84893E, 0xFFA2A760},
    {IconSwatch::green, "green", "Green", 0xFF4E8A63, 0xFF6DA882},
    {IconSwatch::teal, "teal", "Teal", 0xFF3E8A87, 0xFF5FA8A4},
    {IconSwatch::blue, "blue", "Blue", 0xFF4A7FA8, 0xFF6E9DC6},
    {IconSwatch::purple, "purple", "Purple", 0xFF8668AE, 0xFFA48AC8},
    {IconSwatch::pink, "pink", "Pink", 0xFFB45D88, 0xFFC97BA2},
    {IconSwatch::red, "red", "Red", 0xFFC0564F, 0xFFD2756E},
}};

}  // namespace

std::string IconCatalogEntry::label() const {
  std::string text(key);
  std::ranges::replace(text, '-', ' ');
  // Only an ASCII lowercase first letter is raised, so "file-text" becomes "File text".
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
  return text;
}

std::span<const IconCatalogEntry> iconCatalog() { return catalogArray(); }

const IconCatalogEntry* iconCatalogEntryFor(std::optional<std::string_view> key) {
  if (!key) return nullptr;
  // Built on the first lookup; for a repeated key, emplace keeps the first entry.
  static const auto byKey = [] {
    std::unordered_map<std::string_view, const IconCatalogEntry*> map;
    for (const auto& entry : catalogArray()) map.emplace(entry.key, &entry);
    return map;
  }();
  const auto found = byKey.find(*key);
  return found == byKey.end() ? nullptr : found->second;
}

std::vector<const IconCatalogEntry*> searchIconCatalog(std::string_view query) {
  std::string lowered(query);
  std::ranges::transform(lowered, lowered.begin(), lowerAscii);
  const auto tokens = split(lowered, isSeparator);

  std::vector<std::pair<int, const IconCatalogEntry*>> scored;
  for (const auto& entry : catalogArray()) {
    // A query that is empty or holds only separators scores every entry 1, so the whole catalog
    // comes back in order.
    const int score = tokens.empty() ? 1 : scoreOf(entry, tokens);
    if (score > 0) scored.emplace_back(score, &entry);
  }
  // A stable sort in descending order keeps catalog order among equal scores.
  std::ranges::stable_sort(scored, [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const IconCatalogEntry*> result;
  result.reserve(scored.size());
  for (const auto& [score, entry] : scored) result.push_back(entry);
  return result;
}

std::span<const IconSwatchInfo> iconSwatches() { return kSwatches; }

// The enum value is the index, so kSwatches must list the swatches in enum order.
const IconSwatchInfo& iconSwatchInfo(IconSwatch swatch) { return kSwatches[static_cast<std::size_t>(swatch)]; }

std::optional<IconSwatch> iconSwatchFromName(std::optional<std::string_view> name) {
  if (!name) return std::nullopt;
  for (const auto& info : kSwatches) {
    // The match is exact and case-sensitive against the lowercase name.
    if (info.name == *name) return info.swatch;
  }
  return std::nullopt;
}

Argb iconSwatchColor(IconSwatch swatch, bool dark) {
  const auto& info = iconSwatchInfo(swatch);
  return dark ? info.dark : info.light;
}

}  // namespace velmo
