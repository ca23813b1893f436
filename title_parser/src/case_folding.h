#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmo::title_parser_detail {

// Case-insensitive comparison that never moves an offset: every code point is
// lower-cased and case-folded on its own (simple mappings), and one whose
// folded form would need a different number of UTF-16 code units stays as it
// is. So "İ" folds to "i" in place instead of growing into "i̇", and a span
// found in the folded text is the same span in the text as typed.
std::u16string caseFoldedInPlace(std::u16string_view text);

// The first code unit of the folded text; the text must not be empty.
char16_t foldedFirstUnit(std::u16string_view text);

// Whether two names are the same ignoring case.
bool sameName(std::u16string_view left, std::u16string_view right);

// Whether the code point at `index` (or just before it) is a letter, a digit
// or "_". A lone surrogate is none of them.
bool isWordCharacterAt(std::u16string_view text, std::size_t index);
bool isWordCharacterBefore(std::u16string_view text, std::size_t index);

// ASCII letters compared without case, as a pattern's ASCII words are.
bool equalsAsciiIgnoringCase(std::u16string_view text, std::u16string_view lowerWord);

}  // namespace velmo::title_parser_detail
