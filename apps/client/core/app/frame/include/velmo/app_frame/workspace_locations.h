#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// The kinds of list page whose location carries an id.
enum class TaskListIdKind { project, area, smartList };

// "/projects/<id>", "/areas/<id>", "/smart-lists/<id>". Ids come from sync:
// anything but unreserved characters is percent-encoded, so a "/", "?" or
// "#" in an id never changes the route.
std::string taskListDestination(TaskListIdKind kind, std::string_view id);

// The id of a list page of that kind at the location, decoded; none for any
// other location or a malformed id.
std::optional<std::string> taskListIdAt(std::string_view uri, TaskListIdKind kind);

// Where the search page's close goes: its "from" parameter when that is a
// plain path of this app (one leading "/", no backslash, no control
// character, not the search page itself); "/inbox" otherwise.
std::string searchReturnLocation(std::string_view uri);

// The narrow window's search page, remembering the whole current location.
std::string searchLocationFrom(std::string_view currentUri);

// URI component coding, as web addresses use it.
std::string percentEncode(std::string_view text);
std::optional<std::string> percentDecode(std::string_view text);

}  // namespace velmo
