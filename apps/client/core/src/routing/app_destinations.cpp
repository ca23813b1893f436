/*
 * Builds and parses the app's location strings. Ids become path segments: UUID-shaped ids stay as
 * they are and others are percent-encoded. Locations split into a path and a decoded query, and
 * routes of the form /projects, /areas or /smart-lists plus one id are recognised. Other routing
 * files use these helpers to redirect, match routes and remember locations.
 */
#include "velmo/app_core/routing/app_destinations.h"

#include <array>
#include <cctype>

#include "velmo/tasks/ids/app_ids.h"

namespace velmo {
namespace {

// The cast to unsigned char keeps negative chars away from the ctype functions, where they would
// be undefined.
bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// These are the unreserved characters of RFC 3986; every other byte gets escaped.
bool isUnreserved(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '.' || c == '_' || c == '~';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // It is only called after isHex, so a letter here is a–f or A–F. For example, 'B' becomes 'b' -
  // 'a' + 10 = 11.
  return std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

// Each byte outside the unreserved set becomes %XX in upper-case hex, so a space becomes "%20" and
// "/" becomes "%2F". A multi-byte UTF-8 character is escaped one byte at a time.
std::string percentEncode(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (isUnreserved(c)) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kDigits[byte >> 4];
      out += kDigits[byte & 0xF];
    }
  }
  return out;
}

// Decodes %XX escapes (and "+" in a query as a blank); none on a broken escape.
std::optional<std::string> percentDecode(std::string_view text, bool plusIsBlank) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // A '%' needs two hex digits after it. "ab%2" fails because i + 2 equals the size.
      if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return std::nullopt;
      out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
      // Skips the two digits just used.
      i += 2;
    } else if (c == '+' && plusIsBlank) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return out;
}

std::string underPrefix(std::string_view prefix, std::string_view id) {
  return std::string(prefix) + encodePathSegment(id);
}

// These fixed list paths count as restorable locations next to the id routes.
constexpr std::array<std::string_view, 8> kSystemListPaths = {"/inbox",     "/today",    "/tomorrow", "/upcoming",
                                                              "/deadlines", "/anytime",  "/someday",  "/logbook"};

}  // namespace

// The text must be 36 characters: hex digits with dashes at 8, 13, 18 and 23 (8-4-4-4-12). Letter
// case is not checked.
bool isUuidShaped(std::string_view text) {
  if (text.size() != 36) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? text[i] != '-' : !isHex(text[i])) return false;
  }
  return true;
}

std::string encodePathSegment(std::string_view id) {
  // Hex digits and '-' are unreserved, so encoding a UUID would give back the same text.
  if (isUuidShaped(id)) return std::string(id);
  return percentEncode(id);
}

// '+' stays literal in a path; only a query treats it as a blank.
std::optional<std::string> decodePathSegment(std::string_view segment) { return percentDecode(segment, false); }

// inbox, and any value not listed, ends at "/inbox".
std::string openOnDestination(OpenOnTaskList list) {
  switch (list) {
    case OpenOnTaskList::today:
      return "/today";
    case OpenOnTaskList::upcoming:
      return "/upcoming";
    case OpenOnTaskList::inbox:
      break;
  }
  return "/inbox";
}

std::string projectDestination(std::string_view projectId) { return underPrefix("/projects/", projectId); }
std::string areaDestination(std::string_view areaId) { return underPrefix("/areas/", areaId); }
std::string smartListDestination(std::string_view smartListId) { return underPrefix("/smart-lists/", smartListId); }
std::string smartListRenameDestination(std::string_view smartListId) {
  return smartListDestination(smartListId) + "?rename=" + percentEncode(newAppId());
}
std::string tagResultsDestination(std::string_view tagId) { return underPrefix("/tags/", tagId); }

// The fragment is cut first, so a '?' after '#' never starts a query. A pair without '=' gets an
// empty value. Pairs with an empty key or a broken escape are dropped. For example,
// "/search?q=a+b#x" gives path "/search" and q = "a b".
ParsedLocation parseLocation(std::string_view location) {
  ParsedLocation parsed;
  const auto fragment = location.find('#');
  if (fragment != std::string_view::npos) location = location.substr(0, fragment);
  const auto question = location.find('?');
  // With no '?', substr(0, npos) keeps the whole location.
  parsed.path = std::string(location.substr(0, question));
  if (question == std::string_view::npos) return parsed;
  std::string_view query = location.substr(question + 1);
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto equals = pair.find('=');
    const auto key = percentDecode(pair.substr(0, equals), true);
    const auto value =
        equals == std::string_view::npos ? std::optional<std::string>("") : percentDecode(pair.substr(equals + 1), true);
    if (key && value && !key->empty()) parsed.query.emplace(*key, *value);
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return parsed;
}

// Only exactly two segments are accepted, with a known kind first and a decodable, non-empty id
// second. "/projects/a%20b" gives id "a b" of kind project. "/projects/x/y" and "/tags/x" give
// none.
std::optional<TaskListIdRoute> parseTaskListIdRoute(std::string_view location) {
  const std::string path = parseLocation(location).path;
  if (path.size() < 2 || path.front() != '/') return std::nullopt;
  const std::string_view rest = std::string_view(path).substr(1);
  const auto slash = rest.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view first = rest.substr(0, slash);
  const std::string_view second = rest.substr(slash + 1);
  if (second.empty() || second.find('/') != std::string_view::npos) return std::nullopt;
  std::optional<TaskListIdKind> kind;
  if (first == "projects") kind = TaskListIdKind::project;
  if (first == "areas") kind = TaskListIdKind::area;
  if (first == "smart-lists") kind = TaskListIdKind::smartList;
  const auto id = decodePathSegment(second);
  if (!kind || !id || id->empty()) return std::nullopt;
  return TaskListIdRoute{*id, *kind};
}

// A system list must match the whole location, so "/today?x=1" is not restorable. For id routes,
// parseTaskListIdRoute ignores the query.
bool isRestorableTaskListLocation(std::string_view location) {
  for (const auto path : kSystemListPaths) {
    if (location == path) return true;
  }
  return parseTaskListIdRoute(location).has_value();
}

// "from" must be an absolute path that is not under /search, so the return never lands on search
// again. "?from=%2Ftoday" gives "/today"; anything else gives "/inbox".
std::string searchReturnLocation(std::string_view location) {
  const auto query = parseLocation(location).query;
  const auto from = query.find("from");
  if (from != query.end() && from->second.starts_with('/') && !from->second.starts_with("/search")) {
    return from->second;
  }
  return "/inbox";
}

}  // namespace velmo
