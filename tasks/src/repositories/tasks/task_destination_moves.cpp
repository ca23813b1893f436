// Moving tasks to one place: a home (Inbox, area, project and section, none)
// or a built-in list, which dates or plans them; the Logbook completes them.
// Every moved task gets a fresh sort key and lands on top of its new list.

#include "task_recurring_redate.h"
#include "task_status_rows.h"
#include "velmo/tasks/domain/system_task_list_query.h"
#include "velmo/tasks/ids/storage_texts.h"
#include "write_failures.h"

namespace velmo {
namespace {

// The home already is the destination's; lists are never "already there".
bool isAlreadyAtDestination(const TaskMovementDestination& destination, const TaskRow& row) {
  // An Inbox destination compares only the home type, so an Inbox row counts as already there
  // whatever its area, project or section columns hold.
  if (std::holds_alternative<TaskMovementInbox>(destination)) return row.homeType == TaskHomeType::inbox;
  if (const auto* area = std::get_if<TaskMovementArea>(&destination)) {
    // An area destination matches only a row in that area with no project; the section column is
    // not compared.
    return row.homeType == TaskHomeType::area && row.areaId == area->areaId && !row.projectId;
  }
  // A project destination must match both project and section, so moving a task to its own project
  // but another section, or to no section, still counts as a move.
  if (const auto* project = std::get_if<TaskMovementProject>(&destination)) {
    return row.homeType == TaskHomeType::project && row.projectId == project->projectId &&
           row.sectionId == project->sectionId && !row.areaId;
  }
  // The none destination matches only a row with neither an area nor a project.
  if (std::holds_alternative<TaskMovementNone>(destination)) {
    return row.homeType == TaskHomeType::none && !row.areaId && !row.projectId;
  }
  // Every list destination (Today, Tomorrow, Upcoming, Anytime, Someday, Deadlines, Logbook) ends
  // here, so those moves always rewrite the row, even one that already shows in that list.
  return false;
}

// Sets the home type and all three ids in one call, so the four columns are written together as
// one home.
void setHome(TasksCompanion& change, TaskHomeType home, std::optional<std::string> areaId = std::nullopt,
             std::optional<std::string> projectId = std::nullopt, std::optional<std::string> sectionId = std::nullopt) {
  change.homeType = home;
  change.areaId = std::move(areaId);
  change.projectId = std::move(projectId);
  change.sectionId = std::move(sectionId);
}

// A list takes an Inbox task out of the Inbox and leaves other homes alone.
void leaveInbox(TasksCompanion& change, const TaskRow& row) {
  // Only an Inbox row changes home, and it goes to none; a task in an area or project keeps its
  // home when it is dated or planned.
  if (row.homeType == TaskHomeType::inbox) setHome(change, TaskHomeType::none);
}

// The when is written whole, as kind, date and slot together.
void setWhen(TasksCompanion& change, TaskWhenKind kind, std::optional<std::string> on, TaskWhenSlot slot) {
  change.whenKind = kind;
  change.whenOn = std::move(on);
  change.whenSlot = slot;
}

// The moment of one move.
struct MoveMoment {
  // Storage timestamp used for updatedAt and, in the Logbook, completedAt.
  std::string nowText;
  // Date-only texts, taken once so every row in one move shares the same day.
  std::string today;
  std::string tomorrow;
};

}  // namespace

// Duplicate ids are dropped, and an empty list returns an empty receipt without a write.
// receiptAround reads the fields before and after the body, so the receipt lists only rows whose
// values really changed.
Result<TaskFieldsReceipt, TaskFailure> TaskRepositoryImpl::moveTasksToDestination(
    const TaskMovementDestination& destination, const std::vector<std::string>& taskIds) {
  const auto ids = distinctIds(taskIds);
  if (ids.empty()) return TaskFieldsReceipt{};
  return runWrite([&] {
    return receiptAround(ids, [&] {
      database_.transaction([&] {
        // The destination is checked inside the transaction, so a missing or inactive area,
        // project or section fails the whole move before any row is written.
        validateMovementDestination(destination);
        const CalendarDay day = today();
        // Today and tomorrow are computed once for the batch, so rows moved across midnight still
        // get the same dates.
        const CalendarDay nextDay = SystemTaskListQuery::tomorrowDate(day);
        const MoveMoment moment{formatStorageTimestamp(utcNow()), formatDateOnly(day), formatDateOnly(nextDay)};
        const auto rows = requireTaskRows(*this, ids);
        const bool tomorrow = std::holds_alternative<TaskMovementTomorrow>(destination);
        // Only a move to Tomorrow builds a RecurringRedate, from all the rows and the next day,
        // before any row is updated; every other destination passes none.
        const auto redate = tomorrow ? std::optional(RecurringRedate::of(*this, rows, nextDay)) : std::nullopt;
        for (const auto& row : rows) {
          // A row already at its home destination is skipped, keeping its sort key and updatedAt,
          // so the receipt shows no change for it.
          if (isAlreadyAtDestination(destination, row)) continue;
          TasksCompanion change = companionForDestination(destination, moment.nowText, moment.today, moment.tomorrow, row);
          // The redate adds its columns to the same companion, so each row still gets one update.
          if (redate) redate->addTo(change, row, moment.nowText);
          database_.tasks().update(change, "id = ? AND access_scope_id = ?", {row.id, scope_.accessScopeId});
        }
      });
    });
  });
}

// Starts from updatedAt alone; every other column stays unset unless the destination's branch sets
// it.
TasksCompanion TaskRepositoryImpl::companionForDestination(const TaskMovementDestination& destination,
                                                           const std::string& nowText, const std::string& todayText,
                                                           const std::string& tomorrowText, const TaskRow& row) {
  TasksCompanion change;
  change.updatedAt = nowText;
  if (std::holds_alternative<TaskMovementCompleted>(destination)) {
    // Returning here also skips the new sort key, so an already completed task keeps its place in
    // the Logbook.
    if (row.status == TaskStatus::completed) return change;  // its completion stays as it was
    // The current status is checked before any completion column is set.
    assertTaskCompletionTransition(row.status);
    change.status = TaskStatus::completed;
    change.completedAt = std::optional(nowText);
    // A completed task carries no cancel or archive time.
    change.canceledAt = std::optional<std::string>();
    change.archivedAt = std::optional<std::string>();
    return change;
  }
  // Moved anywhere but the Logbook, a finished task is open again.
  change.status = TaskStatus::active;
  change.completedAt = std::optional<std::string>();
  change.canceledAt = std::optional<std::string>();
  change.archivedAt = std::optional<std::string>();

  // Each branch is chosen at compile time by the destination's type; Completed never arrives here
  // because it returned above.
  std::visit(
      [&]<class D>(const D& d) {
        if constexpr (std::is_same_v<D, TaskMovementNone>) {
          setHome(change, TaskHomeType::none);
        } else if constexpr (std::is_same_v<D, TaskMovementProject>) {
          setHome(change, TaskHomeType::project, std::nullopt, d.projectId, d.sectionId);
        } else if constexpr (std::is_same_v<D, TaskMovementArea>) {
          setHome(change, TaskHomeType::area, d.areaId);
        } else if constexpr (std::is_same_v<D, TaskMovementInbox>) {
          setHome(change, TaskHomeType::inbox);
          // Back in the Inbox a task is unplanned: anytime, no reminder and no place in Today's
          // order.
          setWhen(change, TaskWhenKind::anytime, std::nullopt, TaskWhenSlot::day);
          change.reminderTime = std::optional<std::string>();
          change.todaySortKey = std::optional<std::string>();
        } else if constexpr (std::is_same_v<D, TaskMovementToday>) {
          leaveInbox(change, row);
          setWhen(change, TaskWhenKind::date, todayText, TaskWhenSlot::day);
          // A fresh Today key puts the task at the top of Today.
          change.todaySortKey = nextSortKey();
        } else if constexpr (std::is_same_v<D, TaskMovementTomorrow>) {
          leaveInbox(change, row);
          setWhen(change, TaskWhenKind::date, tomorrowText,
                  row.whenKind == TaskWhenKind::date ? row.whenSlot : TaskWhenSlot::day);
          change.todaySortKey = nextSortKey();
        } else if constexpr (std::is_same_v<D, TaskMovementUpcoming>) {
          leaveInbox(change, row);
          // Upcoming dates the task tomorrow, not today, and takes it out of Today's order.
          setWhen(change, TaskWhenKind::date, tomorrowText, TaskWhenSlot::day);
          change.todaySortKey = std::optional<std::string>();
        } else if constexpr (std::is_same_v<D, TaskMovementAnytime> || std::is_same_v<D, TaskMovementSomeday>) {
          leaveInbox(change, row);
          const bool someday = std::is_same_v<D, TaskMovementSomeday>;
          setWhen(change, someday ? TaskWhenKind::someday : TaskWhenKind::anytime, std::nullopt, TaskWhenSlot::day);
          // Anytime and Someday carry no date, so the reminder is cleared with it.
          change.reminderTime = std::optional<std::string>();
          change.todaySortKey = std::optional<std::string>();
        } else if constexpr (std::is_same_v<D, TaskMovementDeadlines>) {
          leaveInbox(change, row);
          // An existing deadline is kept; only a task without one gets today as its deadline.
          change.deadlineOn = row.deadlineOn ? row.deadlineOn : std::optional(todayText);
        }
      },
      destination);
  change.sortKey = nextSortKey();  // after the Today key, so both increase together
  return change;
}

}  // namespace velmo
