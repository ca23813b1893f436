#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace velmo {

// Ids as one statement argument: "column IN (SELECT value FROM json_each(?))"
// takes any number of them, where one parameter per id would meet SQLite's limit.
// Lists run to thousands of ids: plain ASCII ids are written as they are, and
// only one that needs escaping (or checking as UTF-8) goes through the JSON library.
inline std::string idListArgument(const std::vector<std::string>& ids) {
  const auto plain = [](std::string_view id) {
    for (const char c : id) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\' || byte < 0x20 || byte >= 0x80) return false;
    }
    return true;
  };
  std::string list = "[";
  for (const std::string& id : ids) {
    if (list.size() > 1) list += ',';
    if (plain(id)) {
      list += '"';
      list += id;
      list += '"';
    } else {
      list += nlohmann::json(id).dump();
    }
  }
  list += ']';
  return list;
}

inline constexpr const char* kInIdList = " IN (SELECT value FROM json_each(?))";

}  // namespace velmo
