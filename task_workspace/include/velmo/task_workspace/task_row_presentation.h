#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velmo/tasks/models/task.h"

namespace velmo {

enum class TaskWorkspaceTaskRowWhenKind { today, morning, afternoon, evening, futureDate };
enum class TaskWorkspaceTaskRowDeadlineTone { neutral, warning, error };

struct TaskWorkspaceTaskRowWhenPresentation {
  TaskWorkspaceTaskRowWhenKind kind = TaskWorkspaceTaskRowWhenKind::today;
  std::string label;
  std::string semanticLabel;
  friend bool operator==(const TaskWorkspaceTaskRowWhenPresentation&, const TaskWorkspaceTaskRowWhenPresentation&) = default;
};

struct TaskWorkspaceTaskRowDeadlinePresentation {
  std::string label;
  std::string semanticLabel;
  TaskWorkspaceTaskRowDeadlineTone tone = TaskWorkspaceTaskRowDeadlineTone::neutral;
  bool showsLabel = true;
  friend bool operator==(const TaskWorkspaceTaskRowDeadlinePresentation&,
                         const TaskWorkspaceTaskRowDeadlinePresentation&) = default;
};

struct TaskWorkspaceTaskRowReminderPresentation {
  std::string label;
  std::string semanticLabel;
  friend bool operator==(const TaskWorkspaceTaskRowReminderPresentation&,
                         const TaskWorkspaceTaskRowReminderPresentation&) = default;
};

struct TaskWorkspaceTaskRowTaskHomePresentation {
  std::string label;
  std::string semanticLabel;
  friend bool operator==(const TaskWorkspaceTaskRowTaskHomePresentation&,
                         const TaskWorkspaceTaskRowTaskHomePresentation&) = default;
};

struct TaskWorkspaceTaskRowTagsPresentation {
  std::vector<std::string> visibleTags;
  int hiddenTagCount = 0;
  std::vector<std::string> hiddenTags;

  // The first two names show; the rest are counted and named in the overflow.
  static TaskWorkspaceTaskRowTagsPresentation fromTags(const std::vector<std::string>& names);
  friend bool operator==(const TaskWorkspaceTaskRowTagsPresentation&, const TaskWorkspaceTaskRowTagsPresentation&) = default;
};

struct TaskWorkspaceTaskRowChecklistPresentation {
  std::string label;          // "2/5"
  std::string semanticLabel;  // "2 of 5 Checklist Items completed"

  // None when no live item remains.
  static std::optional<TaskWorkspaceTaskRowChecklistPresentation> fromItems(const std::vector<ChecklistItem>& items);
  friend bool operator==(const TaskWorkspaceTaskRowChecklistPresentation&,
                         const TaskWorkspaceTaskRowChecklistPresentation&) = default;
};

// Everything a task row shows, already worded.
struct TaskWorkspaceTaskRowPresentation {
  std::string title;
  bool isCompleted = false;
  bool isCanceled = false;
  std::optional<std::string> finishedAtLabel;
  bool hasRecurrence = false;
  std::vector<std::string> visibleTags;
  int hiddenTagCount = 0;
  std::vector<std::string> hiddenTags;
  bool hasAttachments = false;
  bool hasNotes = false;
  std::optional<std::string> notesPreview;
  std::optional<TaskWorkspaceTaskRowChecklistPresentation> checklist;
  std::optional<TaskWorkspaceTaskRowTaskHomePresentation> taskHome;
  std::optional<TaskWorkspaceTaskRowWhenPresentation> when;
  std::optional<TaskWorkspaceTaskRowReminderPresentation> reminder;
  std::optional<TaskWorkspaceTaskRowDeadlinePresentation> deadline;
  std::optional<std::string> searchQuery;
  std::optional<std::string> notesMatch;

  // The default look of a task when the page supplies none; a canceled task
  // shows as an open one here.
  static TaskWorkspaceTaskRowPresentation fromTask(const Task& task);
  std::string tagsSemanticLabel() const;
  bool hasTags() const { return !visibleTags.empty() || hiddenTagCount > 0; }
  friend bool operator==(const TaskWorkspaceTaskRowPresentation&, const TaskWorkspaceTaskRowPresentation&) = default;
};

// Markdown notes as one plain line of at most 160 code points, or none.
std::optional<std::string> normalizeTaskRowNotes(const std::optional<std::string>& notes);

// The inline chips a row shows, in their order.
enum class TaskRowChip { canceled, reminder, attachments, notes, checklist, deadline, repeat };
std::vector<TaskRowChip> taskRowInlineChips(const TaskWorkspaceTaskRowPresentation& presentation);

// How the first line's width is shared: the title always keeps 176 px and
// the when chip its reserve; chips take the rest first, tags what remains.
struct TaskRowFirstLineWidths {
  double chipsWidth = 0;
  double tagsWidth = 0;
  friend bool operator==(const TaskRowFirstLineWidths&, const TaskRowFirstLineWidths&) = default;
};
double taskRowWhenReserve(const std::optional<TaskWorkspaceTaskRowWhenPresentation>& when);
TaskRowFirstLineWidths taskRowFirstLineWidths(double contentWidth, const TaskWorkspaceTaskRowPresentation& presentation);

}  // namespace velmo
