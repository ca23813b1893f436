#pragma once

#include <memory>
#include <optional>
#include <string>

#include "velmo/base/instant.h"
#include "velmo/base/utc_clock.h"
#include "velmo/data/providers/provider_container.h"
#include "velmo/local_db/local_database.h"
#include "velmo/tasks/repositories/local_task_scope.h"
#include "velmo/tasks/repositories/repository_clocks.h"
#include "velmo/tasks/repositories/task_attachment_file_gateway.h"

namespace velmo {

// What the repositories are built from: the open account's local data, the
// clocks and the current day. The account session and the app core set or
// override these at start-up; tests override them.

// The open account's id; none while no account is open. The account session
// keeps it up to date (accountSessionProvider).
extern const Provider<std::optional<std::string>> openAccountIdProvider;
// The open account's scope; fails with the state error "An open account is
// required for local data." while none is open.
extern const Provider<LocalTaskScope> localTaskScopeProvider;
// The open account's database: the synced database, but only while an
// account is open; fails like the scope while none is.
extern const Provider<std::shared_ptr<LocalDatabase>> localDatabaseProvider;
// The file side of attachments, when the account has one.
extern const Provider<std::shared_ptr<TaskAttachmentFileGateway>> taskAttachmentFileGatewayProvider;

extern const Provider<UtcClock> utcClockProvider;
// The current local day, moved on at midnight and on resume.
extern const Provider<CalendarDay> localCalendarDayProvider;
// Its date-only text: changes only when the day does.
extern const Provider<std::string> localCalendarDayStringProvider;

// How long finished tasks stay in their lists (a user preference).
enum class CompletedTaskVisibility { hideRightAway, untilLeaveList, untilEndOfDay };
extern const Provider<CompletedTaskVisibility> completedTaskVisibilityProvider;
// The start of the current local day while finished tasks stay until the end
// of the day; else none.
extern const Provider<std::optional<Instant>> completedTasksFinishedSinceProvider;

// The clocks handed to repositories: the UTC clock (watched) and a local clock
// whose day is read from localCalendarDayProvider at each call (once the
// container is gone, from the UTC clock in the local zone).
RepositoryClocks repositoryClocks(ProviderRef& ref);

// The instant at which the local day begins.
Instant startOfLocalDay(CalendarDay day);

}  // namespace velmo
