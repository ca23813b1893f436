/*
 * Builds and reads UUIDs as 16 raw bytes and their 36-character hyphenated text. Name-based ids
 * hash the namespace's parsed bytes followed by the name with SHA-1 through OpenSSL, keep the
 * first 16 bytes and stamp version 5. Time-ordered ids fill 16 bytes from OpenSSL's random source,
 * overwrite the first six with the Unix milliseconds and stamp version 7. Both paths end in the
 * same formatter and share one helper for the version and variant bits.
 */
#include "uuid.h"

#include <openssl/rand.h>
#include <openssl/evp.h>

#include <algorithm>
#include <stdexcept>

#include "velmo/base/errors.h"

namespace velmo::uuid {
namespace {

void setVersionAndVariant(Bytes& bytes, std::uint8_t version) {
  // The high nibble of byte 6 becomes the version and the top two bits of byte 8 become 10: for
  // version 7, 0x3c turns into 0x7c, and 0xff in byte 8 becomes 0xbf.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | (version << 4));
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);
}

// Both cases are accepted; -1 marks any other character.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string format(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // A hyphen before bytes 4, 6, 8 and 10 gives groups of 8, 4, 4, 4 and 12 digits.
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0f];
  }
  return text;
}

Bytes parse(std::string_view text) {
  Bytes bytes{};
  std::size_t index = 0;
  int high = -1;
  for (char c : text) {
    // Hyphens are skipped wherever they stand, so the bare 32-digit form and odd groupings parse
    // too; only the count of hex digits is checked.
    if (c == '-') continue;
    const int value = hexValue(c);
    // A 33rd digit fails here because index has already reached 16.
    if (value < 0 || index >= bytes.size()) throw ArgumentError("Not a UUID: " + std::string(text));
    if (high < 0) {
      high = value;
    } else {
      bytes[index++] = static_cast<std::uint8_t>(high << 4 | value);
      high = -1;
    }
  }
  // Fewer than 32 digits, or an odd count that leaves a pending high nibble, is refused.
  if (index != bytes.size() || high >= 0) throw ArgumentError("Not a UUID: " + std::string(text));
  return bytes;
}

std::string version5(std::string_view namespaceId, std::string_view name) {
  const Bytes space = parse(namespaceId);
  // The namespace's 16 raw bytes, not its text, are hashed ahead of the name.
  std::string input(space.begin(), space.end());
  input.append(name);
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // SHA-1 yields 20 bytes; the length check ensures the 16 copied next exist.
  if (EVP_Digest(input.data(), input.size(), digest.data(), &length, EVP_sha1(), nullptr) != 1 || length < 16) {
    throw std::runtime_error("SHA-1 is not available.");
  }

  Bytes bytes{};
  std::copy_n(digest.begin(), bytes.size(), bytes.begin());
  setVersionAndVariant(bytes, 5);
  return format(bytes);
}

std::string version7(Instant now) {
  Bytes bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    throw std::runtime_error("The random source failed to produce an id.");
  }
  const auto millis = static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count());
  // Byte i takes bits 47-8i down to 40-8i, so the low 48 bits of the millisecond count land
  // big-endian in bytes 0..5 and ids from later milliseconds sort after earlier ones as text; the
  // other ten bytes stay random apart from the version and variant bits.
  for (int i = 0; i < 6; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(millis >> (40 - 8 * i));
  setVersionAndVariant(bytes, 7);
  return format(bytes);
}

}  // namespace velmo::uuid
