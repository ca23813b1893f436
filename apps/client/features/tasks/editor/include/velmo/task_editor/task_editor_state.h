#pragma once

#include <optional>
#include <set>
#include <string>
#include <variant>

#include "velmo/task_editor/task_editor_natural_language.h"
#include "velmo/task_editor/task_editor_requests.h"

namespace velmo {

// The defaults a create session starts from.
struct TaskEditorCreateContext {
  OptionalTaskWhen when;
  std::optional<CalendarDay> deadline;
  std::optional<std::string> sectionId;
  bool operator==(const TaskEditorCreateContext&) const = default;
};

struct TaskEditorSessionCreate {
  int id = 0;
  CreatableTaskListSource source;
  std::string taskId;  // the id the new task gets
  std::optional<std::string> afterTaskId;
  TaskEditorCreateContext createContext;
  bool operator==(const TaskEditorSessionCreate&) const = default;
};

struct TaskEditorSessionEdit {
  int id = 0;
  TaskListSource source;
  std::string taskId;
  bool operator==(const TaskEditorSessionEdit&) const = default;
};

struct TaskEditorSessionClosed {
  std::optional<int> id;  // the session closed last
  bool operator==(const TaskEditorSessionClosed&) const = default;
};

using TaskEditorSession = std::variant<TaskEditorSessionClosed, TaskEditorSessionCreate, TaskEditorSessionEdit>;

std::optional<int> sessionIdOf(const TaskEditorSession& session);
inline bool isClosed(const TaskEditorSession& s) { return std::holds_alternative<TaskEditorSessionClosed>(s); }

struct TaskEditorOperationIdle {
  bool operator==(const TaskEditorOperationIdle&) const = default;
};
struct TaskEditorOperationSubmitting {
  bool operator==(const TaskEditorOperationSubmitting&) const = default;
};
using TaskEditorFailedRequest = std::variant<TaskEditRequest, TaskCreateRequest>;
struct TaskEditorOperationFailed {
  std::string message;
  TaskEditorFailedRequest request;
  bool operator==(const TaskEditorOperationFailed&) const = default;
};
using TaskEditorOperationState =
    std::variant<TaskEditorOperationIdle, TaskEditorOperationSubmitting, TaskEditorOperationFailed>;

struct TaskEditorClosing {
  int sessionId = 0;
  bool operator==(const TaskEditorClosing&) const = default;
};

// The editor's one state: its session, the draft on screen and the requests
// to the host (focus, announcements) as counters.
struct TaskEditorState {
  TaskEditorSession session = TaskEditorSessionClosed{};
  TaskEditorOperationState operation = TaskEditorOperationIdle{};
  int nextSessionId = 1;
  std::optional<TaskEditorDraft> draft;
  std::optional<TaskEditorSession> draftSession;
  std::optional<TaskEditorClosing> closing;
  bool isSwitchingEdit = false;
  bool editHydrationFailed = false;
  TaskEditorVisibleFields visibleFields;
  TaskEditorMetadataOrigins metadataOrigins;
  std::set<TaskInputTokenKind> lockedMetadata;
  int titleFocusRequests = 0;
  int hiddenCreateNotices = 0;
  bool operator==(const TaskEditorState&) const = default;
};

enum class TaskEditorCreateOutcome { ignored, opened, reopened };
enum class TaskEditorNewTaskOutcome { opened, focusedDraft, reopened, needsCreatableList };
enum class TaskEditorAddToListOutcome { ignored, applied };

// The source a create draft may move to: the list's, when it can create and
// is not the session's own list.
std::optional<CreatableTaskListSource> taskEditorAddToListSource(const TaskEditorSession& session,
                                                                 const TaskListConfig& list);

// What a dismissal did: the task it created, whether the editor stands where
// the write left it (only then are the applied phrases announced), the intent.
struct TaskEditorDismissResult {
  std::optional<Task> createdTask;
  bool isCommitCurrent = false;
  std::optional<ParsedTaskIntent> intent;
};

// The decision for a draft of a session, after the title's last parse.
TaskEditorDismissDecision resolveTaskEditorDismiss(std::optional<ParsedTaskIntent> intent,
                                                   const std::optional<TaskEditorDraft>& draft,
                                                   const TaskEditorSession& session);

// The When, deadline and section a new task in the list starts with.
TaskEditorCreateContext taskEditorCreationDefaults(const TaskListCreationConfig& creation, CalendarDay today,
                                                   TaskWhenSlot slot = TaskWhenSlot::day,
                                                   std::optional<CalendarDay> deadline = std::nullopt,
                                                   std::optional<std::string> sectionId = std::nullopt);

}  // namespace velmo
