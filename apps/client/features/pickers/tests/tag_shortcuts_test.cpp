/*
 * Tests tag keyboard shortcuts: stored letters are normalized to one uppercase ASCII letter,
 * TagShortcutModule registers key bindings per lettered tag, a toggle becomes per-task tag update
 * requests, and intents are enabled only with list focus and a target.
 */
#include "velmo/pickers/tag_shortcuts.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

// The fourth Tag field carries the stored shortcut letter.
Tag shortcutTag(std::string id, std::string name, std::optional<std::string> letter) {
  return Tag{std::move(id), std::move(name), {}, std::move(letter), {}, "a", true};
}

// Builds a task whose tag names and tag ids are set independently, so they can disagree in case or
// id.
Task taskWith(std::string id, std::vector<std::string> names, std::vector<std::string> ids) {
  Task task;
  task.id = std::move(id);
  task.tags = std::move(names);
  task.tagIds = std::move(ids);
  return task;
}

TEST(TagShortcut, NormalizesStoredLetters) {
  // Letters are trimmed and uppercased. Empty text, two letters, a digit and a non-ASCII letter
  // all give no shortcut.
  const std::vector<std::pair<std::optional<std::string>, std::optional<char>>> cases{
      {std::nullopt, std::nullopt}, {"e", 'E'}, {" E ", 'E'}, {"", std::nullopt},
      {"EE", std::nullopt},         {"1", std::nullopt}, {"é", std::nullopt}};
  // A failure names the stored value, or "-" when there is none.
  for (const auto& [value, expected] : cases) EXPECT_EQ(normalizedTagShortcut(value), expected) << value.value_or("-");
}

TEST(TagShortcutModule, BindsLettersButLeavesEditingKeys) {
  const Tag errands = shortcutTag("1", "Errands", " e");
  const Tag copy = shortcutTag("2", "Copy", "C");
  const Tag none = shortcutTag("3", "None", std::nullopt);
  auto keysOf = [](const TagShortcutModule& module) {
    std::vector<ShortcutKeys> keys;
    for (const auto& binding : module.bindings()) keys.push_back(binding.keys);
    return keys;
  };
  // Fields in order: target callback, request writer, tags, read-only flag, filter callback and a
  // final callback.
  TagShortcutModule::Config config{[] { return TagShortcutTarget{{}, {}, true}; }, {}, {errands, copy, none}, false,
                                   [](const Tag&) {}, [] {}};
  // Errands gets two bindings on E. Copy gets only the one with both flags set, since its other
  // binding would take an editing key as the test name says. The tag without a letter gets none,
  // and the picker activator comes last.
  EXPECT_EQ(keysOf(TagShortcutModule(config)),
            (std::vector<ShortcutKeys>{{'E', true, false, false},
                                       {'E', true, true, false},
                                       {'C', true, true, false},
                                       kTagsPickerActivator}));
  // Without a filter callback, only the first kind of binding remains, so C gets nothing.
  config.onFilterByTag = nullptr;
  EXPECT_EQ(keysOf(TagShortcutModule(config)),
            (std::vector<ShortcutKeys>{{'E', true, false, false}, kTagsPickerActivator}));
  config.readOnly = true;
  // Read-only mode registers no bindings at all, not even the picker activator.
  EXPECT_TRUE(TagShortcutModule(config).bindings().empty());
}

TEST(TagShortcutModule, ToggleAddsToTheTasksThatLackItThenTakesItOffAll) {
  const Tag errands = shortcutTag("t1", "Errands", "E");
  // The second task carries the tag under a name in another case.
  const std::vector<Task> partly{taskWith("a", {}, {}), taskWith("b", {"ERRANDS"}, {"old"})};
  // While some task lacks the tag, the tag is added to those that lack it. Task b already has it
  // under "ERRANDS", so its ids stay as they are.
  EXPECT_EQ(tagToggleRequests(partly, errands),
            (std::vector<TaskTagsUpdateRequest>{{{"a"}, {"t1"}}, {{"b"}, {"old"}}}));

  const std::vector<Task> all{taskWith("a", {"Home", "Errands"}, {"t0", "t1"}), taskWith("b", {"errands"}, {"old"}),
                              taskWith("c", {"Errands"}, {"t1"})};
  // When every task has it, the tag is removed by name ignoring case. b loses "old", and b and c
  // end with the same empty list and share one request.
  EXPECT_EQ(tagToggleRequests(all, errands),
            (std::vector<TaskTagsUpdateRequest>{{{"a"}, {"t0"}}, {{"b", "c"}, {}}}));
}

TEST(TagShortcutModule, IntentsNeedFocusAndATarget) {
  std::vector<std::vector<TaskTagsUpdateRequest>> writes;
  // Fields: selection, cursor task and whether the list has focus.
  TagShortcutTarget target{{}, std::nullopt, true};
  const Tag errands = shortcutTag("t1", "Errands", "E");
  TagShortcutModule module({[&] { return target; },
                            [&](std::vector<TaskTagsUpdateRequest> requests) { writes.push_back(std::move(requests)); },
                            {errands}, false, nullptr, [] {}});
  // The toggle is handled but writes nothing, since there is neither a selection nor a cursor
  // task.
  EXPECT_TRUE(module.invoke(ToggleTagShortcutIntent{errands}));
  EXPECT_TRUE(writes.empty()) << "no selection and no cursor task writes nothing";
  // Filtering is disabled because no filter callback was given.
  EXPECT_FALSE(module.isEnabled(FilterTagShortcutIntent{errands}));

  target.cursorTask = taskWith("a", {}, {});
  EXPECT_TRUE(module.invoke(ToggleTagShortcutIntent{errands}));
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0], (std::vector<TaskTagsUpdateRequest>{{{"a"}, {"t1"}}}));

  target.listHasFocus = false;
  // Without list focus the intent is not handled and nothing is written.
  EXPECT_FALSE(module.invoke(ToggleTagShortcutIntent{errands}));
  EXPECT_FALSE(module.isEnabled(OpenTaskTagsPickerIntent{}));
  EXPECT_EQ(writes.size(), 1u);
}

}  // namespace
}  // namespace velmo
