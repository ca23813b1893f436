#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmo/tasks/models/smart_list_condition.h"
#include "velmo/tasks/models/smart_list_enums.h"

namespace velmo {

// The conditions document of a new smart list.
inline constexpr std::string_view kNewSmartListConditionsJson = R"({"version":1,"matchMode":"all","conditions":[]})";

// One stored smart list. It has no equality: two smart lists are the same only
// when they are the same object.
struct SmartList {
  std::string id;
  std::string title;
  std::optional<std::string> iconKey;    // none: the default icon
  std::optional<IconColor> iconColor;    // none: the default colour
  SmartListMatchMode matchMode = SmartListMatchMode::all;
  std::string conditionsJson{kNewSmartListConditionsJson};  // as stored; decoded on demand
};

// A ready-made definition offered on a smart list that has no conditions yet.
struct StarterSmartList {
  std::string id;  // the button's key is "smart-list-starter-" and the id
  std::string title;
  std::string description;
  std::vector<SmartListCondition> conditions;
  SmartListMatchMode matchMode = SmartListMatchMode::all;

  bool operator==(const StarterSmartList&) const = default;
};

// The six starters, in the order they are offered.
const std::vector<StarterSmartList>& starterSmartLists();

}  // namespace velmo
