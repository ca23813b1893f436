#pragma once

#include <string>
#include <string_view>

#include "velmo/base/instant.h"

namespace velmo {

// A fresh time-ordered id (UUID version 7) for a new row.
std::string newAppId();
// The same, stamped with the given time: ids made later sort after it.
std::string newAppId(Instant now);

// Name-based ids (UUID version 5, URL namespace) of derived rows: making the
// same derived row again, here or on another device, gives the same id.
std::string recurrenceOccurrenceId(std::string_view accessScopeId, CalendarDay occurrenceOn, std::string_view ruleId);
std::string taskViewAllId(std::string_view scopeKey, std::string_view userId);
std::string sidebarPlacementId(std::string_view encodedItemKey, std::string_view userId);
// The name is trimmed and lower-cased first, so " Errand" and "errand" agree.
std::string defaultTagId(std::string_view name, std::string_view userId);
// kind is "task", "project" or "area".
std::string tagLinkId(std::string_view kind, std::string_view ownerId, std::string_view tagId);
std::string smartListTaskOrderId(std::string_view userId, std::string_view smartListId, std::string_view taskId);

}  // namespace velmo
