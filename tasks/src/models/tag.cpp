/*
 * Tag helpers: reading an optional colour key, a debug text form, and collapsing an assigned tag
 * list so each id appears once.
 */
#include "velmo/tasks/models/tag.h"

#include <unordered_map>

namespace velmo {

std::optional<TagColor> tagColorFromStorageKey(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return tryParse<TagColor>(*text);
}

std::string toString(const Tag& tag) {
  // Absent optional fields print as null.
  auto orNull = [](const std::optional<std::string>& text) { return text ? *text : std::string("null"); };
  return "Tag(id: " + tag.id + ", name: " + tag.name + ", parentTagId: " + orNull(tag.parentTagId) +
         ", shortcut: " + orNull(tag.shortcut) +
         ", color: " + (tag.color ? std::string(storageValue(*tag.color)) : std::string("null")) +
         ", sortKey: " + tag.sortKey + ", isAvailable: " + (tag.isAvailable ? "true" : "false") + ")";
}

// positionById maps each id to its index in canonical, so a tag keeps the position of its first
// appearance but the data of its last: [a1, b, a2] becomes [a2, b].
std::vector<Tag> canonicalAssignedTags(const std::vector<Tag>& tags) {
  std::vector<Tag> canonical;
  std::unordered_map<std::string, std::size_t> positionById;
  for (const Tag& tag : tags) {
    const auto [found, inserted] = positionById.try_emplace(tag.id, canonical.size());
    if (inserted) {
      canonical.push_back(tag);
    } else {
      canonical[found->second] = tag;
    }
  }
  return canonical;
}

}  // namespace velmo
