#pragma once

#include <optional>
#include <string>
#include <vector>

#include "velmo/system_lists/logbook_entry.h"
#include "velmo/system_lists/logbook_window.h"
#include "velmo/tasks/repositories/local_data_core.h"

namespace velmo {

// The Logbook's reads, opened on the storage thread over the repositories.

// The trimmed search text; none when it is absent or blank.
std::optional<std::string> logbookSearchOf(const std::string& searchText);

// The finished tasks, cycles (never while the filter is canceled) and
// milestones of [from, to): tasks, then cycles, then milestones, each newest
// first. A milestone passes the filter by its status and the search by its
// title or its area's, folded.
Observable<std::vector<LogbookEntry>> watchLogbookEntries(LocalDataCore& core, LogbookInstants window,
                                                          std::optional<std::string> search,
                                                          LogbookStatusFilter status);
// The milestones of [from, to), unfiltered.
Observable<std::vector<LogbookProjectEntry>> watchLogbookFinishedProjects(LocalDataCore& core, LogbookInstants window);
Observable<LogbookHomes> watchLogbookHomes(LocalDataCore& core);
// The earliest finish the filter lets through, over all history.
Observable<std::optional<Instant>> watchLogbookOldestFinishedAt(LocalDataCore& core, LogbookStatusFilter status);

}  // namespace velmo
