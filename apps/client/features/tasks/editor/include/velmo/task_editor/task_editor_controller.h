#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/observable.h"
#include "velmo/base/storage_facade.h"
#include "velmo/base/utc_clock.h"
#include "velmo/task_editor/task_editor_state.h"
#include "velmo/task_list_shared/controllers/task_write_recorder.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The defaults a list page gives a new task.
struct TaskEditorCreateDefaults {
  std::optional<std::string> afterTaskId;
  std::optional<CalendarDay> deadline;
  std::optional<std::string> sectionId;
  std::optional<TaskWhenSlot> whenSlot;
  bool operator==(const TaskEditorCreateDefaults&) const = default;
};

// A list page on screen, as the editor and the new-task command see it.
struct TaskEditorVisibleList {
  TaskListConfig config;
  TaskEditorCreateDefaults defaults;
  bool operator==(const TaskEditorVisibleList&) const = default;
};

// The one task editor: its sessions (create in a list, edit a task), the
// draft on screen, live title recognition and the writes made on dismissal,
// each recorded as one undo step. Writes go through the storage facade and
// answer on the UI thread; every answer re-checks that the controller is
// alive and that its session (or generation) is still the one it began for.
// UI thread only; made shared so answers can find it gone.
class TaskEditorController : public std::enable_shared_from_this<TaskEditorController> {
 public:
  struct Services {
    StorageFacade<LocalDataCore>* storage = nullptr;  // outlives the controller
    TaskWriteRecorder* recorder = nullptr;            // outlives the controller
    UtcClock clock;
    std::function<CalendarDay()> today;
    // The task as the list on screen holds it now, when it does.
    std::function<std::optional<Task>(const TaskListSource&, const std::string&)> findTask;
  };
  using Listener = std::function<void(const TaskEditorState& previous, const TaskEditorState& next)>;

  static std::shared_ptr<TaskEditorController> create(Services services);
  TaskEditorController(const TaskEditorController&) = delete;
  TaskEditorController& operator=(const TaskEditorController&) = delete;

  const TaskEditorState& state() const { return state_; }
  CalendarDay today() const { return services_->today(); }
  Subscription listen(Listener listener);

  // -- Names the title may refer to (projects, areas, sections, tags).
  void setCatalog(TaskEditorCatalog catalog);
  // Follows the catalogue through the storage facade until cancelled.
  Subscription watchCatalog();
  const TaskEditorCatalog& catalog() const { return catalog_; }
  TaskParserContext naturalLanguageContext() const;

  // -- Sessions.
  TaskEditorCreateOutcome requestCreate(const TaskListConfig& config, const TaskEditorCreateDefaults& defaults = {});
  void openCreate(const TaskListConfig& config, const TaskEditorCreateDefaults& defaults = {});
  void openEdit(const TaskListSource& source, const std::string& taskId);
  TaskEditorNewTaskOutcome newTask(const std::optional<TaskEditorVisibleList>& visible);
  void cancelClosing();
  void close();
  void closingFinished();
  void retryEditHydration();
  // Whether one fresh reading of the list holds the task.
  void taskInList(const TaskListSource& source, const std::string& taskId,
                  std::function<void(std::optional<Task>)> done);
  void noteCreatedTaskHidden();
  // Moves a new task's draft to another list on screen, with that list's
  // defaults: the Inbox clears the When, a list's default When replaces it
  // (keeping the reminder), a picked home stays only for a built-in list.
  TaskEditorAddToListOutcome addToList(const TaskEditorVisibleList& list);

  // -- Draft edits. Each does nothing without a draft.
  void setTitle(const std::u16string& title);
  // Parses the title and fills (or takes back) the values its phrases set.
  std::optional<ParsedTaskIntent> syncNaturalLanguageFromTitle();
  void clearNaturalLanguageFields();
  void setNotes(const std::string& notes);
  void setWhen(OptionalTaskWhen when, std::optional<TaskReminderTimeOfDay> reminderTime = std::nullopt);
  void setDeadline(std::optional<CalendarDay> deadline);
  void setRecurrenceRule(std::optional<TaskRecurrenceRule> rule);
  void setTaskHome(TaskEditorTaskHomeDraft home);
  void setAttachments(std::vector<TaskAttachmentDraft> attachments);
  void setTags(std::vector<std::string> tags);
  void addTag(const std::string& name);
  std::optional<std::string> removeLastTag();
  void markMetadataManual(TaskInputTokenKind kind);
  void clearMetadata(TaskInputTokenKind kind, const std::optional<ParsedTaskIntent>& intent = std::nullopt);
  void showField(TaskEditorOptionalField field);
  void hideField(TaskEditorOptionalField field);
  void dismissNaturalLanguageToken(const TaskInputToken& token);

  // -- The checklist, an outline of one-line rows.
  std::string addChecklistRow(const std::optional<std::string>& afterLocalId = std::nullopt, std::string title = {});
  std::optional<std::string> insertChecklistRowsAfter(const std::string& localId, const std::vector<std::string>& titles);
  void removeChecklistRow(const std::string& localId);
  void moveChecklistRow(std::size_t from, std::size_t to);
  void setChecklistRowTitle(const std::string& localId, const std::string& title);
  void setChecklistRowCompleted(const std::string& localId, bool completed);
  void hideUnusedChecklistRows();
  void revealChecklist();

  // -- Ending a session.
  // Saves, creates, discards or stays, as the draft asks.
  void dismiss(bool animate, bool closeAfterSuccess, std::function<void(TaskEditorDismissResult)> done = {});
  void cancel(bool animate);

 private:
  explicit TaskEditorController(Services services);

  void setState(TaskEditorState next);
  void beginSession(TaskEditorSession session, int nextSessionId);
  void installDraft(TaskEditorDraft draft, const TaskEditorSession& session);
  void installCreateDraft(const TaskEditorSessionCreate& session);
  void installHydratedEdit(const TaskEditorSessionEdit& session, const Task& task);
  void clearDraft();
  void requestTitleFocus();
  void beginClosing(const TaskEditorSession& session);
  void beginEditHydration(const TaskEditorSessionEdit& session, std::uint64_t generation, bool keepDraft);
  void hydrateEditDraft(const TaskEditorSessionEdit& session, std::uint64_t generation);
  void finishEditHydrationWithError();
  bool isCurrentEditSwitch(const TaskEditorSessionEdit& session, std::uint64_t generation) const;
  void saveAndSwitchEdit(const TaskEditorSessionEdit& next, std::uint64_t generation, TaskEditorSession previous);
  TaskEditorDismissDecision resolveDismissFor(const TaskEditorSession& session);
  void finishSubmittedSession(int sessionId, bool animate);
  bool isCommitCurrent(int sessionId) const;
  void updateDraft(const std::function<void(TaskEditorDraft&)>& change, bool dirty = true);
  void lockPickedByHand(TaskInputTokenKind kind);
  void installRecognition(TaskEditorNaturalLanguageResult result);
  void updateChecklistRow(const std::string& localId, const std::function<void(TaskEditorChecklistRow&)>& update);

  using Failure = TaskFailure;
  void submitEdit(TaskEditRequest request, bool animate, std::function<void(bool ok)> done);
  void submitCreate(TaskCreateRequest request, bool animate, bool closeAfterSuccess,
                    std::function<void(std::optional<Task>)> done);

  std::shared_ptr<const Services> services_;
  TaskNaturalLanguageParser parser_;
  TaskEditorState state_;
  TaskEditorCatalog catalog_;
  // The edit draft's values as opened: a save sends only what differs.
  std::optional<TaskEditRequest> installedEdit_;
  // Tag names the title's phrases put in, taken back with the phrase.
  std::vector<std::string> recognisedTagNames_;
  std::uint64_t sessionGeneration_ = 0;
  std::uint64_t closingGeneration_ = 0;
  std::map<int, Listener> listeners_;
  int nextListener_ = 0;
  std::shared_ptr<bool> listenersAlive_ = std::make_shared<bool>(true);
};

}  // namespace velmo
