/*
 * Tests single code units against ECMAScript's blank set and trims such units from the ends of a
 * view; the results point into the caller's text and are never copies.
 */
#include "velmo/utf16_text/blanks.h"

namespace velmo {

bool isBlank(char16_t unit) {
  switch (unit) {
    case 0x09: case 0x0a: case 0x0b: case 0x0c: case 0x0d: case 0x20: case 0xa0: case 0x1680:
    case 0x2028: case 0x2029: case 0x202f: case 0x205f: case 0x3000: case 0xfeff:
      return true;
    default:
      // This covers the run of Unicode space characters from U+2000 through U+200A.
      return unit >= 0x2000 && unit <= 0x200a;
  }
}

std::u16string_view trimmedEnd(std::u16string_view text) {
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string_view trimmed(std::u16string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  return trimmedEnd(text);
}

}  // namespace velmo
