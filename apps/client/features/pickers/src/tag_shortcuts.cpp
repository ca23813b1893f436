/*
 * Keyboard shortcuts that toggle tags on tasks or filter by a tag, and the grouping of the tag
 * updates they produce. Each tag's shortcut text is normalized to one upper-case letter;
 * TagShortcutModule binds it to a toggle intent and, when a filter callback exists, to a filter
 * intent, plus one binding that opens the tags picker. invoke checks that the module is writable
 * and the list has focus, then dispatches; toggling acts on the selected tasks or the cursor task
 * and sends grouped requests through applyTagUpdates.
 */
#include "velmo/pickers/tag_shortcuts.h"

#include <algorithm>

#include "velmo/pickers/tags_field_context.h"
#include "velmo/utf16_text/blanks.h"
#include "velmo/utf16_text/utf8.h"

namespace velmo {

namespace {

// Whether the task's tag at a position is the given tag: the same id, or a
// name that is the same name.
bool isTagAt(const Task& task, std::size_t index, const Tag& tag) {
  // tagIds and tags are compared position by position and may differ in length, so each is
  // bounds-checked on its own.
  if (index < task.tagIds.size() && task.tagIds[index] == tag.id) return true;
  return index < task.tags.size() && sameTagName(task.tags[index], tag.name);
}

bool carriesTag(const Task& task, const Tag& tag) {
  // Scanning to the longer list also finds tags present only by name.
  const std::size_t count = std::max(task.tagIds.size(), task.tags.size());
  for (std::size_t index = 0; index < count; ++index) {
    if (isTagAt(task, index, tag)) return true;
  }
  return false;
}

std::vector<std::string> tagIdsAfterToggle(const Task& task, const Tag& tag, bool removing) {
  if (!removing) {
    std::vector<std::string> ids = task.tagIds;
    // Adding keeps the existing ids and appends the tag's id only when the task does not carry it
    // already.
    if (!carriesTag(task, tag)) ids.push_back(tag.id);
    return ids;
  }
  std::vector<std::string> ids;
  for (std::size_t index = 0; index < task.tagIds.size(); ++index) {
    // Removing filters tagIds by position, so an id is also dropped when the name at the same
    // index matches.
    if (!isTagAt(task, index, tag)) ids.push_back(task.tagIds[index]);
  }
  return ids;
}

}  // namespace

std::optional<char> normalizedTagShortcut(const std::optional<std::string>& value) {
  if (!value) return std::nullopt;
  // The value is trimmed first, so " k " gives 'K'; anything other than a single ASCII letter
  // gives no shortcut.
  const std::string text = toUtf8(trimmed(fromUtf8(*value)));
  if (text.size() != 1) return std::nullopt;
  const char letter = text.front();
  if (letter >= 'a' && letter <= 'z') return static_cast<char>(letter - 'a' + 'A');
  if (letter >= 'A' && letter <= 'Z') return letter;
  return std::nullopt;
}

bool isEditingLetter(char letter) {
  // These letters never get a toggle binding, though they can still get a filter binding.
  constexpr std::string_view kEditingLetters = "CVXZAY";
  return kEditingLetters.find(letter) != std::string_view::npos;
}

std::vector<TaskTagsUpdateRequest> tagToggleRequests(const std::vector<Task>& targets, const Tag& tag) {
  // The tag is removed only when every target already carries it; a mixed selection adds it where
  // missing, and no targets means adding.
  const bool removing =
      !targets.empty() && std::ranges::all_of(targets, [&](const Task& task) { return carriesTag(task, tag); });
  std::vector<TaskTagsUpdateRequest> requests;
  for (const Task& task : targets) {
    std::vector<std::string> ids = tagIdsAfterToggle(task, tag, removing);
    // Tasks that end with identical id lists share one request: two tasks tagged {a} toggling b
    // give one request with both task ids and {a, b}.
    const auto group = std::ranges::find(requests, ids, &TaskTagsUpdateRequest::tagIds);
    if (group != requests.end()) {
      group->taskIds.push_back(task.id);
    } else {
      requests.push_back(TaskTagsUpdateRequest{{task.id}, std::move(ids)});
    }
  }
  return requests;
}

TagShortcutModule::TagShortcutModule(Config config) : config_(std::move(config)) {
  // A read-only module has no bindings at all, not even the tags picker one.
  if (config_.readOnly) return;
  for (const Tag& tag : config_.tags) {
    const auto letter = normalizedTagShortcut(tag.shortcut);
    if (!letter) continue;
    if (!isEditingLetter(*letter)) bindings_.push_back({ShortcutKeys{*letter, true, false, false}, ToggleTagShortcutIntent{tag}});
    if (config_.onFilterByTag) bindings_.push_back({ShortcutKeys{*letter, true, true, false}, FilterTagShortcutIntent{tag}});
  }
  bindings_.push_back({kTagsPickerActivator, OpenTaskTagsPickerIntent{}});
}

bool TagShortcutModule::isEnabled(const TagShortcutIntent& intent) const {
  // Every intent needs the target callback and list focus; a filter intent also needs the filter
  // callback.
  if (config_.readOnly || !config_.target || !config_.target().listHasFocus) return false;
  if (std::holds_alternative<FilterTagShortcutIntent>(intent)) return static_cast<bool>(config_.onFilterByTag);
  return true;
}

bool TagShortcutModule::invoke(const TagShortcutIntent& intent) {
  if (!isEnabled(intent)) return false;
  if (const auto* toggleIntent = std::get_if<ToggleTagShortcutIntent>(&intent)) {
    toggle(toggleIntent->tag);
  } else if (const auto* filterIntent = std::get_if<FilterTagShortcutIntent>(&intent)) {
    filterBy(filterIntent->tag);
  } else {
    openTagsPicker();
  }
  return true;
}

void TagShortcutModule::toggle(const Tag& tag) {
  if (!config_.target || !config_.applyTagUpdates) return;
  TagShortcutTarget target = config_.target();
  std::vector<Task> tasks = std::move(target.selectedTasks);
  // Selected tasks take priority; the cursor task is used only when nothing is selected.
  if (tasks.empty() && target.cursorTask) tasks.push_back(std::move(*target.cursorTask));
  if (tasks.empty()) return;
  config_.applyTagUpdates(tagToggleRequests(tasks, tag));
}

void TagShortcutModule::filterBy(const Tag& tag) {
  if (config_.onFilterByTag) config_.onFilterByTag(tag);
}

void TagShortcutModule::openTagsPicker() {
  if (config_.onOpenTagsPicker) config_.onOpenTagsPicker();
}

}  // namespace velmo
