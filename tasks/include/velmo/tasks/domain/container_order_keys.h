#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace velmo {

// Projects, areas and sections are ordered ascending by text keys made of a
// prefix naming their container and a number: a clock reading for a new row,
// or the row's 0-based position, padded to 12 digits, after a move.

// "ungrouped:" outside any area, "area:<area id>:" inside one.
std::string projectOrderKeyPrefix(const std::optional<std::string>& areaId);
// "root:" for a root area, "child:<parent id>:" for a child area.
std::string areaOrderKeyPrefix(const std::optional<std::string>& parentAreaId);

// The prefix and a clock reading in decimal, unpadded.
std::string clockOrderKey(const std::string& prefix, std::int64_t clockMicros);
// The prefix and the position left-padded with "0" to 12 digits.
std::string positionOrderKey(const std::string& prefix, std::int64_t position);

}  // namespace velmo
