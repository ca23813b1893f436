/*
 * Adapts sections of task and custom entries to a generic item-list view, and translates that
 * view's callbacks back into task-workspace intents. The mapping builds one immutable `State`: the
 * sections, the options, the intent handler and the set of custom entry ids. Every callback and
 * predicate holds that state by shared pointer, so ids resolve against the sections of the build
 * that made them. Selections convert in both directions, and custom entries are dropped from task
 * selections. Intents go through `raise`, which swallows and reports exceptions.
 */
#include "velmo/task_workspace/task_list.h"

#include <algorithm>
#include <exception>

#include "velmo/base/error_reporting.h"

namespace velmo {

std::string taskWorkspaceEntryId(const TaskWorkspaceEntry& entry) {
  // Any entry that is not a task entry is read as a custom entry.
  if (auto* task = std::get_if<TaskWorkspaceTaskEntry>(&entry)) return task->task.id;
  return std::get<TaskWorkspaceCustomEntry>(entry).id;
}

TaskWorkspaceTaskSection TaskWorkspaceTaskSection::ofTasks(std::string id, std::optional<std::string> title,
                                                           TaskWorkspaceTaskSectionHeaderVisibility visibility,
                                                           const std::vector<Task>& tasks) {
  std::vector<TaskWorkspaceEntry> entries;
  entries.reserve(tasks.size());
  for (const auto& task : tasks) entries.emplace_back(TaskWorkspaceTaskEntry{task});
  return ofEntries(std::move(id), std::move(title), visibility, std::move(entries));
}

TaskWorkspaceTaskSection TaskWorkspaceTaskSection::ofEntries(std::string id, std::optional<std::string> title,
                                                             TaskWorkspaceTaskSectionHeaderVisibility visibility,
                                                             std::vector<TaskWorkspaceEntry> entries) {
  TaskWorkspaceTaskSection section;
  section.id = std::move(id);
  section.title = std::move(title);
  section.headerVisibility = visibility;
  // Entries are held in a shared const vector, so copies of a section share one list and cannot
  // change it.
  section.entries = std::make_shared<const std::vector<TaskWorkspaceEntry>>(std::move(entries));
  return section;
}

TaskWorkspaceTaskListSelection::TaskWorkspaceTaskListSelection(std::optional<std::string> cursorTaskId,
                                                               std::optional<std::string> cursorEntryId,
                                                               std::optional<std::string> cursorSectionId,
                                                               std::vector<std::string> selectedTaskIds)
    : cursorSectionId_(std::move(cursorSectionId)) {
  // A section cursor excludes everything else: the task cursor, the entry cursor and the selection
  // all stay empty.
  if (cursorSectionId_) return;
  cursorTaskId_ = std::move(cursorTaskId);
  cursorEntryId_ = std::move(cursorEntryId);
  // Duplicate ids are dropped, and the first occurrence keeps its order.
  for (auto& id : selectedTaskIds)
    if (!isSelected(id)) selected_.push_back(std::move(id));
}

bool TaskWorkspaceTaskListSelection::isSelected(const std::string& taskId) const {
  return std::find(selected_.begin(), selected_.end(), taskId) != selected_.end();
}

bool operator==(const TaskWorkspaceTaskListSelection& a, const TaskWorkspaceTaskListSelection& b) {
  // Selected ids are compared as sets, so the selections {a, b} and {b, a} are equal.
  return a.cursorTaskId_ == b.cursorTaskId_ && a.cursorEntryId_ == b.cursorEntryId_ &&
         a.cursorSectionId_ == b.cursorSectionId_ &&
         std::set<std::string>(a.selected_.begin(), a.selected_.end()) ==
             std::set<std::string>(b.selected_.begin(), b.selected_.end());
}

TaskWorkspaceTaskListSelection taskListSelectionFromItemList(const ItemListSelection& selection,
                                                             const CustomEntryTest& isCustomEntry) {
  std::optional<std::string> cursorTask, cursorEntry;
  // The cursor goes to the entry slot or the task slot depending on the test. Selected custom
  // entries are left out of the task selection.
  if (const auto& cursor = selection.cursorItemId()) (isCustomEntry(*cursor) ? cursorEntry : cursorTask) = cursor;
  std::vector<std::string> tasks;
  for (const auto& id : selection.selectedItemIds())
    if (!isCustomEntry(id)) tasks.push_back(id);
  return {cursorTask, cursorEntry, selection.cursorSectionId(), std::move(tasks)};
}

ItemListSelection itemListSelectionFromTaskList(const TaskWorkspaceTaskListSelection& selection) {
  // The task cursor is preferred over the entry cursor, and the chosen id is passed in both cursor
  // positions.
  auto cursor = selection.cursorTaskId() ? selection.cursorTaskId() : selection.cursorEntryId();
  return ItemListSelection(cursor, selection.cursorSectionId(), cursor, selection.selectedTaskIds());
}

void TaskWorkspaceTaskListMapping::State::raise(const TaskWorkspaceTaskListIntent& intent) const {
  if (!onIntent) return;
  try {
    onIntent(intent);
  } catch (...) {
    // A page that fails on an event must not unwind through the view.
    reportUnexpectedError(std::current_exception(), "a task list page failed on an event");
  }
}

const TaskWorkspaceEntry* TaskWorkspaceTaskListMapping::State::find(const std::string& id) const {
  // This is a linear scan over all sections that returns the first entry with the id, or `nullptr`
  // if none has it.
  for (const auto& section : sections)
    for (const auto& entry : *section.entries)
      if (taskWorkspaceEntryId(entry) == id) return &entry;
  return nullptr;
}

std::vector<std::string> TaskWorkspaceTaskListMapping::State::tasksOnly(const std::vector<std::string>& ids) const {
  std::vector<std::string> tasks;
  for (const auto& id : ids)
    if (!customIds.contains(id)) tasks.push_back(id);
  return tasks;
}

TaskWorkspaceTaskListMapping::TaskWorkspaceTaskListMapping(std::vector<TaskWorkspaceTaskSection> sections,
                                                           TaskWorkspaceTaskListOptions options, OnIntent onIntent,
                                                           bool isFlat) {
  auto state = std::make_shared<State>();
  state->sections = std::move(sections);
  state->options = options;
  state->onIntent = std::move(onIntent);
  state->isFlat = isFlat;
  // Custom ids are collected once here, so the callbacks can test membership without rescanning
  // the sections.
  for (const auto& section : state->sections)
    for (const auto& entry : *section.entries)
      if (auto* custom = std::get_if<TaskWorkspaceCustomEntry>(&entry)) state->customIds.insert(custom->id);
  state_ = std::move(state);
}

TaskWorkspaceTaskListMapping TaskWorkspaceTaskListMapping::flat(const std::vector<Task>& tasks,
                                                                std::optional<TaskWorkspaceTaskSection> trailingSection,
                                                                TaskWorkspaceTaskListOptions options, OnIntent onIntent) {
  // The tasks form one headerless section under `kFlatTaskSectionId`, followed by the optional
  // trailing section.
  std::vector<TaskWorkspaceTaskSection> sections{TaskWorkspaceTaskSection::ofTasks(
      kFlatTaskSectionId, std::nullopt, TaskWorkspaceTaskSectionHeaderVisibility::never, tasks)};
  if (trailingSection) sections.push_back(std::move(*trailingSection));
  return TaskWorkspaceTaskListMapping(std::move(sections), options, std::move(onIntent), true);
}

std::vector<ItemSection> TaskWorkspaceTaskListMapping::itemSections() const {
  using V = TaskWorkspaceTaskSectionHeaderVisibility;
  std::vector<ItemSection> out;
  for (const auto& section : state_->sections) {
    // A section can be reordered only when both the list option and its own flag allow it;
    // `showsHeader` is filled in below.
    ItemSection item{section.id, section.title.value_or(""), {}, false,
                     state_->options.sectionReorderEnabled && section.canReorder, section.acceptsMembershipDrop,
                     section.isSelectable};
    for (const auto& entry : *section.entries) item.itemIds.push_back(taskWorkspaceEntryId(entry));
    // With `whenNotEmpty`, a section with no entries hides its header and one with any entry shows
    // it.
    item.showsHeader = section.headerVisibility == V::always ||
                       (section.headerVisibility == V::whenNotEmpty && !section.entries->empty());
    out.push_back(std::move(item));
  }
  return out;
}

ItemListOptions TaskWorkspaceTaskListMapping::itemListOptions(std::function<bool(const Task&)> canDragTask) const {
  const auto& o = state_->options;
  ItemListOptions options;
  // Dragging is on for either reordering or sidebar drags, but the list accepts drops only when
  // reordering is enabled.
  options.dragEnabled = o.reorderEnabled || o.sidebarDragEnabled;
  options.dropEnabled = o.reorderEnabled;
  options.allowsSidebarHover = o.allowsSidebarHover;
  options.deleteEnabled = o.deleteEnabled;
  options.dropMode = o.dropMode == TaskWorkspaceTaskDropMode::sectionMembership ? ItemListDropMode::sectionMembership
                                                                                  : ItemListDropMode::reorder;
  options.sectionSpacing = o.sectionSpacing;
  // The predicate captures the state by shared pointer, so it stays valid after the mapping is
  // gone. Custom entries and unknown ids are never draggable.
  options.canDragItem = [state = state_, canDragTask = std::move(canDragTask)](const std::string& id) {
    auto* entry = state->find(id);
    auto* task = entry ? std::get_if<TaskWorkspaceTaskEntry>(entry) : nullptr;
    return task && (!canDragTask || canDragTask(task->task));
  };
  return options;
}

ItemListCallbacks TaskWorkspaceTaskListMapping::callbacks() const {
  // Every callback keeps this build's sections, so a page that hands new
  // ones while handling an event changes nothing under it.
  const auto s = state_;
  ItemListCallbacks c;
  c.onSelectionChanged = [s](const ItemListSelection& selection) {
    // The custom-id set decides which ids count as tasks when converting the selection.
    s->raise(TaskWorkspaceSelectionChanged{
        taskListSelectionFromItemList(selection, [&](const std::string& id) { return s->customIds.contains(id); })});
  };
  c.onSectionSelected = [s](const std::string& id) { s->raise(TaskWorkspaceSectionSelected{id}); };
  c.onSectionActivate = [s](const std::string& id) { s->raise(TaskWorkspaceSectionActivated{id}); };
  c.onItemActivate = [s](const std::string& id) {
    auto* entry = s->find(id);
    if (!entry) return;
    // A custom entry handles activation through its own callback, and no intent is raised.
    if (auto* custom = std::get_if<TaskWorkspaceCustomEntry>(entry)) {
      if (custom->onActivate) custom->onActivate();
      return;
    }
    s->raise(TaskWorkspaceTaskActivated{id});
  };
  c.onItemContextMenu = [s](const std::string& id) {
    auto* entry = s->find(id);
    if (!entry) return;
    if (auto* custom = std::get_if<TaskWorkspaceCustomEntry>(entry)) {
      if (custom->onContextMenu) custom->onContextMenu(std::nullopt);
      return;
    }
    // A custom entry opens its own menu with no position; a task raises an intent carrying the
    // whole task.
    s->raise(TaskWorkspaceTaskContextMenuRequested{std::get<TaskWorkspaceTaskEntry>(*entry).task, std::nullopt});
  };
  c.onDeleteSelection = [s](const std::vector<std::string>& ids) {
    auto tasks = s->tasksOnly(ids);
    // A deletion that selected only custom entries raises nothing.
    if (!tasks.empty()) s->raise(TaskWorkspaceTasksDeleteRequested{std::move(tasks)});
  };
  c.onAddItemAfter = [s](const std::string& id) {
    // Adding after a custom entry is ignored.
    if (!s->customIds.contains(id)) s->raise(TaskWorkspaceTaskAddRequested{id});
  };
  c.onItemMove = [s](const ItemMoveOperation& move) {
    std::optional<std::string> section = move.sectionId;
    // In a flat list, a move into the synthetic flat section is reported with no section.
    if (s->isFlat && move.sectionId == kFlatTaskSectionId) section.reset();
    s->raise(TaskWorkspaceTaskMoveRequested{move.itemIds, section, move.insertionIndex});
  };
  c.onSectionMove = [s](const SectionMoveOperation& move) {
    s->raise(TaskWorkspaceSectionMoveRequested{move.sectionId, move.insertionIndex});
  };
  c.onMembershipDrop = [s](const ItemSectionMembershipDropOperation& drop) {
    s->raise(TaskWorkspaceTaskMembershipDropRequested{drop.itemIds, drop.sectionId, drop.sourceSectionIds,
                                                      drop.pointerGlobal});
  };
  c.onSidebarDrop = [s](const SidebarDropOperation& drop, SidebarDropResult result) {
    auto tasks = s->tasksOnly(drop.itemIds);
    // Custom entries are stripped from sidebar drops, and a drop of only custom entries raises
    // nothing.
    if (!tasks.empty()) s->raise(TaskWorkspaceTasksDroppedOnSidebar{std::move(tasks), std::move(result)});
  };
  return c;
}

const TaskWorkspaceEntry* TaskWorkspaceTaskListMapping::entry(const std::string& id) const { return state_->find(id); }

TaskWorkspaceTaskRowPresentation TaskWorkspaceTaskListMapping::presentation(
    const Task& task, const PresentationForTask& presentationForTask) const {
  // The caller's presentation is used when it returns a value; otherwise one is built from the
  // task.
  if (presentationForTask)
    if (auto given = presentationForTask(task)) return *given;
  return TaskWorkspaceTaskRowPresentation::fromTask(task);
}

std::function<void(std::optional<bool>)> TaskWorkspaceTaskListMapping::completionCallback(const std::string& taskId) const {
  // When completion is disabled, the function is empty, so callers can test it before wiring a
  // checkbox.
  if (!state_->options.completionEnabled) return {};
  return [s = state_, taskId](std::optional<bool> value) {
    // An empty value raises no intent.
    if (value) s->raise(TaskWorkspaceTaskCompletionChanged{taskId, *value});
  };
}

}  // namespace velmo
