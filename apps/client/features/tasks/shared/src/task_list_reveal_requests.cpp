/*
 * Holds one pending request to reveal a task list once the user reaches its route. request records
 * the target and the path it came from, and routeChanged marks arrival or drops the request when
 * the user goes elsewhere. take hands the reveal out at most once per request, tracked by a
 * generation counter. Routes are compared after percent-decoding, so encoded and raw forms match.
 */
#include "velmo/task_list_shared/providers/task_list_reveal_requests.h"

#include <array>

namespace velmo {

namespace {

// The RFC 3986 unreserved set; every other byte gets percent-encoded.
bool unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
         c == '.' || c == '~';
}

// The one place ids become route segments; the router's checked helper can
// replace it without touching the callers.
std::string routeSegment(const std::string& id) {
  static constexpr std::array<char, 16> hex{'0', '1', '2', '3', '4', '5', '6', '7',
                                            '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
  // Every character of . or .. is escaped, so the segment never reads as a relative step.
  const bool dotSegment = id == "." || id == "..";  // would climb the route
  std::string encoded;
  for (const char ch : id) {
    const auto c = static_cast<unsigned char>(ch);
    if (unreserved(c) && !dotSegment) {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      // Writes the high nibble, then the low one; for example, a space becomes %20.
      encoded += hex[c >> 4];
      encoded += hex[c & 0xF];
    }
  }
  return encoded;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

TaskListReveal TaskListReveal::withEditorOpen() const {
  TaskListReveal copy = *this;
  copy.openEditor = true;
  return copy;
}

std::string areaRevealLocation(const std::string& areaId) { return "/areas/" + routeSegment(areaId); }
std::string projectRevealLocation(const std::string& projectId) { return "/projects/" + routeSegment(projectId); }

// Only a % followed by two hex digits is decoded, case-insensitively; malformed escapes are kept
// literally.
std::string decodedRoutePath(const std::string& path) {
  std::string decoded;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      const int high = hexValue(path[i + 1]);
      const int low = hexValue(path[i + 2]);
      if (high >= 0 && low >= 0) {
        decoded += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    decoded += path[i];
  }
  return decoded;
}

void TaskListRevealRequests::request(TaskListReveal reveal, const std::string& currentPath) {
  // Being on the target route already counts as arrived at once.
  const bool arrived = decodedRoutePath(currentPath) == decodedRoutePath(reveal.location);
  pending_ = TaskListRevealRequest{std::move(reveal), currentPath, arrived};
  // A new generation lets take hand out this request even if the previous one was already taken.
  ++generation_;
}

void TaskListRevealRequests::routeChanged(const std::string& path) {
  if (!pending_) return;
  const auto decoded = decodedRoutePath(path);
  if (decoded == decodedRoutePath(pending_->reveal.location)) {
    pending_->arrived = true;
  } else if (pending_->arrived || decoded != decodedRoutePath(pending_->originPath)) {
    pending_.reset();  // the user went elsewhere
  }
}

std::optional<TaskListReveal> TaskListRevealRequests::take(const CreatableTaskListSource& source) {
  // The request stays pending after being taken, so arrival is remembered, but it is returned once
  // per generation and only to the matching source.
  if (!pending_ || !pending_->arrived || takenGeneration_ == generation_ || !(pending_->reveal.source == source)) {
    return std::nullopt;
  }
  takenGeneration_ = generation_;
  return pending_->reveal;
}

}  // namespace velmo
