#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velmo/app_core/app_preferences.h"
#include "velmo/channels/method_channel.h"

namespace velmo {

inline constexpr const char* kCalendarChannel = "com.dorvex.velmotasks/calendar";

// Weekdays are ISO numbers: 1 Monday ... 7 Sunday.

// The first weekday for a week-start choice: Sunday 7, Monday 1; for system,
// the host's value when there is one, else the region of the locale ("en_US",
// "de-DE", "ar_EG"; former codes such as BU mapped first): 7 for regions whose
// weeks start on Sunday, 6 on Saturday, otherwise 1.
int firstWeekdayFor(WeekStart weekStart, std::string_view locale, std::optional<int> hostFirstWeekday);

// Reads the host's first weekday over the calendar channel.
class OsFirstWeekdayAdapter {
 public:
  virtual ~OsFirstWeekdayAdapter() = default;
  // The host's weekday; nothing when it answered null. Throws ChannelCallFailure
  // when the call failed.
  virtual std::optional<int> readFirstWeekday() = 0;
};

class MethodChannelOsFirstWeekdayAdapter final : public OsFirstWeekdayAdapter {
 public:
  explicit MethodChannelOsFirstWeekdayAdapter(BinaryMessenger& messenger);
  std::optional<int> readFirstWeekday() override;

 private:
  MethodChannel channel_;
};

// The host's first weekday as last read: nothing until read, or when the host
// failed or answered outside 1 to 7. Refreshed at start and on every resume.
class OsFirstWeekday {
 public:
  explicit OsFirstWeekday(OsFirstWeekdayAdapter& adapter);
  std::optional<int> state() const { return state_; }
  void refresh();

 private:
  OsFirstWeekdayAdapter& adapter_;
  std::optional<int> state_;
};

}  // namespace velmo
