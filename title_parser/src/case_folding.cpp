/*
 * Compares and classifies UTF-16 text without changing any offset. Case folding maps each code
 * point on its own through ICU and keeps the original when the folded form would change its unit
 * count. Word-character tests decode surrogate pairs, and a lone surrogate counts as neither a
 * pair nor a word character.
 */
#include "case_folding.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace velmo::title_parser_detail {
namespace {

char16_t asciiLower(char16_t unit) { return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit; }

bool isLead(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isTrail(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
bool isSurrogate(UChar32 c) { return c >= 0xD800 && c <= 0xDFFF; }
std::size_t unitsOf(UChar32 c) { return c > 0xFFFF ? 2 : 1; }

// Example: lead 0xD83D with trail 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
UChar32 paired(char16_t lead, char16_t trail) { return 0x10000 + ((lead - 0xD800) << 10) + (trail - 0xDC00); }

UChar32 foldedCodePoint(UChar32 c) {
  // Lower-cases and then folds; a result of a different width is dropped, so the caller can write
  // it over the same units.
  const UChar32 folded = u_foldCase(u_tolower(c), U_FOLD_CASE_DEFAULT);
  return unitsOf(folded) == unitsOf(c) ? folded : c;
}

// The code point that starts at `index`; a lone surrogate stands for itself.
UChar32 codePointAt(std::u16string_view text, std::size_t index) {
  const char16_t unit = text[index];
  // A lead without a following trail falls through and is returned as itself.
  if (isLead(unit) && index + 1 < text.size() && isTrail(text[index + 1])) return paired(unit, text[index + 1]);
  return unit;
}

// The code point that ends just before `index`.
UChar32 codePointBefore(std::u16string_view text, std::size_t index) {
  const char16_t unit = text[index - 1];
  if (isTrail(unit) && index >= 2 && isLead(text[index - 2])) return paired(text[index - 2], unit);
  return unit;
}

bool isWordCodePoint(UChar32 c) {
  if (c < 0x80) return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
  if (isSurrogate(c)) return false;
  switch (u_charType(c)) {
    case U_UPPERCASE_LETTER: case U_LOWERCASE_LETTER: case U_TITLECASE_LETTER: case U_MODIFIER_LETTER:
    case U_OTHER_LETTER: case U_DECIMAL_DIGIT_NUMBER: case U_LETTER_NUMBER: case U_OTHER_NUMBER:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::u16string caseFoldedInPlace(std::u16string_view text) {
  std::u16string folded(text);
  for (std::size_t i = 0; i < folded.size();) {
    const char16_t unit = folded[i];
    if (unit < 0x80) {
      folded[i] = asciiLower(unit);
      ++i;
      continue;
    }
    // Reads from the original text: units from i onward have not been rewritten yet, so both
    // strings agree there.
    const UChar32 c = codePointAt(text, i);
    if (isSurrogate(c)) {  // a lone surrogate stays
      ++i;
      continue;
    }
    const UChar32 mapped = foldedCodePoint(c);
    const std::size_t length = unitsOf(c);
    if (length == 1) {
      folded[i] = static_cast<char16_t>(mapped);
    } else {
      // Re-encodes the folded supplementary code point as a pair; it stays two units because
      // foldedCodePoint keeps the width.
      folded[i] = static_cast<char16_t>(0xD800 + ((mapped - 0x10000) >> 10));
      folded[i + 1] = static_cast<char16_t>(0xDC00 + ((mapped - 0x10000) & 0x3FF));
    }
    i += length;
  }
  return folded;
}

char16_t foldedFirstUnit(std::u16string_view text) {
  // Folding at most two units keeps a leading surrogate pair together without folding the rest of
  // the text.
  return caseFoldedInPlace(text.substr(0, std::min<std::size_t>(text.size(), 2))).front();
}

bool sameName(std::u16string_view left, std::u16string_view right) {
  // The size test can come first because folding never changes the length.
  return left.size() == right.size() && caseFoldedInPlace(left) == caseFoldedInPlace(right);
}

bool isWordCharacterAt(std::u16string_view text, std::size_t index) {
  return index < text.size() && isWordCodePoint(codePointAt(text, index));
}

bool isWordCharacterBefore(std::u16string_view text, std::size_t index) {
  // index <= size keeps codePointBefore's read of index - 1 inside the text.
  return index > 0 && index <= text.size() && isWordCodePoint(codePointBefore(text, index));
}

bool equalsAsciiIgnoringCase(std::u16string_view text, std::u16string_view lowerWord) {
  if (text.size() != lowerWord.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only `text` is lowered, so non-ASCII units and upper-case letters in `lowerWord` never
    // match.
    if (asciiLower(text[i]) != lowerWord[i]) return false;
  }
  return true;
}

}  // namespace velmo::title_parser_detail
