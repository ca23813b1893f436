#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "velmo/base/instant.h"

namespace velmo {

// What a typed task line is read against: the moment relative phrases resolve
// from, and the names of the user's things that the line may refer to.
struct TaskParserContext {
  Instant referenceTime{};
  std::vector<std::u16string> activeProjectNames;
  std::vector<std::u16string> activeAreaNames;
  std::vector<std::u16string> activeTagNames;
  std::vector<std::u16string> activeSectionNames;

  bool operator==(const TaskParserContext&) const = default;
};

}  // namespace velmo

template <>
struct std::hash<velmo::TaskParserContext> {
  std::size_t operator()(const velmo::TaskParserContext& context) const noexcept;
};
