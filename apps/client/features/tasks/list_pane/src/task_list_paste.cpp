/*
 * Turns pasted clipboard text into task titles. Both parsers first fold CR LF and lone CR into LF,
 * then walk the text line by line with forEachLine. parseTaskListPaste keeps one title for each
 * non-blank line, after stripping a leading bullet or number marker and an optional checkbox.
 * parseTaskTitlePaste takes the first non-blank line as a title and the trimmed rest as notes. The
 * marker scan checks white space through whiteSpaceAt, which accepts single-byte and multi-byte
 * UTF-8 characters alike.
 */
#include "velmo/task_list_pane/task_list_paste.h"

#include "velmo/tasks/domain/white_space.h"

namespace velmo {

namespace {

// The white space code point at `at`, as its length in bytes; 0 when there is none.
std::size_t whiteSpaceAt(std::string_view text, std::size_t at) {
  if (at >= text.size()) return 0;
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte < 0x80) return isWhiteSpace(byte) ? 1 : 0;
  // The lead byte gives the length: 0xC0 and up starts 2 bytes, 0xE0 starts 3 and 0xF0 starts 4. A
  // continuation byte counts as 1 and yields 0. For "\xC2\xA0" the point is (0xC2 & 0x1F) << 6 |
  // (0xA0 & 0x3F) = 0xA0.
  const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
  if (at + length > text.size() || length == 1) return 0;
  char32_t point = byte & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
  return isWhiteSpace(point) ? length : 0;
}

// Past a run of at least one white space character; npos when there is none.
std::size_t skipRequiredWhiteSpace(std::string_view text, std::size_t at) {
  std::size_t length = whiteSpaceAt(text, at);
  if (length == 0) return std::string_view::npos;
  // Loops rather than recursing, so a long run of white space costs no stack.
  while (length != 0) {
    at += length;
    length = whiteSpaceAt(text, at);
  }
  return at;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Where the line's text starts after its list marker, or 0 without one:
// a bullet or a number with "." or ")", white space, then optionally a
// checkbox followed by white space.
std::size_t afterListMarker(std::string_view line) {
  std::size_t at = 0;
  if (!line.empty() && (line[0] == '-' || line[0] == '*' || line[0] == '+')) {
    at = 1;
  } else {
    while (at < line.size() && isDigit(line[at])) ++at;
    // Digits must be followed at once by "." or ")". "10." and "3)" are markers; "10 x" is not,
    // and neither is text that starts with no digit or bullet.
    if (at == 0 || at >= line.size() || (line[at] != '.' && line[at] != ')')) return 0;
    ++at;
  }
  at = skipRequiredWhiteSpace(line, at);
  if (at == std::string_view::npos) return 0;
  // The box needs a character after "]". If no white space follows the box, it stays in the title,
  // so "- [ ]" yields "[ ]".
  if (at + 2 < line.size() && line[at] == '[' && (line[at + 1] == ' ' || line[at + 1] == 'x' || line[at + 1] == 'X') &&
      line[at + 2] == ']') {
    const std::size_t afterBox = skipRequiredWhiteSpace(line, at + 3);
    if (afterBox != std::string_view::npos) return afterBox;
  }
  return at;
}

template <class Each>
void forEachLine(std::string_view text, Each each) {
  std::size_t start = 0;
  // Uses <= so that a trailing newline, or empty text, still yields one last empty line; both
  // callers skip blank lines.
  while (start <= text.size()) {
    const std::size_t end = text.find('\n', start);
    each(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
}

}  // namespace

std::string normalizeLineEndings(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    // CR LF becomes one LF, and a lone CR also becomes LF: "a\r\n\rb" turns into "a\n\nb".
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

std::vector<std::string> parseTaskListPaste(std::string_view text) {
  const std::string normalized = normalizeLineEndings(text);
  std::vector<std::string> titles;
  forEachLine(normalized, [&](std::string_view line) {
    const std::string_view trimmed = trimWhiteSpace(line);
    if (trimmed.empty()) return;
    // The marker is looked for only after trimming, so indented bullets count, and the text after
    // the marker is trimmed again.
    const std::string_view title = trimWhiteSpace(trimmed.substr(afterListMarker(trimmed)));
    if (!title.empty()) titles.emplace_back(title);
  });
  return titles;
}

std::optional<TaskTitlePaste> parseTaskTitlePaste(std::string_view text) {
  const std::string normalized = normalizeLineEndings(text);
  std::optional<TaskTitlePaste> result;
  std::string rest;
  bool first = true;
  forEachLine(normalized, [&](std::string_view line) {
    if (!result) {
      // Lines before the first non-blank one are dropped; that line, trimmed, is the title.
      if (!isBlank(line)) result = TaskTitlePaste{std::string(trimWhiteSpace(line)), std::nullopt};
      return;
    }
    // Later lines are rejoined with LF between them, blank ones included, so inner paragraph
    // breaks in the notes survive the final trim.
    if (!first) rest.push_back('\n');
    rest.append(line);
    first = false;
  });
  if (!result) return std::nullopt;
  // Only the two ends are trimmed; notes that trim to empty stay unset.
  const std::string_view notes = trimWhiteSpace(rest);
  if (!notes.empty()) result->notes = std::string(notes);
  return result;
}

}  // namespace velmo
