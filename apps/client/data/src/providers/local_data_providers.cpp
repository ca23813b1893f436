/*
 * Defines the base providers that the account's data providers watch: the open account and its
 * task scope, the storage facade, the clock, the local calendar day in value and text form, and
 * the cutoff for showing completed tasks. Dependents chain through watch, so a change to the
 * account, the clock or the visibility setting rebuilds everything built on it. startOfLocalDay
 * turns a calendar day into the instant of its local midnight.
 */
#include "velmo/data/providers/local_data_providers.h"

#include <ctime>

#include "velmo/base/errors.h"
#include "velmo/base/local_calendar_day.h"
#include "velmo/tasks/ids/storage_texts.h"

namespace velmo {
// Builds local midnight through mktime, so the result follows the process's time zone. For
// example, month 3 day 5 of year Y fills tm_year Y-1900, tm_mon 2 and tm_mday 5, with all time
// fields zero.
Instant startOfLocalDay(CalendarDay day) {
  std::tm parts{};
  parts.tm_year = static_cast<int>(day.year()) - 1900;
  parts.tm_mon = static_cast<int>(static_cast<unsigned>(day.month())) - 1;
  parts.tm_mday = static_cast<int>(static_cast<unsigned>(day.day()));
  parts.tm_isdst = -1;  // the zone's own rule for that day
  return Instant{std::chrono::seconds{std::mktime(&parts)}};
}

// By default no account is open; a container override must supply the id before anything scoped
// can build.
const Provider<std::optional<std::string>> openAccountIdProvider(
    "openAccountIdProvider", [](ProviderRef&) { return std::optional<std::string>(); });

const Provider<LocalTaskScope> localTaskScopeProvider("localTaskScopeProvider", [](ProviderRef& ref) {
  const auto account = ref.watch(openAccountIdProvider);
  // Every provider that watches the scope fails with this error until an account id is present.
  if (!account) throw StateError(kNoOpenAccount);
  // Both fields of the scope are set to the same account id.
  return LocalTaskScope{*account, *account};
});

// This default always throws, so only a container override supplies a usable facade pointer.
const Provider<LocalDataStorage*> localDataStorageProvider("localDataStorageProvider",
                                                           [](ProviderRef&) -> LocalDataStorage* {
                                                             throw StateError(
                                                                 "localDataStorageProvider needs the storage thread's "
                                                                 "facade, which start-up overrides.");
                                                           });

const Provider<UtcClock> utcClockProvider("utcClockProvider", [](ProviderRef&) { return systemUtcClock(); });

// The clock is read once per build. The day does not move forward by itself; it changes only when
// this provider or the clock provider is built again.
const Provider<CalendarDay> localCalendarDayProvider("localCalendarDayProvider", [](ProviderRef& ref) {
  return LocalCalendarDay::dateOnly(ref.watch(utcClockProvider)());
});

const Provider<std::string> localCalendarDayStringProvider("localCalendarDayStringProvider", [](ProviderRef& ref) {
  return formatDateOnly(ref.watch(localCalendarDayProvider));
});

const Provider<CompletedTaskVisibility> completedTaskVisibilityProvider(
    "completedTaskVisibilityProvider", [](ProviderRef&) { return CompletedTaskVisibility::untilLeaveList; });

// There is a cutoff only under untilEndOfDay, and then it is the start of today; under the default
// untilLeaveList it is nullopt.
const Provider<std::optional<Instant>> completedTasksFinishedSinceProvider(
    "completedTasksFinishedSinceProvider", [](ProviderRef& ref) -> std::optional<Instant> {
      if (ref.watch(completedTaskVisibilityProvider) != CompletedTaskVisibility::untilEndOfDay) return std::nullopt;
      return startOfLocalDay(ref.watch(localCalendarDayProvider));
    });

}  // namespace velmo
