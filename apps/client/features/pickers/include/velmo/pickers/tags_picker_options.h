#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/pickers/tags_field_context.h"
#include "velmo/tasks/models/tag.h"

namespace velmo {

// The rows of the tags picker for a query: matching tags in tree order, then
// "New tag" unless a tag already has exactly that name, then "Clear tags".
struct TagsPickerOptions {
  std::vector<Tag> matches;
  std::string query;  // trimmed, as typed
  bool offersCreate = false;
  bool offersClear = false;
  std::size_t initialHighlight = 0;  // a tag named exactly as the query comes first

  std::size_t count() const { return matches.size() + (offersCreate ? 1 : 0) + (offersClear ? 1 : 0); }
  std::optional<std::size_t> createIndex() const;
  std::optional<std::size_t> clearIndex() const;
  // "New tag “Errands”".
  std::string createLabel() const;
};

// `orderedTags` are already in tree order (ordered once per change of the tags).
TagsPickerOptions tagsPickerOptions(const std::vector<Tag>& orderedTags, std::string_view query, bool showClear);

// The index after a step of the arrow keys, wrapping; unchanged without options.
std::size_t steppedTagsHighlight(std::size_t current, int step, std::size_t count);

// What choosing a tag does: report it to the caller, or nothing (a direct tag
// where removing is not allowed, an inherited tag).
bool reportsTagChoice(const TagsFieldContext& context, const Tag& tag, bool allowRemovingDirect);

enum class TagsPickerMark { none, applied, partial };
TagsPickerMark tagsPickerMark(const TagsFieldContext& context, const Tag& tag, bool partial);

}  // namespace velmo
