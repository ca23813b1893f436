/*
 * Computes editor edits for Markdown formatting on UTF-16 text. Each public function takes the
 * text and two selection offsets, clamps and orders them, and returns a TaskEditorMarkdownEdit
 * holding the rewritten text and the selection to show afterwards. Line-based commands widen the
 * selection to whole lines, split them, rewrite each one, and splice the joined block back through
 * the shared replace helper; inline commands splice a single span. Recognition of heading, bullet,
 * task, quote and ordered markers lives in one length function, reused by list continuation and
 * prefix toggling. Offsets are UTF-16 code units throughout.
 */
#include "velmo/task_editor/task_editor_markdown_edits.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <vector>

#include "velmo/utf16_text/blanks.h"

namespace velmo {

namespace {

// A half-open span [start, end) of UTF-16 code-unit offsets.
struct Range {
  std::size_t start = 0;
  std::size_t end = 0;
};

// Clamps both offsets to the text and orders them, so callers may pass a backwards or out-of-range
// selection: on a 5-unit text, (9, 3) becomes {3, 5}.
Range normalized(std::u16string_view text, std::size_t a, std::size_t b) {
  a = std::min(a, text.size());
  b = std::min(b, text.size());
  return {std::min(a, b), std::max(a, b)};
}

// From the start of the line holding `start` to the end of the line holding `end`.
Range lineRange(std::u16string_view text, Range selection) {
  // Searching from start - 1 keeps a caret that sits right after a newline on its own line; start
  // 0 is handled apart so that start - 1 cannot wrap around.
  const auto before = selection.start == 0 ? std::u16string_view::npos : text.rfind(u'\n', selection.start - 1);
  // Searching from end itself means a selection that ends just after a newline also takes in the
  // next line: in "ab\ncd", {0, 3} spans both lines.
  const auto after = text.find(u'\n', selection.end);
  return {before == std::u16string_view::npos ? 0 : before + 1, after == std::u16string_view::npos ? text.size() : after};
}

// Splices the replacement over range and reports the new selection as [base, extent]; with no
// extent, the result is a caret at base.
TaskEditorMarkdownEdit replaced(std::u16string_view text, Range range, std::u16string_view replacement,
                                std::size_t base, std::optional<std::size_t> extent = std::nullopt) {
  std::u16string out;
  // Reserves exactly the final length.
  out.reserve(text.size() - (range.end - range.start) + replacement.size());
  out.append(text.substr(0, range.start)).append(replacement).append(text.substr(range.end));
  return {std::move(out), base, extent.value_or(base)};
}

// Blanks other than newline count as spaces, so the scans below never cross into the next line.
bool isSpace(char16_t c) { return c != u'\n' && isBlank(c); }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Returns the first non-space offset at or after at, or the line size if only spaces remain.
std::size_t skipSpaces(std::u16string_view line, std::size_t at) {
  while (at < line.size() && isSpace(line[at])) ++at;
  return at;
}

// After a marker, at least one blank: the offset past the blanks, or none.
std::optional<std::size_t> blanksAfter(std::u16string_view line, std::size_t at) {
  if (at >= line.size() || !isSpace(line[at])) return std::nullopt;
  return skipSpaces(line, at);
}

// The length the marker covers from the line's start (indentation and
// following blanks included), or none when the line does not carry it.
std::optional<std::size_t> markerLength(std::u16string_view line, MarkdownLineMarker marker) {
  // Every marker may follow leading spaces, and the returned length includes them.
  const std::size_t indent = skipSpaces(line, 0);
  std::size_t at = indent;
  switch (marker) {
    case MarkdownLineMarker::heading: {
      while (at < line.size() && line[at] == u'#' && at - indent < 6) ++at;
      // At most six hashes are consumed, and a seventh then fails the blank check, so "####### x"
      // is not a heading, while "## Title" gives 3.
      if (at == indent) return std::nullopt;
      return blanksAfter(line, at);
    }
    case MarkdownLineMarker::bullet:
      // Accepts '-', '+' or '*' followed by at least one blank: "- a" gives 2.
      if (at >= line.size() || (line[at] != u'-' && line[at] != u'+' && line[at] != u'*')) return std::nullopt;
      return blanksAfter(line, at + 1);
    case MarkdownLineMarker::task: {
      const auto bullet = markerLength(line, MarkdownLineMarker::bullet);
      // A task is a bullet followed directly by a three-unit box: "- [x] done" gives 6. The bounds
      // check keeps substr from reading past the line.
      if (!bullet || *bullet + 3 > line.size()) return std::nullopt;
      const auto box = line.substr(*bullet, 3);
      if (box != u"[ ]" && box != u"[x]" && box != u"[X]") return std::nullopt;
      return blanksAfter(line, *bullet + 3);
    }
    case MarkdownLineMarker::quote:
      if (at >= line.size() || line[at] != u'>') return std::nullopt;
      // Unlike the other markers, a quote needs no blank; one following blank is consumed if
      // present, so ">  a" gives 2 and ">a" gives 1.
      return at + 1 < line.size() && isSpace(line[at + 1]) ? at + 2 : at + 1;
    case MarkdownLineMarker::ordered: {
      while (at < line.size() && isDigit(line[at])) ++at;
      // Needs at least one digit, then '.' or ')', then a blank: "12. a" gives 4.
      if (at == indent || at >= line.size() || (line[at] != u'.' && line[at] != u')')) return std::nullopt;
      return blanksAfter(line, at + 1);
    }
  }
  // Reached only for a value outside the enumerators handled above.
  return std::nullopt;
}

// Always yields at least one view. Empty text gives one empty line and a trailing newline gives a
// trailing empty line, so joining the views with '\n' restores the input.
std::vector<std::u16string_view> splitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  std::size_t from = 0;
  for (;;) {
    const auto at = text.find(u'\n', from);
    lines.push_back(text.substr(from, at == std::u16string_view::npos ? std::u16string_view::npos : at - from));
    if (at == std::u16string_view::npos) return lines;
    from = at + 1;
  }
}

// Rewrites each selected line and selects the whole rewritten range.
template <class Rewrite>
TaskEditorMarkdownEdit rewriteLines(std::u16string_view text, Range selection, Rewrite rewrite) {
  const Range lines = lineRange(text, selection);
  std::u16string out;
  bool first = true;
  for (const auto line : splitLines(text.substr(lines.start, lines.end - lines.start))) {
    if (!first) out += u'\n';
    first = false;
    out += rewrite(line);
  }
  // The rewritten block may differ in length, so the selection end is measured from the joined
  // output rather than from the old range.
  const std::size_t end = lines.start + out.size();
  return replaced(text, lines, out, lines.start, end);
}

// Counts consecutive '*' forward from at when step is positive, or backward from just before at
// otherwise. at is a boundary rather than an index to test, so a backward count at 0 gives 0.
std::size_t countRun(std::u16string_view text, std::size_t at, int step) {
  std::size_t count = 0;
  while (step < 0 ? at > count && text[at - count - 1] == u'*' : at + count < text.size() && text[at + count] == u'*') {
    ++count;
  }
  return count;
}

bool isSingleAsterisk(std::u16string_view opening, std::u16string_view closing) {
  return opening == u"*" && closing == u"*";
}

bool hasWrapMarkers(std::u16string_view selected, std::u16string_view opening, std::u16string_view closing) {
  if (isSingleAsterisk(opening, closing)) {
    const auto leading = countRun(selected, 0, 1);
    const auto trailing = countRun(selected, selected.size(), -1);
    // An odd run marks italics on top of any bold pairs: "*x*" and "***x***" count as wrapped,
    // "**x**" does not. The sum check demands content between the runs, so "*" or "**" alone is
    // not treated as wrapped.
    return leading % 2 == 1 && trailing % 2 == 1 && leading + trailing < selected.size();
  }
  // The size check stops one marker from overlapping the other: "**" is not bold wrapped around
  // itself.
  return selected.size() >= opening.size() + closing.size() && selected.starts_with(opening) &&
         selected.ends_with(closing);
}

bool hasSurroundingWrapMarkers(std::u16string_view text, Range selection, std::u16string_view opening,
                               std::u16string_view closing) {
  if (isSingleAsterisk(opening, closing)) {
    // The same odd-run rule, applied to the asterisks touching the selection from outside.
    return countRun(text, selection.start, -1) % 2 == 1 && countRun(text, selection.end, 1) % 2 == 1;
  }
  // Bounds are checked first, so the subtraction and the substr calls stay inside the text.
  return selection.start >= opening.size() && selection.end + closing.size() <= text.size() &&
         text.substr(selection.start - opening.size(), opening.size()) == opening &&
         text.substr(selection.end, closing.size()) == closing;
}

std::u16string escapedLinkLabel(std::u16string_view label) {
  std::u16string out;
  for (const char16_t c : label) {
    // Backslash-escapes the characters that would end or nest the bracketed label.
    if (c == u'\\' || c == u'[' || c == u']') out += u'\\';
    out += c;
  }
  return out;
}

}  // namespace

std::optional<TaskEditorMarkdownEdit> continueMarkdownList(std::u16string_view text, std::size_t start,
                                                           std::size_t end) {
  const Range selection = normalized(text, start, end);
  // Only a bare caret continues a list; a non-empty selection returns none.
  if (selection.start != selection.end) return std::nullopt;
  const Range line = lineRange(text, selection);
  const auto content = text.substr(line.start, line.end - line.start);
  // The new item reuses the current line's indentation.
  const std::size_t indent = skipSpaces(content, 0);
  std::u16string continuation(content.substr(0, indent));
  // Bullets are tried first. A task line matches as a bullet, so its continuation is the bullet
  // alone, without a box.
  std::optional<std::size_t> marker = markerLength(content, MarkdownLineMarker::bullet);
  if (marker) {
    continuation += content[indent];
    continuation += u' ';
  } else if ((marker = markerLength(content, MarkdownLineMarker::ordered))) {
    std::string digits;
    // The digit loop stops at the delimiter that markerLength already found, so it stays inside
    // the line.
    std::size_t at = indent;
    while (isDigit(content[at])) digits += static_cast<char>(content[at++]);
    std::uint64_t number = 0;
    const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Digits that overflow 64 bits, or the maximum value whose successor would wrap, give no
    // continuation; otherwise "9. a" continues as "10. " with the same delimiter.
    if (error != std::errc{} || rest != digits.data() + digits.size() || number == UINT64_MAX) return std::nullopt;
    for (const char c : std::to_string(number + 1)) continuation += static_cast<char16_t>(c);
    continuation += content[at];
    continuation += u' ';
  } else {
    return std::nullopt;
  }
  // The rest of the line is trimmed before the test, so an item holding only blanks counts as
  // empty. Its text is then deleted but its newline kept, leaving a caret at the line start.
  if (trimmed(content.substr(*marker)).empty()) {
    // Enter on an empty item ends the list.
    return replaced(text, line, u"", line.start);
  }
  // Inserted at the caret, so text after a mid-line caret moves into the new item, and the caret
  // lands after the new prefix: "  3) x" with the caret at the end gains "\n  4) ".
  const std::u16string inserted = u"\n" + continuation;
  return replaced(text, selection, inserted, selection.start + inserted.size());
}

TaskEditorMarkdownEdit toggleMarkdownWrap(std::u16string_view text, std::size_t start, std::size_t end,
                                          std::u16string_view opening, std::u16string_view closing) {
  const Range selection = normalized(text, start, end);
  const auto selected = text.substr(selection.start, selection.end - selection.start);
  // With no selection, both markers go in and the caret sits between them: opening "**" at offset
  // 5 leaves the caret at 7.
  if (selected.empty()) {
    std::u16string both(opening);
    both += closing;
    return replaced(text, selection, both, selection.start + opening.size());
  }
  // Markers inside the selection are stripped and the inner text stays selected. For single
  // asterisks only one is removed from each side, so "***x***" becomes "**x**".
  if (hasWrapMarkers(selected, opening, closing)) {
    const auto inside = selected.substr(opening.size(), selected.size() - opening.size() - closing.size());
    return replaced(text, selection, inside, selection.start, selection.start + inside.size());
  }
  // Markers just outside the selection are removed instead, and the unchanged text keeps the
  // selection at its shifted position.
  if (hasSurroundingWrapMarkers(text, selection, opening, closing)) {
    const Range outer{selection.start - opening.size(), selection.end + closing.size()};
    return replaced(text, outer, selected, outer.start, outer.start + selected.size());
  }
  // Otherwise the text is wrapped, and the same text stays selected inside the new markers.
  std::u16string wrapped(opening);
  wrapped.append(selected).append(closing);
  return replaced(text, selection, wrapped, selection.start + opening.size(),
                  selection.start + opening.size() + selected.size());
}

TaskEditorMarkdownEdit toggleMarkdownLinePrefix(std::u16string_view text, std::size_t start, std::size_t end,
                                                MarkdownLineMarker marker, std::u16string_view prefix) {
  const Range selection = normalized(text, start, end);
  const Range lines = lineRange(text, selection);
  const auto all = splitLines(text.substr(lines.start, lines.end - lines.start));
  // Removal happens only when every line carries the marker, blank lines included. Otherwise the
  // prefix is added to every line, whether or not that line already has the marker.
  const bool remove = std::ranges::all_of(all, [&](auto line) { return markerLength(line, marker).has_value(); });
  return rewriteLines(text, selection, [&](std::u16string_view line) {
    // remove implies every line has the marker, so the optional is set. The stripped length
    // includes the indentation, so "  - a" becomes "a".
    if (remove) return std::u16string(line.substr(*markerLength(line, marker)));
    // The prefix goes after the indentation: "  a" with "- " becomes "  - a".
    const std::size_t indent = skipSpaces(line, 0);
    std::u16string out(line.substr(0, indent));
    out.append(prefix).append(line.substr(indent));
    return out;
  });
}

std::optional<TaskEditorMarkdownEdit> toggleMarkdownTaskCompletion(std::u16string_view text, std::size_t start,
                                                                   std::size_t end, bool completed) {
  const Range selection = normalized(text, start, end);
  const Range lines = lineRange(text, selection);
  const auto all = splitLines(text.substr(lines.start, lines.end - lines.start));
  // Returns the offset of the box's inner character (bullet end + 1). Unlike the task marker, no
  // blank is required after the box.
  const auto boxAt = [](std::u16string_view line) -> std::optional<std::size_t> {
    const auto bullet = markerLength(line, MarkdownLineMarker::bullet);
    if (!bullet || *bullet + 3 > line.size()) return std::nullopt;
    const auto box = line.substr(*bullet, 3);
    if (box != u"[ ]" && box != u"[x]" && box != u"[X]") return std::nullopt;
    return *bullet + 1;
  };
  // If any line lacks a box, nothing changes and none is returned.
  if (!std::ranges::all_of(all, [&](auto line) { return boxAt(line).has_value(); })) return std::nullopt;
  return rewriteLines(text, selection, [&](std::u16string_view line) {
    std::u16string out(line);
    // A box written "[X]" becomes a lowercase 'x' when marked completed.
    out[*boxAt(line)] = completed ? u'x' : u' ';
    return out;
  });
}

TaskEditorMarkdownEdit toggleMarkdownIndent(std::u16string_view text, std::size_t start, std::size_t end,
                                            bool outdent) {
  return rewriteLines(text, normalized(text, start, end), [&](std::u16string_view line) {
    // Indent adds two spaces to every line, blank lines included.
    if (!outdent) return u"  " + std::u16string(line);
    // Outdent strips at most two leading ' ' characters and keeps tabs and other blanks, so " a"
    // becomes "a" and "\ta" is unchanged.
    std::size_t spaces = 0;
    while (spaces < 2 && spaces < line.size() && line[spaces] == u' ') ++spaces;
    return std::u16string(line.substr(spaces));
  });
}

TaskEditorMarkdownEdit insertMarkdownLink(std::u16string_view text, std::size_t start, std::size_t end) {
  const Range selection = normalized(text, start, end);
  if (selection.start == selection.end) {
    // The 9 units of "link text", from start + 1 to start + 10, are selected so they can be typed
    // over.
    return replaced(text, selection, u"[link text](url)", selection.start + 1, selection.start + 10);
  }
  const auto label = escapedLinkLabel(text.substr(selection.start, selection.end - selection.start));
  // "[" + label + "](" puts the url placeholder at start + label.size() + 3. For label "ab" at 0
  // that is 5, and the 3 units of "url" are selected.
  const auto url = selection.start + label.size() + 3;
  return replaced(text, selection, u"[" + label + u"](url)", url, url + 3);
}

std::optional<TaskEditorMarkdownEdit> insertPastedMarkdownLink(std::u16string_view text, std::size_t start,
                                                               std::size_t end, std::u16string_view url) {
  const Range selection = normalized(text, start, end);
  // A pasted URL becomes a link only over selected text.
  if (selection.start == selection.end) return std::nullopt;
  const auto label = escapedLinkLabel(text.substr(selection.start, selection.end - selection.start));
  std::u16string address;
  // Backslashes and parentheses in the URL are percent-encoded so they cannot end the link's
  // parenthesised target early.
  for (const char16_t c : url) {
    if (c == u'\\') address += u"%5C";
    else if (c == u'(') address += u"%28";
    else if (c == u')') address += u"%29";
    else address += c;
  }
  // The escaped label is selected, so the selection length follows the label as escaped, not as
  // originally selected.
  return replaced(text, selection, u"[" + label + u"](" + address + u")", selection.start + 1,
                  selection.start + 1 + label.size());
}

}  // namespace velmo
