/*
 * Checks the registry's tables: row counts per platform, the calendar row, lookup order and menu
 * text, that Linux rows leave editing keys and Meta alone, overlay replacement, and intent
 * equality and names.
 */
#include <gtest/gtest.h>

#include "velmo/app_shortcuts/app_keybinding_registry.h"
#include "velmo/app_shortcuts/command_actions.h"

namespace velmo {
namespace {

using enum IntentType;

// Renders each combination as its menu text, which makes comparisons readable.
std::vector<std::string> texts(const std::vector<KeyCombination>& keys) {
  std::vector<std::string> result;
  for (const auto& k : keys) result.push_back(k.text());
  return result;
}

TEST(KeybindingsTest, LinuxGetsTheControlTableAndNoPlatformTheAppleOne) {
  const AppKeybindingRegistry registry;
  const auto linuxTable = registry.buildKeybindings(Platform::linuxDesktop);
  const auto appleTable = registry.buildKeybindings(std::nullopt);
  // The Linux table is one row longer because only it binds Ctrl+Y to redo.
  EXPECT_EQ(linuxTable.size(), 21u);
  EXPECT_EQ(appleTable.size(), 20u);
  EXPECT_EQ(registry.buildKeybindings(Platform::macOS).size(), 20u);

  // The constructor flag makes the registry append the calendar row.
  const AppKeybindingRegistry withCalendar(true);
  const auto extended = withCalendar.buildKeybindings(Platform::linuxDesktop);
  ASSERT_EQ(extended.size(), 22u);
  EXPECT_EQ(extended.back().first.text(), "Ctrl+Shift+C");
  EXPECT_EQ(extended.back().second, Intent::of(toggleCalendarPanel));
  EXPECT_EQ(withCalendar.buildKeybindings(std::nullopt).back().first.text(), "Meta+Shift+C");
  // Without the panel, no key triggers the calendar toggle.
  EXPECT_FALSE(registry.findShortcutForIntent(Intent::of(toggleCalendarPanel), Platform::linuxDesktop));
}

TEST(KeybindingsTest, LookupsShowTheKeysOfTheRunningPlatform) {
  const AppKeybindingRegistry registry;
  struct Case {
    Intent intent;
    std::optional<Platform> platform;
    std::vector<std::string> keys;
  };
  // Each expected list is in table order, and its first entry is the shown shortcut. Tomorrow and
  // newArea have no row, because keys 1 to 6 open only inbox, today, upcoming, anytime, someday
  // and logbook.
  const std::vector<Case> cases = {
      {Intent::of(globalSearch), Platform::linuxDesktop, {"Ctrl+F", "Ctrl+K"}},
      {Intent::of(globalSearch), Platform::macOS, {"Meta+F", "Meta+K"}},
      {Intent::of(newProject), Platform::linuxDesktop, {"Ctrl+Alt+N"}},
      {Intent::of(newSmartList), Platform::linuxDesktop, {"Ctrl+Alt+Shift+N"}},
      {Intent::of(newProjectSection), Platform::linuxDesktop, {"Ctrl+Shift+N"}},
      {Intent::of(openTagManagerDialog), Platform::linuxDesktop, {"Ctrl+Alt+T"}},
      {Intent::of(openTagManagerDialog), Platform::macOS, {"Meta+Ctrl+T"}},
      {Intent::of(toggleSidebar), Platform::linuxDesktop, {"Ctrl+\\"}},
      {Intent::of(openSettings), Platform::linuxDesktop, {"Ctrl+,"}},
      {Intent::of(deleteSelection), Platform::linuxDesktop, {"Del", "Backspace"}},
      {Intent::of(deleteSelection), Platform::macOS, {"Backspace", "Del"}},
      {Intent::of(redoText), Platform::linuxDesktop, {"Ctrl+Shift+Z", "Ctrl+Y"}},
      {Intent::openList(std::nullopt), Platform::linuxDesktop, {"Ctrl+1"}},
      {Intent::openList(SystemTaskListId::tomorrow), Platform::linuxDesktop, {}},
      {Intent::of(newArea), Platform::linuxDesktop, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(texts(registry.findActivatorsForIntent(c.intent, c.platform)), c.keys) << toString(c.intent);
    const auto shown = registry.findShortcutForIntent(c.intent, c.platform);
    // The shown shortcut must be the first activator, or none when the list is empty.
    EXPECT_EQ(shown ? std::vector{shown->text()} : std::vector<std::string>{},
              c.keys.empty() ? std::vector<std::string>{} : std::vector{c.keys.front()});
  }
}

TEST(KeybindingsTest, NoRootRowTakesTheEditingKeysOrShowsAnAppleGlyph) {
  const AppKeybindingRegistry registry(true);
  for (const auto& [keys, intent] : rootKeybindings(registry, Platform::linuxDesktop)) {
    // On Linux the command modifier is Control, so no row may use Meta.
    EXPECT_FALSE(keys.meta) << keys.text();
    EXPECT_EQ(keys.text().find("⌘"), std::string::npos);
    EXPECT_EQ(keys.text().find("⌥"), std::string::npos);
    // Plain Ctrl with A, C, V or X stays free for text editing.
    if (keys.control && !keys.shift && !keys.alt) {
      for (const char* editing : {"A", "C", "V", "X"}) EXPECT_NE(keys.key, editing) << keys.text();
    }
  }
}

TEST(KeybindingsTest, AdditionalRowsReplaceRowsWithTheSameKeys) {
  const AppKeybindingRegistry registry;
  const KeyCombination ctrlN{"N", true};
  // Ctrl+N is replaced in place and F2 is new, so 21 rows become 22.
  const auto table = rootKeybindings(registry, Platform::linuxDesktop,
                                     {{ctrlN, Intent::of(newArea)}, {KeyCombination{"F2"}, Intent::of(newChecklist)}});
  EXPECT_EQ(table.size(), 22u);
  EXPECT_EQ(intentForKeys({CommandTables{&table, nullptr}}, ctrlN), Intent::of(newArea));
}

TEST(IntentsTest, ValueSemanticsAndNames) {
  // The built type is openToday, yet it still equals a generic openSystemList intent for today.
  EXPECT_EQ(Intent::openList(SystemTaskListId::today), (Intent{.type = openSystemList, .list = SystemTaskListId::today}));
  EXPECT_NE(Intent::openList(SystemTaskListId::today), Intent::openList(std::nullopt));
  EXPECT_EQ(Intent::openSmartList("s1"), Intent::openSmartList("s1"));
  EXPECT_NE(Intent::openSmartList("s1"), Intent::openSmartList("s2"));
  Intent noDetails = Intent::of(sendFeedback);
  Intent emptyDetails = Intent::of(sendFeedback);
  emptyDetails.syncDetails = std::vector<SyncDetail>{};
  // An empty details vector is a value, so it differs from having none.
  EXPECT_NE(noDetails, emptyDetails);

  EXPECT_EQ(toString(Intent::openList(SystemTaskListId::today)), "OpenSystemListIntent(today)");
  EXPECT_EQ(toString(Intent::of(newTask)), "NewTaskIntent()");
  EXPECT_EQ(commandName(Intent::of(newTask)), "newTask");
  EXPECT_EQ(commandName(Intent::of(shiftTaskWhenShortcut)), "shiftTaskWhenShortcut");
  EXPECT_EQ(commandNameOf("Intent"), "");
  EXPECT_EQ(systemListPath(std::nullopt), "/inbox");
  EXPECT_EQ(systemListPath(SystemTaskListId::logbook), "/logbook");
}

}  // namespace
}  // namespace velmo
