/*
 * Renders each task-movement destination as readable text with std::visit and one overload per
 * alternative. Only the area and project destinations carry fields; every other destination prints
 * its type name followed by empty parentheses.
 */
#include "velmo/tasks/requests/task_movement_destination.h"

namespace velmo {
namespace {

struct DestinationText {
  std::string operator()(const TaskMovementInbox&) const { return "TaskMovementInbox()"; }
  std::string operator()(const TaskMovementNone&) const { return "TaskMovementNone()"; }
  std::string operator()(const TaskMovementArea& d) const { return "TaskMovementArea(areaId: " + d.areaId + ")"; }
  std::string operator()(const TaskMovementProject& d) const {
    // An absent section prints as null, as in TaskMovementProject(projectId: p1, sectionId: null).
    return "TaskMovementProject(projectId: " + d.projectId + ", sectionId: " + d.sectionId.value_or("null") + ")";
  }
  std::string operator()(const TaskMovementToday&) const { return "TaskMovementToday()"; }
  std::string operator()(const TaskMovementTomorrow&) const { return "TaskMovementTomorrow()"; }
  std::string operator()(const TaskMovementUpcoming&) const { return "TaskMovementUpcoming()"; }
  std::string operator()(const TaskMovementAnytime&) const { return "TaskMovementAnytime()"; }
  std::string operator()(const TaskMovementSomeday&) const { return "TaskMovementSomeday()"; }
  std::string operator()(const TaskMovementDeadlines&) const { return "TaskMovementDeadlines()"; }
  std::string operator()(const TaskMovementCompleted&) const { return "TaskMovementCompleted()"; }
};

}  // namespace

std::string toString(const TaskMovementDestination& destination) { return std::visit(DestinationText{}, destination); }

}  // namespace velmo
