#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "velmo/base/instant.h"

namespace velmo::uuid {

using Bytes = std::array<std::uint8_t, 16>;

// The URL namespace of name-based UUIDs.
inline constexpr std::string_view urlNamespace = "6ba7b811-9dad-11d1-80b4-00c04fd430c8";

// Canonical lower-case text: 8-4-4-4-12 hexadecimal digits.
std::string format(const Bytes& bytes);
Bytes parse(std::string_view text);

// Version 5: SHA-1 over the namespace's bytes and the UTF-8 name.
std::string version5(std::string_view namespaceId, std::string_view name);

// Version 7: 48 bits of Unix milliseconds, then random bits.
std::string version7(Instant now);

}  // namespace velmo::uuid
