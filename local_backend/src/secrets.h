#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmo::local_backend {

// Bytes from OpenSSL's random source.
std::string randomBytes(std::size_t count);
// A random text for tokens and codes: `bytes` random bytes, base64url.
std::string randomToken(std::size_t bytes = 32);
// A random text of decimal digits (one-time codes typed by a person).
std::string randomDigits(std::size_t count);
// A random version 4 UUID, lower case.
std::string randomUuid();

std::string base64UrlEncode(std::string_view bytes);
std::optional<std::string> base64UrlDecode(std::string_view text);
std::string sha256(std::string_view bytes);
// Lower-case hex of SHA-256: how stored secrets are kept (never in clear).
std::string sha256Hex(std::string_view bytes);
std::string hmacSha256(std::string_view key, std::string_view data);
// Equality that takes the same time wherever the texts differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

// A password hash with scrypt (memory-hard), as "scrypt$N$r$p$salt$hash".
std::string hashPassword(std::string_view password);
bool passwordMatches(std::string_view password, std::string_view stored);

// An HS256 JSON web token over the claims.
std::string signJwt(const nlohmann::json& claims, std::string_view secret);
// The claims of a token signed with the secret and not expired at `now`
// (seconds since the epoch); none otherwise.
std::optional<nlohmann::json> verifyJwt(std::string_view token, std::string_view secret, std::int64_t now);

}  // namespace velmo::local_backend
