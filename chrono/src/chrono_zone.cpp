/*
 * Models a timezone as a function from a UTC instant to an offset in minutes. The system zone asks
 * the C library and a fixed zone returns a constant; offsetMinutesAtLocal inverts the mapping for
 * a wall-clock time, and toLocal shifts an instant into wall-clock time.
 */
#include "velmo/chrono/chrono_zone.h"

#include <ctime>

namespace velmo {

using namespace std::chrono;

ChronoZone ChronoZone::system() {
  return ChronoZone([](sys_seconds instant) {
    const std::time_t seconds = instant.time_since_epoch().count();
    std::tm local{};
    // A failed conversion counts as offset 0; tm_gmtoff is in seconds east of UTC.
    if (localtime_r(&seconds, &local) == nullptr) return 0;
    return static_cast<int>(local.tm_gmtoff / 60);
  });
}

ChronoZone ChronoZone::fixed(int offsetMinutes) {
  return ChronoZone([offsetMinutes](sys_seconds) { return offsetMinutes; });
}

int ChronoZone::offsetMinutesAt(sys_seconds instant) const { return offsetAt_ ? offsetAt_(instant) : 0; }

int ChronoZone::offsetMinutesAtLocal(ChronoDateTime local) const {
  // The wall clock read as if it were UTC; the real instant lies within a day of it.
  const sys_seconds asUtc{floor<seconds>(local.time_since_epoch())};
  const int before = offsetMinutesAt(asUtc - hours{24});
  const int after = offsetMinutesAt(asUtc + hours{24});
  if (before == after) return before;
  // An offset fits when the instant it implies really has that offset. The later offset wins only
  // if it fits and the earlier one does not.
  const auto fits = [&](int offset) { return offsetMinutesAt(asUtc - minutes{offset}) == offset; };
  if (fits(before) || !fits(after)) return before;
  return after;
}

ChronoDateTime ChronoZone::toLocal(sys_time<milliseconds> instant) const {
  const int offset = offsetMinutesAt(floor<seconds>(instant));
  return ChronoDateTime{instant.time_since_epoch() + minutes{offset}};
}

}  // namespace velmo
