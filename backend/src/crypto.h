#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace velmo {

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
};
// Throws FormatError when the text is not a token with a JSON object payload.
JwtClaims readJwtClaims(std::string_view token);

}  // namespace velmo
