/*
 * Computes the tags picker's rows for a query: matching tags in the given order, then an optional
 * "New tag" row and an optional clear row placed after the matches. Also steps the highlight
 * around the rows, decides whether choosing a tag is reported, and picks the mark shown beside
 * each tag.
 */
#include "velmo/pickers/tags_picker_options.h"

#include "velmo/tasks/domain/lower_case.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

std::optional<std::size_t> TagsPickerOptions::createIndex() const {
  if (!offersCreate) return std::nullopt;
  return matches.size();
}

std::optional<std::size_t> TagsPickerOptions::clearIndex() const {
  if (!offersClear) return std::nullopt;
  // Rows run matches, then create, then clear; 3 matches with both extra rows put create at 3 and
  // clear at 4.
  return matches.size() + (offersCreate ? 1 : 0);
}

std::string TagsPickerOptions::createLabel() const { return "New tag \u201C" + query + "\u201D"; }

TagsPickerOptions tagsPickerOptions(const std::vector<Tag>& orderedTags, std::string_view query, bool showClear) {
  TagsPickerOptions options;
  options.query = toUtf8(trimmed(fromUtf8(query)));
  options.offersClear = showClear;
  const std::string foldedQuery = caseFolded(options.query);
  bool exactNameExists = false;
  for (const Tag& tag : orderedTags) {
    const std::string foldedName = caseFolded(tag.name);
    // An empty folded query is found in every name, so all tags match.
    if (foldedName.find(foldedQuery) == std::string::npos) continue;
    // Only the first exact case-folded match sets the initial highlight.
    if (!foldedQuery.empty() && foldedName == foldedQuery && !exactNameExists) {
      exactNameExists = true;
      options.initialHighlight = options.matches.size();
    }
    options.matches.push_back(tag);
  }
  // Creating is offered only for a non-empty query that no existing name equals.
  options.offersCreate = !foldedQuery.empty() && !exactNameExists;
  return options;
}

std::size_t steppedTagsHighlight(std::size_t current, int step, std::size_t count) {
  // With no rows the current index is returned unchanged.
  if (count == 0) return current;
  const auto size = static_cast<long long>(count);
  return static_cast<std::size_t>(((static_cast<long long>(current) + step) % size + size) % size);
}

bool reportsTagChoice(const TagsFieldContext& context, const Tag& tag, bool allowRemovingDirect) {
  // A direct tag is reported only when removal is allowed, an inherited one never, and any other
  // always.
  if (context.isDirect(tag.name)) return allowRemovingDirect;
  return !context.isInherited(tag.name);
}

TagsPickerMark tagsPickerMark(const TagsFieldContext& context, const Tag& tag, bool partial) {
  // Partial wins over the applied check.
  if (partial) return TagsPickerMark::partial;
  return context.isApplied(tag.name) ? TagsPickerMark::applied : TagsPickerMark::none;
}

}  // namespace velmo
