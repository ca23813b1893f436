/*
 * Tests that the notes preview turns Markdown into inert HTML and that only plain web links count
 * as openable. Each case parses the Markdown, renders it and compares the exact HTML string.
 */
#include <gtest/gtest.h>

#include "velmo/task_editor/task_editor_notes.h"

namespace velmo {
namespace {

// Chains parsing and rendering so each case checks the whole path from typed Markdown to preview
// HTML.
std::string preview(std::string_view markdown) { return taskEditorNotesPreviewHtml(parseTaskEditorNotes(markdown)); }

TEST(NotesPreview, IsInert) {
  struct Case {
    std::string markdown;
    std::string html;
  };
  // Raw tags come out escaped, images keep only their alt text, links with a javascript scheme or
  // a user in the address keep only their text, an email address stays text, and a bare https
  // address in prose becomes an anchor.
  for (const auto& c : std::vector<Case>{
           {"<b>x</b>", "<p>&lt;b&gt;x&lt;/b&gt;</p>"},
           {"![m](https://example.com/m.png)", "<p>m</p>"},
           {"[bank](javascript:alert(1))", "<p>bank</p>"},
           {"[bank](https://user@example.com)", "<p>bank</p>"},
           {"mail me@example.com", "<p>mail me@example.com</p>"},
           {"see https://example.com/a?b=1", "<p>see <a href=\"https://example.com/a?b=1\">https://example.com/a?b=1</a></p>"},
       }) {
    EXPECT_EQ(preview(c.markdown), c.html) << c.markdown;
  }
}

TEST(NotesPreview, BlocksSpansAndMarks) {
  EXPECT_EQ(preview("# Plan\n\n- **one**\n- ~~two~~\n\n3. x"),
            "<h1>Plan</h1><ul><li><b>one</b></li><li><s>two</s></li></ul><ol start=\"3\"><li>x</li></ol>");
  // Both ::key:: and ==hot== become the same background span, :one: is left as typed, and text
  // inside backticks stays literal.
  EXPECT_EQ(preview("a ::key:: b ==hot== c :one: `::no::`"),
            "<p>a <span style=\"background-color:#f6e3a1\">key</span> b "
            "<span style=\"background-color:#f6e3a1\">hot</span> c :one: <code>::no::</code></p>");
  EXPECT_EQ(preview("- [ ] task"), "<ul><li>[ ] task</li></ul>");
}

TEST(NotesLinks, OnlyPlainWebLinksOpen) {
  // Cases cover an upper-case scheme with a port, a missing host, credentials before the host,
  // other schemes, a space inside the host and the empty string.
  for (const auto& [url, safe] : std::vector<std::pair<std::string, bool>>{
           {"https://example.com", true},
           {"HTTP://example.com:8080/x", true},
           {"https://", false},
           {"https://a:b@example.com", false},
           {"ftp://example.com", false},
           {"mailto:me@example.com", false},
           {"file:///etc/passwd", false},
           {"https://exa mple.com", false},
           {"", false},
       }) {
    EXPECT_EQ(isSafeTaskEditorExternalUrl(url), safe) << url;
  }
}

}  // namespace
}  // namespace velmo
