#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "velmo/app_core/app_preferences.h"

namespace velmo {

// Ids placed in a location travel as one path segment. A UUID-shaped id goes
// in as it stands; any other text is percent-encoded, so an id can never add
// a segment, a query or a fragment to the location it is put in.
std::string encodePathSegment(std::string_view id);
// The id back from a segment; none when the segment holds a broken escape.
std::optional<std::string> decodePathSegment(std::string_view segment);

bool isUuidShaped(std::string_view text);

// The locations features navigate to.
std::string openOnDestination(OpenOnTaskList list);
std::string projectDestination(std::string_view projectId);
std::string areaDestination(std::string_view areaId);
std::string smartListDestination(std::string_view smartListId);
// A fresh rename token on every call, so an open smart list starts renaming again.
std::string smartListRenameDestination(std::string_view smartListId);
std::string tagResultsDestination(std::string_view tagId);

// A location cut into its path and its decoded query parameters.
struct ParsedLocation {
  std::string path;
  std::map<std::string, std::string> query;
};
ParsedLocation parseLocation(std::string_view location);

enum class TaskListIdKind { project, area, smartList };
struct TaskListIdRoute {
  std::string id;
  TaskListIdKind kind;
  bool operator==(const TaskListIdRoute&) const = default;
};
// "/projects/<id>", "/areas/<id>" or "/smart-lists/<id>"; none for anything else.
std::optional<TaskListIdRoute> parseTaskListIdRoute(std::string_view location);

// The lists a signed-in user may be sent back to: the eight system lists and
// the project, area and smart-list pages.
bool isRestorableTaskListLocation(std::string_view location);

// Where a closed search palette returns: its "from" parameter when that is a
// location outside the search, else the Inbox.
std::string searchReturnLocation(std::string_view location);

}  // namespace velmo
