/*
 * Tests TaskWorkspaceTaskListMapping, which turns task sections (tasks mixed with custom entries)
 * into item-list sections, options and callbacks. It maps item-list reports back into task intents
 * that it sends to a sink, dropping or redirecting custom entry ids. The tests also cover the
 * task-list selection type and its conversion back to an item-list selection.
 */
#include "velmo/task_workspace/task_list.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "velmo/base/error_reporting.h"

namespace velmo {
namespace {

using V = TaskWorkspaceTaskSectionHeaderVisibility;

Task task(std::string id) {
  Task t;
  t.id = std::move(id);
  t.title = "Task " + t.id;
  return t;
}

// Each intent the mapping sends through sink() is appended to intents in order.
struct Recorder {
  std::vector<TaskWorkspaceTaskListIntent> intents;
  TaskWorkspaceTaskListMapping::OnIntent sink() {
    return [this](const TaskWorkspaceTaskListIntent& intent) { intents.push_back(intent); };
  }
};

TEST(TaskListMapping, SectionsBecomeItemSections) {
  Recorder recorder;
  TaskWorkspaceTaskListOptions options;
  options.sectionReorderEnabled = false;
  auto lone = TaskWorkspaceTaskSection::ofTasks("empty-always", std::nullopt, V::always, {});
  // Header visibility: whenNotEmpty hides the header of an empty section, always shows it even
  // with no entries (a missing title becomes ""), and never hides it even with tasks. Item ids
  // keep the entry order of tasks and custom entries. With section reorder off, sections cannot be
  // reordered, and custom entries cannot be dragged while tasks can.
  const TaskWorkspaceTaskListMapping mapping(
      {TaskWorkspaceTaskSection::ofTasks("a", std::string("A"), V::whenNotEmpty, {}), lone,
       TaskWorkspaceTaskSection::ofEntries("b", std::string("B"), V::whenNotEmpty,
                                           {TaskWorkspaceTaskEntry{task("t1")}, TaskWorkspaceCustomEntry{"m:1", {}, {}}}),
       TaskWorkspaceTaskSection::ofTasks("c", std::string("C"), V::never, {task("t2")})},
      options, recorder.sink());
  const auto sections = mapping.itemSections();
  ASSERT_EQ(sections.size(), 4u);
  EXPECT_FALSE(sections[0].showsHeader);
  EXPECT_TRUE(sections[1].showsHeader);
  EXPECT_EQ(sections[1].title, "");
  EXPECT_TRUE(sections[2].showsHeader);
  EXPECT_EQ(sections[2].itemIds, (std::vector<std::string>{"t1", "m:1"}));
  EXPECT_FALSE(sections[3].showsHeader);
  EXPECT_FALSE(sections[2].canReorder);
  EXPECT_EQ(mapping.customEntryIds(), std::set<std::string>{"m:1"});
  EXPECT_FALSE(mapping.itemListOptions({}).canDragItem("m:1"));
  EXPECT_TRUE(mapping.itemListOptions({}).canDragItem("t1"));
}

TEST(TaskListMapping, ReportsBecomeTaskEventsWithoutCustomEntries) {
  Recorder recorder;
  int customActivations = 0;
  const TaskWorkspaceTaskListMapping mapping(
      {TaskWorkspaceTaskSection::ofEntries("flat", std::nullopt, V::always,
                                           {TaskWorkspaceTaskEntry{task("t1")}, TaskWorkspaceTaskEntry{task("t2")},
                                            TaskWorkspaceCustomEntry{"m:1", [&] { ++customActivations; }, {}}})},
      {}, recorder.sink());
  const auto c = mapping.callbacks();
  // Reports that name only custom entries raise no intent. Activating a custom entry instead runs
  // that entry's own handler, once.
  c.onDeleteSelection({"m:1"});
  EXPECT_TRUE(recorder.intents.empty());
  c.onSidebarDrop({{"m:1"}, "area"}, nullptr);
  c.onAddItemAfter("m:1");
  c.onItemActivate("m:1");
  EXPECT_TRUE(recorder.intents.empty());
  EXPECT_EQ(customActivations, 1);

  // In a mixed delete the custom id is stripped and the tasks keep their order, giving t2 then t1.
  c.onDeleteSelection({"t2", "m:1", "t1"});
  ASSERT_EQ(recorder.intents.size(), 1u);
  EXPECT_EQ(std::get<TaskWorkspaceTasksDeleteRequested>(recorder.intents[0]),
            (TaskWorkspaceTasksDeleteRequested{{"t2", "t1"}}));
  c.onItemMove({{"t1"}, "flat", 1});  // a sectioned list keeps even a section called "flat"
  EXPECT_EQ(std::get<TaskWorkspaceTaskMoveRequested>(recorder.intents[1]).destinationSectionId, "flat");
  c.onItemActivate("t2");
  EXPECT_EQ(std::get<TaskWorkspaceTaskActivated>(recorder.intents[2]).taskId, "t2");

  // With the cursor on a custom entry, the selection keeps it as the entry cursor but has no task
  // cursor, and its selected task ids leave out m:1.
  c.onSelectionChanged(ItemListSelection("m:1", std::nullopt, "m:1", {"t1", "m:1"}));
  const auto& selection = std::get<TaskWorkspaceSelectionChanged>(recorder.intents[3]).selection;
  EXPECT_EQ(selection.cursorEntryId(), "m:1");
  EXPECT_FALSE(selection.cursorTaskId());
  EXPECT_EQ(selection.selectedTaskIds(), std::vector<std::string>{"t1"});
}

TEST(TaskListMapping, AFlatListNamesNoSectionAndCompletionNeedsToBeOn) {
  Recorder recorder;
  TaskWorkspaceTaskListOptions options;
  options.completionEnabled = false;
  const auto flat = TaskWorkspaceTaskListMapping::flat({task("t1")}, std::nullopt, options, recorder.sink());
  // A flat list sends a move with no destination section, even though the report names "flat".
  flat.callbacks().onItemMove({{"t1"}, "flat", 0});
  EXPECT_FALSE(std::get<TaskWorkspaceTaskMoveRequested>(recorder.intents.at(0)).destinationSectionId);
  // With completion disabled, no completion callback is given.
  EXPECT_FALSE(flat.completionCallback("t1"));
  EXPECT_FALSE(flat.itemSections()[0].showsHeader);

  const auto sectioned = TaskWorkspaceTaskListMapping::flat({task("t1")}, std::nullopt, {}, recorder.sink());
  // The move already filled index 0, and the list holds 2 intents after both completion calls, so
  // the nullopt call raised nothing and only the true call raised an intent.
  sectioned.completionCallback("t1")(std::nullopt);
  sectioned.completionCallback("t1")(true);
  ASSERT_EQ(recorder.intents.size(), 2u);
  EXPECT_TRUE(std::get<TaskWorkspaceTaskCompletionChanged>(recorder.intents[1]).completed);
}

TEST(TaskListMapping, APageThatThrowsOrReplacesSectionsMidEventIsSafe) {
  std::vector<std::string> reports;
  ScopedErrorReporter reporter([&](std::exception_ptr, std::string_view context) { reports.emplace_back(context); });
  std::optional<TaskWorkspaceTaskListMapping> mapping;
  int raised = 0;
  // The sink replaces the mapping while it is handling the event and then throws. The callbacks
  // copied beforehand must survive both: the throw is caught and reported once, and the sink ran
  // once.
  mapping.emplace(std::vector{TaskWorkspaceTaskSection::ofTasks("s", std::nullopt, V::always, {task("t1")})},
                  TaskWorkspaceTaskListOptions{}, [&](const TaskWorkspaceTaskListIntent&) {
                    ++raised;
                    mapping.emplace(std::vector<TaskWorkspaceTaskSection>{}, TaskWorkspaceTaskListOptions{}, nullptr);
                    throw std::runtime_error("page failed");
                  });
  const auto callbacks = mapping->callbacks();
  EXPECT_NO_THROW(callbacks.onItemActivate("t1"));
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(reports.size(), 1u);
}

TEST(TaskListSelection, SectionCursorExcludesTasksAndOrderIsIgnored) {
  // With the cursor on section "s", the selection has no task cursor and no selected tasks, even
  // though ids were listed.
  const TaskWorkspaceTaskListSelection section("t1", std::nullopt, "s", {"t1", "t2"});
  EXPECT_FALSE(section.cursorTaskId());
  EXPECT_TRUE(section.selectedTaskIds().empty());
  // Equality ignores the order of the selected ids.
  EXPECT_EQ(TaskWorkspaceTaskListSelection("t1", std::nullopt, std::nullopt, {"a", "b"}),
            TaskWorkspaceTaskListSelection("t1", std::nullopt, std::nullopt, {"b", "a"}));
  // When only an entry id is given, it becomes both the item cursor and the range anchor, and the
  // listed task stays selected.
  const auto back = itemListSelectionFromTaskList({std::nullopt, "m:1", std::nullopt, {"t1"}});
  EXPECT_EQ(back.cursorItemId(), "m:1");
  EXPECT_EQ(back.rangeAnchorItemId(), "m:1");
  EXPECT_TRUE(back.isSelected("t1"));
}

}  // namespace
}  // namespace velmo
