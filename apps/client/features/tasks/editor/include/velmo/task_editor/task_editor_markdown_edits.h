#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmo {

// One Markdown edit of the notes: the whole new text and the selection.
// Offsets are UTF-16 code units; the functions take the selection in either
// order, clamp it to the text and only scan the lines it touches.
struct TaskEditorMarkdownEdit {
  std::u16string text;
  std::size_t selectionBase = 0;
  std::size_t selectionExtent = 0;
  bool operator==(const TaskEditorMarkdownEdit&) const = default;
};

// The line markers the shortcuts toggle, matched by hand.
enum class MarkdownLineMarker {
  heading,  // "#" to "######" and a blank
  bullet,   // "-", "+" or "*" and a blank
  task,     // a bullet, a box "[ ]" or "[x]" and a blank
  quote,    // ">" and an optional blank
  ordered,  // digits, "." or ")" and a blank
};

// Enter in a list item: a new item with the next marker (numbers read as
// 64-bit integers; past that, no continuation), or, on an empty item, the end
// of the list. None outside a list line or with a range selected.
std::optional<TaskEditorMarkdownEdit> continueMarkdownList(std::u16string_view text, std::size_t start,
                                                           std::size_t end);

// Wraps the selection in the markers, or takes them away when it already has them.
TaskEditorMarkdownEdit toggleMarkdownWrap(std::u16string_view text, std::size_t start, std::size_t end,
                                          std::u16string_view opening, std::u16string_view closing);

// When every selected line carries the marker, removes it; else puts the
// prefix after each line's indentation.
TaskEditorMarkdownEdit toggleMarkdownLinePrefix(std::u16string_view text, std::size_t start, std::size_t end,
                                                MarkdownLineMarker marker, std::u16string_view prefix);

// Ticks or clears the boxes of the selected task lines; none when a line is not a task.
std::optional<TaskEditorMarkdownEdit> toggleMarkdownTaskCompletion(std::u16string_view text, std::size_t start,
                                                                   std::size_t end, bool completed);

// Two spaces more before every selected line, or up to two fewer.
TaskEditorMarkdownEdit toggleMarkdownIndent(std::u16string_view text, std::size_t start, std::size_t end,
                                            bool outdent);

// "[label](url)" with "url" selected, or "[link text](url)" with "link text" selected.
TaskEditorMarkdownEdit insertMarkdownLink(std::u16string_view text, std::size_t start, std::size_t end);

// Selected words and a pasted web address: "[words](address)" with the
// label selected; "\\", "(" and ")" in the address are percent-encoded.
std::optional<TaskEditorMarkdownEdit> insertPastedMarkdownLink(std::u16string_view text, std::size_t start,
                                                               std::size_t end, std::u16string_view url);

}  // namespace velmo
