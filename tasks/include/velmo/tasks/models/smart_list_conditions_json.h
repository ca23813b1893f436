#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "velmo/tasks/models/smart_list_condition.h"
#include "velmo/tasks/models/smart_list_enums.h"

namespace velmo {

// The conditions document stored in smart_lists.conditions_json:
// {"version":1,"matchMode":"all","conditions":[...]}, compact, keys in this
// order. Each condition object begins with its "type", each location object
// with its "kind"; dates are written as the bare day (2025-03-07).

nlohmann::ordered_json toJson(const SmartListCondition& condition);
nlohmann::ordered_json toJson(const SmartListLocation& location);

// Cannot fail.
std::string encodeSmartListConditions(const std::vector<SmartListCondition>& conditions, SmartListMatchMode matchMode);

// The conditions in document order; the match mode is not read. Throws
// FormatError at the first problem, with one fixed sentence per kind of problem
// ("Invalid Smart List condition.", "Invalid When operator.", ...), or the JSON
// parser's message for text that is not JSON.
std::vector<SmartListCondition> decodeSmartListConditions(std::string_view text);

// A missing or null "matchMode" reads as all. Throws FormatError like the
// conditions decoder.
SmartListMatchMode decodeSmartListMatchMode(std::string_view text);

}  // namespace velmo
