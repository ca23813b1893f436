#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// Whether a search row's visible texts hold the query (folded for case and
// accents): its title, its home's title or one of its other texts (tags).
bool rowTextMatches(std::string_view query, const std::vector<std::optional<std::string>>& otherTexts,
                    const std::optional<std::string>& homeTitle, std::string_view title);

// A row's notes preview of one line (Markdown marks removed, whitespace
// collapsed, shortened); none when nothing is left.
using NotesPreviewNormalizer = std::function<std::optional<std::string>(std::string_view line)>;
// Collapses whitespace only; rows pass their own preview.
NotesPreviewNormalizer collapsedWhitespaceNotes();

// The first line of the notes that holds the query, cut so that the match
// shows: from the grapheme boundary 40 code units before a match that starts
// after offset 60, behind "…". Cut from the line's preview when the query
// still matches there, else from the line with its whitespace collapsed.
std::optional<std::string> matchingNotesLine(const std::optional<std::string>& notes, std::string_view query,
                                             const NotesPreviewNormalizer& normalize = collapsedWhitespaceNotes());

// The start (in UTF-16 code units) of the extended grapheme cluster that
// holds `offset`; the text's length at or beyond its end.
std::size_t graphemeBoundaryAtOrBefore(std::u16string_view text, std::size_t offset);

}  // namespace velmo
