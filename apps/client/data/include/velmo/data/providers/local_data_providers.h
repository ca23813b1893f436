#pragma once

#include <memory>
#include <optional>
#include <string>

#include "velmo/base/instant.h"
#include "velmo/base/utc_clock.h"
#include "velmo/data/local_data_storage.h"
#include "velmo/data/providers/provider_container.h"
#include "velmo/tasks/models/completed_task_visibility.h"
#include "velmo/tasks/repositories/local_task_scope.h"

namespace velmo {

// What the live lists are read through: the storage thread's facade, the
// open account, the clocks and the current day. Start-up and the account
// session set or override these; tests override them.

// The storage thread's facade; start-up overrides it. It must outlive the
// container.
extern const Provider<LocalDataStorage*> localDataStorageProvider;

// The open account's id; none while no account is open. The account session
// keeps it up to date (accountSessionProvider).
extern const Provider<std::optional<std::string>> openAccountIdProvider;
// The open account's scope; fails with the state error "An open account is
// required for local data." while none is open.
extern const Provider<LocalTaskScope> localTaskScopeProvider;

extern const Provider<UtcClock> utcClockProvider;
// The current local day, moved on at midnight and on resume.
extern const Provider<CalendarDay> localCalendarDayProvider;
// Its date-only text: changes only when the day does.
extern const Provider<std::string> localCalendarDayStringProvider;

// How long finished tasks stay in their lists (the preferences' value).
extern const Provider<CompletedTaskVisibility> completedTaskVisibilityProvider;
// The start of the current local day while finished tasks stay until the end
// of the day; else none.
extern const Provider<std::optional<Instant>> completedTasksFinishedSinceProvider;

// A stream of the open account's data, opened on the storage thread: rebuilt
// when the account changes, an error while none is open.
template <class T>
Observable<T> openAccountStream(ProviderRef& ref, std::function<Observable<T>(LocalDataCore&)> open) {
  ref.watch(localTaskScopeProvider);
  LocalDataStorage* storage = ref.watch(localDataStorageProvider);
  if (!storage) throw StateError(kNoOpenAccount);
  return storageStream<T>(*storage, [open = std::move(open)](LocalDataCore& core) { return open(openAccountCore(core)); });
}

// The instant at which the local day begins.
Instant startOfLocalDay(CalendarDay day);

}  // namespace velmo
