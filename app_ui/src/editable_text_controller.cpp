/*
 * Holds a text and a selection that is kept inside it. select clamps both ends to the text length
 * and orders them. setText turns a selection that reaches past the new end into a caret at the
 * end.
 */
#include "velmo/app_ui/editable_text_controller.h"

#include <algorithm>

namespace velmo {

// textChanged is emitted before the selection is adjusted. Example: with "hello" and selection
// 2..5, setText("hi") sees 5 > 2 and collapses the whole selection to 2..2, even though its start
// was still in range.
void EditableTextController::setText(const QString& text) {
  if (text == text_) return;
  text_ = text;
  Q_EMIT textChanged();
  const int length = static_cast<int>(text_.size());
  if (selectionEnd_ > length) select(length, length);
}

// Example: select(7, -3) on "hello" clamps the ends to 5 and 0, then orders them to 0..5.
// selectionChanged fires only if that range differs from the current one.
void EditableTextController::select(int start, int end) {
  const int length = static_cast<int>(text_.size());
  const int clampedStart = std::clamp(start, 0, length);
  const int clampedEnd = std::clamp(end, 0, length);
  const int first = std::min(clampedStart, clampedEnd);
  const int last = std::max(clampedStart, clampedEnd);
  if (first == selectionStart_ && last == selectionEnd_) return;
  selectionStart_ = first;
  selectionEnd_ = last;
  Q_EMIT selectionChanged();
}

// The caret lands at the end even when setText returned early because the text was unchanged.
void EditableTextController::setTextWithCaretAtEnd(const QString& text) {
  setText(text);
  const int length = static_cast<int>(text_.size());
  select(length, length);
}

}  // namespace velmo
