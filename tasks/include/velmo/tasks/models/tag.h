#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/local_db/enums/storage_enum.h"

namespace velmo {

// The ten tag colours; each is stored (tags.color) as its own name.
enum class TagColor { red, pink, magenta, purple, violet, sky, teal, mint, lime, brown };

template <>
struct StorageEnumTraits<TagColor> {
  static constexpr std::string_view typeName = "TagColor";
  static constexpr std::array<StorageEnumEntry<TagColor>, 10> entries{{
      {TagColor::red, "red", "red"},
      {TagColor::pink, "pink", "pink"},
      {TagColor::magenta, "magenta", "magenta"},
      {TagColor::purple, "purple", "purple"},
      {TagColor::violet, "violet", "violet"},
      {TagColor::sky, "sky", "sky"},
      {TagColor::teal, "teal", "teal"},
      {TagColor::mint, "mint", "mint"},
      {TagColor::lime, "lime", "lime"},
      {TagColor::brown, "brown", "brown"},
  }};
};

// The colour stored under exactly this text, or none.
std::optional<TagColor> tagColorFromStorageKey(const std::optional<std::string>& text);

struct Tag {
  std::string id;
  std::string name;
  std::optional<std::string> parentTagId;
  std::optional<std::string> shortcut;  // one letter
  std::optional<TagColor> color;
  std::string sortKey;
  bool isAvailable = true;

  bool operator==(const Tag&) const = default;
};

std::string toString(const Tag& tag);

// Tags with the same id collapse into one entry that keeps the position of the
// first and holds the last.
std::vector<Tag> canonicalAssignedTags(const std::vector<Tag>& tags);

}  // namespace velmo
