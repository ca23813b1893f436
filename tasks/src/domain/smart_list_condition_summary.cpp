/*
 * Turns a smart list's conditions into a sentence built from segments, each marked as plain text
 * or as a shown value. smartListConditionSummarySegments feeds each condition to a single
 * SummaryBuilder by visiting the variant. It puts a middle dot between conditions, and adds an
 * "Any of: " prefix when two or more conditions are matched in any mode. The builder appends
 * segments in call order and resolves area, project and tag ids to names through the given
 * lookups. It holds those lookups by reference, so they must outlive it. take hands the segments
 * over.
 */
#include "velmo/tasks/domain/smart_list_condition_summary.h"

#include <cctype>

#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
namespace {

using Segments = std::vector<SmartListSummarySegment>;

// 1 gives "1 day"; 0 and 2 give "0 days" and "2 days".
std::string dayCount(int days) { return std::to_string(days) + (days == 1 ? " day" : " days"); }

std::string slotName(TaskWhenSlot slot) {
  std::string name(enumName(slot));
  // Upper-cases only the first character of the enum's name.
  name.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(name.front())));
  return name;
}

// Only the operators without parameters name a relative When condition.
std::string whenName(SmartListWhenOperator op) {
  switch (op) {
    case SmartListWhenOperator::today: return "Today";
    case SmartListWhenOperator::thisEvening: return "This evening";
    case SmartListWhenOperator::tomorrow: return "Tomorrow";
    case SmartListWhenOperator::anytime: return "Anytime";
    case SmartListWhenOperator::someday: return "Someday";
    case SmartListWhenOperator::noDate: return "not set";
    case SmartListWhenOperator::overdue: return "Overdue";
    // Operators that carry parameters get an empty name here; their conditions are summarised by
    // overloads of their own.
    default: return {};
  }
}

std::string statusName(TaskStatus status) {
  switch (status) {
    case TaskStatus::active: return "Open";
    case TaskStatus::completed: return "Completed";
    case TaskStatus::canceled: return "Canceled";
  }
  return {};
}

class SummaryBuilder {
 public:
  SummaryBuilder(const SmartListNameOf& areaName, const SmartListNameOf& projectName, const SmartListNameOf& tagName)
      : areaName_(areaName), projectName_(projectName), tagName_(tagName) {}

  void text(std::string text) { segments_.push_back({std::move(text), false}); }
  void value(std::string text) { segments_.push_back({std::move(text), true}); }

  // "A", "A or B", "A, B or C", and from four names on "A, B +2".
  void valueList(const std::vector<std::string>& names, std::string_view conjunction) {
    const std::size_t n = names.size();
    if (n == 0) return;
    value(names[0]);
    if (n == 1) return;
    if (n == 2) return conjoined(conjunction, names[1]);
    text(", ");
    value(names[1]);
    if (n == 3) return conjoined(conjunction, names[2]);
    // From four names on, the third and later names are only counted: five names give "A, B +3".
    text(" +" + std::to_string(n - 2));
  }

  void operator()(const SmartListLocationCondition& c) {
    text(c.exclude ? "Not in " : "In ");
    std::vector<std::string> names;
    for (const auto& location : c.locations) names.push_back(locationName(location));
    valueList(names, "or");
  }
  void operator()(const SmartListExcludeDeferredProjectsCondition&) { labelled("Exclude ", "deferred Projects"); }
  void operator()(const SmartListWhenRelative& c) { labelled("When ", whenName(c.op())); }
  void operator()(const SmartListWhenWithinNextDays& c) { labelled("When within ", dayCount(c.days)); }
  void operator()(const SmartListWhenOnOrBefore& c) { labelled("When on or before ", formatDateOnly(c.end)); }
  void operator()(const SmartListWhenBetween& c) { range("When ", c.start, c.end); }
  void operator()(const SmartListTimeOfDayCondition& c) {
    text("Time of day ");
    std::vector<std::string> names;
    for (TaskWhenSlot slot : c.slots) names.push_back(slotName(slot));
    valueList(names, "or");
  }
  void operator()(const SmartListDeadlineRelative& c) {
    using enum SmartListDeadlineOperator;
    switch (c.op()) {
      case overdue: return labelled("Deadline ", "Overdue");
      case today: return labelled("Deadline ", "Today");
      case thisWeek: return labelled("Deadline ", "This week");
      // Every other operator reads "No Deadline"; the operators that carry parameters have
      // overloads of their own.
      default: return labelled("No ", "Deadline");
    }
  }
  void operator()(const SmartListDeadlineWithinNextDays& c) { labelled("Deadline within ", dayCount(c.days)); }
  void operator()(const SmartListDeadlineBetween& c) { range("Deadline ", c.start, c.end); }
  void operator()(const SmartListTagsCondition& c) {
    text(c.op == SmartListSetOperator::noneOf ? "Not tagged " : "Tagged ");
    std::vector<std::string> names;
    for (const auto& id : c.tagIds) names.push_back(tagName_(id));
    // allOf joins the last tag with "and"; anyOf and noneOf join it with "or".
    valueList(names, c.op == SmartListSetOperator::allOf ? "and" : "or");
  }
  void operator()(const SmartListNoTagsCondition&) { labelled("No ", "Tags"); }
  void operator()(const SmartListStatusCondition& c) {
    text("Status ");
    std::vector<std::string> names;
    for (TaskStatus status : c.statuses) names.push_back(statusName(status));
    valueList(names, "or");
  }
  // The search text is quoted as typed, without the trimming that matching applies.
  void operator()(const SmartListTitleOrNotesCondition& c) { labelled("Title or notes contain ", '"' + c.text + '"'); }
  void operator()(const SmartListHasCondition& c) {
    labelled(c.op == SmartListHasOperator::has ? "Has " : "Doesn't have ", std::string(label(c.property)));
  }
  void operator()(const SmartListCreatedCondition& c) { labelled("Created in the last ", dayCount(c.days)); }
  void operator()(const SmartListLastChangedCondition& c) {
    labelled("Last changed more than ", dayCount(c.days));
    // A trailing plain "ago" follows the day count, so the value sits in the middle of the
    // sentence.
    text(" ago");
  }
  void operator()(const SmartListCompletedCondition& c) { labelled("Completed in the last ", dayCount(c.days)); }

  // Moves the segments out rather than copying them.
  Segments take() { return std::move(segments_); }

 private:
  void labelled(std::string plain, std::string shown) {
    text(std::move(plain));
    value(std::move(shown));
  }

  void conjoined(std::string_view conjunction, const std::string& last) {
    text(" " + std::string(conjunction) + " ");
    value(last);
  }

  void range(std::string plain, CalendarDay start, CalendarDay end) {
    labelled(std::move(plain), formatDateOnly(start));
    // A range reads as two labelled values: "When " [start] " to " [end].
    labelled(" to ", formatDateOnly(end));
  }

  std::string locationName(const SmartListLocation& location) const {
    if (const auto* project = std::get_if<SmartListLocationProject>(&location)) return projectName_(project->id);
    if (const auto* area = std::get_if<SmartListLocationArea>(&location)) return areaName_(area->id);
    // Any location that is neither a project nor an area is named Inbox when it is the inbox, and
    // No home otherwise.
    return std::holds_alternative<SmartListLocationInbox>(location) ? "Inbox" : "No home";
  }

  // These are references to the caller's lookups; the builder never copies them.
  const SmartListNameOf& areaName_;
  const SmartListNameOf& projectName_;
  const SmartListNameOf& tagName_;
  Segments segments_;
};

}  // namespace

std::string toString(const SmartListSummarySegment& segment) {
  return segment.isValue ? "[" + segment.text + "]" : segment.text;
}

std::ostream& operator<<(std::ostream& out, const SmartListSummarySegment& segment) {
  return out << toString(segment);
}

std::vector<SmartListSummarySegment> smartListConditionSummarySegments(
    SmartListMatchMode matchMode, const std::vector<SmartListCondition>& conditions, const SmartListNameOf& areaName,
    const SmartListNameOf& projectName, const SmartListNameOf& tagName) {
  SummaryBuilder summary(areaName, projectName, tagName);
  // With no conditions, the summary is one plain segment.
  if (conditions.empty()) {
    summary.text("No conditions yet");
    return summary.take();
  }
  // With a single condition the prefix is left off, because any and all read the same.
  if (matchMode == SmartListMatchMode::any && conditions.size() >= 2) summary.text("Any of: ");
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    if (i > 0) summary.text(" \u00B7 ");
    // std::visit takes the builder by reference, so segments accumulate in this one builder.
    std::visit(summary, conditions[i]);
  }
  return summary.take();
}

}  // namespace velmo
