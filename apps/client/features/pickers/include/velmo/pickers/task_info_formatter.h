#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "velmo/base/instant.h"
#include "velmo/base/scheduler.h"
#include "velmo/tasks/models/task.h"

namespace velmo {

// The texts of a task's info sheet and of its copied details. `today` is the
// local calendar day; day counts are differences of local calendar days, so
// a daylight-saving change never shifts them. An empty or unknown locale
// name means the process's locale.

// "today", "yesterday", "3 days ago", "1 month ago", "in 2 years".
std::string formatTaskInfoRelativeAge(Instant instant, CalendarDay today);
// "Mar 5, 2026, 9:05 AM (3 days ago)", or "—".
std::string formatTaskInfoDateTime(std::optional<Instant> instant, CalendarDay today, const std::string& locale);
// "Mar 30, 2026 (in 1 day)", "… (Due today)", "… (Overdue by 2 days)".
std::optional<std::string> formatTaskInfoDeadline(std::optional<CalendarDay> deadline, CalendarDay today,
                                                  const std::string& locale);
// "Today (Evening) • Reminder set", "Anytime", "Someday".
std::string formatTaskInfoWhen(const OptionalTaskWhen& when, CalendarDay today, bool hasReminder,
                               const std::string& locale);
// The lineage joined by " › ", else "Project", "Inbox" or "Area".
std::string formatTaskInfoLocation(const Task& task, const std::vector<std::string>& lineage);
// "1 of 3 completed (33%)"; none without live items.
std::optional<std::string> formatTaskInfoChecklist(const std::vector<ChecklistItem>& items);
// "2 files (1.5 KB)"; none without live attachments.
std::optional<std::string> formatTaskInfoAttachments(const std::vector<TaskAttachment>& attachments);
std::optional<std::string> formatTaskInfoRecurrence(const std::optional<TaskRecurrenceRule>& rule,
                                                    const std::string& locale, std::optional<CalendarDay> nextDate);
// "1023 B", "1.5 KB", "1 MB".
std::string formatByteSize(std::int64_t bytes);

// The plain-text details of "Copy Task Details"; never ends with a line break.
std::string buildTaskDetailsCopyText(const Task& task, const std::vector<std::string>& lineage,
                                     const std::string& locale, CalendarDay today,
                                     std::optional<CalendarDay> nextDate);

// The copy button's confirmation: "Copied Details" for two seconds after each
// copy, then "Copy Task Details" again.
class CopiedConfirmation {
 public:
  static constexpr std::chrono::seconds kShownFor{2};

  explicit CopiedConfirmation(Scheduler& scheduler, std::function<void()> onChanged = {});
  ~CopiedConfirmation();
  CopiedConfirmation(const CopiedConfirmation&) = delete;
  CopiedConfirmation& operator=(const CopiedConfirmation&) = delete;

  void copied();
  bool showing() const { return showing_; }
  std::string buttonLabel() const { return showing_ ? "Copied Details" : "Copy Task Details"; }

 private:
  Scheduler& scheduler_;
  std::function<void()> onChanged_;
  std::optional<Scheduler::TimerId> timer_;
  bool showing_ = false;
};

}  // namespace velmo
