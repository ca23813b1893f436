/*
 * Test fixture that builds a TaskEditorController over the data core fixture's storage and
 * recorder, with a movable clock, a fixed today, and a task finder that only sees ids listed in
 * listHolds. Helpers type titles, dismiss, open edits, load the catalog and seed tags, projects,
 * areas and sections straight through the core. Helpers that start asynchronous work call settle()
 * before returning, so their results are in place. Tests change `now` and `listHolds` before the
 * calls that read them.
 */
#pragma once

#include <gtest/gtest.h>

#include "../../shared/tests/data_core_fixture.h"
#include "velmo/task_editor/task_editor_controller.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo::testing {

// The editor over a real `:memory:` database, the storage and UI turns run by hand.
class EditorFixture : public DataCoreFixture {
 protected:
  EditorFixture() {
    controller = TaskEditorController::create({
        .storage = &facade,
        .recorder = &recorder,
        .clock = [this] { return now; },
        .today = [] { return kToday; },
        .findTask = [this](const TaskListSource&, const std::string& id) -> std::optional<Task> {
          // A task counts as being in the list only when its id is in listHolds; it is then read
          // fresh from storage.
          if (!listHolds.contains(id)) return std::nullopt;
          return read(id);
        },
    });
  }

  const TaskEditorState& state() const { return controller->state(); }
  const TaskEditorDraft& draft() const { return *controller->state().draft; }

  // Types the title as the form does: set it, then recognise its phrases.
  std::optional<ParsedTaskIntent> type(const std::string& title) {
    // Setting the title does not parse it; the second call recognises phrases and returns the
    // intent.
    controller->setTitle(fromUtf8(title));
    return controller->syncNaturalLanguageFromTitle();
  }

  TaskEditorDismissResult dismiss(bool closeAfterSuccess = true) {
    TaskEditorDismissResult result;
    // The callback writes into the local result, so settle() must run it before the return;
    // otherwise a default result comes back.
    controller->dismiss(false, closeAfterSuccess, [&](TaskEditorDismissResult r) { result = std::move(r); });
    settle();
    return result;
  }

  void openEdit(const std::string& id) {
    controller->openEdit(InboxTaskListSource{}, id);
    settle();
  }

  void loadCatalog() {
    // Each stream's values are kept in the local catalog while its subscription lives; tags
    // contribute only their names.
    auto catalog = onCore([](LocalDataCore& core) {
      TaskEditorCatalog c;
      auto s1 = core.projects->watchActiveProjects().subscribe([&](const auto& v) { c.projects = v; });
      auto s2 = core.areas->watchActiveAreas().subscribe([&](const auto& v) { c.areas = v; });
      auto s3 = core.projectSections->watchAllProjectSections().subscribe([&](const auto& v) { c.sections = v; });
      auto s4 = core.tags->watchTags().subscribe([&](const auto& v) {
        for (const auto& t : v) c.tagNames.push_back(t.name);
      });
      return c;
    });
    controller->setCatalog(std::move(catalog));
  }

  std::string addTag(const std::string& name) {
    return onCore([name](LocalDataCore& core) { return core.tags->createTag(name)->id; });
  }
  std::string addProject(const std::string& title) {
    return onCore([title](LocalDataCore& core) { return core.projects->createProject(title)->id; });
  }
  std::string addArea(const std::string& title) {
    return onCore([title](LocalDataCore& core) { return core.areas->createRootArea(title)->id; });
  }
  std::string addSection(const std::string& projectId, const std::string& title) {
    return onCore([=](LocalDataCore& core) { return core.projectSections->createProjectSection(projectId, title)->id; });
  }
  // A write that does not come from the editor (sync, another window).
  void writeElsewhere(TaskDetailUpdateRequest request) {
    // Goes to the repository directly, not through the controller, and fails the test when nothing
    // was written.
    auto written = onCore([request](LocalDataCore& core) { return core.tasks->updateTaskDetails(request).has_value(); });
    ASSERT_TRUE(written);
  }

  // Nine in the morning of kToday on the system clock.
  Instant now = Instant{std::chrono::sys_days{kToday}} + std::chrono::hours{9};
  std::set<std::string> listHolds;
  std::shared_ptr<TaskEditorController> controller;
};

inline const TaskListConfig& inbox() { return taskListConfigFor(SystemList::inbox); }
inline const TaskListConfig& today() { return taskListConfigFor(SystemList::today); }
inline CalendarDay tomorrow() { return CalendarDay{std::chrono::sys_days{kToday} + std::chrono::days{1}}; }

}  // namespace velmo::testing
