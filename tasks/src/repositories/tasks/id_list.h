#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

// Ids as one statement argument: "column IN (SELECT value FROM json_each(?))"
// takes any number of them, where one parameter per id would meet SQLite's limit.
inline std::string idListArgument(const std::vector<std::string>& ids) { return nlohmann::json(ids).dump(); }

inline constexpr const char* kInIdList = " IN (SELECT value FROM json_each(?))";

}  // namespace velmo
