#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace velmo {

// The raw-table description the extension reads: the table applied by its own
// columns (no put or delete statement), every capture option off, and the
// statement that clears it.
nlohmann::ordered_json rawTableDescription(std::string_view table);

}  // namespace velmo
