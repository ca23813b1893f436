#pragma once

#include <string>

namespace velmo {

// The open account whose rows a repository reads and writes: every statement
// is confined to them, and every inserted row takes both ids.
struct LocalTaskScope {
  std::string accessScopeId;
  std::string userId;
  bool operator==(const LocalTaskScope&) const = default;
};

}  // namespace velmo
