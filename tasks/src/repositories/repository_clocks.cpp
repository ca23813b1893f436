/*
 * Builds the system clock pair: UTC comes from systemUtcClock, and local time is derived from the
 * same UTC reading through localtime_r, so both describe one instant in whole seconds.
 */
#include "velmo/tasks/repositories/repository_clocks.h"

#include <ctime>

namespace velmo {

RepositoryClocks RepositoryClocks::system() {
  UtcClock utc = systemUtcClock();
  auto local = [utc] {
    const Instant now = utc();
    // Sub-second parts are floored away before the conversion.
    const std::time_t seconds = std::chrono::floor<std::chrono::seconds>(now).time_since_epoch().count();
    std::tm parts{};
    // Uses the process time zone, and the return value is not checked.
    localtime_r(&seconds, &parts);
    using namespace std::chrono;
    const local_days day{year{parts.tm_year + 1900} / month{static_cast<unsigned>(parts.tm_mon + 1)} /
                         std::chrono::day{static_cast<unsigned>(parts.tm_mday)}};
    return LocalDateTime{day} + hours{parts.tm_hour} + minutes{parts.tm_min} + std::chrono::seconds{parts.tm_sec};
  };
  return RepositoryClocks{std::move(utc), std::move(local)};
}

}  // namespace velmo
