/*
 * Checks task requests before they reach a write, returning a TaskValidation that is empty on
 * success or holds a refusal message. Each public check builds a list of lambdas and hands it to
 * firstRefusal, which runs them in order and returns the first refusal, so a request gets one
 * message and later checks are skipped. Duplicate ids, checksums and file names are caught with
 * seenBefore sets local to one call. Recurrence rules are checked for shape, then dates, then
 * whether they can advance.
 */
#include "velmo/tasks/requests/task_request_validation.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <set>

#include "text/grapheme_clusters.h"
#include "velmo/tasks/domain/reminder_rules.h"
#include "velmo/tasks/domain/task_attachment_rules.h"
#include "velmo/tasks/domain/task_recurrence_calculator.h"
#include "velmo/tasks/domain/white_space.h"
#include "velmo/tasks/mappers/task_deadline_mapper.h"

namespace velmo {
namespace {

using Check = std::function<TaskValidation()>;

constexpr std::string_view kTaskTitleRequired = "Task title is required.";
constexpr std::string_view kTaskIdRequired = "Task id is required.";
constexpr std::string_view kNotesMustBeNonEmpty = "Task notes must be non-empty when set.";
constexpr std::string_view kReminderTimeInvalid = "Reminder time is invalid.";
constexpr std::string_view kChecklistTitleRequired = "Checklist item titles must be non-empty.";

TaskValidation refuseWhen(bool broken, std::string_view message) {
  if (broken) return validationRefusal(message);
  return {};
}

// Runs the checks in order and stops at the first refusal.
TaskValidation firstRefusal(std::initializer_list<Check> checks) {
  for (const auto& check : checks) {
    // A false TaskValidation is a refusal and is returned unchanged.
    if (auto result = check(); !result) return result;
  }
  return {};
}

// True when the value was seen before; remembers it either way.
bool seenBefore(std::set<std::string>& seen, const std::string& value) { return !seen.insert(value).second; }

bool isDatedWhen(const TaskWhenValue& when) { return std::holds_alternative<TaskWhenDate>(when); }

// Set or left unchanged (the stored when is the repository's concern); a
// cleared or someday when has no day for the reminder.
bool leavesADatedWhen(const TaskFieldPatch<TaskWhenValue>& when) {
  if (std::holds_alternative<TaskFieldUnchanged>(when)) return true;
  // A cleared when has no patched value, so it fails like a someday when.
  const auto* set = patchedValue(when);
  return set && isDatedWhen(*set);
}

// Accepts -1 or 1 through 31; 0 and 32 are refused.
bool isOrdinal(int ordinal) { return ordinal == -1 || (ordinal >= 1 && ordinal <= 31); }
bool isWeekday(int weekday) { return weekday >= 1 && weekday <= 7; }
bool isOptionalWeekday(std::optional<int> weekday) { return !weekday || isWeekday(*weekday); }

bool isValidMonthlyPattern(const TaskRecurrenceMonthlyPattern& p) {
  return isOrdinal(p.ordinal) && isOptionalWeekday(p.weekday);
}

bool isValidYearlyPattern(const TaskRecurrenceYearlyPattern& p) {
  return isOrdinal(p.ordinal) && isOptionalWeekday(p.weekday) && p.month >= 1 && p.month <= 12;
}

TaskValidation assertRuleShape(const TaskRecurrenceRule& rule) {
  // Weekdays are checked only for weekly rules; other frequencies accept any daysOfWeek.
  const bool weekly = rule.frequency == TaskRecurrenceFrequency::weekly;
  return firstRefusal({
      [&] { return refuseWhen(rule.interval < 1, "Repeat interval must be positive."); },
      [&] {
        // An absent count means no limit; a count of 0 is refused.
        return refuseWhen(rule.endAfterCount && *rule.endAfterCount < 1, "Repeat occurrence count must be positive.");
      },
      [&] {
        // An offset of 0 days is allowed.
        return refuseWhen(rule.deadlineOffsetDays && *rule.deadlineOffsetDays < 0,
                          "Repeat deadline offset cannot be negative.");
      },
      [&] {
        return refuseWhen(rule.reminderTime && !isTimeOfDay(*rule.reminderTime), "Repeat reminder time is invalid.");
      },
      [&] {
        return refuseWhen(weekly && !std::ranges::all_of(rule.daysOfWeek, isWeekday), "Repeat weekdays are invalid.");
      },
      // Patterns of other frequencies are stored too, so they are checked whatever the frequency.
      [&] {
        return refuseWhen(!std::ranges::all_of(rule.monthlyPatterns, isValidMonthlyPattern),
                          "Repeat monthly targets are invalid.");
      },
      [&] {
        return refuseWhen(!std::ranges::all_of(rule.yearlyPatterns, isValidYearlyPattern),
                          "Repeat yearly targets are invalid.");
      },
  });
}

TaskValidation assertRuleDays(const TaskRecurrenceRule& rule) {
  return firstRefusal({
      [&] { return assertDateOnly(rule.startOn); },
      [&] { return rule.endOn ? assertDateOnly(*rule.endOn) : TaskValidation{}; },
      [&] {
        // An end date equal to the start date is allowed.
        return refuseWhen(rule.endOn && *rule.endOn < rule.startOn,
                          "Repeat end date must be on or after its start date.");
      },
  });
}

// The attachment's extension is the text after its last "." (the whole name
// without one). Lengths count user-perceived characters, as the stored name
// was shortened by them.
bool isValidAttachmentFilename(const std::string& filename) {
  // Blank or overlong names fail before the extension is read.
  if (isBlank(filename) || graphemeCount(filename) > kTaskAttachmentFilenameLimit) return false;
  const auto dot = filename.rfind('.');
  // "report.pdf" gives "pdf", "archive.tar.gz" gives "gz", "README" gives "README" and "notes."
  // gives an empty extension.
  const std::string_view extension =
      dot == std::string::npos ? std::string_view(filename) : std::string_view(filename).substr(dot + 1);
  return TaskAttachmentRules::isAcceptedExtension(extension);
}

TaskValidation assertAttachments(const std::vector<TaskAttachment>& attachments) {
  std::set<std::string> ids;
  std::set<std::string> checksums;
  for (const auto& attachment : attachments) {
    // Each attachment runs its checks in order, and the first refusing attachment ends the loop.
    auto result = firstRefusal({
        [&] {
          // A blank id short-circuits the seenBefore call, so it is never added to the set.
          return refuseWhen(isBlank(attachment.id) || seenBefore(ids, attachment.id), "Attachment ids must be unique.");
        },
        [&] {
          return refuseWhen(!isValidAttachmentFilename(attachment.filename), "Attachment filenames are invalid.");
        },
        [&] {
          // A size of 0 is refused, and the maximum itself is allowed.
          return refuseWhen(attachment.byteSize < 1 || attachment.byteSize > TaskAttachmentRules::maxByteSize,
                            "Attachment size exceeds the 25 MB limit.");
        },
        [&] {
          // Two attachments with the same checksum are refused whatever their names.
          return refuseWhen(isBlank(attachment.sha256) || seenBefore(checksums, attachment.sha256),
                            "Duplicate attachment content is not allowed.");
        },
    });
    if (!result) return result;
  }
  return {};
}

// Each local file belongs to one attachment of the request, and to one only.
bool localFilesMatchAttachments(const TaskAttachmentSyncRequest& request) {
  std::set<std::string> attachmentIds;
  for (const auto& attachment : request.attachments) attachmentIds.insert(attachment.id);
  std::set<std::string> named;
  return std::ranges::all_of(request.localFiles, [&](const TaskAttachmentLocalFile& file) {
    // A file naming an unknown or repeated attachment id fails; attachments without a local file
    // are allowed.
    return attachmentIds.contains(file.attachmentId) && !seenBefore(named, file.attachmentId);
  });
}

}  // namespace

TaskValidation assertDateOnly(CalendarDay day) { return refuseWhen(!isDateOnlyDay(day), kDateOnlyMessage); }

TaskValidation assertValidWhenValue(const OptionalTaskWhen& when) {
  // Only a dated when carries a day to check; every other when passes.
  if (const auto* date = whenDate(when)) return assertDateOnly(date->date);
  return {};
}

TaskValidation assertValidDeadlinePatch(const TaskFieldPatch<CalendarDay>& patch) {
  if (const auto* day = patchedValue(patch)) return assertDateOnly(*day);
  return {};
}

TaskValidation assertValidRecurrence(const std::optional<TaskRecurrenceRule>& rule) {
  if (!rule) return {};
  // The advance check runs only on rules that passed the shape and date checks.
  return firstRefusal({
      [&] { return assertRuleShape(*rule); },
      [&] { return assertRuleDays(*rule); },
      [&] { return refuseWhen(!recurrenceRuleCanAdvance(*rule), kRecurrenceRuleCannotAdvanceMessage); },
  });
}

TaskValidation assertValidChecklistSync(const std::optional<TaskChecklistSyncRequest>& request) {
  if (!request) return {};
  std::set<std::string> ids;
  for (const auto& item : request->items) {
    // The title is checked before the id for each item; items without an id are not counted for
    // uniqueness.
    if (isBlank(item.title)) return validationRefusal(kChecklistTitleRequired);
    if (item.id && seenBefore(ids, *item.id)) return validationRefusal("Checklist item ids must be unique.");
  }
  return {};
}

TaskValidation assertValidAttachmentSync(const std::optional<TaskAttachmentSyncRequest>& request) {
  if (!request) return {};
  return firstRefusal({
      [&] {
        // The count limit is checked before any per-attachment check.
        return refuseWhen(request->attachments.size() > TaskAttachmentRules::maxAttachmentsPerTask,
                          "A Task can have up to 10 attachments.");
      },
      [&] { return assertAttachments(request->attachments); },
      [&] { return refuseWhen(!localFilesMatchAttachments(*request), "Attachment file state is invalid."); },
  });
}

TaskValidation assertNonEmptyTaskIds(const std::vector<std::string>& taskIds) {
  return firstRefusal({
      [&] { return refuseWhen(taskIds.empty(), "At least one Task id is required."); },
      [&] { return refuseWhen(std::ranges::any_of(taskIds, isBlank), kTaskIdRequired); },
  });
}

TaskValidation assertTaskCreateRequest(const TaskRepositoryCreateRequest& request) {
  // A reminder without a dated when is refused by the create mapper, once the
  // list the task is created in has given it its default when.
  return firstRefusal({
      [&] { return refuseWhen(request.id && isBlank(*request.id), "Task id cannot be empty."); },
      [&] { return refuseWhen(isBlank(request.title), kTaskTitleRequired); },
      [&] { return refuseWhen(request.notes && isBlank(*request.notes), kNotesMustBeNonEmpty); },
      [&] { return assertValidWhenValue(request.when); },
      [&] { return refuseWhen(request.reminderTime && !isTimeOfDay(*request.reminderTime), kReminderTimeInvalid); },
      [&] { return request.deadline ? assertDateOnly(*request.deadline) : TaskValidation{}; },
      [&] { return assertValidRecurrence(request.recurrence); },
      [&] { return assertValidAttachmentSync(request.attachments); },
      [&] {
        return refuseWhen(std::ranges::any_of(request.checklistItems,
                                              [](const TaskCreateChecklistItem& item) { return isBlank(item.title); }),
                          kChecklistTitleRequired);
      },
  });
}

TaskValidation assertTaskCreateRequests(const std::vector<TaskRepositoryCreateRequest>& requests) {
  std::set<std::string> ids;
  for (const auto& request : requests) {
    if (auto result = assertTaskCreateRequest(request); !result) return result;
    // A request's own refusal comes before the uniqueness check; requests without an id are not
    // counted.
    if (request.id && seenBefore(ids, *request.id)) return validationRefusal("Task ids must be unique.");
  }
  return {};
}

TaskValidation assertTaskDetailUpdateRequest(const TaskDetailUpdateRequest& request) {
  const auto* notes = patchedValue(request.notes);
  const auto* when = patchedValue(request.when);
  const auto* reminder = patchedValue(request.reminderTime);
  const auto* rule = patchedValue(request.recurrence);
  return firstRefusal({
      [&] { return refuseWhen(isBlank(request.taskId), kTaskIdRequired); },
      [&] { return refuseWhen(isBlank(request.title), kTaskTitleRequired); },
      [&] { return refuseWhen(notes && isBlank(*notes), kNotesMustBeNonEmpty); },
      [&] { return when ? assertValidWhenValue(*when) : TaskValidation{}; },
      [&] { return refuseWhen(reminder && !isTimeOfDay(*reminder), kReminderTimeInvalid); },
      [&] { return refuseWhen(reminder && !leavesADatedWhen(request.when), kReminderNeedsDatedWhenMessage); },
      [&] { return assertValidDeadlinePatch(request.deadline); },
      [&] { return rule ? assertValidRecurrence(*rule) : TaskValidation{}; },
      [&] { return assertValidChecklistSync(request.checklist); },
      [&] { return assertValidAttachmentSync(request.attachments); },
  });
}

TaskValidation assertTaskDeadlineUpdateRequest(const TaskDeadlineUpdateRequest& request) {
  return firstRefusal({
      [&] { return assertNonEmptyTaskIds(request.taskIds); },
      [&] {
        // The deadline must be set or cleared; an unchanged deadline is refused.
        return refuseWhen(std::holds_alternative<TaskFieldUnchanged>(request.deadline),
                          kDeadlineUpdateNeedsValueMessage);
      },
      [&] { return assertValidDeadlinePatch(request.deadline); },
  });
}

TaskValidation assertTaskWhenUpdateRequest(const TaskWhenUpdateRequest& request) {
  return firstRefusal({
      [&] { return assertNonEmptyTaskIds(request.taskIds); },
      [&] { return assertValidWhenValue(request.when); },
  });
}

TaskValidation assertTaskTagsUpdateRequest(const TaskTagsUpdateRequest& request) {
  return firstRefusal({
      [&] { return assertNonEmptyTaskIds(request.taskIds); },
      [&] { return refuseWhen(std::ranges::any_of(request.tagIds, isBlank), "Tag name cannot be blank."); },
  });
}

}  // namespace velmo
