/*
 * Describes how each task list behaves (title, empty-state text, creation defaults, drag-and-drop
 * and body layout) and maps between the list-source variants. The eight built-in system lists are
 * written once as compact BuiltIn rows. configOf expands each row, and the result is cached in a
 * function-local static on the first taskListConfigFor call. Creation helpers turn a source or
 * creation config into a placement, a when date and a deadline, and the movement helper checks the
 * cached config before picking a destination. The visitors share the Overloaded helper to pick one
 * lambda per variant alternative.
 */
#include "velmo/task_list_shared/config/task_list_config.h"

#include <array>

#include "velmo/local_db/enums/storage_enum.h"

namespace velmo {

namespace {

// Inherits every lambda's call operator so std::visit can select one per alternative; as an
// aggregate it needs no deduction guide in C++20, and a generic auto lambda only catches
// alternatives that no exact-typed lambda matches.
template <class... Fs>
struct Overloaded : Fs... {
  using Fs::operator()...;
};

}  // namespace

// Each creatable alternative also converts into TaskListSource, so the lambda just rebuilds the
// same value in the wider variant.
TaskListSource asTaskListSource(const CreatableTaskListSource& source) {
  return std::visit([](const auto& s) -> TaskListSource { return s; }, source);
}

// Smart lists and tag results are the only sources that cannot be created in; every other
// alternative falls to the generic lambda and is carried over unchanged.
std::optional<CreatableTaskListSource> asCreatable(const TaskListSource& source) {
  return std::visit(Overloaded{[](const SmartListTaskListSource&) -> std::optional<CreatableTaskListSource> { return std::nullopt; },
                               [](const TagResultsTaskListSource&) -> std::optional<CreatableTaskListSource> { return std::nullopt; },
                               [](const auto& s) -> std::optional<CreatableTaskListSource> { return s; }},
                    source);
}

// Inbox and system lists key by a fixed name, areas and projects by their bare id, and smart lists
// and tag results by a prefixed id; for example, a tag with id t gives tag-results:t.
std::string preferenceKey(const TaskListSource& source) {
  return std::visit(Overloaded{[](const InboxTaskListSource&) { return std::string("inbox"); },
                               [](const SystemTaskListSource& s) { return std::string(enumName(s.listId)); },
                               [](const AreaTaskListSource& s) { return s.areaId; },
                               [](const ProjectTaskListSource& s) { return s.projectId; },
                               [](const SmartListTaskListSource& s) { return "smart:" + s.smartListId; },
                               [](const TagResultsTaskListSource& s) { return "tag-results:" + s.tagId; }},
                    source);
}

std::string toString(const TaskListSource& source) {
  return std::visit(
      Overloaded{[](const InboxTaskListSource&) { return std::string("InboxTaskListSource()"); },
                 [](const SystemTaskListSource& s) { return "SystemTaskListSource(" + std::string(enumName(s.listId)) + ")"; },
                 [](const AreaTaskListSource& s) { return "AreaTaskListSource(" + s.areaId + ")"; },
                 [](const ProjectTaskListSource& s) { return "ProjectTaskListSource(" + s.projectId + ")"; },
                 [](const SmartListTaskListSource& s) { return "SmartListTaskListSource(" + s.smartListId + ")"; },
                 [](const TagResultsTaskListSource& s) { return "TagResultsTaskListSource(" + s.tagId + ")"; }},
      source);
}

std::string toString(const CreatableTaskListSource& source) { return toString(asTaskListSource(source)); }
std::ostream& operator<<(std::ostream& out, const TaskListSource& source) { return out << toString(source); }

// Creation defaults print as their integer enum values, any reorder strategy other than sortKey
// prints as todaySortKey, and any body mode other than flat prints as sectioned.
std::string toString(const TaskListConfig& c) {
  const auto& d = c.taskList.dnd;
  auto flag = [](bool b) { return b ? std::string("true") : std::string("false"); };
  return "TaskListConfig(source: " + toString(c.source) + ", title: " + c.title +
         ", creation: TaskListCreationConfig(canCreate: " + flag(c.creation.canCreate) +
         ", whenDefault: " + std::to_string(static_cast<int>(c.creation.whenDefault)) +
         ", deadlineDefault: " + std::to_string(static_cast<int>(c.creation.deadlineDefault)) +
         ", selectionAddInheritsDeadline: " + flag(c.creation.selectionAddInheritsDeadline) +
         ", selectionAddInheritsWhenSlot: " + flag(c.creation.selectionAddInheritsWhenSlot) +
         "), emptyStateLabel: " + c.emptyStateLabel + ", taskList: TaskListPaneListConfig(dnd: TaskListDndConfig(sourceEnabled: " +
         flag(d.sourceEnabled) + ", destinationEnabled: " + flag(d.destinationEnabled) + ", reorderEnabled: " +
         flag(d.reorderEnabled) + ", reorderStrategy: " +
         (d.reorderStrategy ? (*d.reorderStrategy == TaskListReorderStrategy::sortKey ? "sortKey" : "todaySortKey")
                            : "null") +
         ")), projects: " + (c.projects ? "TaskListProjectsConfig()" : "null") +
         ", bodyMode: " + (c.bodyMode == TaskListBodyMode::flat ? "flat" : "sectioned") +
         ", offersStartToday: " + flag(c.offersStartToday) + ")";
}

namespace {

// One compact row of the built-in table, which configOf expands into a full TaskListConfig.
struct BuiltIn {
  TaskListSource source;
  const char* title;
  const char* emptyStateLabel;
  TaskListBodyMode bodyMode;
  bool projects;
  bool offersStartToday;
  // Absent means the list cannot be reordered.
  std::optional<TaskListReorderStrategy> reorder;
  TaskListCreationConfig creation;
};

// Every built-in accepts drags out and drops in, and reordering is enabled exactly when a strategy
// is given. The projects flag becomes an empty TaskListProjectsConfig or nullopt.
TaskListConfig configOf(const BuiltIn& b) {
  return TaskListConfig{
      .source = b.source,
      .title = b.title,
      .creation = b.creation,
      .emptyStateLabel = b.emptyStateLabel,
      .taskList = {.dnd = {.sourceEnabled = true,
                           .destinationEnabled = true,
                           .reorderEnabled = b.reorder.has_value(),
                           .reorderStrategy = b.reorder}},
      .projects = b.projects ? std::optional<TaskListProjectsConfig>(TaskListProjectsConfig{}) : std::nullopt,
      .bodyMode = b.bodyMode,
      .offersStartToday = b.offersStartToday,
  };
}

std::array<TaskListConfig, 8> builtInConfigs() {
  using enum TaskListBodyMode;
  using enum TaskListReorderStrategy;
  using W = TaskListCreationWhenDefault;
  using D = TaskListCreationDeadlineDefault;
  // Wraps a system list id in the TaskListSource variant so table rows can hold inbox and system
  // sources alike.
  auto system = [](SystemTaskListId id) { return TaskListSource{SystemTaskListSource{id}}; };
  // Upcoming, Deadlines and Logbook pass no reorder strategy, so configOf disables reordering for
  // them; Today and Tomorrow order by todaySortKey and the rest by sortKey.
  const std::array<BuiltIn, 8> lists{{
      {InboxTaskListSource{}, "Inbox", "Inbox is empty", flat, false, false, sortKey, {true, W::none, D::none, false, false}},
      {system(SystemTaskListId::today), "Today", "Today is empty", sectioned, true, false, todaySortKey,
       {true, W::today, D::none, false, false}},
      {system(SystemTaskListId::tomorrow), "Tomorrow", "Nothing planned for tomorrow", sectioned, true, false,
       todaySortKey, {true, W::tomorrow, D::none, false, true}},
      {system(SystemTaskListId::upcoming), "Upcoming", "Upcoming is empty", flat, true, false, std::nullopt,
       {false, W::none, D::none, false, false}},
      {system(SystemTaskListId::deadlines), "Deadlines", "No deadlines. Tasks with a Deadline appear here, soonest first.",
       flat, false, true, std::nullopt, {true, W::none, D::today, true, false}},
      {system(SystemTaskListId::anytime), "Anytime", "Anytime is empty", flat, true, false, sortKey,
       {true, W::none, D::none, false, false}},
      {system(SystemTaskListId::someday), "Someday", "Someday is empty", flat, true, false, sortKey,
       {true, W::none, D::none, false, false}},
      {system(SystemTaskListId::logbook), "Logbook", "Finished tasks will show up here.", flat, false, false,
       std::nullopt, {false, W::none, D::none, false, false}},
  }};
  std::array<TaskListConfig, 8> configs;
  for (std::size_t i = 0; i < lists.size(); ++i) configs[i] = configOf(lists[i]);
  return configs;
}

}  // namespace

const TaskListConfig& taskListConfigFor(SystemList list) {
  // Built once, on the first call, by a static initialiser that C++ runs exactly once; later calls
  // return references into the same array.
  static const std::array<TaskListConfig, 8> configs = builtInConfigs();
  // The index is the enum's underlying value, so SystemList values must run 0 to 7 in the table's
  // order: inbox, today, tomorrow, upcoming, deadlines, anytime, someday, logbook.
  return configs[static_cast<std::size_t>(list)];
}

// Smart lists and tag results yield no placement. sectionId reaches only project placements, while
// afterTaskId is passed through for every other source.
std::optional<TaskCreatePlacement> taskCreatePlacementFor(const TaskListSource& source,
                                                          std::optional<std::string> afterTaskId,
                                                          std::optional<std::string> sectionId) {
  using R = std::optional<TaskCreatePlacement>;
  return std::visit(
      Overloaded{[&](const InboxTaskListSource&) -> R { return TaskCreateInboxPlacement{afterTaskId}; },
                 [&](const SystemTaskListSource& s) -> R { return TaskCreateSystemListPlacement{s.listId, afterTaskId}; },
                 [&](const AreaTaskListSource& s) -> R { return TaskCreateAreaPlacement{s.areaId, afterTaskId}; },
                 [&](const ProjectTaskListSource& s) -> R {
                   return TaskCreateProjectPlacement{s.projectId, sectionId, afterTaskId};
                 },
                 [](const auto&) -> R { return std::nullopt; }},
      source);
}

std::optional<TaskWhenDate> resolveTaskListCreationWhen(const TaskListCreationConfig& creation, TaskWhenSlot slot,
                                                        CalendarDay today) {
  switch (creation.whenDefault) {
    case TaskListCreationWhenDefault::none: return std::nullopt;
    case TaskListCreationWhenDefault::today: return TaskWhenDate{today, slot};
    case TaskListCreationWhenDefault::tomorrow:
      // Adding the day through sys_days rolls the last day of a month or year over to the next
      // correctly.
      return TaskWhenDate{CalendarDay{std::chrono::sys_days{today} + std::chrono::days{1}}, slot};
  }
  // Reached only for a value outside the named enumerators.
  return std::nullopt;
}

std::optional<CalendarDay> resolveTaskListCreationDeadline(const TaskListCreationConfig& creation, CalendarDay today) {
  // Any default other than none means today; no other deadline offset exists here.
  if (creation.deadlineDefault == TaskListCreationDeadlineDefault::none) return std::nullopt;
  return today;
}

std::optional<TaskMovementDestination> taskMovementDestinationForSystemList(SystemList list) {
  const auto& config = taskListConfigFor(list);
  // configOf sets destinationEnabled for every built-in, so with this table each list reaches the
  // switch.
  if (!config.taskList.dnd.destinationEnabled) return std::nullopt;
  switch (list) {
    case SystemList::inbox: return TaskMovementInbox{};
    case SystemList::today: return TaskMovementToday{};
    case SystemList::tomorrow: return TaskMovementTomorrow{};
    case SystemList::upcoming: return TaskMovementUpcoming{};
    case SystemList::anytime: return TaskMovementAnytime{};
    case SystemList::someday: return TaskMovementSomeday{};
    case SystemList::deadlines: return TaskMovementDeadlines{};
    // Dropping on the logbook yields the completed movement.
    case SystemList::logbook: return TaskMovementCompleted{};
  }
  return std::nullopt;
}

}  // namespace velmo
