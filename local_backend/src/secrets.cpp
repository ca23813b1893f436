/*
 * Supplies the backend's cryptographic helpers on top of OpenSSL: random bytes, tokens, digits and
 * version-4 UUIDs, unpadded base64url, SHA-256, HMAC-SHA-256, scrypt password hashes and HS256
 * JSON Web Tokens. A password hash stores its own cost and salt in a $-separated string, which
 * passwordMatches splits before deriving the key again. Tokens are signed by HMAC over their
 * encoded header and payload and checked the same way before their claims are read. Secret values
 * are compared through constantTimeEquals.
 */
#include "secrets.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <array>
#include <charconv>
#include <stdexcept>
#include <vector>

namespace velmo::local_backend {
namespace {

// The URL-safe alphabet puts '-' at index 62 and '_' at 63; the encoder never adds padding.
constexpr std::string_view kBase64Url = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// scrypt's cost: 16 MiB and some tens of milliseconds per hash.
constexpr std::uint64_t kScryptN = 1 << 14;
constexpr std::uint64_t kScryptR = 8;
constexpr std::uint64_t kScryptP = 1;
constexpr std::size_t kScryptKeyBytes = 32;

std::string scrypt(std::string_view password, std::string_view salt, std::uint64_t n, std::uint64_t r,
                   std::uint64_t p) {
  std::string key(kScryptKeyBytes, '\0');
  // With the default costs, 128 × 16384 × 8 × 1 = 16,777,216 bytes, plus 1 MiB, gives a
  // 17,825,792-byte ceiling. Stored costs up to the limits in passwordMatches raise it to match.
  const std::uint64_t memory = 128 * n * r * p + (1 << 20);
  if (EVP_PBE_scrypt(password.data(), password.size(), reinterpret_cast<const unsigned char*>(salt.data()),
                     salt.size(), n, r, p, memory, reinterpret_cast<unsigned char*>(key.data()), key.size()) != 1) {
    throw std::runtime_error("scrypt failed");
  }
  return key;
}

// Keeps empty pieces: "a$$b" gives a, an empty piece and b, and an empty text gives one empty
// piece.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

std::optional<std::uint64_t> number(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits that fit in 64 bits: "14x", "" and a value past 2^64-1 all give
  // nullopt.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string randomBytes(std::size_t count) {
  std::string bytes(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    throw std::runtime_error("The random source failed");
  }
  return bytes;
}

std::string randomToken(std::size_t bytes) { return base64UrlEncode(randomBytes(bytes)); }

std::string randomDigits(std::size_t count) {
  std::string digits;
  // Each round draws count fresh bytes and keeps those below 250, 25 byte values per digit, until
  // count digits are kept. Any surplus bytes of the last round are skipped.
  while (digits.size() < count) {
    // 250 of 256 values keep the digits uniform.
    for (char c : randomBytes(count)) {
      const auto byte = static_cast<unsigned char>(c);
      if (byte < 250 && digits.size() < count) digits.push_back(static_cast<char>('0' + byte % 10));
    }
  }
  return digits;
}

std::string randomUuid() {
  std::string bytes = randomBytes(16);
  // Sets the version nibble to 4 and the variant's top bits to 10. Hyphens before bytes 4, 6, 8
  // and 10 give the 8-4-4-4-12 layout.
  bytes[6] = static_cast<char>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<char>((bytes[8] & 0x3f) | 0x80);
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    const auto byte = static_cast<unsigned char>(bytes[i]);
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

std::string base64UrlEncode(std::string_view bytes) {
  std::string text;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : bytes) {
    // Only the low pending bits are ever read, so older bits shifting out of the 32-bit buffer do
    // no harm.
    buffer = (buffer << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      text.push_back(kBase64Url[(buffer >> bits) & 0x3f]);
    }
  }
  // Leftover bits are padded with zeros on the right: the single byte 0xff gives "_w".
  if (bits > 0) text.push_back(kBase64Url[(buffer << (6 - bits)) & 0x3f]);
  return text;
}

// Trailing = padding is tolerated, but any other character outside the alphabet fails the whole
// decode.
std::optional<std::string> base64UrlDecode(std::string_view text) {
  while (text.ends_with('=')) text.remove_suffix(1);
  std::string bytes;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (char c : text) {
    const auto value = kBase64Url.find(c);
    if (value == std::string_view::npos) return std::nullopt;
    buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
    bits += 6;
    // Bits that never complete a byte are dropped: "_w" decodes back to the single byte 0xff.
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((buffer >> bits) & 0xff));
    }
  }
  return bytes;
}

std::string sha256(std::string_view bytes) {
  std::string digest(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  return digest;
}

std::string sha256Hex(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (char c : sha256(bytes)) {
    const auto byte = static_cast<unsigned char>(c);
    text.push_back(kHex[byte >> 4]);
    text.push_back(kHex[byte & 0x0f]);
  }
  return text;
}

std::string hmacSha256(std::string_view key, std::string_view data) {
  std::string mac(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), reinterpret_cast<unsigned char*>(mac.data()), &length);
  // The buffer is sized for any digest and then cut to the length HMAC reports, 32 bytes for
  // SHA-256.
  mac.resize(length);
  return mac;
}

bool constantTimeEquals(std::string_view a, std::string_view b) {
  // A length difference returns at once; only equal-length contents are compared in constant time.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

std::string hashPassword(std::string_view password) {
  const std::string salt = randomBytes(16);
  // Yields six $-separated fields, scrypt$16384$8$1$salt$hash, the shape passwordMatches expects.
  return "scrypt$" + std::to_string(kScryptN) + "$" + std::to_string(kScryptR) + "$" + std::to_string(kScryptP) +
         "$" + base64UrlEncode(salt) + "$" + base64UrlEncode(scrypt(password, salt, kScryptN, kScryptR, kScryptP));
}

bool passwordMatches(std::string_view password, std::string_view stored) {
  const auto parts = split(stored, '$');
  // A stored value of any other shape is a mismatch rather than an error.
  if (parts.size() != 6 || parts[0] != "scrypt") return false;
  const auto n = number(parts[1]);
  const auto r = number(parts[2]);
  const auto p = number(parts[3]);
  const auto salt = base64UrlDecode(parts[4]);
  const auto hash = base64UrlDecode(parts[5]);
  // Stored by us: anything beyond our own cost is not a hash we made.
  if (!n || !r || !p || !salt || !hash || *n > (1u << 20) || *r > 16 || *p > 4) return false;
  return constantTimeEquals(scrypt(password, *salt, *n, *r, *p), *hash);
}

std::string signJwt(const nlohmann::json& claims, std::string_view secret) {
  // The header is always {"alg":"HS256","typ":"JWT"}, and the claims are signed exactly as dumped.
  const std::string signingInput = base64UrlEncode(nlohmann::json{{"alg", "HS256"}, {"typ", "JWT"}}.dump()) + "." +
                                   base64UrlEncode(claims.dump());
  return signingInput + "." + base64UrlEncode(hmacSha256(secret, signingInput));
}

std::optional<nlohmann::json> verifyJwt(std::string_view token, std::string_view secret, std::int64_t now) {
  const auto parts = split(token, '.');
  if (parts.size() != 3) return std::nullopt;
  const auto signature = base64UrlDecode(parts[2]);
  const std::string signingInput = std::string(parts[0]) + "." + std::string(parts[1]);
  // The signature is checked before any part is parsed, so unsigned input never reaches the JSON
  // parser.
  if (!signature || !constantTimeEquals(hmacSha256(secret, signingInput), *signature)) return std::nullopt;
  const auto header = base64UrlDecode(parts[0]);
  const auto payload = base64UrlDecode(parts[1]);
  if (!header || !payload) return std::nullopt;
  const auto headerJson = nlohmann::json::parse(*header, nullptr, false);
  auto claims = nlohmann::json::parse(*payload, nullptr, false);
  if (!headerJson.is_object() || headerJson.value("alg", "") != "HS256" || !claims.is_object()) return std::nullopt;
  const auto expiry = claims.find("exp");
  // exp must be an integer strictly after now: exp 100 at now 100 is already expired.
  if (expiry == claims.end() || !expiry->is_number_integer() || expiry->get<std::int64_t>() <= now) return std::nullopt;
  return claims;
}

}  // namespace velmo::local_backend
