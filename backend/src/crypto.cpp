/*
 * Provides unpadded URL-safe base64, PKCE verifiers and S256 challenges, and reading of a JSON web
 * token's claims. Verifiers come from 32 random bytes, and challenges are the SHA-256 of the
 * verifier, both base64url-encoded. Token reading decodes only the payload part and parses it as
 * bounded JSON.
 */
#include "crypto.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <cmath>
#include <stdexcept>

#include "velmo/base/errors.h"

namespace velmo {
namespace {

// This is the URL-safe alphabet, with "-" and "_" in place of "+" and "/".
constexpr std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int alphabetIndex(char c) {
  const auto at = alphabet.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

std::string base64UrlEncode(std::string_view bytes) {
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const char raw : bytes) {
    const auto byte = static_cast<unsigned char>(raw);
    buffer = (buffer << 8) | byte;
    bits += 8;
    // Bits are moved out six at a time as they build up; no "=" padding is added.
    while (bits >= 6) {
      bits -= 6;
      out.push_back(alphabet[(buffer >> bits) & 63U]);
    }
  }
  // Leftover bits are shifted to the top of a final character, so 32 bytes (256 bits) give 43
  // characters.
  if (bits > 0) out.push_back(alphabet[(buffer << (6 - bits)) & 63U]);
  return out;
}

std::optional<std::string> base64UrlDecode(std::string_view text) {
  while (text.ends_with('=')) text.remove_suffix(1);
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    const int value = alphabetIndex(c);
    if (value < 0) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((buffer >> bits) & 0xFFU));
    }
  }
  // A length of 1 more than a multiple of 4 leaves only 6 bits, which cannot hold a byte, so that
  // input is refused.
  if (text.size() % 4 == 1) return std::nullopt;
  return out;
}

std::string newPkceCodeVerifier() {
  std::array<unsigned char, 32> bytes{};
  // A failure of the random source throws rather than return a weak verifier.
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("The random source failed.");
  }
  return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string pkceCodeChallenge(std::string_view verifier) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest.data());
  // The challenge is the base64url of the SHA-256 of the verifier's text, which is 43 characters
  // long.
  return base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest.data()), digest.size()));
}

JwtClaims readJwtClaims(std::string_view token) {
  const auto firstDot = token.find('.');
  const auto secondDot = firstDot == std::string_view::npos ? firstDot : token.find('.', firstDot + 1);
  if (secondDot == std::string_view::npos) throw FormatError("Not a JSON web token.");
  // Only the text between the first two dots is decoded; the header and the signature are not
  // read.
  const auto payload = base64UrlDecode(token.substr(firstDot + 1, secondDot - firstDot - 1));
  if (!payload) throw FormatError("Not a JSON web token.");
  const auto claims = parseBoundedJson(*payload, {.maxBytes = 64 * 1024, .maxDepth = 16});
  if (!claims || !claims->is_object()) throw FormatError("Not a JSON web token.");
  JwtClaims result;
  if (const auto sub = claims->find("sub"); sub != claims->end() && sub->is_string()) {
    result.subject = sub->get<std::string>();
  }
  // The "exp" and "iat" claims are read only when present, and a "sub" that is not a string is
  // ignored.
  if (const auto exp = claims->find("exp"); exp != claims->end()) result.expiresAt = epochSecondsIn(*exp);
  if (const auto iat = claims->find("iat"); iat != claims->end()) result.issuedAt = epochSecondsIn(*iat);
  return result;
}

}  // namespace velmo
