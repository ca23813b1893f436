#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// "\r\n" and lone "\r" become "\n".
std::string normalizeLineEndings(std::string_view text);

// One title per non-blank line, without a leading bullet ("-", "*", "+"), a
// number ("1." or "1)") and a checkbox ("[ ]", "[x]") after it. Linear in the
// text: a hand matcher, no backtracking engine.
std::vector<std::string> parseTaskListPaste(std::string_view text);

// The first non-blank line as the title, the rest as notes.
struct TaskTitlePaste {
  std::string title;
  std::optional<std::string> notes;
  bool operator==(const TaskTitlePaste&) const = default;
};
std::optional<TaskTitlePaste> parseTaskTitlePaste(std::string_view text);

// The clipboard's plain text, keeping "no data" apart from "no text".
struct ClipboardText {
  enum class Kind { noData, noText, text };
  Kind kind = Kind::noData;
  std::string text;
};

class TaskListClipboard {
 public:
  virtual ~TaskListClipboard() = default;
  virtual ClipboardText readText() = 0;
};

}  // namespace velmo
