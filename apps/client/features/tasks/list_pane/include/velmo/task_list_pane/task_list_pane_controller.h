#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "velmo/app_undo/task_list_selection_requests.h"
#include "velmo/app_undo/workspace_feedback_ports.h"
#include "velmo/base/scheduler.h"
#include "velmo/base/utc_clock.h"
#include "velmo/pickers/tag_shortcuts.h"
#include "velmo/task_list_pane/row_tags_picker.h"
#include "velmo/task_list_pane/task_list_command_table.h"
#include "velmo/task_list_pane/task_list_keys.h"
#include "velmo/task_list_pane/task_list_pane_intent.h"
#include "velmo/task_list_pane/task_list_paste.h"
#include "velmo/task_list_pane/task_row_menu.h"
#include "velmo/task_list_shared/config/task_list_config.h"
#include "velmo/task_list_shared/controllers/task_list_write_intents.h"
#include "velmo/task_list_shared/models/task_list/completion_exit_timer.h"
#include "velmo/task_list_shared/models/task_list/pending_task_completions.h"
#include "velmo/task_list_shared/models/task_list/pending_task_layouts.h"
#include "velmo/task_list_shared/providers/pending_project_section_creations.h"
#include "velmo/task_list_shared/providers/task_list_reveal_requests.h"
#include "velmo/task_workspace/item_list_controller.h"

namespace velmo {

template <class T>
using PaneDone = std::function<void(T)>;

// The page's side of a list pane: what it lets the user do. A missing
// callback switches its feature off.
struct TaskListPaneCallbacks {
  std::function<void(const TaskReorderEvent&, const TaskListPaneReady& rendered, PaneDone<bool>)> onReorder;
  std::function<void(const TaskSectionReorderEvent&, const TaskListPaneReady& rendered, PaneDone<bool>)>
      onReorderSection;
  std::function<void(const TaskSectionMembershipDropEvent&, PaneDone<bool>)> onTaskMembershipDrop;
  std::function<void(const std::string& sectionId, const std::string& title)> onRenameSection;
  // The step of the delete, none when nothing was deleted.
  std::function<void(const std::string& sectionId, PaneDone<std::optional<UndoStepId>>)> onDeleteSection;
  std::function<void(const std::string& tagId)> onTagFilter;
  std::function<void(const std::string& projectId)> onProjectOpened;
  std::function<void()> onClearReorderConstraint;
  // Replaces the pane's own checkbox write.
  std::function<void(const std::string& taskId, bool completed)> onCompletionChanged;
};

// One list as a page hands it to the pane.
struct TaskListPaneInputs {
  TaskListConfig config;
  TaskListPaneState state;
  std::shared_ptr<TaskListWriteIntents> writes;  // none: nothing is written
  TaskListPaneCallbacks callbacks;
  bool readOnly = false;
  std::optional<bool> canCompleteTasks;
  std::optional<bool> reorderEnabled;  // the view's own flag; none: the config's
  TaskListTaskDropMode taskDropMode = TaskListTaskDropMode::reorder;
  std::string reorderBlockedMessage = "Reordering is disabled while sorting.";
  std::string reorderBlockedActionLabel = "Clear sorting";
  std::shared_ptr<PendingProjectSectionCreations> sectionCreations;
};

// The task editor as the pane calls it.
class TaskListPaneEditor {
 public:
  virtual ~TaskListPaneEditor() = default;
  virtual void openEdit(const TaskListSource& source, const std::string& taskId) = 0;
  virtual void requestCreate(const TaskListConfig& config, std::optional<std::string> afterTaskId,
                             std::optional<CalendarDay> deadline, std::optional<std::string> sectionId,
                             std::optional<TaskWhenSlot> whenSlot) = 0;
};

// Where a picker or the row menu opens: at a point of the window, or, with
// none, against the row.
struct TaskListPaneAnchor {
  std::string taskId;
  std::optional<WorkspacePoint> globalPosition;
  bool alignStart = false;
};

// The pickers and dialogs the pane opens; pickers never write, the pane
// writes what they choose.
class TaskListPanePickers {
 public:
  virtual ~TaskListPanePickers() = default;
  virtual void open(TaskListPickerKind kind, const Task& task, const std::vector<std::string>& targetTaskIds,
                    const TaskListPaneAnchor& anchor) = 0;
  virtual void showInfo(const Task& task) = 0;
  virtual void navigate(const std::string& location) = 0;
};

struct TaskListPaneServices {
  Scheduler* ui = nullptr;
  UtcClock clock;
  std::function<CalendarDay()> today;
  std::shared_ptr<AppToasts> toasts;
  TaskWriteRecorder* recorder = nullptr;  // for the delete toast's Undo
  std::function<bool()> hidesCompletedRightAway;
  std::function<std::set<TaskWhenSlot>()> enabledTimeOfDaySlots;
  TaskListPaneEditor* editor = nullptr;
  TaskListClipboard* clipboard = nullptr;
  TaskListPanePickers* pickers = nullptr;
  std::shared_ptr<TaskListSelectionRequests> selectionRequests;
  // The app's pending reveal (a reminder, the search palette, the Logbook).
  std::shared_ptr<TaskListRevealRequests> revealRequests;
};

struct ProjectSectionEditing {
  std::optional<std::string> editingSectionId;
  std::optional<std::string> newSectionId;
  bool operator==(const ProjectSectionEditing&) const = default;
};

inline constexpr const char* kTaskListCompletedToastId = "task-list.completed";
inline constexpr const char* kTaskListReorderBlockedToastId = "task-list.reorder-blocked";
inline constexpr const char* kTaskListWriteErrorToastId = "task-list.write-error";
inline constexpr const char* kTaskListDeletedToastId = "task-list.deleted";

// "Task completed", "3 tasks canceled".
std::string completedToastTitle(std::size_t count, bool canceled);
// "Task deleted", "3 tasks deleted".
std::string deletedToastTitle(std::size_t count);

// The controller of one list pane: permissions, the presentation that makes
// writes look immediate (completed rows held in place, layout holds, rows
// that just arrived), and every intent of the pane's views, turned into the
// page's callbacks, write intents or editor calls. Plain C++ on the UI
// thread; timers run on the injected scheduler. `onChange` is called
// whenever what the pane shows changed.
class TaskListPaneController : private TaskListCommandPorts {
 public:
  TaskListPaneController(TaskListPaneServices services, ItemListController& list, std::function<void()> onChange);
  ~TaskListPaneController() override;
  TaskListPaneController(const TaskListPaneController&) = delete;
  TaskListPaneController& operator=(const TaskListPaneController&) = delete;

  // A new list or a new state of the same list.
  void update(TaskListPaneInputs inputs);
  void setState(TaskListPaneState state);
  void setBranchVisible(bool visible);

  const TaskListPaneInputs& inputs() const { return inputs_; }
  TaskListPanePermissions permissions() const;
  // The input state with the held completions shown.
  const TaskListPaneState& completionState() const { return completionState_; }
  // The completion state with every pending layout previewed: what the list shows.
  TaskListPaneState renderedState() const { return layouts_.apply(completionState_); }
  std::set<std::string> exitingTaskIds() const { return completions_.exitingTaskIds(); }
  const std::set<std::string>& arrivingTaskIds() const { return arriving_; }
  const ProjectSectionEditing& sectionEditing() const { return sectionEditing_; }
  std::optional<std::string> defaultCreateAfterTaskId() const;
  std::optional<std::string> projectSectionContextId() const;

  void handle(const TaskListPaneIntent& intent);

  // Commands: the table over the current selection and rows.
  TaskListCommandTable commandTable() const;
  TaskListCommandTarget commandTarget() const;
  // A key press in the list; true when it was taken.
  bool handleKey(TaskListKey key, KeyModifiers modifiers, bool apple = false);
  // The user's tags, for the tag letters. A letter key goes to the tag
  // shortcuts before the list's commands; true when one took it.
  void setTags(std::vector<Tag> tags) { tags_ = std::move(tags); }
  bool handleTagShortcut(char letter, KeyModifiers modifiers);
  TagShortcutModule tagShortcuts();
  bool isEnabled(const TaskListKeyIntent& intent) const;
  bool run(const TaskListKeyIntent& intent);

  // The row menu of a task: its entries, and running one of them.
  std::vector<TaskRowMenuEntry> rowMenuEntries(const std::string& taskId) const;
  void runRowMenuEntry(const std::string& taskId, const std::string& key, TaskListPaneAnchor anchor);
  // The ids a row's action applies to: the selection when it holds the row.
  std::vector<std::string> targetTaskIdsFor(const std::string& taskId) const;

  // The row tags picker of these targets over the rows as shown now, and
  // its toggles and clear written as one tags update.
  RowTagsPicker rowTagsPicker(std::vector<std::string> targetIds) const;
  void toggleRowTag(const std::vector<std::string>& targetIds, const std::string& tagName);
  void clearRowTags(const std::vector<std::string>& targetIds);

  void pasteTasks();
  void openCursorTaskPicker(TaskListPickerKind kind);

 private:
  // TaskListCommandPorts
  void reorderTasks(const TaskReorderEvent& event) override;
  void deleteTasks(const std::vector<std::string>& ids) override;
  void duplicateTask(const std::string& id) override;
  void cancelTasks(const std::vector<std::string>& ids) override;
  void completeTasks(const std::vector<std::string>& ids) override;
  void reopenTasks(const std::vector<std::string>& ids) override;
  void updateTasksDeadline(std::vector<TaskDeadlineUpdateRequest> requests) override;
  void updateTasksWhen(std::vector<TaskWhenUpdateRequest> requests) override;
  void moveTasksToDestination(const TaskMovementDestination& destination,
                              const std::vector<std::string>& ids) override;

  void handleWorkspaceIntent(const TaskWorkspaceTaskListIntent& intent);
  void changed();
  template <class F>
  auto guarded(F f);

  // Completion holds.
  void handleCompletionChanged(const std::vector<std::string>& ids, TaskListCompletionChange change);
  void checkboxChanged(const std::string& taskId, bool completed);
  void releaseRefused(const std::vector<std::string>& ids);
  void beginPendingCompletionExit();
  void taskExitCompleted(const std::string& taskId);
  void releaseDeletedTasks(const std::vector<std::string>& ids);
  void clearPendingCompletions();
  void reapplyPendingCompletions();
  void syncCompletedToast();
  void undoCompletions(const std::shared_ptr<TaskListWriteIntents>& writes);

  // Layout holds.
  void reorder(const TaskReorderEvent& event);
  void reorderProjectSection(const TaskSectionReorderEvent& event);
  void membershipDrop(const TaskSectionMembershipDropEvent& event);
  void holdDepartedTasks(const std::vector<std::string>& ids, const SidebarDropResult& written);
  PaneDone<bool> settleWhenWritten(PendingTaskLayouts::HoldRef hold);
  void showReorderBlocked();

  // Sections.
  void detectNewProjectSection(const TaskListPaneState& state);
  void setProjectSectionEditing(const std::string& sectionId, bool editing);
  void renameProjectSection(const std::string& sectionId, const std::string& title);
  void deleteProjectSection(const std::string& sectionId);

  // Creation, arrivals and selection requests.
  void openSelectionAdd(const std::string& cursorItemId);
  std::pair<std::optional<CalendarDay>, std::optional<TaskWhenSlot>> selectionAddDefaults(
      const std::shared_ptr<const Task>& task) const;
  std::shared_ptr<const Task> taskById(const std::string& id) const;
  std::shared_ptr<const Task> renderedTaskById(const std::string& id) const;
  void updateArrivals(const TaskListPaneState& before, const TaskListPaneState& after);
  void applySelectionRequest();
  // Takes a reveal for this list once its route has arrived and the list is shown.
  void applyPendingReveal();
  void showDeleteToast(std::optional<UndoStepId> step, const std::string& title);

  TaskListPaneServices services_;
  ItemListController& list_;
  std::function<void()> onChange_;
  TaskListPaneInputs inputs_;
  bool hasInputs_ = false;
  bool branchVisible_ = true;
  PendingTaskCompletions completions_;
  PendingTaskLayouts layouts_;
  TaskListPaneState completionState_ = TaskListPaneLoading{};
  CompletionExitTimer exitTimer_;
  bool batchOpen_ = false;
  std::size_t toastCompletedCount_ = 0;
  std::size_t toastCanceledCount_ = 0;
  std::set<std::string> arriving_;
  ProjectSectionEditing sectionEditing_;
  std::optional<std::set<std::string>> knownSectionIds_;
  std::optional<std::string> lastCreateAfterTaskId_;
  std::optional<std::string> lastSectionContextId_;
  std::shared_ptr<const TaskListSelectionRequest> pendingSelection_;
  std::vector<Tag> tags_;
  Subscription selectionRequests_;
  // Continuations hold this weakly: a pane gone takes no answers.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
