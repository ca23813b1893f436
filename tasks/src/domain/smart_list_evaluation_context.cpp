/*
 * Holds the fixed inputs that smart list conditions are evaluated against: the current day, the
 * first weekday, an optional relationship resolver, and areas and projects indexed by id. The
 * constructor validates these and indexes them once. Lookups then return pointers into its own
 * maps, or null when the id is absent.
 */
#include "velmo/tasks/domain/smart_list_evaluation_context.h"

#include "velmo/base/errors.h"

namespace velmo {
namespace {

template <typename Value>
const Value* find(const std::unordered_map<std::string, Value>& values, const std::string& id) {
  const auto found = values.find(id);
  return found == values.end() ? nullptr : &found->second;
}

}  // namespace

SmartListEvaluationContext::SmartListEvaluationContext(CalendarDay today, Options options)
    : today_(today), weekStart_(options.weekStart), relationshipResolver_(std::move(options.relationshipResolver)) {
  if (!today.ok()) throw ArgumentError("today: must be a calendar day");
  // The week's first day is found by arithmetic modulo 7, which other values would silently shift.
  if (weekStart_ < 1 || weekStart_ > 7) throw ArgumentError("weekStart: must be 1 (Monday) to 7 (Sunday)");
  // When two areas share an id, the later one replaces the earlier; projects behave the same way.
  for (const Area& area : options.areas) areasById_.insert_or_assign(area.id, area);
  for (const Project& project : options.projects) projectsById_.insert_or_assign(project.id, project);
}

SmartListEvaluationContext::SmartListEvaluationContext(CalendarDay today) : SmartListEvaluationContext(today, {}) {}

const TaskRelationshipResolver& SmartListEvaluationContext::relationshipResolver() const {
  // Without a supplied resolver, this falls back to the shared direct resolver, which reads only
  // the task's own area and tags.
  return relationshipResolver_ ? *relationshipResolver_ : DirectTaskRelationshipResolver::shared();
}

const Area* SmartListEvaluationContext::area(const std::string& id) const { return find(areasById_, id); }

const Project* SmartListEvaluationContext::project(const std::string& id) const { return find(projectsById_, id); }

}  // namespace velmo
