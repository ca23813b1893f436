/*
 * Builds text keys for ordering projects and areas: a scope prefix naming the parent area, or
 * ungrouped/root, followed by a number.
 */
#include "velmo/tasks/domain/container_order_keys.h"

#include <cstdio>

namespace velmo {

std::string projectOrderKeyPrefix(const std::optional<std::string>& areaId) {
  return areaId ? "area:" + *areaId + ":" : std::string("ungrouped:");
}

std::string areaOrderKeyPrefix(const std::optional<std::string>& parentAreaId) {
  return parentAreaId ? "child:" + *parentAreaId + ":" : std::string("root:");
}

std::string clockOrderKey(const std::string& prefix, std::int64_t clockMicros) {
  return prefix + std::to_string(clockMicros);
}

std::string positionOrderKey(const std::string& prefix, std::int64_t position) {
  char digits[24];
  // Padding to twelve digits makes text order follow number order for non-negative positions: 7
  // gives "000000000007", which sorts before 12's "000000000012".
  std::snprintf(digits, sizeof digits, "%012lld", static_cast<long long>(position));
  return prefix + digits;
}

}  // namespace velmo
