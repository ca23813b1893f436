#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// A task's Markdown notes read into our own tree, inert by construction:
// raw HTML is text, an image is its alt text, nothing refers to a file or a
// fetch. Blocks and spans of the dialect the preview shows.
struct NotesElement {
  enum class Kind {
    document, paragraph, heading, bulletList, orderedList, item, quote, codeBlock, rule,
    text, code, emphasis, strong, strikethrough, link, mark, lineBreak
  };
  Kind kind = Kind::document;
  std::string text;  // text and code: the characters; link: the address
  int level = 0;     // heading: 1 to 6; ordered list: its first number
  std::vector<NotesElement> children;
  bool operator==(const NotesElement&) const = default;
};

// CommonMark with strikethrough and web, www and e-mail autolinks (no
// tables, no task boxes); then "::words::" and "==words==" become marks.
NotesElement parseTaskEditorNotes(std::string_view markdown);

// Only plain web links open: http or https, a host, no user-info.
bool isSafeTaskEditorExternalUrl(std::string_view url);

// The preview as the rich-text subset Qt's text items draw. Every text is
// escaped; a link is an anchor only when it is a safe web link, else its
// label as text.
std::string taskEditorNotesPreviewHtml(const NotesElement& document);

}  // namespace velmo
