#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "velmo/base/bounded_json.h"

namespace velmo {

// Seconds since the epoch within the years 1970 to 9999, which every later
// conversion (to microseconds, to an instant) holds; none for any other value.
inline std::optional<std::int64_t> epochSecondsIn(const nlohmann::json& value) {
  return boundedInteger(value, 0, 253'402'300'799);
}

// Base64url without padding (RFC 4648 section 5).
std::string base64UrlEncode(std::string_view bytes);
// Reads base64url with or without padding; none for a malformed text.
std::optional<std::string> base64UrlDecode(std::string_view text);

// A PKCE code verifier: 32 bytes from OpenSSL's random source, base64url
// (43 characters, within RFC 7636's alphabet and length).
std::string newPkceCodeVerifier();
// The S256 challenge of a verifier: base64url(SHA-256(verifier)).
std::string pkceCodeChallenge(std::string_view verifier);

// The claims a JSON web token carries in its payload, read without checking
// its signature (the backend checks it when the token is used).
struct JwtClaims {
  std::optional<std::string> subject;    // "sub"
  std::optional<std::int64_t> expiresAt;  // "exp", seconds since the epoch
  std::optional<std::int64_t> issuedAt;   // "iat", seconds since the epoch
};
// Throws FormatError when the text is not a token with a JSON object payload.
// A time claim outside the years 1970 to 9999 counts as absent.
JwtClaims readJwtClaims(std::string_view token);

}  // namespace velmo
