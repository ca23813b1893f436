/*
 * Maps a key press and its modifiers to a task list intent through a fixed binding table. Each
 * binding states its modifiers abstractly, and modifiersOf turns them into the exact set expected
 * on the current platform. Paste is checked before the table because it also depends on whether
 * creating tasks is allowed. Matching needs the key and an exactly equal modifier set, and the
 * table's first match is the answer.
 */
#include "velmo/task_list_pane/task_list_keys.h"

namespace velmo {

namespace {

struct Binding {
  TaskListKey key;
  bool primary;  // the platform's primary modifier; else Control on every platform
  bool shift;
  bool alt;
  TaskListKeyIntent intent;
};

const std::vector<Binding>& editingBindings() {
  using P = TaskWhenShortcutPreset;
  // Built once. No two entries share both a key and a modifier set, so the order of entries never
  // decides a match.
  static const std::vector<Binding> bindings = {
      {TaskListKey::d, true, false, false, DuplicateSelectedTasksCommand{}},
      {TaskListKey::k, true, false, false, CompleteSelectedTasksCommand{}},
      {TaskListKey::k, true, false, true, CancelSelectedTasksCommand{}},
      {TaskListKey::m, true, true, false, OpenCursorTaskPicker{TaskListPickerKind::move}},
      {TaskListKey::s, true, false, false, OpenCursorTaskPicker{TaskListPickerKind::when}},
      {TaskListKey::t, true, false, false, ApplyTaskWhenPresetCommand{P::today}},
      {TaskListKey::e, true, false, false, ApplyTaskWhenPresetCommand{P::evening}},
      {TaskListKey::r, true, false, false, ApplyTaskWhenPresetCommand{P::anytime}},
      {TaskListKey::o, true, false, false, ApplyTaskWhenPresetCommand{P::someday}},
      {TaskListKey::d, true, true, false, OpenCursorTaskPicker{TaskListPickerKind::deadline}},
      {TaskListKey::bracketRight, false, false, false, ShiftTaskWhenCommand{1}},
      {TaskListKey::bracketLeft, false, false, false, ShiftTaskWhenCommand{-1}},
      {TaskListKey::bracketRight, false, true, false, ShiftTaskWhenCommand{7}},
      {TaskListKey::bracketLeft, false, true, false, ShiftTaskWhenCommand{-7}},
      {TaskListKey::period, false, false, false, ShiftTaskDeadlineCommand{1}},
      {TaskListKey::comma, false, false, false, ShiftTaskDeadlineCommand{-1}},  // Apple platforms only
      {TaskListKey::period, false, true, false, ShiftTaskDeadlineCommand{7}},
      {TaskListKey::comma, false, true, false, ShiftTaskDeadlineCommand{-7}},
      {TaskListKey::up, true, false, false, MoveSelectedTasksCommand{-1, false}},
      {TaskListKey::down, true, false, false, MoveSelectedTasksCommand{1, false}},
      {TaskListKey::up, true, false, true, MoveSelectedTasksCommand{-1, true}},
      {TaskListKey::down, true, false, true, MoveSelectedTasksCommand{1, true}},
  };
  return bindings;
}

KeyModifiers modifiersOf(const Binding& binding, bool apple) {
  KeyModifiers modifiers{.shift = binding.shift, .alt = binding.alt};
  // Primary becomes meta only on Apple platforms. Every other case, including bindings without
  // primary, requires control.
  if (binding.primary && apple) {
    modifiers.meta = true;
  } else {
    modifiers.control = true;
  }
  return modifiers;
}

}  // namespace

std::optional<TaskListKeyIntent> taskListIntentForKey(TaskListKey key, KeyModifiers modifiers,
                                                      const TaskListKeyTableOptions& options) {
  // Read-only lists answer no intent for any key, paste included.
  if (options.readOnly) return std::nullopt;
  const KeyModifiers primary = options.apple ? KeyModifiers{.meta = true} : KeyModifiers{.control = true};
  // Paste requires exactly the primary modifier: Command+V on Apple platforms and Control+V
  // elsewhere. Without creation rights it answers nothing, and the table below is never tried.
  if (key == TaskListKey::v && modifiers == primary) {
    if (options.canCreate) return PasteTasksCommand{};
    return std::nullopt;
  }
  for (const auto& binding : editingBindings()) {
    // Modifier sets are compared whole, so holding an extra modifier makes a binding fail to
    // match.
    if (binding.key != key || modifiersOf(binding, options.apple) != modifiers) continue;
    // The unshifted comma binding is skipped outside Apple platforms, while the shifted comma
    // binding still applies there.
    const bool deadlineBack = binding.key == TaskListKey::comma && !binding.shift;
    if (deadlineBack && !options.apple) continue;
    return binding.intent;
  }
  return std::nullopt;
}

}  // namespace velmo
