#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/tasks/domain/tag_inheritance.h"
#include "velmo/tasks/models/project.h"

namespace velmo {

// What smart-list conditions need besides the task. Built once per evaluation
// and not changed afterwards.
class SmartListEvaluationContext {
 public:
  struct Options {
    std::vector<Area> areas;        // a later area with the same id replaces an earlier one
    std::vector<Project> projects;  // likewise
    // None: each task's own area and tags, nothing inherited.
    std::shared_ptr<const TaskRelationshipResolver> relationshipResolver;
    int weekStart = 1;  // first day of the week: 1 = Monday ... 7 = Sunday
  };

  // `today` is the user's current local day. Throws ArgumentError when it is
  // not a calendar day or weekStart is outside 1 to 7.
  SmartListEvaluationContext(CalendarDay today, Options options);
  explicit SmartListEvaluationContext(CalendarDay today);

  CalendarDay today() const { return today_; }
  int weekStart() const { return weekStart_; }
  const TaskRelationshipResolver& relationshipResolver() const;
  // None when the context was not given the area or project.
  const Area* area(const std::string& id) const;
  const Project* project(const std::string& id) const;

 private:
  CalendarDay today_;
  int weekStart_;
  std::shared_ptr<const TaskRelationshipResolver> relationshipResolver_;
  std::unordered_map<std::string, Area> areasById_;
  std::unordered_map<std::string, Project> projectsById_;
};

}  // namespace velmo
