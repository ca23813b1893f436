#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/tasks/models/tag.h"

namespace velmo {

// Why a tag cannot take a proposed parent.
enum class TagParentViolation { alreadyParent, insideOwnTagPath, unknownParent, cyclicPath };

// Sibling order: sort keys as text, then ids.
int compareTagOrder(std::string_view sortKeyA, std::string_view idA, std::string_view sortKeyB, std::string_view idB);

// Display order: the tree depth-first from the roots, siblings in sibling
// order; then the tags whose parent is missing or lies on a loop, with their
// subtrees. Every id appears once.
std::vector<Tag> orderTags(const std::vector<Tag>& tags);

// The tag and its ancestors, root first; empty for an unknown id.
std::vector<Tag> tagPath(std::string_view tagId, const std::vector<Tag>& tags);
// The names of the path joined by " / ".
std::string tagDisplayPath(std::string_view tagId, const std::vector<Tag>& tags);

// None when the tag may move under newParentId (none: to the root).
std::optional<TagParentViolation> tagParentViolation(
    const std::optional<std::string>& currentParentId, const std::optional<std::string>& newParentId,
    const std::map<std::string, std::optional<std::string>>& parentIdsByTagId, std::string_view tagId);
bool isValidTagParent(const std::optional<std::string>& newParentId, const Tag& tag, const std::vector<Tag>& tags);

bool areSiblingTags(const Tag& a, const Tag& b);

// The id itself (even when no tag has it) and all its descendants.
std::set<std::string> tagAndDescendantIds(std::string_view tagId, const std::vector<Tag>& tags);

// The task carries the tag or one of its descendants.
bool matchesTagResults(const std::vector<std::string>& taskTagIds, std::string_view tagId, const std::vector<Tag>& tags);

// The five tags every account starts with, in this order.
inline const std::vector<std::string>& defaultTagNames() {
  static const std::vector<std::string> names = {"Errand", "Home", "Office", "Important", "Pending"};
  return names;
}
bool isDefaultTag(std::string_view tagId, std::string_view userId);

}  // namespace velmo
