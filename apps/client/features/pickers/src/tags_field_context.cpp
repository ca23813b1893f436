/*
 * Tells whether a tag name is one of the task's direct or inherited tags by comparing case-folded
 * names. Both name lists are folded once at construction, so each check folds only the name asked
 * about. The second constructor reduces inherited tags to their names and delegates to the first.
 */
#include "velmo/pickers/tags_field_context.h"

#include <algorithm>

#include "velmo/tasks/domain/lower_case.h"

namespace velmo {

namespace {

std::vector<std::string> folded(const std::vector<std::string>& names) {
  std::vector<std::string> result;
  result.reserve(names.size());
  for (const std::string& name : names) result.push_back(caseFolded(name));
  return result;
}

bool holds(const std::vector<std::string>& foldedNames, std::string_view name) {
  return std::ranges::find(foldedNames, caseFolded(name)) != foldedNames.end();
}

}  // namespace

TagsFieldContext::TagsFieldContext(std::vector<std::string> directNames, std::vector<std::string> inheritedNames)
    : directNames_(std::move(directNames)),
      inheritedNames_(std::move(inheritedNames)),
      foldedDirect_(folded(directNames_)),
      foldedInherited_(folded(inheritedNames_)) {}

TagsFieldContext::TagsFieldContext(std::vector<std::string> directNames, const std::vector<InheritedTag>& inheritedTags)
    : TagsFieldContext(std::move(directNames), [&] {
        std::vector<std::string> names;
        for (const InheritedTag& inherited : inheritedTags) names.push_back(inherited.tag.name);
        return names;
      }()) {}

bool TagsFieldContext::isDirect(std::string_view name) const { return holds(foldedDirect_, name); }
bool TagsFieldContext::isInherited(std::string_view name) const { return holds(foldedInherited_, name); }

// Case-folded comparison, so names that differ only in case are the same tag name.
bool sameTagName(std::string_view left, std::string_view right) { return caseFolded(left) == caseFolded(right); }

}  // namespace velmo
