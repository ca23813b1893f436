#pragma once

#include <string>
#include <string_view>

namespace velmo {

// Storage timestamps are UTC texts with three fraction digits, or six when the
// microseconds are not zero ("2026-01-05T10:00:30.123Z",
// "2026-01-05T10:00:30.123456Z"). As plain text the first sorts after the
// second, though it is earlier. SQL that compares or orders such texts uses
// this collation, which every connection has; it compares them as instants
// (texts of another form compare as plain text, after none of them in
// particular but consistently):
//   completed_at COLLATE velmo_timestamp >= ?
//   ORDER BY updated_at COLLATE velmo_timestamp DESC
inline constexpr std::string_view kTimestampCollation = "velmo_timestamp";

// "<sql> COLLATE velmo_timestamp": the expression compared in time order.
std::string inTimeOrder(std::string_view sql);

// The collation's order: negative, zero or positive.
int compareStorageTimestamps(std::string_view a, std::string_view b);

}  // namespace velmo
