#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rules behind the kit's text controls: highlighted spans, the editing
// session of a single-line field and the commit of an in-place rename.

namespace velmo::kit {

// One run of a highlighted line, as UTF-16 offsets into the text.
struct TextSpan {
  std::size_t start = 0;
  std::size_t end = 0;
  bool highlighted = false;
  friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The text cut into plain and highlighted runs: the matches of the folded
// query in the folded text (case and accents ignored). One plain run when the
// query is absent or blank or matches nowhere; never an empty run.
std::vector<TextSpan> highlightedTextSpans(std::u16string_view text, std::optional<std::u16string_view> query);

enum class EditableTextCommitReason { blur, enter };

// One single-line field's editing session. Focus gained remembers the text;
// Escape puts it back without a commit; Enter commits once; any other focus
// loss commits with `blur`.
class EditableTextSession {
 public:
  explicit EditableTextSession(std::u16string initialText) : sessionValue_(std::move(initialText)) {}

  void focusGained(std::u16string currentText) { sessionValue_ = std::move(currentText); }
  // Escape: the text to put back. The focus loss that follows commits nothing.
  std::u16string escape() {
    skipNextCommit_ = true;
    return sessionValue_;
  }
  // Enter: commits now; the focus loss that follows commits nothing.
  EditableTextCommitReason enter() {
    skipNextCommit_ = true;
    return EditableTextCommitReason::enter;
  }
  // Focus lost: a `blur` commit unless Enter or Escape caused it.
  std::optional<EditableTextCommitReason> focusLost() {
    if (skipNextCommit_) {
      skipNextCommit_ = false;
      return std::nullopt;
    }
    return EditableTextCommitReason::blur;
  }
  const std::u16string& sessionValue() const { return sessionValue_; }

 private:
  std::u16string sessionValue_;
  bool skipNextCommit_ = false;
};

// What an in-place rename submits for a committed text: the trimmed text when
// it differs from the trimmed current name, the trimmed fallback for an empty
// text (even when the name already is the fallback), else nothing.
std::optional<std::u16string> inlineEditSubmission(std::u16string_view committed, std::u16string_view currentName,
                                                   std::u16string_view emptyFallback);

std::u16string trimmedText(std::u16string_view text);

}  // namespace velmo::kit
