/*
 * Builds and reads the app's list-page locations and the search page's return location.
 * taskListDestination percent-encodes an id into a single path segment, and taskListIdAt decodes
 * it back, so even an id holding /, ? or # stays in one segment. The search page keeps the
 * location it came from in a percent-encoded from parameter. searchReturnLocation decodes that
 * value and accepts it only as a plain app path, falling back to /inbox.
 */
#include "velmo/app_frame/workspace_locations.h"

#include <array>
#include <cctype>
#include <utility>
#include <vector>

namespace velmo {

namespace {

constexpr std::string_view kInbox = "/inbox";

std::string_view segmentFor(TaskListIdKind kind) {
  switch (kind) {
    case TaskListIdKind::project:
      return "projects";
    case TaskListIdKind::area:
      return "areas";
    case TaskListIdKind::smartList:
      return "smart-lists";
  }
  // Reached only for a value outside the enum.
  return "";
}

// Alphanumerics and - _ . ~ ! * ' ( ) stay as they are; every other byte is encoded.
bool unreserved(unsigned char c) {
  return std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '!' || c == '*' || c == '\'' ||
         c == '(' || c == ')';
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Cuts at the query or the fragment, whichever starts first.
std::string_view pathOf(std::string_view uri) { return uri.substr(0, uri.find_first_of("?#")); }

// Returns the first parameter whose name matches exactly, decoded, and stops at the fragment; a
// name with no = gives an empty value, and a bad escape gives none.
std::optional<std::string> queryParameter(std::string_view uri, std::string_view name) {
  const auto question = uri.find('?');
  if (question == std::string_view::npos) return std::nullopt;
  std::string_view query = uri.substr(question + 1);
  query = query.substr(0, query.find('#'));
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const auto equals = pair.find('=');
    if (pair.substr(0, equals) == name) {
      return percentDecode(equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1));
    }
    if (amp == std::string_view::npos) break;
    query = query.substr(amp + 1);
  }
  return std::nullopt;
}

bool isPlainAppPath(std::string_view path) {
  // A leading // would name another host, so it is refused, along with anything not rooted at /.
  if (!path.starts_with('/') || path.starts_with("//")) return false;
  // The search page itself is refused, so closing search never lands on search again.
  if (path.starts_with("/search")) return false;
  for (const char c : path) {
    if (c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace

std::string percentEncode(std::string_view text) {
  static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  std::string out;
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c)) {
      out += ch;
    } else {
      // Each byte becomes %XY in upper case; for example, / (0x2F) becomes %2F, and a multibyte
      // character is encoded byte by byte.
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    }
  }
  return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // A % needs two more characters, so a trailing "%2" fails.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = hexValue(text[i + 1]);
    const int low = hexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Decodes bytes rather than characters, so "%C3%A9" gives back the two UTF-8 bytes it came
    // from.
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

std::string taskListDestination(TaskListIdKind kind, std::string_view id) {
  return "/" + std::string(segmentFor(kind)) + "/" + percentEncode(id);
}

std::optional<std::string> taskListIdAt(std::string_view uri, TaskListIdKind kind) {
  std::string_view path = pathOf(uri);
  if (!path.starts_with('/')) return std::nullopt;
  path.remove_prefix(1);
  const auto slash = path.find('/');
  // The first segment must name the kind, so /areas/x yields no project id.
  if (slash == std::string_view::npos || path.substr(0, slash) != segmentFor(kind)) return std::nullopt;
  const std::string_view encoded = path.substr(slash + 1);
  // The id must be exactly one non-empty segment: /areas/ and /areas/a1/extra give none.
  if (encoded.empty() || encoded.find('/') != std::string_view::npos) return std::nullopt;
  return percentDecode(encoded);
}

std::string searchReturnLocation(std::string_view uri) {
  const auto from = queryParameter(uri, "from");
  if (!from || !isPlainAppPath(*from)) return std::string(kInbox);
  return *from;
}

// The whole location, query and fragment included, is encoded into the from value, so its own ?
// and & cannot split the search page's query.
std::string searchLocationFrom(std::string_view currentUri) { return "/search?from=" + percentEncode(currentUri); }

}  // namespace velmo
