#pragma once

#include <chrono>
#include <functional>

namespace velmo {

// A local date and time as the date parser reads and writes it: wall-clock
// fields with no zone, to the millisecond.
using ChronoDateTime = std::chrono::local_time<std::chrono::milliseconds>;

// The time zone the parser reads local times in: the offset from UTC, in
// minutes east, in force at each instant.
class ChronoZone {
 public:
  using OffsetAt = std::function<int(std::chrono::sys_seconds)>;

  explicit ChronoZone(OffsetAt offsetAt) : offsetAt_(std::move(offsetAt)) {}

  // The zone of the process (the system setting, or TZ).
  static ChronoZone system();
  // A zone without daylight-saving time.
  static ChronoZone fixed(int offsetMinutes);

  int offsetMinutesAt(std::chrono::sys_seconds instant) const;
  // The offset of a wall-clock time. A time that occurs twice takes the offset
  // in force before the change; a time skipped by a change does too, so it
  // lands after the change (02:30 in a spring gap is 03:30).
  int offsetMinutesAtLocal(ChronoDateTime local) const;
  ChronoDateTime toLocal(std::chrono::sys_time<std::chrono::milliseconds> instant) const;

 private:
  OffsetAt offsetAt_;
};

}  // namespace velmo
