/*
 * Tests and trims white space in UTF-8 text, using the Unicode White_Space property plus the byte
 * order mark. trimWhiteSpace walks forward from the start and backward from the end one code point
 * at a time and returns a view into the original text.
 */
#include "velmo/tasks/domain/white_space.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace velmo {
namespace {

constexpr UChar32 kByteOrderMark = 0xFEFF;

}  // namespace

bool isWhiteSpace(char32_t codePoint) {
  const auto c = static_cast<UChar32>(codePoint);
  // The byte order mark is not Unicode white space, so it is added here to be trimmed and folded
  // like a blank.
  return c == kByteOrderMark || u_isUWhiteSpace(c);
}

// Empty text and text made only of white space are both blank.
bool isBlank(std::string_view text) { return trimWhiteSpace(text).empty(); }

std::string_view trimWhiteSpace(std::string_view text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  const auto length = static_cast<std::int32_t>(text.size());
  std::int32_t begin = 0;
  while (begin < length) {
    std::int32_t next = begin;
    UChar32 c;
    U8_NEXT(bytes, next, length, c);
    if (!isWhiteSpace(static_cast<char32_t>(c))) break;  // a negative c (invalid) is no blank
    begin = next;
  }
  std::int32_t end = length;
  while (end > begin) {
    std::int32_t previous = end;
    UChar32 c;
    // Passing begin as the lower bound keeps the backward scan from stepping back into the part
    // already skipped.
    U8_PREV(bytes, begin, previous, c);
    if (!isWhiteSpace(static_cast<char32_t>(c))) break;  // a negative c (invalid) is no blank
    end = previous;
  }
  // The result is a view into the caller's text and lives only as long as that text.
  return text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
}

}  // namespace velmo
