#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmo/tasks/models/tag.h"
#include "velmo/tasks/models/task.h"
#include "velmo/tasks/requests/task_update_requests.h"

namespace velmo {

// A key combination of the task list: a letter with exactly these modifiers.
struct ShortcutKeys {
  char letter = 'A';
  bool control = false;
  bool alt = false;
  bool shift = false;
  bool operator==(const ShortcutKeys&) const = default;
};

struct ToggleTagShortcutIntent {
  Tag tag;
  bool operator==(const ToggleTagShortcutIntent&) const = default;
};
struct FilterTagShortcutIntent {
  Tag tag;
  bool operator==(const FilterTagShortcutIntent&) const = default;
};
struct OpenTaskTagsPickerIntent {
  bool operator==(const OpenTaskTagsPickerIntent&) const = default;
};
using TagShortcutIntent = std::variant<ToggleTagShortcutIntent, FilterTagShortcutIntent, OpenTaskTagsPickerIntent>;

struct TagShortcutBinding {
  ShortcutKeys keys;
  TagShortcutIntent intent;
};

// A stored shortcut as its upper-case letter A to Z; none for anything else.
std::optional<char> normalizedTagShortcut(const std::optional<std::string>& value);

// Control+Shift+T.
inline constexpr ShortcutKeys kTagsPickerActivator{'T', true, false, true};

// Letters whose Control combination stays with text editing (copy, paste, cut,
// undo, select all, redo): no tag toggles on them.
bool isEditingLetter(char letter);

// The tasks a toggle acts on: the selection in list order, else the cursor task.
struct TagShortcutTarget {
  std::vector<Task> selectedTasks;
  std::optional<Task> cursorTask;
  bool listHasFocus = false;
};

// Key bindings and actions of the tag letters in one task list. Writes go
// through `applyTagUpdates` as one undoable change.
class TagShortcutModule {
 public:
  struct Config {
    std::function<TagShortcutTarget()> target;
    std::function<void(std::vector<TaskTagsUpdateRequest>)> applyTagUpdates;
    std::vector<Tag> tags;
    bool readOnly = false;
    std::function<void(const Tag&)> onFilterByTag;  // empty where the list cannot filter by tag
    std::function<void()> onOpenTagsPicker;
  };

  explicit TagShortcutModule(Config config);

  const std::vector<TagShortcutBinding>& bindings() const { return bindings_; }
  bool isEnabled(const TagShortcutIntent& intent) const;
  // Runs the intent when enabled; returns whether it ran.
  bool invoke(const TagShortcutIntent& intent);

  void toggle(const Tag& tag);
  void filterBy(const Tag& tag);
  void openTagsPicker();

 private:
  Config config_;
  std::vector<TagShortcutBinding> bindings_;
};

// The requests that put the tag on every target, or take it off all of them
// when every target already carries it directly. Targets with the same new tag
// list share one request, in the order of their first task.
std::vector<TaskTagsUpdateRequest> tagToggleRequests(const std::vector<Task>& targets, const Tag& tag);

}  // namespace velmo
