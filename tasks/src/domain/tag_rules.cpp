/*
 * Implements tag hierarchy rules: ordering tags as a depth-first tree, building a tag's
 * root-to-tag path and its display text, validating a new parent, and matching task tags against a
 * tag and all its descendants. Siblings sort by sort key, then by id, using plain text comparison.
 * Each walk over parent or child links keeps a seen set, so cyclic parent ids end the walk instead
 * of looping.
 */
#include "velmo/tasks/domain/tag_rules.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "velmo/tasks/ids/app_ids.h"

namespace velmo {
namespace {

bool siblingLess(const Tag& a, const Tag& b) { return compareTagOrder(a.sortKey, a.id, b.sortKey, b.id) < 0; }

const Tag* findTag(std::string_view id, const std::vector<Tag>& tags) {
  const auto found = std::find_if(tags.begin(), tags.end(), [&](const Tag& tag) { return tag.id == id; });
  return found == tags.end() ? nullptr : &*found;
}

}  // namespace

int compareTagOrder(std::string_view sortKeyA, std::string_view idA, std::string_view sortKeyB, std::string_view idB) {
  if (const int bySortKey = sortKeyA.compare(sortKeyB); bySortKey != 0) return bySortKey;
  return idA.compare(idB);
}

std::vector<Tag> orderTags(const std::vector<Tag>& tags) {
  // Children by parent id ("" stands for the roots, which no tag id can be).
  std::unordered_map<std::string, std::vector<const Tag*>> children;
  // Roots are grouped under a key made of a single NUL character.
  const std::string kRoot = std::string(1, '\0');
  for (const Tag& tag : tags) children[tag.parentTagId.value_or(kRoot)].push_back(&tag);
  for (auto& [parent, group] : children) {
    std::stable_sort(group.begin(), group.end(), [](const Tag* a, const Tag* b) { return siblingLess(*a, *b); });
  }

  std::vector<Tag> ordered;
  std::unordered_set<std::string> placed;
  // Places the tag, then its subtree, skipping ids already placed.
  auto place = [&](auto& self, const Tag& tag) -> void {
    // Skipping placed ids means each tag appears once, and a cycle of parents cannot recurse
    // forever.
    if (!placed.insert(tag.id).second) return;
    ordered.push_back(tag);
    if (const auto found = children.find(tag.id); found != children.end()) {
      for (const Tag* child : found->second) self(self, *child);
    }
  };
  if (const auto roots = children.find(kRoot); roots != children.end()) {
    for (const Tag* root : roots->second) place(place, *root);
  }
  // This second pass places tags unreachable from a root, such as those whose parent is missing or
  // that sit in a cycle. They go in sibling order, each followed by its unplaced subtree.
  std::vector<const Tag*> rest;
  for (const Tag& tag : tags) rest.push_back(&tag);
  std::stable_sort(rest.begin(), rest.end(), [](const Tag* a, const Tag* b) { return siblingLess(*a, *b); });
  for (const Tag* tag : rest) place(place, *tag);
  return ordered;
}

std::vector<Tag> tagPath(std::string_view tagId, const std::vector<Tag>& tags) {
  std::vector<Tag> path;
  std::unordered_set<std::string> seen;
  for (const Tag* tag = findTag(tagId, tags); tag && seen.insert(tag->id).second;
       tag = tag->parentTagId ? findTag(*tag->parentTagId, tags) : nullptr) {
    // Inserting at the front makes the path run from the root down to the tag; an unknown id gives
    // an empty path.
    path.insert(path.begin(), *tag);
  }
  return path;
}

std::string tagDisplayPath(std::string_view tagId, const std::vector<Tag>& tags) {
  std::string text;
  // For example, a path of Work then Urgent gives "Work / Urgent".
  for (const Tag& tag : tagPath(tagId, tags)) text += (text.empty() ? "" : " / ") + tag.name;
  return text;
}

std::optional<TagParentViolation> tagParentViolation(
    const std::optional<std::string>& currentParentId, const std::optional<std::string>& newParentId,
    const std::map<std::string, std::optional<std::string>>& parentIdsByTagId, std::string_view tagId) {
  // Returns alreadyParent when nothing changes, including when both parents are null. Otherwise,
  // moving a tag to the root is always allowed.
  if (newParentId == currentParentId) return TagParentViolation::alreadyParent;
  if (!newParentId) return std::nullopt;
  if (*newParentId == tagId) return TagParentViolation::insideOwnTagPath;
  if (!parentIdsByTagId.contains(*newParentId)) return TagParentViolation::unknownParent;

  std::unordered_set<std::string> seen;
  std::optional<std::string> current = newParentId;
  // Walks up from the new parent; reaching the tag itself means the tag would become its own
  // ancestor. Moving a under its child b finds b's parent a, so the result is insideOwnTagPath.
  while (current) {
    if (!seen.insert(*current).second) return TagParentViolation::cyclicPath;
    if (*current == tagId) return TagParentViolation::insideOwnTagPath;
    const auto found = parentIdsByTagId.find(*current);
    // A parent id missing from the map ends the walk as if that tag were a root.
    if (found == parentIdsByTagId.end()) break;
    current = found->second;
  }
  return std::nullopt;
}

bool isValidTagParent(const std::optional<std::string>& newParentId, const Tag& tag, const std::vector<Tag>& tags) {
  std::map<std::string, std::optional<std::string>> parents;
  // Later tags with a repeated id overwrite earlier entries.
  for (const Tag& each : tags) parents[each.id] = each.parentTagId;
  return !tagParentViolation(tag.parentTagId, newParentId, parents, tag.id);
}

bool areSiblingTags(const Tag& a, const Tag& b) { return a.parentTagId == b.parentTagId; }

std::set<std::string> tagAndDescendantIds(std::string_view tagId, const std::vector<Tag>& tags) {
  std::unordered_map<std::string, std::vector<std::string>> childIds;
  for (const Tag& tag : tags) {
    if (tag.parentTagId) childIds[*tag.parentTagId].push_back(tag.id);
  }
  // The tag itself is always included, even when it is not among the tags.
  std::set<std::string> collected{std::string(tagId)};
  std::vector<std::string> pending{std::string(tagId)};
  while (!pending.empty()) {
    const std::string id = std::move(pending.back());
    pending.pop_back();
    for (const std::string& child : childIds[id]) {
      // The collected check prevents revisiting ids, so cycles terminate.
      if (collected.insert(child).second) pending.push_back(child);
    }
  }
  return collected;
}

bool matchesTagResults(const std::vector<std::string>& taskTagIds, std::string_view tagId, const std::vector<Tag>& tags) {
  const auto wanted = tagAndDescendantIds(tagId, tags);
  // A task matches when any of its tags is the tag or one of its descendants.
  return std::any_of(taskTagIds.begin(), taskTagIds.end(), [&](const std::string& id) { return wanted.contains(id); });
}

bool isDefaultTag(std::string_view tagId, std::string_view userId) {
  const auto& names = defaultTagNames();
  // Compares the given id with each default name's id as derived for this user.
  return std::any_of(names.begin(), names.end(),
                     [&](const std::string& name) { return defaultTagId(name, userId) == tagId; });
}

}  // namespace velmo
