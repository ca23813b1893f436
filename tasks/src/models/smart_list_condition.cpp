/*
 * Gives smart list conditions their equality, text form and hash. Conditions with list-valued
 * fields compare those lists as sets, so order and repeats do not matter. To stay consistent with
 * that equality, the hash is taken over the JSON of a canonical copy whose lists are sorted and
 * deduplicated. The fromOperator factories refuse operators that need parameters, which have their
 * own condition types.
 */
#include "velmo/tasks/models/smart_list_condition.h"

#include <algorithm>
#include <array>
#include <set>

#include "velmo/base/errors.h"
#include "velmo/tasks/models/smart_list_conditions_json.h"

namespace velmo {
namespace {

// Compares the two vectors as sets, so {b, a, a} equals {a, b}; the element type needs operator<.
template <class T>
bool sameElements(const std::vector<T>& a, const std::vector<T>& b) {
  return std::set<T>(a.begin(), a.end()) == std::set<T>(b.begin(), b.end());
}

// By the alternatives' order in SmartListCondition.
constexpr std::array<std::string_view, std::variant_size_v<SmartListCondition>> kTypeNames{
    "SmartListLocationCondition",      "SmartListExcludeDeferredProjectsCondition",
    "SmartListWhenRelative",           "SmartListWhenWithinNextDays",
    "SmartListWhenOnOrBefore",         "SmartListWhenBetween",
    "SmartListTimeOfDayCondition",     "SmartListDeadlineRelative",
    "SmartListDeadlineWithinNextDays", "SmartListDeadlineBetween",
    "SmartListTagsCondition",          "SmartListNoTagsCondition",
    "SmartListStatusCondition",        "SmartListTitleOrNotesCondition",
    "SmartListHasCondition",           "SmartListCreatedCondition",
    "SmartListLastChangedCondition",   "SmartListCompletedCondition",
};

// Sorts the values and then erases adjacent duplicates, so {c, a, c} becomes {a, c}.
template <class T>
void sortUnique(std::vector<T>& values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The same condition with its set-valued fields sorted and without repetitions,
// so that equal conditions have equal JSON.
SmartListCondition canonical(SmartListCondition condition) {
  if (auto* c = std::get_if<SmartListTimeOfDayCondition>(&condition)) sortUnique(c->slots);
  if (auto* c = std::get_if<SmartListTagsCondition>(&condition)) sortUnique(c->tagIds);
  if (auto* c = std::get_if<SmartListStatusCondition>(&condition)) sortUnique(c->statuses);
  return condition;
}

}  // namespace

bool SmartListTimeOfDayCondition::operator==(const SmartListTimeOfDayCondition& other) const {
  return sameElements(slots, other.slots);
}

bool SmartListTagsCondition::operator==(const SmartListTagsCondition& other) const {
  return op == other.op && sameElements(tagIds, other.tagIds);
}

bool SmartListStatusCondition::operator==(const SmartListStatusCondition& other) const {
  return sameElements(statuses, other.statuses);
}

// withinNextDays, onOrBefore and between need days or dates that this parameterless form cannot
// hold, so they are refused here.
SmartListWhenRelative SmartListWhenRelative::fromOperator(SmartListWhenOperator op) {
  using enum SmartListWhenOperator;
  if (op == withinNextDays || op == onOrBefore || op == between) {
    throw ArgumentError("operator: This When operator carries parameters.");
  }
  return SmartListWhenRelative(op);
}

// withinNextDays and between are refused for the same reason; their days and dates live in the
// dedicated deadline types.
SmartListDeadlineRelative SmartListDeadlineRelative::fromOperator(SmartListDeadlineOperator op) {
  using enum SmartListDeadlineOperator;
  if (op == withinNextDays || op == between) {
    throw ArgumentError("operator: This Deadline operator carries parameters.");
  }
  return SmartListDeadlineRelative(op);
}

std::string toString(const SmartListCondition& condition) {
  // The type name is picked by variant index, so kTypeNames must follow the variant's order; the
  // JSON describes the condition as given, not its canonical copy.
  return std::string(kTypeNames[condition.index()]) + toJson(condition).dump();
}

std::ostream& operator<<(std::ostream& out, const SmartListCondition& condition) {
  return out << toString(condition);
}

}  // namespace velmo

// Equal conditions must hash equally, and equality ignores list order and repeats, so the hash is
// computed from the canonical copy's JSON.
std::size_t std::hash<velmo::SmartListCondition>::operator()(const velmo::SmartListCondition& condition) const {
  return std::hash<std::string>{}(velmo::toJson(velmo::canonical(condition)).dump());
}
